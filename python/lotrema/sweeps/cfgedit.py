"""Changing keyword lines of a configuration, and the file names it holds.

A change names a keyword and which of its lines to set:

- ``K1`` (a keyword the program keeps one value of): every ``K1`` line, since
  the last one read is the one in force; added at the end when there is none;
- ``YNDG`` (a list keyword, one table entry per line): its first line;
- ``YNDG[3]``: its third line; ``YNDG[*]``: every one of its lines.

Lines are counted as the program counts them: the keyword starts in column 1
and the value after the colon is not blank. A changed line is written afresh as
``KEYWORD: value``; every other line of the file stays as it was, byte for
byte.
"""

from __future__ import annotations

import functools
import math
import re
from dataclasses import dataclass

from ..io import values as _cfg
from ..io.values import BAD, END, SLASH, FreeReader, file_name_field

# How the line editor writes each keyword's lines: the value form, and
# whether every line is an entry of a table (or applies to the latest one)
# or the last line read holds. What the values mean is the program's to say
# (the setup file); the tests compare these names and forms with the
# keywords the program lists there, so that a keyword added to the program
# and not here is caught.
_SINGLE = {
    "i8": "NUMWAVES SIMDATS SIMDATE ISMOOTH IREG LBCTYPE LMOVPER RBCTYPE RMOVPER IDB1 IDBN "
          "QQDATS QQDATE IQQS IQQE CROSSSHORE",
    "int": "NX WAVREGANG IWAVREGSMOOTH EPSG",
    "real": "X0 Y0 AZIMUTH DT DTSAVE K1 K2 HAMP THETAAMP THETADEL GAMMA D50 BERMHT DCLOS LMOVY "
            "LGROINY RMOVY RGROINY DTWL DRDAY ORIGINX ORIGINY EQSLOPE EQOFFSET EQACCRETION "
            "EQEROSION EQINITIAL SFRATE SFMEMORY SFRATIO SEALEVELRATE BRUUNSLOPE PROFILEWIDTH "
            "TREND",
    "reals": "DX",
    "l7": "PRTOUT PRWARN",
    "text": "TITLE INIFILE REGFILE PRFILE DXFILE LOTUNITS WAVUNITS WLFILE BYPFILE SEALEVELFILE",
}
_TABLE = {
    "i8": "PRDATE IXNDG IXDG DBI1 DBI2 KTMETDB ISWBEG ISWEND BFDATS BFDATE IBFS IBFE BPDATS "
          "BPDATE IBPS IBPE IINLS IINLE IBYPL1 IBYPL2 IBYPR1 IBYPR2 PDB IMOR IDREDS IDREDE",
    "real": "YNDG PNDG YDG DDG PDG DBY1 DBDEP1 DBY2 DBDEP2 TRANDB HDB BDB SSDB SHSDB D50DB SWY1 "
            "SWY2 YADD QBP VVSE VVSF VVSBL VVSBR VVSAL VVSAR VVSEQ VVSFQ VVSBQL VVSBQR VVSAQL "
            "VVSAQR YINLL YINLR JBCL JBCR DREDV",
    # EQCELLS and TRENDCELLS: a range of cells and its values on one line.
    "text": "WAVEID INLNAME EQCELLS TRENDCELLS",
}


def _names(table: dict, *forms: str) -> set:
    return {k for f in forms for k in table.get(f, "").split()}


# Keywords of which the program keeps the last value read.
SCALAR_KEYWORDS = _names(_SINGLE, *_SINGLE)
# Keywords whose every line is a table entry (or applies to the latest one).
LIST_KEYWORDS = _names(_TABLE, *_TABLE)
# Value form of each keyword, for checking the values of a sweep file.
_I8 = _names(_SINGLE, "i8") | _names(_TABLE, "i8")
_INT = _names(_SINGLE, "int")
_REAL = _names(_SINGLE, "real") | _names(_TABLE, "real")
_LOGICAL = _names(_SINGLE, "l7")
# Free text (titles, units, file names, the compound WAVEID and WLFILE lines).
_TEXT = _names(_SINGLE, "text") | _names(_TABLE, "text")
KNOWN_KEYWORDS = SCALAR_KEYWORDS | LIST_KEYWORDS

# Keywords whose value is (or ends with) the name of a file the program opens.
INPUT_NAME_KEYWORDS = ("INIFILE", "REGFILE", "DXFILE", "SEALEVELFILE")

_TARGET = re.compile(r"([A-Za-z][A-Za-z0-9]*)(?:\[(\*|[0-9]+)\])?\Z")


