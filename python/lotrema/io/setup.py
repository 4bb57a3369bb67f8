"""The setup file: a run's own description of what its configuration means.

Every run of the program writes ``<base>.setup.json`` beside its result files
(same base name as the ``.slo`` file), and ``lotrema --check case.cfg``
writes it without running. It holds the units, run dates and steps, the grid,
every structure and source as the run holds it, the wave stations, the input
files with their SHA-256 digests and every numeric keyword's value (see
docs/setup-file.md). The companion reads it instead of parsing the
configuration itself: the program is the one reader of the configuration.

:func:`read_setup` reads a setup file; :func:`check_configuration` runs
``lotrema --check`` on a configuration and reads what it wrote;
:func:`validate_setup` checks a setup file's object against the documented
layout.
"""

from __future__ import annotations

import json
import os
import shutil
import subprocess
import tempfile
from contextlib import contextmanager
from dataclasses import dataclass, field
from pathlib import Path

FEET = 0.3048  # metres per foot
YARD = 0.9144  # metres per yard
LAYOUT = 1  # the layout this reader knows; a later one only adds members
SCHEMA_FILE = Path(__file__).with_name("setup-layout.json")


class SetupError(ValueError):
    """A configuration the program refuses, or a setup file that cannot be read."""


# ---------------------------------------------------------------------------
# Structures, as the setup file lists them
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
    is the distance of its tip from the x-axis, in the length unit of the run."""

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


def _num(value, default=0.0):
    return default if value is None else value


# ---------------------------------------------------------------------------
# The setup
# ---------------------------------------------------------------------------


@dataclass
class Setup:
    """A run's setup file.

    ``data`` is the whole JSON object; ``path`` the configuration file (taken
    relative to the folder the program ran in, ``run_dir``). ``keywords``
    holds every numeric keyword's value as the run takes it (tables as lists,
    in the run's order); ``scalars`` adds the names and units for the readers
    that look values up by keyword.
    """

    data: dict
    source: Path  # the setup file
    run_dir: Path  # the folder the program was started in

    @property
    def path(self) -> Path:
        return self.run_dir / self.data["configuration"]

    @property
    def keywords(self) -> dict:
        return self.data["keywords"]

    @property
    def scalars(self) -> dict:
        s = {k: v for k, v in self.keywords.items() if not isinstance(v, list)}
        files = {f["role"]: f["name"] for f in self.data["files"]}
        wl = self.data.get("water_levels")
        s.update({
            "TITLE": self.title,
            "PRFILE": self.data["run"]["print_file"],
            "INIFILE": files.get("initial_shoreline", ""),
            "REGFILE": files.get("regional_contour", ""),
            "DXFILE": self.data["grid"]["cell_width_file"] or "",
            "WLFILE": wl["file"] if wl else "",
            "unit_system": 2 if self.feet else 1,
            "wave_unit_system": 2 if self.wave_unit == "ft" else 1,
            "KTRANS": int(any(b["method"] is not None
                              for b in self.data["structures"]["breakwaters"])),
        })
        return s

    @property
    def tables(self) -> dict:
        return {k: v for k, v in self.keywords.items() if isinstance(v, list)}

    def value(self, keyword: str):
        return self.scalars[keyword]

    # -- names and units ------------------------------------------------------
    @property
    def title(self) -> str:
        return self.data["title"]

    @property
    def units(self) -> dict:
        return self.data["units"]

    @property
    def feet(self) -> bool:
        return self.units["length"] == "ft"

    @property
    def length_unit(self) -> str:
        """'ft' or 'm': the unit of lengths in the files of the run."""
        return self.units["length"]

    @property
    def volume_unit(self) -> str:
        """'yd3' or 'm3': the unit of volumes in the files of the run."""
        return self.units["volume"]

    @property
    def length_factor(self) -> float:
        """Metres per length unit of the run (0.3048 in feet, 1 in metres)."""
        return self.units["length_to_m"]

    @property
    def yard_factor(self) -> float:
        """Metres per volume-length unit (0.9144 in feet, 1 in metres)."""
        return YARD if self.feet else 1.0

    @property
    def wave_unit(self) -> str:
        return self.units["wave_height"]

    # -- grid -----------------------------------------------------------------
    @property
    def grid(self) -> dict:
        return self.data["grid"]

    @property
    def n(self) -> int:
        return int(self.grid["nx"])

    @property
    def variable_grid(self) -> bool:
        return bool(self.grid["variable"])

    @property
    def cell_widths(self) -> list:
        """Cell widths in the length unit of the run."""
        return list(self.grid["dx"])

    @property
    def print_moments(self) -> list[int]:
        return list(self.data["run"]["print_moments"])

    @property
    def results_base(self) -> str:
        return self.data["run"]["results_base"]

    # -- structures ------------------------------------------------------------
    @property
    def structures(self) -> dict:
        return self.data["structures"]

    @property
    def stations(self) -> list[WaveStation]:
        return [WaveStation(s["cell"], s["depth"], s["events"], s["file"])
                for s in self.data["wave_stations"]]

    @property
    def groins(self) -> list[Groin]:
        """Both kinds of groin, each kind sorted by cell as the run holds them,
        merged in order of cell (non-diffracting first at a tie)."""
        st = self.structures
        out = [Groin(g["cell"], _num(g["tip_y"]), _num(g["permeability"]), False)
               for g in st["nondiffracting_groins"]]
        out += [Groin(g["cell"], _num(g["tip_y"]), _num(g["permeability"]), True,
                      _num(g["tip_depth"]))
                for g in st["diffracting_groins"]]
        return sorted(out, key=lambda g: (g.cell, g.diffracting))

    @property
    def breakwaters(self) -> list[Breakwater]:
        out = []
        for b in self.structures["breakwaters"]:
            computed = b["method"] is not None
            out.append(Breakwater(
                b["cell1"], _num(b["y1"]), _num(b["depth1"]), _num(b["cell2"], 0),
                _num(b["y2"]), _num(b["depth2"]),
                float("nan") if computed else _num(b["transmission"]),
                b["method"] if computed else -1))
        return out

    @property
    def seawalls(self) -> list[Seawall]:
        return [Seawall(w["first"], _num(w["last"], 0), _num(w["y1"]), _num(w["y2"]))
                for w in self.structures["seawalls"]]

    @property
    def fills(self) -> list[Fill]:
        return [Fill(f["start"], _num(f["end"], 0), _num(f["first"], 0), _num(f["last"], 0),
                     _num(f["advance"]))
                for f in self.structures["fills"]]

    @property
    def bypasses(self) -> list[Bypass]:
        return [Bypass(b["start"], _num(b["end"], 0), _num(b["first"], 0), _num(b["last"], 0),
                       _num(b["rate"]))
                for b in self.structures["bypass"]]

    @property
    def inlets(self) -> list[Inlet]:
        out = []
        for i in self.structures["inlets"]:
            values = {k: _num(v) for k, v in i.items()
                      if k not in ("name", "named", "first", "last", "dredging")}
            events = [DredgeEvent(e["code"], e["start"], e["end"], e["volume_per_step"])
                      for e in i["dredging"]]
            out.append(Inlet(i["name"], i["first"], _num(i["last"], 0), i["named"], values,
                             events))
        return out

    # -- files -----------------------------------------------------------------
    @property
    def files(self) -> list[dict]:
        """The input files: role, name (as the configuration gives it), bytes, sha256."""
        return list(self.data["files"])

    def input_files(self) -> list[str]:
        """The data files the run reads, as the configuration names them."""
        return [f["name"] for f in self.data["files"] if f["role"] != "configuration"]


# ---------------------------------------------------------------------------
# Reading and checking
# ---------------------------------------------------------------------------


def setup_name(results_base: str) -> str:
    """The setup file of a result base name ("out/example." -> "out/example.setup.json")."""
    return results_base + "setup.json"


def read_setup(path, run_dir=None, validate: bool = True) -> Setup:
    """Reads a setup file. ``run_dir`` is the folder the program ran in (file
    names in the setup file are relative to it); by default the folder that
    holds the result base, worked out from the file's own place."""
    path = Path(path)
    try:
        data = json.loads(path.read_text(encoding="utf-8"))
    except (OSError, ValueError) as e:
        raise SetupError(f"{path}: not a readable setup file ({e})") from None
    if validate:
        problems = validate_setup(data)
        if problems:
            raise SetupError(f"{path}: not a setup file of layout {LAYOUT}: " + problems[0])
    if run_dir is None:
        base = Path(data["run"]["results_base"] + "setup.json")
        run_dir = path.parent
        for _ in base.parent.parts:
            run_dir = run_dir.parent
    return Setup(data, path, Path(run_dir))


