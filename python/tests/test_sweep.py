"""Sweeps: editing configurations, planning scenario folders, running them
through GNU parallel and the local engine, reading back what ran, and the
summary table checked against single runs of the same configurations."""

import csv
import json
import os
import re
import shutil
import signal
import subprocess
import time

import numpy as np
import pytest

from conftest import PROGRAM, PYTHON_DIR, Case, profile, run_program
from lotrema.sweeps import cfgedit
from lotrema.sweeps.cfgedit import EditError, parse_target
from lotrema.sweeps.sweepfile import SweepError, read_sweep

SWEEP = PYTHON_DIR / "bin" / "lotrema-sweep"


def sweep_cli(*args, cwd=None, timeout=300):
    return subprocess.run([str(SWEEP), *map(str, args)], cwd=cwd, capture_output=True,
                          text=True, timeout=timeout)


def rows(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


def plain_records(path):
    """A result file read the plain way: title line, then date and values."""
    lines = path.read_text().splitlines()[1:]
    return np.array([[float(v) for v in line.split()[1:]] for line in lines])


# ---------------------------------------------------------------------------
# Changing a configuration
# ---------------------------------------------------------------------------

BASE = """LOTREMA: base
K1: 0.5
IXNDG: 4
YNDG: 105.0
  YNDG: 999
IXNDG: 8
YNDG: 110.0
YNDG:
K1: 0.6
"""


@pytest.mark.parametrize("target,value,changed", [
    ("YNDG", 120.0, {3: "YNDG: 120.0"}),              # a list keyword: its first line
    ("YNDG[2]", 130, {6: "YNDG: 130"}),                # its second (the indented line and
    ("YNDG[*]", 90.5, {3: "YNDG: 90.5", 6: "YNDG: 90.5"}),  # the blank one do not count)
    ("YNDG[*]", [91.0, 92.0], {3: "YNDG: 91.0", 6: "YNDG: 92.0"}),
    ("K1", 0.45, {1: "K1: 0.45", 8: "K1: 0.45"}),      # one value: every line, the last wins
    ("k2", 0.3, {9: "K2: 0.3"}),                       # absent: added at the end
    ("IXNDG[2]", 9, {5: "IXNDG: 9"}),
])
def test_changes_set_the_right_lines_and_nothing_else(target, value, changed):
    lines = BASE.splitlines()
    out = cfgedit.apply_change(lines, parse_target(target), value)
    for i, line in enumerate(out):
        assert line == changed.get(i, lines[i] if i < len(lines) else None), i


@pytest.mark.parametrize("target,value,message", [
    ("YNDG[3]", 1.0, "has 2 YNDG lines"),
    ("PNDG", 0.1, "no PNDG line"),                     # tables are changed, never extended
    ("IXNDG", 4.5, "whole number"),
    ("SIMDATS", 200001011, "8 characters"),
    ("YNDG", "long", "takes a number"),
    ("YNDG", float("nan"), "finite"),
    ("TITLE", "two\nlines", "line breaks"),
    ("YNDG[*]", [1.0], "1 values for 2"),
])
def test_changes_the_program_would_misread_are_refused(target, value, message):
    with pytest.raises(EditError, match=message):
        cfgedit.apply_change(BASE.splitlines(), parse_target(target), value)


@pytest.mark.parametrize("text,message", [("YNGD", "not a keyword of"),
                                          ("K1[2]", "holds one value"),
                                          ("YNDG[0]", "counted from 1"),
                                          ("YNDG 2", "is not a keyword")])
def test_bad_targets(text, message):
    with pytest.raises(EditError, match=message):
        parse_target(text)


def test_file_names_are_replaced_keeping_the_other_items_as_written():
    assert cfgedit.rename_file("WAVEID: 20, 1.0D1 ,5849, 'a b.dat'", "WAVEID", "w.dat") == \
        "WAVEID: 20, 1.0D1 ,5849, w.dat"
    assert cfgedit.rename_file("WAVEID: 20 10.0 5849 x.dat", "WAVEID", "m.dat", events=8768) == \
        "WAVEID: 20 10.0, 8768, m.dat"
    assert cfgedit.rename_file("WLFILE: 400, ../wl.dat", "WLFILE", "wl.dat") == \
        "WLFILE: 400, wl.dat"
    assert cfgedit.rename_file('INIFILE: "../my shore.dat"', "INIFILE", "s.dat") == \
        "INIFILE: s.dat"


# ---------------------------------------------------------------------------
# The sweep file
# ---------------------------------------------------------------------------


def make_base(folder, case=None, name="case.cfg"):
    """A small base case in folder/base (two groins)."""
    case = case or Case(extra=["IXNDG: 4", "YNDG: 105.0", "PNDG: 0.0", "IXNDG: 9",
                               "YNDG: 108.0", "PNDG: 0.0"])
    config = case.write(folder / "base")
    if name != "case.cfg":
        config = config.rename(config.with_name(name))
    return config


def write_sweep(folder, text, name="sweep.toml"):
    path = folder / name
    path.write_text(text)
    return path


def test_simplest_sweep_file_as_it_stands(tmp_path):
    make_base(tmp_path, name="c.cfg")
    path = write_sweep(tmp_path, 'base = "base/c.cfg"\n[vary]\nYNDG = [120.0, 140.0, 160.0]\n')
    done = sweep_cli("plan", path)
    assert done.returncode == 0, done.stderr
    folder = tmp_path / "sweep"
    assert done.stdout.strip() == str(folder)
    manifest = json.loads((folder / "manifest.json").read_text())
    assert [s["name"] for s in manifest["scenarios"]] == ["YNDG-120.0", "YNDG-140.0",
                                                          "YNDG-160.0"]
    base_lines = (tmp_path / "base" / "c.cfg").read_text().splitlines()
    for s, value in zip(manifest["scenarios"], (120.0, 140.0, 160.0)):
        run = folder / s["folder"]
        lines = (run / "c.cfg").read_text().splitlines()
        # Only the first YNDG line differs from the base; the file names are
        # plain names in the scenario folder already.
        diff = [(a, b) for a, b in zip(base_lines, lines) if a != b]
        assert diff == [("YNDG: 105.0", f"YNDG: {value}")]
        for name in ("shore.dat", "waves.dat"):
            assert (run / name).read_bytes() == (tmp_path / "base" / name).read_bytes()
            assert (run / name).resolve().is_relative_to(folder.resolve())
        assert (run / "out").is_dir()
    design = manifest["designs"][1]
    assert design["changes"] == [{"target": "YNDG", "value": 140.0}]
    assert rows(folder / "manifest.csv")[1] == {
        "scenario": "YNDG-140.0", "folder": "runs/YNDG-140.0", "design": "YNDG-140.0",
        "member": "", "seed": "", "YNDG": "140.0"}
    # A second plan does not overwrite the first unless asked to.
    again = sweep_cli("plan", path)
    assert again.returncode == 1 and "--replace" in again.stderr
    assert sweep_cli("plan", path, "--replace").returncode == 0


def test_designs_from_scenarios_vary_and_product(tmp_path):
    make_base(tmp_path)
    path = write_sweep(tmp_path, """base = "base/case.cfg"
[scenarios.calm]
HAMP = 0.8
[scenarios.rough]
HAMP = 1.2
[vary]
"YNDG[1]" = [100.0, 110.0]
"YNDG[2]" = [101.0, 111.0]
[product]
K1 = [0.4, 0.6]
PRWARN = [true, false]
""")
    sweep = read_sweep(path)
    names = [d.name for d in sweep.designs]
    assert len(names) == 2 * 2 * 4
    assert names[0] == "calm_YNDG1-100.0_YNDG2-101.0_K1-0.4_PRWARN-T"
    assert names[-1] == "rough_YNDG1-110.0_YNDG2-111.0_K1-0.6_PRWARN-F"
    last = {c.text: c.value for c in sweep.designs[-1].changes}
    assert last == {"HAMP": 1.2, "YNDG[1]": 110.0, "YNDG[2]": 111.0, "K1": 0.6,
                    "PRWARN": False}
    # Names made from values that would clash (or grow too long) give way to numbers.
    path.write_text('base = "base/case.cfg"\n[vary]\nTITLE = ["a b", "a/b", "' + "x" * 120
                    + '"]\n')
    assert [d.name for d in read_sweep(path).designs] == ["d1", "d2", "d3"]


@pytest.mark.parametrize("text,message", [
    ('[vary]\nYNDG = [1.0, 2.0]\nPNDG = [0.1]\n', "differ in length"),
    ('[vary]\nYNDG = [1.0]\n[product]\n"YNDG[*]" = [2.0]\n', "change the same line"),
    ('[vary]\nYNDG = 1.0\n', "needs a list"),
    ('[scenarios."../up"]\nK1 = 0.4\n', "scenario name"),
    ('[varry]\nYNDG = [1.0]\n', "unknown key varry"),
    ('[vary]\nNX = [10.5]\n', "whole number"),
    ('[slurm]\noptions = ["--comment=x\\n#SBATCH --uid=0"]\n', "sbatch options"),
    ('[slurm]\ntime = "1 hour"\n', "time limit"),
    ('[ensemble]\nmembers = 0\n', "at least 1"),
    ('[ensemble]\nmembers = 2\nyears = [2001, 1999]\n', "first, last"),
])
def test_sweep_file_mistakes_are_named(tmp_path, text, message):
    make_base(tmp_path)
    path = write_sweep(tmp_path, 'base = "base/case.cfg"\n' + text)
    with pytest.raises(SweepError, match=message):
        read_sweep(path)


def test_names_and_paths_stay_inside_the_sweep_folder(tmp_path):
    # Data files named by paths outside the base folder, with blanks, and a
    # print file that points out of the run folder; odd values in names.
    (tmp_path / "shared data").mkdir()
    case = Case(extra=["IXNDG: 4", "YNDG: 105.0", "PNDG: 0.0"])
    config = case.write(tmp_path / "base")
    (tmp_path / "base" / "shore.dat").rename(tmp_path / "shared data" / "shore line.dat")
    text = config.read_text().replace("INIFILE: shore.dat",
                                      'INIFILE: "../shared data/shore line.dat"')
    text = text.replace("PRFILE: out/run.prt", "PRFILE: ../../escaped.prt")
    config.write_text(text)
    path = write_sweep(tmp_path, 'base = "base/case.cfg"\n[vary]\n'
                                 'TITLE = ["a b; rm -rf ~", "$(x)"]\n')
    done = sweep_cli("plan", path, "--copy")
    assert done.returncode == 0, done.stderr
    manifest = json.loads((tmp_path / "sweep" / "manifest.json").read_text())
    for s in manifest["scenarios"]:
        assert all(c.isalnum() or c in "._-" for c in s["name"]), s["name"]
        run = tmp_path / "sweep" / s["folder"]
        lines = (run / "case.cfg").read_text().splitlines()
        assert "INIFILE: shore_line.dat" in lines and "PRFILE: escaped.prt" in lines
        assert not (run / "shore_line.dat").is_symlink()  # --copy
    # Run it: the print file lands in the scenario folder, nothing escapes.
    if PROGRAM.is_file():
        done = sweep_cli("run", tmp_path / "sweep", "-j", "2")
        assert done.returncode == 0, done.stdout + done.stderr
        assert not (tmp_path / "escaped.prt").exists()
        assert (tmp_path / "sweep" / manifest["scenarios"][0]["folder"] / "escaped.prt").is_file()


# ---------------------------------------------------------------------------
# A whole sweep through GNU parallel, against single runs
# ---------------------------------------------------------------------------

WAVE = (1.5, 8.0, 12.0)
DESIGN_CASE = dict(start=20000101, end=20000401, dt=6.0, dtsave=240.0, wave=WAVE)


def groin_case(k1, lengths, cells=12):
    return Case(cells=cells, **DESIGN_CASE,
                extra=[f"K1: {k1}", "IXNDG: 4", f"YNDG: {lengths[0]}", "PNDG: 0.0",
                       "IXNDG: 9", f"YNDG: {lengths[1]}", "PNDG: 0.0"])


def expected_values(config, cells, boundaries):
    """The summary numbers of a run worked out from its result files read the
    plain way (metres: Case runs are metric, berm 1 m, closure depth 6 m)."""
    out = config.parent / "out"
    slo = plain_records(out / "run.slo")
    dy = slo[-1] - slo[0]
    mqn, mqr, mql = (plain_records(out / f"run.{e}")[-1] for e in ("mqn", "mqr", "mql"))
    values = {"shoreline_change_min_m": dy.min(), "shoreline_change_max_m": dy.max(),
              "shoreline_change_mean_m": dy.mean(),
              "volume_change_m3": dy.sum() * 100.0 * (1.0 + 6.0)}
    for c in cells:
        values[f"shoreline_change_cell{c}_m"] = dy[c - 1]
    for b in boundaries:
        values[f"net_transport_b{b}_m3_per_year"] = mqn[b - 1]
        values[f"gross_transport_b{b}_m3_per_year"] = mqr[b - 1] - mql[b - 1]
    return values


@pytest.fixture(scope="module")
def ran_sweep(program, tmp_path_factory):
    """A sweep of 4 designs (two named scenarios x two groin lengths), one of
    them broken (a grain size that passes the check but makes the run
    diverge), run through GNU parallel."""
    if shutil.which("parallel") is None:
        pytest.skip("GNU parallel is not installed (apt-get install parallel)")
    root = tmp_path_factory.mktemp("sweep")
    make_base(root, groin_case(0.5, (105.0, 108.0)))
    path = write_sweep(root, """base = "base/case.cfg"
[scenarios.k1low]
K1 = 0.4
[scenarios.broken]
D50 = 1e-30
HAMP = 10.0
[vary]
"YNDG[*]" = [112.0, 130.0]
[collect]
cells = [3, 6]
""")
    plan = sweep_cli("plan", path)
    assert plan.returncode == 0, plan.stderr
    first = sweep_cli("run", root / "sweep", "--engine", "parallel", "-j", "2")
    return root, first


def test_parallel_run_keeps_console_output_and_exit_status(ran_sweep):
    root, first = ran_sweep
    folder = root / "sweep"
    assert first.returncode == 1  # two broken scenarios
    assert "2 of 4 runs done, 2 failed" in first.stdout
    for name in ("k1low_YNDG-112.0", "k1low_YNDG-130.0"):
        run = folder / "runs" / name
        assert (run / "exit_status").read_text() == "0\n"
        assert "Model run completed" in (run / "console.txt").read_text()
        assert (run / "out" / "run.slo").is_file()
        assert f"{name}: done" in first.stdout
    broken = folder / "runs" / "broken_YNDG-112.0"
    assert (broken / "exit_status").read_text() == "1\n"
    assert "NOT A FINITE NUMBER" in (broken / "console.txt").read_text()
    joblogs = list((folder / "logs").glob("parallel-*.joblog"))
    assert len(joblogs) == 1
    log = rows_tab(joblogs[0])
    assert sorted(r["Exitval"] for r in log) == ["0", "0", "1", "1"]
    status = sweep_cli("status", folder)
    assert status.returncode == 1
    assert "4 scenarios: 2 done, 2 failed" in status.stdout
    assert "broken_YNDG-130.0: failed exit status 1: ERROR. " in status.stdout
    assert "NOT A FINITE NUMBER" in status.stdout
    # The script refuses anything but a scenario name.
    for bad in ("../base", "-x", ""):
        done = subprocess.run(["./run-scenario.sh", bad], cwd=folder, capture_output=True,
                              timeout=30)
        assert done.returncode == 2


def rows_tab(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f, delimiter="\t"))


