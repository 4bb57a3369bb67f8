"""Running a batch of parameter sets: every contact of the calibration with
the sweep machinery is in this module.

A batch (a generation of the search) becomes one sweep: a sweep file with a
named scenario per parameter set (``batch.toml``), planned into a sweep folder
by the sweep planner (the base's data files are taken in once, each scenario
gets its folder and its configuration written by the line editor), and run by
one of the sweep engines: local processes, GNU parallel, or a Slurm job array
that runs the whole generation at once. The sweep folder can be looked at with
``lotrema-sweep status`` while it runs.
"""

from __future__ import annotations

import hashlib
import os
import re
import shutil
import threading
import time
from dataclasses import dataclass
from pathlib import Path

from ..io.setup import NO_PROGRAM, find_program
# --- the sweep machinery (the only imports of it in the calibration) -------
from ..sweeps import cfgedit
from ..sweeps.engines import (EngineError, FolderLock, default_program, run_local, run_parallel,
                              run_slurm)
from ..sweeps.plan import DONE, check_base, load_manifest, plan, scenario_state
from ..sweeps.sweepfile import SweepError, read_sweep

# ---------------------------------------------------------------------------

EditError = cfgedit.EditError
parse_target = cfgedit.parse_target

__all__ = ["EngineError", "SweepError", "EditError", "parse_target", "Engine", "RunResult",
           "run_batch", "check_base", "read_lines",
           "write_lines", "configured_lines", "base_value", "default_program", "file_hash"]


def read_lines(path) -> list[str]:
    """A configuration's lines as the line editor takes them (line ends off)."""
    with open(path, "r", encoding="latin-1", newline="") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return [line[:-1] if line.endswith("\r") else line for line in lines]


def write_lines(path, lines: list[str]) -> None:
    with open(path, "w", encoding="latin-1", newline="") as f:
        f.write("\n".join(lines) + "\n")


# ---------------------------------------------------------------------------
# Entries of the per-cell-range tables, and profiles along the shore
# ---------------------------------------------------------------------------
#
# An EQCELLS or TRENDCELLS line holds a range of cells and its values on one
# line. A calibration names one value of one line by the line number and the
# column, the column by the keyword that gives the same value for the whole
# grid: "EQCELLS[2].EQEROSION" is C- of the second EQCELLS line. A profile
# along the shore names a column of every line of the table and a cell, a
# knot: "EQCELLS.EQEROSION@1" and "EQCELLS.EQEROSION@40" are the values at
# cells 1 and 40; every line of the table gets the value at the middle of its
# range, linear between the knots and constant beyond the end ones. Both
# become whole table lines (EQCELLS takes a text), which the line editor
# writes like any other change; the other values of a line keep their text.

TABLE_COLUMNS = {
    # Columns after the first and last cell of the range.
    "EQCELLS": ("EQSLOPE", "EQOFFSET", "EQACCRETION", "EQEROSION", "EQINITIAL"),
    "TRENDCELLS": ("TREND",),
}
# Values a line must hold (first, last and the columns before the optional ones).
_TABLE_REQUIRED = {"EQCELLS": 6, "TRENDCELLS": 3}

_ENTRY = re.compile(r"\s*([A-Za-z]+)\[([0-9]+)\]\.([A-Za-z]+)\s*\Z")
_KNOT = re.compile(r"\s*([A-Za-z]+)\.([A-Za-z]+)@([0-9]+)\s*\Z")


@dataclass(frozen=True)
class TableTarget:
    """One column of a table: of line ``line`` (from 1), or, for a profile
    knot, of every line with the knot at cell ``cell``."""

    table: str
    column: str
    line: int | None = None
    cell: int | None = None

    @property
    def text(self) -> str:
        if self.line is not None:
            return f"{self.table}[{self.line}].{self.column}"
        return f"{self.table}.{self.column}@{self.cell}"

    @property
    def index(self) -> int:  # of the value on the line
        return 2 + TABLE_COLUMNS[self.table].index(self.column)