PROGRAM_VARIABLE = "LOTREMA_PROGRAM"
HOW_TO_GET_PROGRAM = ("install it (cmake --install build, or the Debian package) so that "
                      "lotrema is on the PATH, or name it with --program or LOTREMA_PROGRAM")
NO_PROGRAM = "no lotrema program found: " + HOW_TO_GET_PROGRAM


def clone_build() -> Path | None:
    """``build/lotrema`` of the clone this package is imported from, or None
    when the package is installed (site-packages is no clone)."""
    here = Path(__file__).resolve()
    if len(here.parents) < 4:
        return None
    root = here.parents[3]
    if (root / "CMakeLists.txt").is_file() and (root / "python" / "pyproject.toml").is_file():
        return root / "build" / "lotrema"
    return None


def find_program(program=None) -> Path | None:
    """The lotrema program that the commands start, looked for in this order:
    ``program`` (a command's ``--program``), ``$LOTREMA_PROGRAM``, ``lotrema``
    on the PATH and, only when the package is imported from a clone, the
    clone's ``build/lotrema``. None when there is none; callers then say
    :data:`NO_PROGRAM`. A named program is returned as named, to be checked
    (and refused with its name) where it is started."""
    if program:
        return Path(program)
    named = os.environ.get(PROGRAM_VARIABLE)
    if named:
        return Path(named)
    found = shutil.which("lotrema")
    if found:
        return Path(found).resolve()
    built = clone_build()
    if built is not None and built.is_file() and os.access(built, os.X_OK):
        return built
    return None