def test_summary_matches_single_runs_and_sand_balance(ran_sweep, tmp_path):
    root, _ = ran_sweep
    done = sweep_cli("collect", root / "sweep")
    assert done.returncode == 0, done.stderr
    table = {r["scenario"]: r for r in rows(root / "sweep" / "summary.csv")}
    for length in (112.0, 130.0):
        row = table[f"k1low_YNDG-{length}"]
        assert (row["state"], row["exit_status"], row["K1"], row["YNDG[*]"]) == (
            "done", "0", "0.4", str(length))
        # The same configuration written by hand and run on its own.
        single = groin_case(0.4, (length, length)).write(tmp_path / f"single{length}")
        assert run_program(single).returncode == 0
        for column, value in expected_values(single, [3, 6], [1, 13]).items():
            assert float(row[column]) == pytest.approx(value, abs=1e-6), column
        # Sand balance: the volume the beach gained came in through its ends.
        years = 91 / 365.25
        inflow = (float(row["net_transport_b1_m3_per_year"])
                  - float(row["net_transport_b13_m3_per_year"])) * years
        assert abs(inflow) > 1000.0
        assert float(row["volume_change_m3"]) == pytest.approx(inflow, abs=50.0)
    # Longer groins hold more sand updrift of the first one (waves from +12 degrees).
    assert float(table["k1low_YNDG-130.0"]["shoreline_change_cell3_m"]) > float(
        table["k1low_YNDG-112.0"]["shoreline_change_cell3_m"])
    broken = table["broken_YNDG-130.0"]
    assert broken["state"] == "failed" and broken["exit_status"] == "1"
    assert broken["error"].startswith("ERROR. ") and "NOT A FINITE NUMBER" in broken["error"]
    assert broken["shoreline_change_mean_m"] == "" and broken["volume_change_m3"] == ""

    import xarray as xr
    ds = xr.load_dataset(root / "sweep" / "summary.nc")
    assert list(ds["scenario"].values) == list(table)
    assert ds["net_transport"].sel(scenario="k1low_YNDG-112.0", chosen_boundary=1) == \
        float(table["k1low_YNDG-112.0"]["net_transport_b1_m3_per_year"])
    assert np.isnan(ds["volume_change"].sel(scenario="broken_YNDG-112.0"))
    assert ds["change_2"].attrs["keyword"] == "YNDG[*]"