def parse_table_target(text: str) -> TableTarget | None:
    """A table entry or profile knot, or None when ``text`` is neither form
    (then it is a plain keyword target). EditError for a form that names no
    table column or counts from 0."""
    m = _ENTRY.match(text)
    k = None if m else _KNOT.match(text)
    if not (m or k):
        return None
    table, column = (m or k).group(1).upper(), (m or k).group(2 if k else 3).upper()
    if table not in TABLE_COLUMNS:
        raise EditError(f'"{text}": {table} is not a table of cell ranges (those are '
                        f"{', '.join(TABLE_COLUMNS)})")
    if column not in TABLE_COLUMNS[table]:
        raise EditError(f'"{text}": {column} is not a column of {table} (its columns: '
                        f"{', '.join(TABLE_COLUMNS[table])})")
    number = int((m or k).group(2 if m else 3))
    if number < 1:
        raise EditError(f'"{text}": ' + ("lines" if m else "cells") + " are counted from 1")
    return TableTarget(table, column, line=number) if m else TableTarget(table, column,
                                                                         cell=number)


def _table_items(raw: str, table: str, number: int) -> list[str]:
    """The values of a table line as written (their text kept)."""
    value = cfgedit.line_value(raw).strip()
    items = [v for v in re.split(r"[,\s]+", value) if v]
    if any("*" in v or "/" in v for v in items):
        raise EditError(f"{table}[{number}]: the line is not plain values (a repeat count or a "
                        f"slash): {raw.strip()}")
    if len(items) < _TABLE_REQUIRED[table]:
        raise EditError(f"{table}[{number}]: the line holds {len(items)} values, fewer than "
                        f"the {_TABLE_REQUIRED[table]} it must: {raw.strip()}")
    return items


def _number(text: str) -> float:
    return float(text.replace("d", "e").replace("D", "e"))


def profile_value(knots: dict, cell: float) -> float:
    """The value at ``cell`` of a profile given at the knots ({cell: value}):
    linear between the knots, constant beyond the first and last, to 6
    significant digits."""
    import numpy as np

    cells = sorted(knots)
    value = float(np.interp(cell, cells, [knots[c] for c in cells]))
    # To 6 significant digits, as the parameters themselves: the line reads
    # plainly and the same set gives the same text on every machine.
    return float(f"{value:.5e}") if value != 0.0 else 0.0


def edits(base_lines: list[str], values: dict) -> dict:
    """The changes to the base that a parameter set makes, for the line
    editor: plain targets ("K1", "YNDG[2]") as they are, table entries and
    profile knots as whole table lines ("EQCELLS[2]": "1, 10, ..."). Profiles
    are set first, then the entries of single lines. EditError when a line
    is missing or cannot be read, or two targets set the same value."""
    out = {}
    entries: dict = {}  # (table, line number): {index: value}
    knots: dict = {}  # (table, column): {cell: value}
    for target, value in values.items():
        t = parse_table_target(target)
        if t is None:
            out[target] = value
        elif t.line is not None:
            entries.setdefault((t.table, t.line), {})[t.index] = float(value)
        else:
            knots.setdefault((t.table, t.column), {})[t.cell] = float(value)
    for table, column in knots:
        if any(tb == table and TableTarget(tb, column).index in cols
               for (tb, _), cols in entries.items()):
            raise EditError(f"{table}.{column} is set both by a profile and by a line of its "
                            "own: give one or the other")
    found = {table: cfgedit.occurrences(base_lines, table)
             for table in {t for t, _ in entries} | {t for t, _ in knots}}
    for (table, line) in entries:
        if line > len(found[table]):
            n = len(found[table])
            raise EditError(f"{table}[{line}]: the configuration has {n} {table} "
                            f"line{'s' if n != 1 else ''}")
    for (table, column), at in knots.items():
        if not found[table]:
            raise EditError(f"{table}.{column}: the configuration has no {table} line; a "
                            f"profile sets the {table} lines the base gives (one per cell, "
                            "or per range of cells)")
    for table, indexes in found.items():
        for number, i in enumerate(indexes, 1):
            changes = dict(entries.get((table, number), {}))
            items = None
            for (tb, column), at in knots.items():
                if tb != table:
                    continue
                items = items or _table_items(base_lines[i], table, number)
                try:
                    middle = 0.5 * (_number(items[0]) + _number(items[1]))
                except ValueError:
                    raise EditError(f"{table}[{number}]: the range of cells cannot be read: "
                                    f"{base_lines[i].strip()}") from None
                changes[TableTarget(tb, column).index] = profile_value(at, middle)
            if not changes:
                continue
            items = items or _table_items(base_lines[i], table, number)
            for index, v in sorted(changes.items()):
                text = cfgedit.format_value(TABLE_COLUMNS[table][index - 2], float(v))
                if index < len(items):
                    items[index] = text
                elif index == len(items):  # the optional value, not written
                    items.append(text)
                else:
                    raise EditError(f"{table}[{number}]: the line holds {len(items)} values, "
                                    f"too few to set value {index + 1}")
            out[f"{table}[{number}]"] = ", ".join(items)
    return out


