"""Reading a Lotrema configuration file the way the program reads it.

Every line is ``KEYWORD: value``. The keyword is what stands before the first
colon, upper-cased (letters a-z only) and cut to 15 characters; it must start
in column 1, blanks between it and the colon do not matter. Lines without a
colon, with an unknown keyword or with an empty value are passed over. Each
keyword reads its value in one of four forms (text, I8, L7 or free list
input), and list keywords append to their own table: the k-th ``YNDG`` line
belongs to the k-th ``IXNDG`` line, whatever lies between them. Groins of each
kind are sorted by cell at the end of the file, each keeping its own values.

Values are kept in the units of the file (feet or metres, cubic yards or
cubic metres, as ``LOTUNITS`` says); :class:`Config` offers the length and
volume factors to convert them.
"""

from __future__ import annotations

import re
from dataclasses import dataclass, field
from pathlib import Path

LINE_LENGTH = 255
KEYWORD_LENGTH = 15
FEET = 0.3048  # metres per foot
YARD = 0.9144  # metres per yard


class ConfigError(ValueError):
    """A configuration file the program would refuse, or that is not one."""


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


# ---------------------------------------------------------------------------
# The configuration
# ---------------------------------------------------------------------------


@dataclass
class WaveStation:
    cell: int
    depth: float
    events: int
    file: str


@dataclass
class Groin:
    """A groin at boundary ``cell`` (between cells cell-1 and cell); ``length``
    is the distance of its tip from the x-axis, in the length unit of the file."""

    cell: int
    length: float
    permeability: float
    diffracting: bool
    tip_depth: float = float("nan")


@dataclass
class Breakwater:
    cell1: int
    y1: float
    depth1: float
    cell2: int
    y2: float
    depth2: float
    transmission: float  # the given coefficient, NaN when it is computed
    method: int = -1  # transmission method when computed, -1 otherwise


@dataclass
class Seawall:
    first: int
    last: int
    y1: float
    y2: float


@dataclass
class Fill:
    start: int  # a date (above 18000000) or a step number
    end: int
    first: int
    last: int
    advance: float


@dataclass
class Bypass:
    start: int
    end: int
    first: int
    last: int
    rate: float


@dataclass
class DredgeEvent:
    code: int
    start: int = 0
    end: int = 0
    rate: float = 0.0  # volume per time step


@dataclass
class Inlet:
    name: str
    first: int
    last: int
    named: bool
    values: dict = field(default_factory=dict)
    dredging: list = field(default_factory=list)