def test_second_run_reruns_only_what_failed(ran_sweep):
    root, _ = ran_sweep
    folder = root / "sweep"
    done_run = folder / "runs" / "k1low_YNDG-112.0"
    before = {p.name: p.stat().st_mtime_ns for p in done_run.iterdir() if p.is_file()}
    # Mend the broken scenarios: a sound grain size in their configurations.
    for name in ("broken_YNDG-112.0", "broken_YNDG-130.0"):
        config = folder / "runs" / name / "case.cfg"
        lines = config.read_text().splitlines()
        mended = ["D50: 0.3" if l.startswith("D50:") else l for l in lines
                  if not l.startswith("HAMP:")]
        config.write_text("\n".join(mended) + "\n")
    again = sweep_cli("run", folder)
    assert again.returncode == 0, again.stdout + again.stderr
    assert "2 of 2 runs done" in again.stdout
    assert "k1low" not in again.stdout
    after = {p.name: p.stat().st_mtime_ns for p in done_run.iterdir() if p.is_file()}
    assert after == before
    status = sweep_cli("status", folder, "--list")
    assert status.returncode == 0 and "4 scenarios: 4 done" in status.stdout
    assert sweep_cli("run", folder).stdout.strip() == "every scenario is done already"


def test_plan_refuses_a_scenario_the_program_refuses(program, tmp_path):
    # 40 cells on a 12-cell shoreline file: lotrema --check of the scenario's
    # configuration refuses it while the sweep is planned, with its message.
    make_base(tmp_path)
    path = write_sweep(tmp_path, 'base = "base/case.cfg"\n[scenarios.wide]\nNX = 40\n')
    done = sweep_cli("plan", path)
    assert done.returncode != 0
    assert "scenario wide" in done.stderr
    assert "ERROR: INITIAL SHORELINE FILE CONTAINS TOO FEW VALUES" in done.stderr
    assert not (tmp_path / "sweep").exists()