def table_values(lines: list[str], table: str) -> list[list[float]]:
    """The values of every ``table`` line of a configuration, as numbers."""
    out = []
    for number, i in enumerate(cfgedit.occurrences(lines, table), 1):
        items = _table_items(lines[i], table, number)
        try:
            out.append([_number(v) for v in items])
        except ValueError:
            raise EditError(f"{table}[{number}]: a value cannot be read: "
                            f"{lines[i].strip()}") from None
    return out


def configured_lines(base_lines: list[str], values: dict) -> list[str]:
    """The base's lines with every target ("K1", "XSA[2]", "EQCELLS[2].EQEROSION",
    a profile knot) set to its value; EditError when a target's keyword takes
    no real number or the base lacks the table line."""
    lines = base_lines
    for target, value in edits(base_lines, values).items():
        t = cfgedit.parse_target(target)
        # A whole number (a date) stays one, a table line a text; a parameter
        # is a real.
        if not isinstance(value, str):
            value = (value if isinstance(value, int) and not isinstance(value, bool)
                     else float(value))
        cfgedit.format_value(t.keyword, value)
        lines = cfgedit.apply_change(lines, t, value)
    return lines


def base_value(base_lines: list[str], target: str) -> float | None:
    """The value the base gives a target, when it reads as one number."""
    t = cfgedit.parse_target(target)
    found = cfgedit.occurrences(base_lines, t.keyword)
    if not found:
        return None
    index = found[-1] if t.which is None and t.keyword in cfgedit.SCALAR_KEYWORDS else (
        found[(t.which or 1) - 1] if len(found) >= (t.which or 1) else None)
    if index is None:
        return None
    items = cfgedit.line_value(base_lines[index]).replace(",", " ").split()
    try:
        return float(items[0].replace("d", "e").replace("D", "e")) if items else None
    except ValueError:
        return None


def file_hash(paths) -> str:
    h = hashlib.sha256()
    for p in paths:
        h.update(Path(p).name.encode() + b"\0")
        h.update(Path(p).read_bytes())
    return h.hexdigest()


def input_files(base: Path) -> list[Path]:
    """The base and the data files it names (those that exist)."""
    lines = read_lines(base)
    out = [base]
    for nf in cfgedit.named_files(lines):
        p = base.parent / nf.name
        if p.is_file():
            out.append(p)
    return out


@dataclass
class Engine:
    kind: str = "local"  # "local", "parallel", "slurm"
    jobs: int | None = None  # None: 1 locally, one per core on parallel, no Slurm limit
    program: Path | None = None
    slurm: dict | None = None
    keep_runs: bool = False

    def resolved_program(self) -> Path:
        program = find_program(self.program)
        if program is None:
            raise EngineError(NO_PROGRAM + ", or program = ... in [engine]")
        return Path(program).resolve()


@dataclass
class RunResult:
    name: str
    config: Path | None  # the run's configuration in its folder, when the run finished
    error: str
    seconds: float | None


def _toml_string(text: str) -> str:
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def _sweep_text(base: Path, where: Path, designs: list, slurm: dict | None) -> str:
    lines = ["# One generation of a calibration: a scenario per parameter set.",
             f"base = {_toml_string(os.path.relpath(base, where))}", ""]
    base_lines = None
    for name, values in designs:
        lines.append(f"[scenarios.{name}]")
        if any(parse_table_target(t) is not None for t in values):
            # Table entries and profiles become whole table lines.
            base_lines = base_lines or read_lines(base)
            values = edits(base_lines, values)
        for target, value in values.items():
            # A whole number (a date such as SIMDATE) stays one, a table line
            # a text; a parameter is a real.
            text = (_toml_string(value) if isinstance(value, str) else
                    str(value) if isinstance(value, int) else repr(float(value)))
            lines.append(f"{_toml_string(target)} = {text}")
        lines.append("")
    if slurm:
        lines.append("[slurm]")
        for key, value in slurm.items():
            if isinstance(value, list):
                lines.append(f"{key} = [{', '.join(_toml_string(str(v)) for v in value)}]")
            else:
                lines.append(f"{key} = {_toml_string(str(value))}")
    return "\n".join(lines) + "\n"


