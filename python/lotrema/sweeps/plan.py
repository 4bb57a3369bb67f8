"""Planning a sweep: one folder per scenario, and the manifest.

The program takes the file names of a configuration relative to the folder it
is started from, so every scenario runs in its own folder: its configuration
(the base with the scenario's changes) names its data files by plain names in
that folder, and the print and result files are written there too. The data
files are copied once into the sweep's ``data/`` folder (a snapshot: editing
the originals later does not change a planned sweep) and linked from each
scenario folder; ensemble members' wave files live in ``ensemble/``.

    SWEEP/
      manifest.json, manifest.csv      scenarios, their changes and folders
      sweep.toml                       the sweep file as planned
      data/                            the base's data files
      ensemble/m01/ ...                wave files of each member
      runs/NAME/                       one folder per scenario
      run-scenario.sh, logs/, slurm/   written by lotrema-sweep run
      summary.csv, summary.nc          written by lotrema-sweep collect
"""

from __future__ import annotations

import csv
import datetime as _dt
import hashlib
import json
import os
import re
import shutil
import tempfile
from dataclasses import dataclass
from pathlib import Path, PurePosixPath

from . import cfgedit
from ..io.setup import SetupError, check_configuration
from .ensemble import (EnsembleError, distinct_climates, load_climate, member_records,
                       member_years)
from .sweepfile import SAFE_NAME, SweepError, SweepPlan

MANIFEST = "manifest.json"
FORMAT = 1
_UNSAFE = re.compile(r"[^A-Za-z0-9._-]")


def safe_file_name(name: str) -> str:
    """A plain file name made of safe characters from any name or path."""
    base = _UNSAFE.sub("_", PurePosixPath(name.replace("\\", "/")).name) or "file"
    return base if SAFE_NAME.match(base) else "f" + base[-99:]


class _Names:
    """Local names of the data files: one safe name per source file."""

    def __init__(self):
        self.by_source: dict = {}
        self.taken: set = set()

    def local(self, source: Path, wanted: str) -> str:
        key = source.resolve()
        if key in self.by_source:
            return self.by_source[key]
        name = safe_file_name(wanted)
        stem, dot, ext = name.partition(".")
        k = 2
        while name in self.taken:
            name = f"{stem}-{k}{dot}{ext}"
            k += 1
        self.taken.add(name)
        self.by_source[key] = name
        return name


@dataclass
class Member:
    number: int
    seed: int
    years: dict  # target year -> source year
    folder: str  # relative to the sweep folder
    files: list  # wave file names, one per station
    records: int


def _read_lines(path: Path) -> list[str]:
    with open(path, "r", encoding="latin-1", newline="") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return [line[:-1] if line.endswith("\r") else line for line in lines]


def _write_lines(path: Path, lines: list[str]) -> None:
    with open(path, "w", encoding="latin-1", newline="") as f:
        f.write("\n".join(lines) + "\n")


def _parse_text(lines: list[str], name: str, base_dir: Path, program=None):
    """What the program makes of configuration lines: ``lotrema --check`` of
    them, with the data files taken from the base's folder (the print file
    moved into a scratch folder, so that the check needs no folder of the
    base). SetupError with the program's message if refused."""
    with tempfile.TemporaryDirectory() as tmp:
        path = Path(tmp) / name
        checked = list(lines)
        for i in cfgedit.print_file_lines(lines):
            checked[i] = f'PRFILE: "{Path(tmp) / "check.prt"}"'
        _write_lines(path, checked)
        return check_configuration(path, run_dir=base_dir, program=program)


def check_base(base: Path, program=None):
    """The base configuration as the program reads it (``lotrema --check``,
    in the base's folder, with ``program``, else the program found by
    default). SweepError with the program's message if refused."""
    base = Path(base)
    try:
        return _parse_text(_read_lines(base), base.name, base.parent, program)
    except SetupError as e:
        raise SweepError(f"the base configuration is refused: {e}") from None