def test_interrupted_runs_count_as_not_done(tmp_path):
    make_base(tmp_path)
    path = write_sweep(tmp_path, 'base = "base/case.cfg"\n[vary]\nK1 = [0.4, 0.6]\n')
    assert sweep_cli("plan", path).returncode == 0
    folder = tmp_path / "sweep"
    (folder / "runs" / "K1-0.4" / "exit_status").write_text("")
    (folder / "runs" / "K1-0.6" / "exit_status").write_text("0\n")
    status = sweep_cli("status", folder)
    assert status.returncode == 3
    assert "1 done, 1 started" in status.stdout and "interrupted" in status.stdout
    from lotrema.sweeps.engines import pending
    from lotrema.sweeps.plan import load_manifest
    assert pending(folder, load_manifest(folder)) == ["K1-0.4"]


def _processes_in(folder):
    """Ids of the processes working in a folder (from /proc)."""
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.readlink(f"/proc/{entry}/cwd").startswith(str(folder)):
                    found.append(int(entry))
            except OSError:
                pass
    return found


def test_a_run_over_its_time_limit_is_stopped_and_recorded(program, tmp_path):
    if shutil.which("parallel") is None:
        pytest.skip("GNU parallel is not installed (apt-get install parallel)")
    # 2000 cells for five years in steps of an hour: far longer than a second.
    make_base(tmp_path, Case(cells=2000, start=20000101, end=20050101, dt=1.0, dtsave=720.0))
    path = write_sweep(tmp_path, 'base = "base/case.cfg"\n[vary]\nK1 = [0.4]\n')
    assert sweep_cli("plan", path).returncode == 0
    folder = tmp_path / "sweep"
    done = sweep_cli("run", folder, "--timeout", "1", timeout=120)
    assert done.returncode == 1
    assert "K1-0.4: FAILED, exit status 143: stopped by signal 15" in done.stdout
    status = sweep_cli("status", folder)
    assert "exit status 143: stopped by signal 15 (a time limit" in status.stdout
    assert _processes_in(folder / "runs") == []