def run_batch(base: Path, designs: list, batch_dir: Path, engine: Engine,
              timings: dict | None = None, base_config=None,
              alongside=None, on_done=None) -> list[RunResult]:
    """Runs the base with each design's values (``designs``: (name, {target:
    value}) pairs, names of letters, digits, '.', '_' and '-') in the sweep
    folder ``batch_dir`` (replaced if it exists). One RunResult per design, in
    order. ``timings`` gets the seconds spent planning and running.

    The parameter sets are not checked with ``lotrema --check`` one by one
    (that would start the program twice per evaluation): only the base is,
    here or once by the caller (``base_config``, from :func:`check_base`). A
    value the program refuses fails that design's run with the program's own
    message, which its RunResult carries. ``alongside`` (a function) is
    called in a thread of its own while the engine runs the batch. The local
    engine calls ``on_done(name, config)`` as each run has ended well (its
    configuration in its folder), while the runs after it go on."""
    t0 = time.perf_counter()
    batch_dir = Path(batch_dir)
    if batch_dir.exists():
        shutil.rmtree(batch_dir)
    batch_dir.parent.mkdir(parents=True, exist_ok=True)
    sweep_file = batch_dir.parent / f"{batch_dir.name}.toml"
    sweep_file.write_text(_sweep_text(Path(base).resolve(), batch_dir.parent.resolve(),
                                      designs, engine.slurm))
    sweep = read_sweep(sweep_file)
    planned = plan(sweep, batch_dir, log=lambda m: None, check_scenarios=False,
                   base_config=base_config)
    ended = None
    if on_done is not None:
        def ended(name, status):
            if status == 0:
                on_done(name, batch_dir / "runs" / name / planned["config"])
    program = engine.resolved_program()
    t1 = time.perf_counter()
    side = threading.Thread(target=alongside) if alongside is not None else None
    if side is not None:
        side.start()
    try:
        if engine.kind == "local":
            with open(batch_dir / "runs.log", "a") as out:
                run_local(batch_dir, program, engine.jobs or 1, out=out, on_end=ended)
        elif engine.kind == "parallel":
            with open(batch_dir / "runs.log", "a") as out:
                run_parallel(batch_dir, program, engine.jobs, out=out)
        elif engine.kind == "slurm":
            run_slurm(batch_dir, program, engine.jobs, wait=True, log=lambda m: None)
        else:
            raise EngineError(f"unknown engine {engine.kind}")
    finally:
        if side is not None:
            side.join()
    if timings is not None:
        timings["plan"] = timings.get("plan", 0.0) + t1 - t0
        timings["run"] = timings.get("run", 0.0) + time.perf_counter() - t1
    manifest = load_manifest(batch_dir)
    by_name = {s["name"]: s for s in manifest["scenarios"]}
    results = []
    for name, _ in designs:
        s = by_name[name]
        state = scenario_state(batch_dir, s)
        seconds = state.info.get("seconds")
        seconds = float(seconds) if seconds else None
        if state.state == DONE:
            results.append(RunResult(name, batch_dir / s["folder"] / manifest["config"], "",
                                     seconds))
        else:
            results.append(RunResult(name, None, state.error or state.state, seconds))
    return results


def remove_batch(batch_dir: Path) -> None:
    shutil.rmtree(batch_dir, ignore_errors=True)
    Path(batch_dir).parent.joinpath(f"{Path(batch_dir).name}.toml").unlink(missing_ok=True)


def relocated_lines(lines: list[str], base_dir: Path, out_dir: Path,
                    print_file: str = "best.prt") -> list[str]:
    """The lines of a configuration of ``base_dir`` rewritten to run from
    ``out_dir``: its data files named relative to there (quoted on the lines
    that read their name in the free form), its print file ``print_file``."""
    out = list(lines)
    for nf in cfgedit.named_files(lines):
        name = os.path.relpath(Path(base_dir) / nf.name, out_dir)
        if nf.keyword in ("WAVEID", "WLFILE") and any(c in name for c in "/ ,"):
            name = f"'{name}'"
        out[nf.index] = cfgedit.rename_file(lines[nf.index], nf.keyword, name)
    for i in cfgedit.print_file_lines(lines):
        out[i] = f"PRFILE: {print_file}"
    return out


def calibration_lock(folder) -> FolderLock:
    """One calibration at a time on an output folder."""
    return FolderLock(Path(folder) / ".calibrate.lock", "lotrema-calibrate", RuntimeError)
