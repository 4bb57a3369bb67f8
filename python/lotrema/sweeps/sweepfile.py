"""The sweep file: a base configuration and the ways to vary it.

    base = "base/c.cfg"            # the base configuration (relative to this file)
    # base_dir = "base"            # folder its file names are taken from (default: its own)

    [vary]                         # varied together: scenario k takes value k of each
    YNDG = [120.0, 140.0, 160.0]

    [product]                      # every combination (with each other and with [vary])
    "PNDG[*]" = [0.0, 0.2]

    [scenarios.long_field]         # named scenarios, each a set of changes
    "YNDG[*]" = 160.0

    [ensemble]                     # wave-climate ensemble: M members per design
    members = 20
    seed = 1                       # member k takes seed + k - 1 (or: seeds = [...])
    # source = ["hindcast_west.dat", "hindcast_east.dat"]   # one per station
    # years = [1990, 2009]

    [collect]                      # where the summary reports values
    cells = [30, 40]
    boundaries = [1, 81]

    [slurm]                        # requests of each Slurm task
    time = "00:30:00"
    memory = "256M"

The designs are the named scenarios (or the base alone) crossed with the rows
of [vary] and the combinations of [product]; with an ensemble every design is
run once per member.
"""

from __future__ import annotations

import itertools
import re
import tomllib
from dataclasses import dataclass, field
from pathlib import Path

from .cfgedit import SCALAR_KEYWORDS, EditError, Target, format_value, parse_target

# Names of scenarios, folders and files that a sweep writes: safe in a shell
# command, in a path and in a Slurm script alike. Designs take at most 100
# characters, so that a member's suffix (_m0001) still fits.
SAFE_NAME = re.compile(r"[A-Za-z0-9][A-Za-z0-9._-]{0,119}\Z")
DESIGN_NAME_LENGTH = 100

DEFAULT_TIME = "01:00:00"
DEFAULT_MEMORY = "256M"
_SLURM_TIME = re.compile(r"([0-9]+-)?[0-9]+(:[0-9]{1,2}){0,2}\Z")
_SLURM_MEMORY = re.compile(r"[0-9]+[KMGT]?\Z")
_SLURM_OPTION = re.compile(r"--[A-Za-z][A-Za-z0-9-]*(=[A-Za-z0-9._,:@%/+=-]+)?\Z")


class SweepError(ValueError):
    """A sweep file that cannot be planned; the message says where and why."""


@dataclass
class Change:
    target: Target
    value: object  # a TOML value: number, text, true/false, or a list (one per line)

    @property
    def text(self) -> str:
        return self.target.text


@dataclass
class Design:
    name: str
    changes: list  # of Change, in the order of the sweep file
    label: str = ""  # the named scenario it comes from, if any


@dataclass
class EnsembleSpec:
    seeds: list
    source: list | None  # wave files to resample (paths), None: the base's own
    years: tuple | None

    @property
    def members(self) -> int:
        return len(self.seeds)


@dataclass
class SweepPlan:
    path: Path
    base: Path
    base_dir: Path
    designs: list
    ensemble: EnsembleSpec | None
    cells: list = field(default_factory=list)
    boundaries: list | None = None
    slurm: dict = field(default_factory=dict)


def _where(path: Path, section: str) -> str:
    return f"{path.name} [{section}]" if section else path.name


def _check_keys(table: dict, allowed: tuple, path: Path, section: str) -> None:
    unknown = [k for k in table if k not in allowed]
    if unknown:
        raise SweepError(f"{_where(path, section)}: unknown key {', '.join(unknown)} "
                         f"(known: {', '.join(allowed)})")


def _changes(table: dict, path: Path, section: str, lists: bool) -> list:
    """The changes of a section: target -> value (or list of values when
    ``lists``); each value is checked against its keyword's form."""
    out = []
    for key, value in table.items():
        try:
            target = parse_target(key)
        except EditError as e:
            raise SweepError(f"{_where(path, section)}: {e}") from None
        values = value if lists else [value]
        if lists and (not isinstance(value, list) or not value):
            raise SweepError(f"{_where(path, section)}: {key} needs a list of values, one per "
                             "scenario")
        for v in values:
            try:
                if isinstance(v, list):
                    if not v:
                        raise EditError(f"{key}: an empty list")
                    for x in v:
                        format_value(target.keyword, x)
                else:
                    format_value(target.keyword, v)
            except EditError as e:
                raise SweepError(f"{_where(path, section)}: {e}") from None
        out.append((target, values if lists else value))
    return out