def test_local_engine_runs_the_program_directly_and_records_each_run(program, tmp_path):
    """The local engine leaves what run-scenario.sh leaves: the console
    output, the exit status (128 + the signal's number for a run stopped by
    a signal), run-info.txt and one line per run; a failed run is run again
    by the next run, a done one is not."""
    make_base(tmp_path, groin_case(0.4, (112.0, 112.0)))
    path = write_sweep(tmp_path, 'base = "base/case.cfg"\n[scenarios.good]\nK1 = 0.4\n'
                                 '[scenarios.broken]\nD50 = 1e-30\nHAMP = 10.0\n')
    assert sweep_cli("plan", path).returncode == 0
    folder = tmp_path / "sweep"
    first = sweep_cli("run", folder, "--engine", "local", "-j", "2", "--program", program)
    assert first.returncode == 1
    assert "1 of 2 runs done, 1 failed" in first.stdout
    good, broken = folder / "runs" / "good", folder / "runs" / "broken"
    assert re.search(r"^good: done \(\d+\.\d{3} s on .+\)$", first.stdout, re.M)
    assert re.search(r"^broken: FAILED, exit status 1: ERROR.*NOT A FINITE NUMBER", first.stdout,
                     re.M)
    assert (good / "exit_status").read_text() == "0\n"
    assert (broken / "exit_status").read_text() == "1\n"
    assert "Model run completed" in (good / "console.txt").read_text()
    assert "NOT A FINITE NUMBER" in (broken / "console.txt").read_text()
    info = (good / "run-info.txt").read_text().splitlines()
    assert [line.split()[0] for line in info] == ["status", "host", "start", "end", "seconds",
                                                  "job", "program"]
    assert info[0] == "status 0" and info[5].startswith("job local ")
    assert info[6] == f"program {program.resolve()}"
    # The finished one gives what a run on its own gives.
    single = groin_case(0.4, (112.0, 112.0)).write(tmp_path / "single")
    assert run_program(single).returncode == 0
    for ext in ("slo", "qtr", "mqn"):
        assert (good / "out" / f"run.{ext}").read_bytes() == \
            (single.parent / "out" / f"run.{ext}").read_bytes(), ext

    # A program killed by a signal: only the failed scenario runs again.
    killed = tmp_path / "killed"
    killed.write_text("#!/bin/sh\nkill -TERM $$\n")
    killed.chmod(0o755)
    before = (good / "run-info.txt").read_text()
    second = sweep_cli("run", folder, "--engine", "local", "--program", killed)
    assert "broken: FAILED, exit status 143: stopped by signal 15" in second.stdout
    assert "good" not in second.stdout and (good / "run-info.txt").read_text() == before
    assert (broken / "exit_status").read_text() == "143\n"
    status = sweep_cli("status", folder)
    assert "broken: failed exit status 143: stopped by signal 15" in status.stdout