@dataclass
class Config:
    """A configuration file as the program reads it.

    ``scalars`` holds every single-valued keyword (upper-case names, values
    as read, in the units of the file); ``tables`` the values of every list
    keyword in file order. The typed lists (``groins``, ``breakwaters``,
    ``seawalls``, ``fills``, ``bypasses``, ``inlets``, ``stations``) pair
    them by position as the program does.
    """

    path: Path
    scalars: dict
    tables: dict
    stations: list
    inlets: list
    lines: list  # the raw lines of the file

    # -- names and units ------------------------------------------------------
    @property
    def title(self) -> str:
        return self.scalars["TITLE"].rstrip(" ")

    @property
    def feet(self) -> bool:
        return self.scalars["unit_system"] == 2

    @property
    def length_unit(self) -> str:
        """'ft' or 'm': the unit of lengths in the files of the run."""
        return "ft" if self.feet else "m"

    @property
    def volume_unit(self) -> str:
        """'yd3' or 'm3': the unit of volumes in the files of the run."""
        return "yd3" if self.feet else "m3"

    @property
    def length_factor(self) -> float:
        """Metres per length unit of the run (0.3048 in feet, 1 in metres)."""
        return FEET if self.feet else 1.0

    @property
    def yard_factor(self) -> float:
        """Metres per volume-length unit (0.9144 in feet, 1 in metres)."""
        return YARD if self.feet else 1.0

    @property
    def wave_unit(self) -> str:
        return "ft" if self.scalars["wave_unit_system"] == 2 else "m"

    @property
    def n(self) -> int:
        return int(self.scalars["NX"])

    @property
    def variable_grid(self) -> bool:
        dx = self.tables["DX"]
        return bool(dx) and dx[0] == -1.0

    def value(self, keyword: str):
        return self.scalars[keyword]

    # -- structures ------------------------------------------------------------
    def _column(self, keyword: str, count: int, default=0.0) -> list:
        values = list(self.tables.get(keyword, []))[:count]
        return values + [default] * (count - len(values))

    @property
    def groins(self) -> list[Groin]:
        """Both kinds of groin, each kind sorted by cell as the program sorts
        it, then merged in order of cell (non-diffracting first at a tie)."""
        out = []
        n = len(self.tables["IXNDG"])
        cells = list(self.tables["IXNDG"])
        ys = self._column("YNDG", n)
        ps = self._column("PNDG", n)
        _sort_groins(cells, ys, ps)
        out += [Groin(c, y, p, False) for c, y, p in zip(cells, ys, ps)]
        n = len(self.tables["IXDG"])
        cells = list(self.tables["IXDG"])
        ys = self._column("YDG", n)
        ds = self._column("DDG", n)
        ps = self._column("PDG", n)
        _sort_groins(cells, ys, ds, ps)
        out += [Groin(c, y, p, True, d) for c, y, d, p in zip(cells, ys, ds, ps)]
        return sorted(out, key=lambda g: (g.cell, g.diffracting))

    @property
    def breakwaters(self) -> list[Breakwater]:
        n = len(self.tables["DBI1"])
        cols = [self._column(k, n) for k in ("DBY1", "DBDEP1")]
        cell2 = self._column("DBI2", n, 0)
        cols2 = [self._column(k, n) for k in ("DBY2", "DBDEP2")]
        computed = self.scalars["KTRANS"] == 1
        trans = self._column("TRANDB", n)
        methods = self._column("KTMETDB", n, -1)
        return [
            Breakwater(
                int(self.tables["DBI1"][k]), cols[0][k], cols[1][k], int(cell2[k]),
                cols2[0][k], cols2[1][k],
                float("nan") if computed else trans[k],
                int(methods[k]) if computed else -1,
            )
            for k in range(n)
        ]

    @property
    def seawalls(self) -> list[Seawall]:
        n = len(self.tables["ISWBEG"])
        last = self._column("ISWEND", n, 0)
        y1 = self._column("SWY1", n)
        y2 = self._column("SWY2", n)
        return [Seawall(self.tables["ISWBEG"][k], last[k], y1[k], y2[k]) for k in range(n)]

    @property
    def fills(self) -> list[Fill]:
        n = len(self.tables["BFDATS"])
        cols = [self._column(k, n, 0) for k in ("BFDATE", "IBFS", "IBFE")]
        adv = self._column("YADD", n)
        return [
            Fill(self.tables["BFDATS"][k], cols[0][k], cols[1][k], cols[2][k], adv[k])
            for k in range(n)
        ]

    @property
    def bypasses(self) -> list[Bypass]:
        n = len(self.tables["BPDATS"])
        starts = list(self.tables["BPDATS"])
        cols = [self._column(k, n, 0) for k in ("BPDATE", "IBPS", "IBPE")]
        rates = self._column("QBP", n)
        slot1 = self.scalars["bypass_slot1"]
        out = []
        for k in range(n):
            b = Bypass(starts[k], cols[0][k], cols[1][k], cols[2][k], rates[k])
            if k == 0:
                for attr, key in (("start", "QQDATS"), ("end", "QQDATE"),
                                  ("first", "IQQS"), ("last", "IQQE")):
                    if key in slot1:
                        setattr(b, attr, slot1[key])
            out.append(b)
        return out

    @property
    def print_moments(self) -> list[int]:
        return list(self.tables["PRDATE"])

    # -- files -----------------------------------------------------------------
    def input_files(self) -> list[str]:
        """The data files the run reads, as the configuration names them."""
        names = [self.scalars["INIFILE"]]
        if self.variable_grid and self.scalars["DXFILE"]:
            names.insert(0, self.scalars["DXFILE"])
        if self.scalars["REGFILE"] and self.scalars["IREG"] in (1, 3):
            names.append(self.scalars["REGFILE"])
        names += [s.file for s in self.stations]
        if self.scalars["WLFILE"]:
            names.append(self.scalars["WLFILE"])
        return [n for n in names if n]


def _sort_groins(cells: list, *carried: list) -> None:
    """Position i receives the smallest cell among entries i..n (the first of
    equal ones), swapped in; the carried values move with their cells."""
    n = len(cells)
    for i in range(n - 1):
        m = i
        for j in range(i + 1, n):
            if cells[j] < cells[m]:
                m = j
        if m != i:
            cells[i], cells[m] = cells[m], cells[i]
            for c in carried:
                c[i], c[m] = c[m], c[i]