def _overlap(a: Target, b: Target) -> bool:
    if a.keyword != b.keyword:
        return False
    if a.keyword in SCALAR_KEYWORDS:
        return True
    wa = 1 if a.which is None else a.which
    wb = 1 if b.which is None else b.which
    return "*" in (wa, wb) or wa == wb


def _value_text(value) -> str:
    if isinstance(value, list):
        return "-".join(_value_text(v) for v in value)
    if isinstance(value, bool):
        return "T" if value else "F"
    text = repr(value) if isinstance(value, float) else str(value)
    return re.sub(r"[^A-Za-z0-9.-]", "_", text).strip("_") or "x"


def _part(change: Change) -> str:
    which = change.target.which
    index = "" if which in (None, "*") else str(which)
    return f"{change.target.keyword}{index}-{_value_text(change.value)}"


def read_sweep(path) -> SweepPlan:
    """Reads and checks a sweep file; SweepError names the problem."""
    path = Path(path)
    try:
        with open(path, "rb") as f:
            doc = tomllib.load(f)
    except OSError as e:
        raise SweepError(f"{path}: cannot be read ({e.strerror})") from None
    except tomllib.TOMLDecodeError as e:
        raise SweepError(f"{path.name}: not a valid TOML file: {e}") from None
    except UnicodeDecodeError as e:
        raise SweepError(f"{path.name}: not UTF-8 text (byte 0x{e.object[e.start]:02x} at "
                         f"offset {e.start}); save it as UTF-8") from None
    _check_keys(doc, ("base", "base_dir", "vary", "product", "scenarios", "ensemble",
                      "collect", "slurm"), path, "")
    here = path.parent
    if not isinstance(doc.get("base"), str) or not doc["base"].strip():
        raise SweepError(f'{path.name}: name the base configuration: base = "folder/case.cfg"')
    base = here / doc["base"]
    if not base.is_file():
        raise SweepError(f"{path.name}: the base configuration {doc['base']} does not exist "
                         f"(looked for {base})")
    base_dir = here / doc["base_dir"] if "base_dir" in doc else base.parent
    if not base_dir.is_dir():
        raise SweepError(f"{path.name}: base_dir {doc['base_dir']} is not a folder")

    for section in ("vary", "product", "scenarios", "ensemble", "collect", "slurm"):
        if section in doc and not isinstance(doc[section], dict):
            raise SweepError(f"{path.name}: {section} must be a table ([{section}])")

    vary = _changes(doc.get("vary", {}), path, "vary", lists=True)
    lengths = {len(v) for _, v in vary}
    if len(lengths) > 1:
        raise SweepError(f"{path.name} [vary]: the lists differ in length "
                         f"({', '.join(f'{t.text}: {len(v)}' for t, v in vary)}); keywords "
                         "varied together need one value per scenario each (use [product] "
                         "for every combination)")
    product = _changes(doc.get("product", {}), path, "product", lists=True)

    named = []
    for name, table in doc.get("scenarios", {}).items():
        if not SAFE_NAME.match(name) or len(name) > DESIGN_NAME_LENGTH:
            raise SweepError(f'{path.name} [scenarios.{name}]: a scenario name is made of '
                             'letters, digits, ".", "_" and "-" (starting with a letter or '
                             "digit, at most 100 characters)")
        if not isinstance(table, dict):
            raise SweepError(f"{path.name}: scenarios.{name} must be a table of changes")
        named.append((name, _changes(table, path, f"scenarios.{name}", lists=False)))

    rows = [[]]
    if vary:
        rows = [[Change(t, values[k]) for t, values in vary] for k in range(lengths.pop())]
    combos = [[]]
    if product:
        combos = [[Change(t, v) for (t, _), v in zip(product, pick)]
                  for pick in itertools.product(*(values for _, values in product))]
    designs = []
    for label, changes in (named or [("", [])]):
        for row in rows:
            for combo in combos:
                all_changes = [Change(t, v) for t, v in changes] + row + combo
                for a, b in itertools.combinations(all_changes, 2):
                    if _overlap(a.target, b.target):
                        raise SweepError(f"{path.name}: {a.text} and {b.text} change the same "
                                         "line" + (f" (scenario {label})" if label else ""))
                parts = ([label] if label else []) + [_part(c) for c in row + combo]
                designs.append(Design("_".join(parts) or "base", all_changes, label))
    names = [d.name for d in designs]
    if len(set(names)) != len(names) or not all(
            SAFE_NAME.match(n) and len(n) <= DESIGN_NAME_LENGTH for n in names):
        width = len(str(len(designs)))
        for k, d in enumerate(designs, start=1):
            d.name = f"d{k:0{width}d}"

    ensemble = _ensemble(doc.get("ensemble"), path)
    cells, boundaries = _collect(doc.get("collect", {}), path)
    slurm = _slurm(doc.get("slurm", {}), path)
    return SweepPlan(path, base, base_dir, designs, ensemble, cells, boundaries, slurm)