class EditError(ValueError):
    """A change that cannot be made to the configuration."""


@dataclass(frozen=True)
class Target:
    """A keyword and the lines of it to set: None (the keyword's rule), "*"
    (every line) or a line number counted from 1."""

    keyword: str
    which: object = None

    @property
    def text(self) -> str:
        if self.which is None:
            return self.keyword
        return f"{self.keyword}[{self.which}]"

    def lines(self, count: int) -> set:
        """Line numbers (from 1) this target sets among ``count`` lines, for
        telling whether two targets overlap."""
        if self.which == "*" or (self.which is None and self.keyword in SCALAR_KEYWORDS):
            return set(range(1, max(count, 1) + 1))
        return {1 if self.which is None else self.which}


def parse_target(text: str) -> Target:
    m = _TARGET.match(text.strip())
    if not m:
        raise EditError(f'"{text}" is not a keyword (KEYWORD, KEYWORD[n] or KEYWORD[*])')
    keyword = m.group(1).upper()
    if keyword not in KNOWN_KEYWORDS:
        raise EditError(f'"{m.group(1)}" is not a keyword of the configuration file')
    which = m.group(2)
    if which is not None and which != "*":
        which = int(which)
        if which < 1:
            raise EditError(f'"{text}": lines are counted from 1')
    if which is not None and keyword in SCALAR_KEYWORDS:
        raise EditError(f'"{text}": {keyword} holds one value (the last line read is in '
                        f"force); write {keyword} without a line selector")
    return Target(keyword, which)


def format_value(keyword: str, value) -> str:
    """The text of a value on a ``keyword`` line; EditError when the value
    does not suit the keyword (a fraction for a cell number, a text for a
    length, a line break in a text...)."""
    if isinstance(value, bool):
        if keyword in _LOGICAL:
            return "T" if value else "F"
        raise EditError(f"{keyword} takes no true/false value")
    if keyword in _LOGICAL:
        if isinstance(value, str) and value.strip()[:1].upper() in ("T", "F", "."):
            return _text(keyword, value)
        raise EditError(f"{keyword} takes true or false")
    if keyword in _I8 or keyword in _INT:
        if not isinstance(value, int):
            raise EditError(f"{keyword} takes a whole number, not {value!r}")
        text = str(value)
        if keyword in _I8 and len(text) > 8:
            raise EditError(f"{keyword}: {value} is longer than the 8 characters the program "
                            "reads")
        return text
    if keyword in _REAL or keyword == "DX":
        if isinstance(value, (int, float)):
            if not math.isfinite(value):
                raise EditError(f"{keyword}: {value} is not a finite number")
            return repr(value) if isinstance(value, float) else str(value)
        if keyword == "DX" and isinstance(value, str):
            return _text(keyword, value)
        raise EditError(f"{keyword} takes a number, not {value!r}")
    if keyword in _TEXT:
        if not isinstance(value, str):
            raise EditError(f"{keyword} takes a text, not {value!r}")
        return _text(keyword, value)
    raise EditError(f"{keyword} cannot be changed by a sweep")


def _text(keyword: str, value: str) -> str:
    if any(ord(c) < 32 or ord(c) == 127 for c in value):
        raise EditError(f"{keyword}: a value may not hold line breaks or control characters")
    if not value.strip():
        raise EditError(f"{keyword}: the value is blank (the program would pass the line over)")
    if len(value) + len(keyword) + 2 > _cfg.LINE_LENGTH:
        raise EditError(f"{keyword}: the value is longer than a configuration line holds")
    return value


_UPPER = str.maketrans("abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ")


@functools.lru_cache(maxsize=4096)
def line_keyword(raw: str) -> str | None:
    """The keyword of a line as the program sees it, or None when the line
    sets nothing (no colon, or a blank value). (Kept for the lines seen last:
    a calibration edits the same base lines thousands of times.)"""
    raw = raw.rstrip("\r")[:_cfg.LINE_LENGTH].replace("\t", " ")
    colon = raw.find(":")
    if colon < 0 or not raw[colon + 1:].strip(" "):
        return None
    # ASCII letters only, as the program folds them.
    return raw[:colon].translate(_UPPER)[:_cfg.KEYWORD_LENGTH].rstrip(" ")


def line_value(raw: str) -> str:
    raw = raw.rstrip("\r")[:_cfg.LINE_LENGTH].replace("\t", " ")
    return raw[raw.find(":") + 1:].lstrip(" ")