def _safe_relative(name: str) -> bool:
    parts = PurePosixPath(name).parts
    return bool(parts) and not name.startswith("/") and all(
        SAFE_NAME.match(p) for p in parts)


def _link_or_copy(target: Path, link: Path, copy: bool) -> None:
    if not copy:
        try:
            link.symlink_to(os.path.relpath(target, link.parent))
            return
        except OSError:
            pass
    shutil.copyfile(target, link)


def plan(sweep: SweepPlan, out_dir: Path, copy: bool = False, replace: bool = False,
         log=print, check_scenarios: bool = True, base_config=None) -> dict:
    """Writes the sweep folder; returns the manifest. SweepError on any problem,
    in which case nothing is left behind.

    Every scenario's configuration is checked with ``lotrema --check`` (a
    start of the program each). A caller that runs many small sweeps of
    real-number changes (the calibration) may skip that with
    ``check_scenarios=False``: the scenarios are then taken to read the same
    files as the base, and a value the program refuses fails that scenario's
    run with the program's own message. ``base_config`` is the base as
    :func:`check_base` returned it, when the caller has checked it already.
    An ensemble always checks every scenario (its members follow each
    scenario's dates)."""
    out_dir = Path(out_dir)
    if out_dir.exists():
        if not (out_dir / MANIFEST).is_file():
            raise SweepError(f"{out_dir} exists and is not a sweep folder; choose another "
                             "folder with -o")
        if not replace:
            raise SweepError(f"{out_dir} holds a planned sweep already; plan again with "
                             "--replace (this removes its scenario folders and results), or "
                             "choose another folder with -o")
    work = Path(tempfile.mkdtemp(prefix=f".{out_dir.name}.planning-", dir=out_dir.parent))
    try:
        manifest = _plan_into(sweep, work, out_dir.name, copy, log, check_scenarios,
                              base_config)
        if out_dir.exists():
            old = out_dir.with_name(f".{out_dir.name}.old-{os.getpid()}")
            out_dir.rename(old)
            work.rename(out_dir)
            shutil.rmtree(old)
        else:
            work.rename(out_dir)
    except BaseException:
        shutil.rmtree(work, ignore_errors=True)
        raise
    return manifest