def _int_list(value, what: str, where: str, low: int = 1) -> list:
    if not isinstance(value, list) or not all(
            isinstance(v, int) and not isinstance(v, bool) and v >= low for v in value):
        raise SweepError(f"{where}: {what} must be a list of whole numbers of at least {low}")
    return list(value)


def _ensemble(table, path: Path) -> EnsembleSpec | None:
    if table is None:
        return None
    where = _where(path, "ensemble")
    _check_keys(table, ("members", "seed", "seeds", "source", "years"), path, "ensemble")
    if "seeds" in table:
        seeds = _int_list(table["seeds"], "seeds", where, low=0)
        if len(set(seeds)) != len(seeds) or not seeds:
            raise SweepError(f"{where}: the seeds must differ from each other")
        if "members" in table and table["members"] != len(seeds):
            raise SweepError(f"{where}: members = {table['members']} but {len(seeds)} seeds")
        if "seed" in table:
            raise SweepError(f"{where}: give seed or seeds, not both")
    else:
        members = table.get("members")
        if not isinstance(members, int) or isinstance(members, bool) or members < 1:
            raise SweepError(f"{where}: members must be a whole number of at least 1")
        seed = table.get("seed", 1)
        if not isinstance(seed, int) or isinstance(seed, bool) or seed < 0:
            raise SweepError(f"{where}: seed must be a whole number of at least 0")
        seeds = [seed + k for k in range(members)]
    source = None
    if "source" in table:
        if not isinstance(table["source"], list) or not table["source"] or not all(
                isinstance(s, str) and s for s in table["source"]):
            raise SweepError(f"{where}: source must list the wave files to resample, one per "
                             "wave station in the order of the WAVEID lines")
        source = [path.parent / s for s in table["source"]]
        for given, p in zip(table["source"], source):
            if not p.is_file():
                raise SweepError(f"{where}: the wave file {given} does not exist "
                                 f"(looked for {p})")
    years = None
    if "years" in table:
        years = _int_list(table["years"], "years", where, low=0)
        if len(years) != 2 or years[0] > years[1]:
            raise SweepError(f"{where}: years = [first, last] of the source years to draw from")
        years = tuple(years)
    return EnsembleSpec(seeds, source, years)


def _collect(table: dict, path: Path):
    where = _where(path, "collect")
    _check_keys(table, ("cells", "boundaries"), path, "collect")
    cells = _int_list(table.get("cells", []), "cells", where)
    boundaries = (_int_list(table["boundaries"], "boundaries", where)
                  if "boundaries" in table else None)
    return cells, boundaries


def _slurm(table: dict, path: Path) -> dict:
    where = _where(path, "slurm")
    _check_keys(table, ("time", "memory", "partition", "account", "options"), path, "slurm")
    out = {"time": DEFAULT_TIME, "memory": DEFAULT_MEMORY, "partition": "", "account": "",
           "options": []}
    time = table.get("time", DEFAULT_TIME)
    if isinstance(time, int) and not isinstance(time, bool) and time > 0:
        time = str(time)
    if not isinstance(time, str) or not _SLURM_TIME.match(time):
        raise SweepError(f'{where}: time is a Slurm time limit such as "90" (minutes), '
                         '"01:30:00" or "1-12:00:00"')
    memory = table.get("memory", DEFAULT_MEMORY)
    if isinstance(memory, int) and not isinstance(memory, bool) and memory > 0:
        memory = f"{memory}M"
    if not isinstance(memory, str) or not _SLURM_MEMORY.match(memory):
        raise SweepError(f'{where}: memory is a Slurm memory request such as "256M" or "2G"')
    out["time"], out["memory"] = time, memory
    for key in ("partition", "account"):
        if key in table:
            if not isinstance(table[key], str) or not SAFE_NAME.match(table[key]):
                raise SweepError(f"{where}: {key} is a name of letters, digits, '.', '_' and "
                                 "'-'")
            out[key] = table[key]
    options = table.get("options", [])
    if not isinstance(options, list) or not all(
            isinstance(o, str) and _SLURM_OPTION.match(o) for o in options):
        raise SweepError(f'{where}: options are sbatch options of the form "--name" or '
                         '"--name=value" (value of letters, digits and ._,:@%/+=-)')
    out["options"] = list(options)
    return out