@contextmanager
def named_program(program):
    """For the length of a command, makes ``program`` (its ``--program``; None
    changes nothing) the program of everything it does, the checks of
    configurations included, and of the commands it starts: it is
    ``$LOTREMA_PROGRAM`` until the command ends, then the variable is as it
    was (a command may be called as a function, by a test or a notebook)."""
    if not program:
        yield
        return
    saved = os.environ.get(PROGRAM_VARIABLE)
    os.environ[PROGRAM_VARIABLE] = str(Path(program).resolve())
    try:
        yield
    finally:
        if saved is None:
            os.environ.pop(PROGRAM_VARIABLE, None)
        else:
            os.environ[PROGRAM_VARIABLE] = saved


def check_configuration(config, run_dir=None, program=None) -> Setup:
    """Runs ``lotrema --check`` on a configuration (in ``run_dir``, by default
    the configuration's folder) and reads the setup file it writes; the
    check writes no print, result or setup file of its own beside the
    results. Raises :class:`SetupError` with the program's message when the
    input is refused."""
    config = Path(config)
    run_dir = Path(run_dir) if run_dir is not None else config.parent
    program = find_program(program)
    if program is None:
        raise SetupError(NO_PROGRAM)
    if not program.is_file():
        raise SetupError(f"{program}: no such program; {HOW_TO_GET_PROGRAM}")
    name = os.path.relpath(config.resolve(), run_dir.resolve())
    # The check runs in the configuration's folder; a program named by a
    # relative path was named (and found above) from the folder the command
    # runs in.
    program = program.absolute()
    with tempfile.TemporaryDirectory(prefix="lotrema-check-") as tmp:
        target = Path(tmp) / "check.setup.json"
        done = subprocess.run([str(program), "--check", name, "--setup", str(target)],
                              cwd=run_dir, capture_output=True, text=True, timeout=300)
        if done.returncode != 0:
            lines = [l.strip() for l in done.stdout.splitlines() if l.strip()]
            message = lines[-1] if lines else f"exit status {done.returncode}"
            raise SetupError(f"{config.name}: refused by lotrema --check: {message}")
        setup = read_setup(target, run_dir=run_dir)
        setup.source = None
        return setup


# ---------------------------------------------------------------------------
# The documented layout
# ---------------------------------------------------------------------------

_TYPES = {"object": dict, "array": list, "string": str, "boolean": bool, "null": type(None)}


def _matches(value, kind: str) -> bool:
    if kind == "number":
        return isinstance(value, (int, float)) and not isinstance(value, bool)
    if kind == "integer":
        return isinstance(value, int) and not isinstance(value, bool)
    return isinstance(value, _TYPES[kind])


def _check(value, schema: dict, where: str, problems: list) -> None:
    kinds = schema.get("type")
    if kinds is not None:
        kinds = kinds if isinstance(kinds, list) else [kinds]
        if not any(_matches(value, k) for k in kinds):
            problems.append(f"{where}: expected {' or '.join(kinds)}, found "
                            f"{type(value).__name__}")
            return
    if "const" in schema and value != schema["const"]:
        problems.append(f"{where}: expected {schema['const']!r}, found {value!r}")
    if "enum" in schema and value not in schema["enum"]:
        problems.append(f"{where}: {value!r} is none of {schema['enum']}")
    if isinstance(value, dict):
        for name in schema.get("required", []):
            if name not in value:
                problems.append(f"{where}: member {name!r} missing")
        for name, sub in schema.get("properties", {}).items():
            if name in value:
                _check(value[name], sub, f"{where}.{name}", problems)
        extra = schema.get("additionalProperties")
        if isinstance(extra, dict):
            for name, v in value.items():
                if name not in schema.get("properties", {}):
                    _check(v, extra, f"{where}.{name}", problems)
    if isinstance(value, list) and "items" in schema:
        for k, v in enumerate(value):
            _check(v, schema["items"], f"{where}[{k}]", problems)


def validate_setup(data) -> list[str]:
    """Checks a setup file's object against the documented layout (the
    schema file beside this module, a subset of JSON Schema: type,
    properties, required, items, additionalProperties, const, enum). Returns
    the problems found; an empty list when it conforms. Sizes that depend on
    each other (N widths, N+1 boundaries) are checked too."""
    schema = json.loads(SCHEMA_FILE.read_text(encoding="utf-8"))
    problems: list = []
    _check(data, schema, "setup", problems)
    if problems:
        return problems
    g = data["grid"]
    n = g["nx"]
    if g["dx"]:
        for name, size in (("dx", n), ("x_centre", n), ("x_boundary", n + 1)):
            if len(g[name]) != size:
                problems.append(f"setup.grid.{name}: {len(g[name])} values for {n} cells")
    if g["map"] is not None:
        for name, size in (("centre_x", n), ("centre_y", n), ("boundary_x", n + 1),
                           ("boundary_y", n + 1)):
            if len(g["map"][name]) != size:
                problems.append(f"setup.grid.map.{name}: {len(g['map'][name])} values for "
                                f"{n} cells")
    return problems