def _plan_into(sweep: SweepPlan, work: Path, sweep_name: str, copy: bool, log,
               check_scenarios: bool = True, base_config=None) -> dict:
    base_lines = _read_lines(sweep.base)
    if base_config is None:
        try:
            base_config = _parse_text(base_lines, sweep.base.name, sweep.base_dir)
        except SetupError as e:
            raise SweepError(f"the base configuration is refused: {e}") from None
    check_each = check_scenarios or sweep.ensemble is not None
    config_name = safe_file_name(sweep.base.name)
    names = _Names()
    data_dir = work / "data"
    data_dir.mkdir()

    # Every design's configuration, edited and (unless the caller says
    # otherwise) checked.
    designs = []
    for design in sweep.designs:
        lines = base_lines
        try:
            for change in design.changes:
                lines = cfgedit.apply_change(lines, change.target, change.value)
            config = (_parse_text(lines, config_name, sweep.base_dir) if check_each
                      else base_config)
        except (cfgedit.EditError, SetupError) as e:
            raise SweepError(f"scenario {design.name}: {e}") from None
        if sweep.ensemble is not None and any(c.target.keyword == "WAVEID"
                                             for c in design.changes):
            raise SweepError(f"scenario {design.name}: an ensemble replaces the wave files; "
                             "WAVEID cannot be varied as well")
        designs.append((design, lines, config))

    members_by_span: dict = {}
    members_manifest = None
    if sweep.ensemble is not None:
        members_by_span, members_manifest = _write_members(sweep, base_config, designs, work,
                                                           names, log)

    scenarios = []
    runs = work / "runs"
    runs.mkdir()
    for design, lines, config in designs:
        span = _span(config)
        members = members_by_span.get(span, [None]) if sweep.ensemble is not None else [None]
        for member in members:
            name = design.name if member is None else (
                f"{design.name}_m{member.number:0{max(2, len(str(len(members))))}d}")
            folder = runs / name
            folder.mkdir()
            local_lines, files, dirs = _localize(lines, config, sweep, names, data_dir, member,
                                                 design.name)
            for d in dirs:
                (folder / d).mkdir(parents=True, exist_ok=True)
            for local, target in files.items():
                _link_or_copy(target, folder / local, copy)
            _write_lines(folder / config_name, local_lines)
            entry = {"name": name, "folder": f"runs/{name}", "design": design.name,
                     "member": None, "seed": None}
            if member is not None:
                entry.update(member=member.number, seed=member.seed,
                             source_years={str(k): v for k, v in member.years.items()})
            scenarios.append(entry)

    n = base_config.n
    boundaries = sweep.boundaries if sweep.boundaries is not None else [1, n + 1]
    manifest = {
        "lotrema_sweep": FORMAT,
        "name": sweep_name,
        "created": _dt.datetime.now(_dt.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ"),
        "sweep_file": sweep.path.name,
        "sweep_file_sha256": hashlib.sha256(sweep.path.read_bytes()).hexdigest(),
        "base": sweep.base.name,
        "config": config_name,
        "cells": n,
        "length_unit": base_config.length_unit,
        "volume_unit": base_config.volume_unit,
        "collect": {"cells": sweep.cells, "boundaries": boundaries},
        "slurm": sweep.slurm,
        "ensemble": members_manifest,
        "designs": [{"name": d.name, "label": d.label,
                     "changes": [{"target": c.text, "value": c.value} for c in d.changes]}
                    for d, _, _ in designs],
        "scenarios": scenarios,
    }
    shutil.copyfile(sweep.path, work / "sweep.toml")
    (work / MANIFEST).write_text(json.dumps(manifest, indent=1) + "\n")
    _write_manifest_csv(work / "manifest.csv", manifest)
    if sweep.ensemble is not None:
        log(f"{len(scenarios)} scenarios: {len(designs)} design{'s' if len(designs) != 1 else ''}"
            f" x {sweep.ensemble.members} ensemble members")
    else:
        log(f"{len(scenarios)} scenario{'s' if len(scenarios) != 1 else ''}")
    return manifest


def _span(config) -> tuple:
    """The calendar years the run's waves must cover: from the year of its
    start to the year of its end (whole, so the record after the last step is
    there too)."""
    return (config.scalars["SIMDATS"] // 10000, config.scalars["SIMDATE"] // 10000)


def _write_members(sweep, base_config, designs, work: Path, names: _Names, log):
    stations = base_config.stations
    for design, _, config in designs:
        if len(config.stations) != len(stations):
            raise SweepError(f"scenario {design.name}: {len(config.stations)} wave stations "
                             f"where the base has {len(stations)}")
    ens = sweep.ensemble
    if ens.source is not None:
        sources = ens.source
        if len(sources) != len(stations):
            raise SweepError(f"[ensemble] source names {len(sources)} wave files for "
                             f"{len(stations)} wave stations (WAVEID lines)")
    else:
        sources = []
        for s in stations:
            p = sweep.base_dir / s.file
            if s.events == 0:
                raise SweepError("the base's waves are a constant condition (WAVEID with 0 "
                                 "wave events): there are no years to resample; name the "
                                 "records to draw from with source = [...] in [ensemble]")
            sources.append(p)
    try:
        climate = load_climate(sources, ens.years)
    except EnsembleError as e:
        raise SweepError(f"[ensemble]: {e}") from None
    spans = sorted({_span(c) for _, _, c in designs})
    for first, last in spans:
        if first < 1 or last < first:
            raise SweepError(f"[ensemble]: the run's dates give no years to fill ({first} "
                             f"to {last})")
    stems = [safe_file_name(Path(p).name).rsplit(".", 1)[0] for p in sources]
    width = max(2, len(str(ens.members)))
    by_span = {}
    detail = []
    for span in spans:
        targets = list(range(span[0], span[1] + 1))
        combos = distinct_climates(len(targets), len(climate.pool))
        if combos < ens.members:
            log(f"note: {ens.members} members drawn from {len(climate.pool)} whole "
                f"year{'s' if len(climate.pool) != 1 else ''} over {len(targets)} target "
                f"year{'s' if len(targets) != 1 else ''}: only {combos} different climates "
                "exist, so some members repeat")
        members = []
        for k, seed in enumerate(ens.seeds, start=1):
            tag = f"m{k:0{width}d}" + (f"_{span[0]}-{span[1]}" if len(spans) > 1 else "")
            folder = work / "ensemble" / tag
            folder.mkdir(parents=True)
            years = member_years(seed, targets, climate.pool)
            files = []
            records = 0
            for station, stem in enumerate(stems):
                lines = member_records(climate, station, years)
                records = len(lines)
                file = f"{stem}_m{k:0{width}d}.dat"
                (folder / file).write_text("\n".join(lines) + "\n")
                files.append(file)
            member = Member(k, seed, years, f"ensemble/{tag}", files, records)
            members.append(member)
            detail.append({"member": k, "seed": seed, "first_year": span[0],
                           "last_year": span[1],
                           "source_years": {str(t): s for t, s in years.items()},
                           "folder": member.folder, "files": files, "records": records})
        by_span[span] = members
    manifest = {
        "members": ens.members,
        "seeds": ens.seeds,
        "source_files": [Path(p).name for p in sources],
        "source_sha256": [hashlib.sha256(Path(p).read_bytes()).hexdigest() for p in sources],
        "pool": climate.pool,
        "records_per_day": climate.records_per_day,
        "rule": "source year of target year Y for seed s: pool[int(sha256('s:Y')[:8]) % "
                "len(pool)]",
        "members_detail": detail,
    }
    return by_span, manifest


def _localize(lines, config, sweep: SweepPlan, names: _Names, data_dir: Path,
              member: Member | None, scenario: str):
    """The scenario's configuration lines with its files named by plain names
    in its folder, the files to link there (local name -> file) and the
    folders to make there (for the print file)."""
    out = list(lines)
    files: dict = {}
    dirs: set = set()
    station = 0
    for nf in cfgedit.named_files(lines):
        raw = lines[nf.index]
        if nf.keyword == "WAVEID" and member is not None:
            local = member.files[station]
            files[local] = data_dir.parent / member.folder / local
            out[nf.index] = cfgedit.rename_file(raw, "WAVEID", local, member.records)
            station += 1
            continue
        source = sweep.base_dir / nf.name
        if not source.is_file():
            if nf.keyword == "DXFILE" and not config.variable_grid:
                continue  # named but never opened by the program
            raise SweepError(f"scenario {scenario}: {nf.keyword} names {nf.name}, which does "
                             f"not exist (looked for {source})")
        local = names.local(source, nf.name)
        stored = data_dir / local
        if not stored.exists():
            shutil.copyfile(source, stored)
        files[local] = stored
        out[nf.index] = cfgedit.rename_file(raw, nf.keyword, local)
    for i in cfgedit.print_file_lines(lines):
        name = cfgedit.file_name_field(cfgedit.line_value(lines[i]))
        if not _safe_relative(name):
            # Kept inside the scenario folder, whatever the base says.
            name = safe_file_name(name)
            out[i] = f"PRFILE: {name}"
        parent = PurePosixPath(name).parent
        if str(parent) != ".":
            dirs.add(str(parent))
    for inlet in config.inlets:
        if "/" in inlet.name or "\\" in inlet.name or inlet.name.startswith("."):
            raise SweepError(f"scenario {scenario}: the inlet name {inlet.name!r} would put its "
                             "volume file outside the scenario folder")
    return out, files, dirs


def _write_manifest_csv(path: Path, manifest: dict) -> None:
    changes = {d["name"]: d["changes"] for d in manifest["designs"]}
    targets = []
    for d in manifest["designs"]:
        for c in d["changes"]:
            if c["target"] not in targets:
                targets.append(c["target"])
    with open(path, "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["scenario", "folder", "design", "member", "seed", *targets])
        for s in manifest["scenarios"]:
            values = {c["target"]: c["value"] for c in changes[s["design"]]}
            w.writerow([s["name"], s["folder"], s["design"],
                        "" if s["member"] is None else s["member"],
                        "" if s["seed"] is None else s["seed"],
                        *[_csv_value(values.get(t, "")) for t in targets]])


def _csv_value(value) -> str:
    if isinstance(value, list):
        return " ".join(_csv_value(v) for v in value)
    if isinstance(value, bool):
        return "T" if value else "F"
    return repr(value) if isinstance(value, float) else str(value)


def load_manifest(sweep_dir) -> dict:
    sweep_dir = Path(sweep_dir)
    path = sweep_dir / MANIFEST
    if not path.is_file():
        raise FileNotFoundError(f"{sweep_dir}: not a sweep folder (no {MANIFEST}); make one "
                                "with lotrema-sweep plan SWEEP.toml")
    try:
        manifest = json.loads(path.read_text(encoding="utf-8"))
    except ValueError as e:  # not JSON, or not UTF-8
        raise ValueError(f"{path}: not a manifest this version reads ({e})") from None
    if not isinstance(manifest, dict) or manifest.get("lotrema_sweep") != FORMAT:
        raise ValueError(f"{path}: not a manifest this version reads")
    # The manifest decides what is run where: nothing in it may lead out of the
    # sweep folder or into a command.
    if not SAFE_NAME.match(manifest.get("config", "")):
        raise ValueError(f"{path}: the configuration name {manifest.get('config')!r} is "
                         "not a plain file name")
    for s in manifest["scenarios"]:
        if not SAFE_NAME.match(s["name"]) or s["folder"] != f"runs/{s['name']}":
            raise ValueError(f"{path}: scenario {s['name']!r} has an unsafe name or folder")
    return manifest


# ---------------------------------------------------------------------------
# What ran
# ---------------------------------------------------------------------------

DONE, FAILED, STARTED, NOT_RUN = "done", "failed", "started", "not run"


@dataclass
class ScenarioState:
    name: str
    state: str
    exit_status: int | None
    error: str
    info: dict


def error_line(folder: Path) -> str:
    """The line that says why a run failed: its ERROR line, else the line
    saying where it stopped, else the last line of its console output."""
    console = folder / "console.txt"
    try:
        text = console.read_text(encoding="latin-1", errors="replace")
    except OSError:
        return ""
    lines = [line.strip() for line in text.splitlines() if line.strip()]
    # The fatal line ("ERROR: ..."), else the first line of an error report,
    # else the line saying at which step the run stopped.
    for test in (lambda t: t.startswith("ERROR:"), lambda t: t.startswith("ERROR"),
                 lambda t: "EXECUTION STOPPED" in t):
        for line in lines:
            if test(line):
                return line
    return lines[-1] if lines else ""


def read_info(folder: Path) -> dict:
    info = {}
    try:
        for line in (folder / "run-info.txt").read_text().splitlines():
            key, _, value = line.partition(" ")
            info[key] = value.strip()
    except OSError:
        pass
    return info


def scenario_state(sweep_dir: Path, scenario: dict) -> ScenarioState:
    folder = Path(sweep_dir) / scenario["folder"]
    try:
        text = (folder / "exit_status").read_text().strip()
    except OSError:
        return ScenarioState(scenario["name"], NOT_RUN, None, "", {})
    info = read_info(folder)
    try:
        status = int(text)
    except ValueError:
        # Empty: started, and not ended (still running, or stopped from outside).
        return ScenarioState(scenario["name"], STARTED, None, "", info)
    if status == 0:
        return ScenarioState(scenario["name"], DONE, 0, "", info)
    why = error_line(folder)
    if status > 128 and not why.startswith("ERROR"):
        why = (f"stopped by signal {status - 128} (a time limit, or stopped from outside)"
               + (f"; last line: {why}" if why else ""))
    return ScenarioState(scenario["name"], FAILED, status, why, info)