# Keyword table, in comparison order: keyword -> form. Forms: "text64",
# "name" (a file name in text form), "unit" (text of 6), "i8", "l7", "real",
# "int", "reals" (up to 4000), "none", and the special lines handled below.
_SCALAR_FORMS = {
    "TITLE": "text64", "INIFILE": "name", "REGFILE": "name", "NUMWAVES": "i8",
    "PRFILE": "name", "DXFILE": "name", "LOTUNITS": "unit", "X0": "real", "Y0": "real",
    "AZIMUTH": "real", "NX": "int", "SIMDATS": "i8", "SIMDATE": "i8", "DT": "real",
    "DTSAVE": "real", "K1": "real", "K2": "real", "PRTOUT": "l7", "PRWARN": "l7",
    "ISMOOTH": "i8", "IREG": "i8", "HAMP": "real", "THETAAMP": "real", "THETADEL": "real",
    "GAMMA": "real", "WAVREGANG": "int", "IWAVREGSMOOTH": "int", "WAVUNITS": "unit",
    "D50": "real", "BERMHT": "real", "DCLOS": "real", "LBCTYPE": "i8", "LMOVY": "real",
    "LMOVPER": "i8", "LGROINY": "real", "RBCTYPE": "i8", "RMOVY": "real", "RMOVPER": "i8",
    "RGROINY": "real", "IDB1": "i8", "IDBN": "i8", "DTWL": "real", "DRDAY": "real",
}

_DEFAULTS = {
    "TITLE": " " * 64, "INIFILE": "", "REGFILE": "", "NUMWAVES": 0, "PRFILE": "",
    "DXFILE": "", "WLFILE": "", "NWL": 0, "LOTUNITS": "(ft)", "WAVUNITS": "(m)",
    "X0": 0.0, "Y0": 0.0, "AZIMUTH": 0.0, "NX": 0, "SIMDATS": 0, "SIMDATE": 0,
    "DT": 0.0, "DTSAVE": 0.0, "K1": 0.5, "K2": 0.25, "PRTOUT": True, "PRWARN": True,
    "ISMOOTH": 11, "IREG": 0, "HAMP": 1.0, "THETAAMP": 1.0, "THETADEL": 0.0,
    "GAMMA": 0.78, "WAVREGANG": 0, "IWAVREGSMOOTH": 0, "D50": 0.0, "BERMHT": 0.0,
    "DCLOS": 0.0, "LBCTYPE": 0, "LMOVY": 0.0, "LMOVPER": 0, "LGROINY": 0.0,
    "RBCTYPE": 0, "RMOVY": 0.0, "RMOVPER": 0, "RGROINY": 0.0, "IDB1": 0, "IDBN": 0,
    "DTWL": 0.0, "DRDAY": 0.0, "KTRANS": 0,
}

# List keywords: keyword -> form of its value.
_APPEND_I8 = ["PRDATE", "IXNDG", "IXDG", "DBI1", "DBI2", "KTMETDB", "ISWBEG", "BFDATS",
              "BFDATE", "IBFS", "IBFE", "BPDATS", "BPDATE", "IBPS", "IBPE"]
_APPEND_REAL = ["YNDG", "PNDG", "YDG", "DDG", "PDG", "DBY1", "DBDEP1", "DBY2", "DBDEP2",
                "TRANDB", "HDB", "BDB", "SSDB", "SHSDB", "D50DB", "SWY1", "SWY2", "YADD",
                "QBP"]
# Inlet keywords that append to the inlet's own columns.
_INLET_I8 = ["IINLE", "IBYPL1", "IBYPL2", "IBYPR1", "IBYPR2"]
_EQUILIBRIUM = ("VVSEQ", "VVSFQ", "VVSBQL", "VVSBQR", "VVSAQL", "VVSAQR")
_INLET_REAL = ["VVSE", "VVSF", "VVSBL", "VVSBR", "VVSAL", "VVSAR", "VVSEQ", "VVSFQ",
               "VVSBQL", "VVSBQR", "VVSAQL", "VVSAQR", "YINLL", "YINLR"]