def occurrences(lines: list[str], keyword: str) -> list[int]:
    """Indexes of the lines that set ``keyword``, in file order."""
    return [i for i, raw in enumerate(lines) if line_keyword(raw) == keyword]


def apply_change(lines: list[str], target: Target, value) -> list[str]:
    """``lines`` with the target's lines set to ``value``. A list value gives
    one value per selected line, in order."""
    found = occurrences(lines, target.keyword)
    kw = target.keyword
    if target.which == "*" or (target.which is None and kw in SCALAR_KEYWORDS):
        chosen = found
    elif target.which is None:
        chosen = found[:1]
    else:
        chosen = found[target.which - 1:target.which]
        if not chosen:
            raise EditError(f"{target.text}: the configuration has {len(found)} {kw} "
                            f"line{'s' if len(found) != 1 else ''}")
    out = list(lines)
    if not chosen:
        if kw in SCALAR_KEYWORDS:
            return out + [f"{kw}: {_value_text(kw, value)}"]
        raise EditError(f"{target.text}: the configuration has no {kw} line (a sweep changes "
                        "table entries, it does not add them)")
    if isinstance(value, list) and kw != "DX":
        if len(value) != len(chosen):
            raise EditError(f"{target.text}: {len(value)} values for {len(chosen)} "
                            f"{kw} line{'s' if len(chosen) != 1 else ''}")
        values = value
    else:
        values = [value] * len(chosen)
    for i, v in zip(chosen, values):
        out[i] = f"{kw}: {_value_text(kw, v)}"
    return out


def _value_text(keyword: str, value) -> str:
    """A value, or for DX a list of widths on one line."""
    if isinstance(value, list):
        if keyword != "DX" or not value:
            raise EditError(f"{keyword}: one value per line")
        return ", ".join(format_value(keyword, x) for x in value)
    return format_value(keyword, value)


# ---------------------------------------------------------------------------
# File names in a configuration
# ---------------------------------------------------------------------------


def _items_prefix(value: str, kinds: tuple) -> str | None:
    """The text of the first items of a free-form value (with the separator
    after them), or None when they cannot be read plainly."""
    reader = FreeReader(value)
    for kind in kinds:
        status, v = reader.read(kind)
        if status in (BAD, END, SLASH) or v is None or reader.repeat_left:
            return None
    return value[:reader.pos].rstrip(" ")


def _joined(prefix: str, rest: str) -> str:
    return prefix + (" " if prefix.endswith(",") else ", ") + rest


@dataclass
class NamedFile:
    """A file named on a configuration line: the line's index, its keyword
    and the name as the program reads it."""

    index: int
    keyword: str
    name: str


def named_files(lines: list[str]) -> list[NamedFile]:
    """Every input file a configuration names, in file order (the print file
    is not one; see ``print_file_lines``)."""
    out = []
    for i, raw in enumerate(lines):
        kw = line_keyword(raw)
        if kw in INPUT_NAME_KEYWORDS:
            out.append(NamedFile(i, kw, file_name_field(line_value(raw))))
        elif kw in ("WAVEID", "WLFILE"):
            value = line_value(raw)
            kinds = ("int", "real", "int") if kw == "WAVEID" else ("int",)
            reader = FreeReader(value)
            items = [reader.read(k) for k in kinds + ("text",)]
            if any(s != "ok" for s, _ in items):
                raise EditError(f"line {i + 1}: the {kw} line cannot be read: {raw.strip()}")
            out.append(NamedFile(i, kw, items[-1][1].rstrip(" ")))
    return out


def rename_file(raw: str, keyword: str, new_name: str, events: int | None = None) -> str:
    """The line with its file name replaced by ``new_name`` (a plain name
    without blanks or quotes); for a WAVEID line ``events`` also replaces the
    number of wave events. The other items keep their text as written."""
    if keyword in INPUT_NAME_KEYWORDS or keyword == "PRFILE":
        return f"{keyword}: {new_name}"
    value = line_value(raw)
    if keyword == "WLFILE":
        prefix = _items_prefix(value, ("int",))
    elif events is None:
        prefix = _items_prefix(value, ("int", "real", "int"))
    else:
        prefix = _items_prefix(value, ("int", "real"))
        if prefix is not None:
            prefix = _joined(prefix, str(events)) + ","
    if prefix is None:
        raise EditError(f"the {keyword} line cannot be rewritten: {raw.strip()}")
    return f"{keyword}: {_joined(prefix, new_name)}"


def print_file_lines(lines: list[str]) -> list[int]:
    return occurrences(lines, "PRFILE")
