"""Value forms of the configuration and data files, as the program reads them.

The configuration itself is read by the program alone: what it means comes
from the setup file (``lotrema.io.setup``). What stays here is what the line
editor of the sweeps and the data-file readers need: the four value forms
(text, I8, L7 and free list input with its r*v repeats, quotes and slash),
the test for a configuration's ``LOTREMA`` line and the result base name.
"""

from __future__ import annotations

import re
from dataclasses import dataclass, field
from pathlib import Path

LINE_LENGTH = 255
KEYWORD_LENGTH = 15
FEET = 0.3048  # metres per foot
YARD = 0.9144  # metres per yard


# ---------------------------------------------------------------------------
# Numbers and value forms
# ---------------------------------------------------------------------------

_INTEGER = re.compile(r"[+-]?\d+\Z")
_REAL = re.compile(r"[+-]?(\d+\.?\d*|\.\d+)([EeDdQq][+-]?\d+)?\Z")


def parse_integer(token: str) -> int | None:
    """An integer item: an optional sign and digits only; None on bad data."""
    if not _INTEGER.match(token):
        return None
    return int(token)


def parse_real(token: str) -> float | None:
    """A real item: sign, digits with an optional point, an exponent with
    E, D or Q in either case; None on bad data."""
    if not _REAL.match(token):
        return None
    return float(re.sub(r"[DdQq]", "e", token))


def read_i8(value: str) -> int | None:
    """One integer from the first 8 characters, blanks among them ignored."""
    digits = "".join(c for c in value[:8] if c != " ")
    if not digits:
        return 0
    return parse_integer(digits)


def read_l7(value: str) -> bool | None:
    """A logical from the first 7 characters: T/t or F/f after an optional period."""
    field_ = value[:7].lstrip(" ")
    if field_.startswith("."):
        field_ = field_[1:]
    if not field_:
        return None
    return {"t": True, "f": False}.get(field_[0].lower())


def file_name_field(value: str) -> str:
    """A file name in text form: a leading double quote is dropped and the
    next one becomes a blank; trailing blanks are removed."""
    name = value[:255]
    if name.startswith('"'):
        name = name[1:]
        close = name.find('"')
        if close >= 0:
            name = name[:close] + " " + name[close + 1:]
    return name.rstrip(" ")


# Outcome of one free-form item.
OK, NULL, SLASH, END, BAD = "ok", "null", "slash", "end", "bad"


class FreeReader:
    """List input over one line: items separated by blanks or a comma with
    optional blanks; two commas leave an item unchanged; ``r*v`` stands for r
    copies of v; a quoted text may hold blanks; a slash ends the values."""

    def __init__(self, text: str):
        self.text = text
        self.pos = 0
        self.slash = False
        self.broken = False
        self.repeat_left = 0
        self.repeat_item: tuple[str, str, bool] = (NULL, "", False)

    def _ends_unquoted(self, c: str) -> bool:
        return c in " ,/"

    def _scan_value(self) -> tuple[str, str, bool]:
        t = self.text
        c = t[self.pos]
        if c in "'\"":
            i = self.pos + 1
            chars = []
            while True:
                if i >= len(t):
                    self.pos = len(t)
                    return (END, "", True)
                if t[i] == c:
                    if i + 1 < len(t) and t[i + 1] == c:
                        chars.append(c)
                        i += 2
                        continue
                    break
                chars.append(t[i])
                i += 1
            self.pos = i + 1
            if self.pos < len(t) and not self._ends_unquoted(t[self.pos]):
                return (BAD, "", True)
            return (OK, "".join(chars), True)
        i = self.pos
        while i < len(t) and not self._ends_unquoted(t[i]):
            i += 1
        token = t[self.pos:i]
        self.pos = i
        return (OK, token, False)

    def _next_item(self) -> tuple[str, str, bool]:
        t = self.text
        if self.broken:
            return (BAD, "", False)
        if self.repeat_left > 0:
            self.repeat_left -= 1
            return self.repeat_item
        if self.slash:
            return (SLASH, "", False)
        while self.pos < len(t) and t[self.pos] == " ":
            self.pos += 1
        if self.pos >= len(t):
            return (END, "", False)
        c = t[self.pos]
        if c == ",":
            self.pos += 1
            return (NULL, "", False)
        if c == "/":
            self.slash = True
            return (SLASH, "", False)
        j = self.pos
        while j < len(t) and t[j].isdigit():
            j += 1
        repeat = 1
        if j > self.pos and j < len(t) and t[j] == "*":
            r = parse_integer(t[self.pos:j])
            if r is None or r < 1:
                self.broken = True
                return (BAD, "", False)
            repeat = r
            self.pos = j + 1
            if self.pos >= len(t) or self._ends_unquoted(t[self.pos]):
                item = (NULL, "", False)
            else:
                item = self._scan_value()
        else:
            item = self._scan_value()
        if item[0] == BAD:
            self.broken = True
            return item
        if item[0] == END:
            return item
        while self.pos < len(t) and t[self.pos] == " ":
            self.pos += 1
        if self.pos < len(t) and t[self.pos] == ",":
            self.pos += 1
        self.repeat_left = repeat - 1
        self.repeat_item = item
        return item

    def read(self, kind: str):
        """Reads one item as 'int', 'real' or 'text'; returns (status, value)."""
        status, token, quoted = self._next_item()
        if status != OK:
            if kind != "text" and quoted:
                self.broken = True
                return (BAD, None)
            return (status, None)
        if kind == "text":
            return (OK, token[:255])
        if quoted:
            self.broken = True
            return (BAD, None)
        value = parse_integer(token) if kind == "int" else parse_real(token)
        if value is None:
            self.broken = True
            return (BAD, None)
        return (OK, value)


def looks_like_config(path) -> bool:
    """True when the file has a ``LOTREMA`` keyword line (read from its first 256 KB)."""
    try:
        with open(path, "r", encoding="latin-1", newline="") as f:
            text = f.read(256 * 1024)
    except OSError:
        return False
    for raw in text.split("\n"):
        colon = raw.find(":")
        if colon > 0 and raw[:colon].upper()[:KEYWORD_LENGTH].rstrip(" \t") == "LOTREMA":
            return True
    return False


def result_base_name(name: str) -> str:
    """The result-file base of a print file name: everything up to and
    including the first "." of the file's own name (the directory part is
    kept), or the whole name followed by "." when it holds none after its
    first character."""
    name = name.rstrip(" ")
    slash = name.rfind("/")
    start = slash + 1
    dot = name.find(".", start + 1) if start + 1 < len(name) else -1
    if dot < 0:
        return name + "."
    return name[:dot + 1]