def test_local_engine_interrupted_stops_its_runs(program, tmp_path):
    # 2000 cells for five years in steps of an hour: far longer than a second.
    make_base(tmp_path, Case(cells=2000, start=20000101, end=20050101, dt=1.0, dtsave=720.0))
    path = write_sweep(tmp_path, 'base = "base/case.cfg"\n[vary]\nK1 = [0.4, 0.6, 0.8]\n')
    assert sweep_cli("plan", path).returncode == 0
    folder = tmp_path / "sweep"
    run = subprocess.Popen([str(SWEEP), "run", str(folder), "--engine", "local", "-j", "2",
                            "--program", str(program)], stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, text=True,
                           # Ctrl-C reaches it even when the tests run in the background
                           # of a shell (whose background commands ignore it).
                           preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
    started = [folder / "runs" / n / "exit_status" for n in ("K1-0.4", "K1-0.6")]
    deadline = time.monotonic() + 60
    while not all(p.exists() for p in started) and time.monotonic() < deadline:
        time.sleep(0.05)
    time.sleep(0.2)
    run.send_signal(signal.SIGINT)
    out, err = run.communicate(timeout=60)
    assert run.returncode == 130, out + err
    assert [p.read_text() for p in started] == ["143\n", "143\n"]
    assert not (folder / "runs" / "K1-0.8" / "exit_status").exists()
    assert _processes_in(folder / "runs") == []
    assert "3 scenarios: 2 failed, 1 not run" in sweep_cli("status", folder).stdout