class _Reader:
    def __init__(self, path: Path):
        self.path = path
        self.scalars = dict(_DEFAULTS)
        self.scalars["bypass_slot1"] = {}
        self.tables = {k: [] for k in _APPEND_I8 + _APPEND_REAL + ["DX"] + _INLET_I8 +
                       _INLET_REAL}
        self.stations: list[WaveStation] = []
        self.inlet_starts: list[int] = []
        self.inlet_names: dict[int, str] = {}
        self.inlet_current: dict[int, dict] = {}
        self.dredging: dict[int, list] = {}
        self.header = False
        self.line = ""
        self.value = ""
        self.number = 0
        self.ktmetdb_lines = 0

    def bad(self):
        raise ConfigError(f"Invalid config data: {self.line[:52]} "
                          f"({self.path.name}, line {self.number})")

    def fail(self, text: str):
        raise ConfigError(f"{text} ({self.path.name}, line {self.number})")

    def free(self, *kinds: str):
        """Reads the items of the value; returns (complete, values) with None
        for items left unchanged."""
        reader = FreeReader(self.value)
        values = []
        complete = True
        for kind in kinds:
            status, v = reader.read(kind)
            if status == BAD:
                self.bad()
            if status in (SLASH, END):
                complete = status == SLASH
                values += [None] * (len(kinds) - len(values))
                break
            values.append(v)
        return complete, values

    def i8(self) -> int:
        v = read_i8(self.value)
        if v is None:
            self.bad()
        return v

    def latest_inlet(self, keyword: str) -> int:
        if not self.inlet_starts:
            self.fail(f"{keyword} on line {self.number} comes before any IINLS line")
        return len(self.inlet_starts)

    def process(self, raw: str) -> None:
        raw = raw.rstrip("\n")
        if raw.endswith("\r"):
            raw = raw[:-1]
        raw = raw[:LINE_LENGTH].replace("\t", " ")
        self.line = raw
        colon = raw.find(":")
        if colon < 0:
            return
        key = "".join(c.upper() if "a" <= c <= "z" else c for c in raw[:colon])
        key = key[:KEYWORD_LENGTH].rstrip(" ")
        if key == "LOTREMA":
            self.header = True
        self.value = raw[colon + 1:].lstrip(" ")
        if not self.value.rstrip(" "):
            return
        self.apply(key)

    def apply(self, key: str) -> None:
        s = self.scalars
        form = _SCALAR_FORMS.get(key)
        if form is not None:
            if form == "text64":
                s[key] = self.value[:64].ljust(64)
            elif form == "name":
                s[key] = file_name_field(self.value)
            elif form == "unit":
                s[key] = self.value[:6]
            elif form == "i8":
                if key == "NUMWAVES" and read_i8(self.value) is None:
                    self.fail("Cannot not open wave file")
                s[key] = self.i8()
            elif form == "l7":
                v = read_l7(self.value)
                if v is None:
                    self.bad()
                s[key] = v
            else:
                _, (v,) = self.free("int" if form == "int" else "real")
                if v is not None:
                    s[key] = v
            return
        if key in _APPEND_I8:
            v = self.i8()
            self.tables[key].append(v)
            if key == "KTMETDB":
                self.ktmetdb_lines += 1
                s["KTRANS"] = 1
            return
        if key in _APPEND_REAL:
            complete, (v,) = self.free("real")
            if not complete and v is None:
                return
            self.tables[key].append(0.0 if v is None else v)
            if key == "TRANDB":
                s["KTRANS"] = 0
            return
        if key == "DX":
            reader = FreeReader(self.value)
            values = list(self.tables["DX"])
            for i in range(4000):
                status, v = reader.read("real")
                if status == BAD:
                    self.bad()
                if status in (SLASH, END):
                    break
                if status == OK:
                    if i < len(values):
                        values[i] = v
                    else:
                        values.append(v)
                elif i >= len(values):
                    values.append(0.0)
            self.tables["DX"] = values
            return
        if key == "WAVEID":
            complete, (cell, depth, events, name) = self.free("int", "real", "int", "text")
            if None in (cell, depth, events, name):
                self.fail("Incomplete WAVEID line: " + self.line[:49])
            self.stations.append(WaveStation(cell, depth, events, name.rstrip(" ")))
            return
        if key == "WLFILE":
            complete, (records, name) = self.free("int", "text")
            if None in (records, name):
                self.fail("Incomplete WLFILE line: " + self.line[:49])
            s["NWL"], s["WLFILE"] = records, name.rstrip(" ")
            return
        if key == "PDB":
            if self.ktmetdb_lines == 0:
                self.fail(f"PDB on line {self.number} comes before any KTMETDB line")
            self.tables.setdefault("PDB_latest", {})[self.ktmetdb_lines] = self.i8()
            return
        if key == "ISWEND":
            n = len(self.tables["ISWBEG"])
            if n == 0:
                self.fail(f"ISWEND on line {self.number} comes before any ISWBEG line")
            ends = self.tables.setdefault("ISWEND", [])
            ends += [0] * (n - len(ends))
            ends[n - 1] = self.i8()
            return
        if key in ("QQDATS", "QQDATE", "IQQS", "IQQE"):
            s["bypass_slot1"][key] = self.i8()
            return
        if key == "IINLS":
            self.inlet_starts.append(self.i8())
            return
        if key in _INLET_I8:
            self.tables[key].append(self.i8())
            return
        if key in _INLET_REAL:
            complete, (v,) = self.free("real")
            if not complete and v is None:
                return
            v = 0.0 if v is None else v
            if key in _EQUILIBRIUM and v == 0:
                v = 0.000001  # as the program replaces a zero equilibrium volume
            self.tables[key].append(v)
            return
        if key == "INLNAME":
            k = self.latest_inlet("INLNAME")
            self.inlet_names[k] = self.value[:255].rstrip(" ")
            return
        if key in ("JBCL", "JBCR"):
            k = self.latest_inlet(key)
            _, (v,) = self.free("real")
            if v is not None:
                self.inlet_current.setdefault(k, {})[key] = v
            return
        if key == "IMOR":
            k = self.latest_inlet("IMOR")
            self.dredging.setdefault(k, []).append(DredgeEvent(self.i8()))
            return
        if key in ("IDREDS", "IDREDE", "DREDV"):
            k = self.latest_inlet(key)
            events = self.dredging.get(k)
            if not events:
                self.fail(f"{key} on line {self.number} comes before any IMOR line of its inlet")
            if key == "DREDV":
                _, (v,) = self.free("real")
                if v is None:
                    return
                if s["DRDAY"] == 0:
                    self.fail(f"DREDV on line {self.number} needs a non-zero DRDAY line before it")
                events[-1].rate = v / s["DRDAY"] / 24.0 * s["DT"]
            elif key == "IDREDS":
                events[-1].start = self.i8()
            else:
                events[-1].end = self.i8()
            return
        # LOTREMA, BYPFILE and unknown keywords: nothing to store.

    def finish(self, lines: list) -> Config:
        s = self.scalars
        if not self.header:
            raise ConfigError(f"{self.path.name}: Configuration file not targeted for Lotrema")
        if not s["INIFILE"]:
            raise ConfigError(f"{self.path.name}: Initial Shoreline filename omitted in config file")
        if not self.stations:
            raise ConfigError(f"{self.path.name}: WAVEINFILE filename omitted in config file")
        for key, system in (("LOTUNITS", "unit_system"), ("WAVUNITS", "wave_unit_system")):
            text = s[key].lstrip(" ").lower()
            if text[1:3] == "ft":
                s[system] = 2
            elif text[1:2] == "m":
                s[system] = 1
            else:
                raise ConfigError(f"{self.path.name}: {key} must be (ft) or (m)")
        if s["SIMDATE"] < s["SIMDATS"]:
            raise ConfigError(f"{self.path.name}: SIMDATE must be >= SIMDATS")
        if not s["DT"] > 0:
            raise ConfigError(f"{self.path.name}: DT must be > 0.")
        if not s["DTSAVE"] > 0:
            raise ConfigError(f"{self.path.name}: DTSAVE must be > 0.")
        inlets = []
        for k, first in enumerate(self.inlet_starts, start=1):
            values = {key: (self.tables[key][k - 1] if k <= len(self.tables[key]) else 0)
                      for key in _INLET_I8 + _INLET_REAL}
            values.update({"JBCL": 0.0, "JBCR": 0.0})
            values.update(self.inlet_current.get(k, {}))
            named = k in self.inlet_names
            name = self.inlet_names.get(k, f"Inlet{k}")
            inlets.append(Inlet(name, first, int(values.pop("IINLE")), named, values,
                                self.dredging.get(k, [])))
        return Config(self.path, self.scalars, self.tables, self.stations, inlets, lines)


def read_config(path) -> Config:
    """Reads a configuration file as the program does.

    Raises :class:`ConfigError` for a file the program would refuse while
    reading it (bad data, a missing ``LOTREMA`` line, bad units, ...).
    """
    path = Path(path)
    reader = _Reader(path)
    with open(path, "r", encoding="latin-1", newline="") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    for number, raw in enumerate(lines, start=1):
        reader.number = number
        reader.process(raw)
    return reader.finish(lines)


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
