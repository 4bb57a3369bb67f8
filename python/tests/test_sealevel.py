"""lotrema-prepare sealevel: observed and projected sea levels in the forms
people have them, turned into the program's sea-level file, and a run that
retreats by the Bruun rule as the file says."""

from __future__ import annotations

import numpy as np
import pytest

from conftest import Case, run_program
from lotrema.cli.prepare import main as prepare_main


def records(path) -> dict:
    out = {}
    for line in path.read_text().splitlines():
        date, level = line.split()
        out[date] = float(level)
    return out


# Each case: the table, the options, and records of the file worked out by hand.
FORMS = [
    # Whole years are yearly means, placed at 1 July; centimetres. 1 January
    # 2001 lies 184 of the 365 days from mid-2000 to mid-2001.
    ("year,level\n2000,10\n2001,20\n", ["--observed-units", "cm"],
     {"20000701": 0.1, "20010101": 0.1 + 0.1 * 184 / 365, "20010701": 0.2}),
    # A fractional year at that fraction of its days: 2000.5 is 183 days into
    # the leap year 2000 (2 July); 2002.0 is 548 days later.
    ("year,level\n2000.5,0\n2002.0,0.3\n", [],
     {"20000702": 0.0, "20010101": 0.3 * 183 / 548, "20020101": 0.3}),
    # Dates in two forms, a row without a level, the level column named
    # among two others, millimetres brought to the datum by an offset.
    ("date,gauge,flag\n20000101,7000,x\n2000-03-01,,y\n2001-01-01,7366,z\n",
     ["--level-column", "gauge", "--observed-units", "mm", "--observed-offset", "-7"],
     {"20000101": 0.0, "20010101": 0.366}),
    # Monthly records between irregular dates, and the first and last days.
    ("when,msl\n2000-01-15,0.0\n2000-03-15,0.6\n", ["--date-column", "when", "--step", "month"],
     {"20000115": 0.0, "20000201": 0.17, "20000301": 0.46, "20000315": 0.6}),
    # Every 10 days; a run in feet.
    ("date,level\n2000-01-01,0.0\n2000-01-21,0.6096\n", ["--step", "10", "--run-units", "ft"],
     {"20000101": 0.0, "20000111": 1.0, "20000121": 2.0}),
]


@pytest.mark.parametrize("table, options, expected", FORMS, ids=[f"form{k}" for k in
                                                                  range(len(FORMS))])
def test_tables_in_their_forms(tmp_path, capsys, table, options, expected):
    (tmp_path / "obs.csv").write_text(table)
    out = tmp_path / "sl.dat"
    assert prepare_main(["sealevel", "--observed", str(tmp_path / "obs.csv"), *options,
                         "-o", str(out)]) == 0
    got = records(out)
    assert list(got) == sorted(got)
    assert set(expected) <= set(got), got
    for date, level in expected.items():
        assert got[date] == pytest.approx(level, abs=5e-5), date
    printed = capsys.readouterr().out
    assert "datum: as given" in printed and printed.rstrip().endswith("SEALEVELFILE: sl.dat")


def test_observed_then_projected(tmp_path, capsys):
    """The observations hold up to their last record; the projection after
    it. The jump at the join is reported: the projection reaches 0.1 m in
    2010 from 0 in 2000, so 0.1 * 547 / 3653 at 1 July 2001, against 0.01
    observed."""
    (tmp_path / "obs.csv").write_text("year,mm\n2000,0\n2001,10\n")
    (tmp_path / "proj.csv").write_text("date,p05,p50,p95\n2000-01-01,0,0,0\n"
                                       "2010-01-01,0.05,0.1,0.2\n")
    out = tmp_path / "sl.dat"
    assert prepare_main(["sealevel", "--observed", str(tmp_path / "obs.csv"),
                         "--observed-units", "mm", "--projected", str(tmp_path / "proj.csv"),
                         "--projected-level-column", "p50", "--datum", "local chart datum",
                         "-o", str(out)]) == 0
    got = records(out)
    assert list(got)[0] == "20000701" and list(got)[-1] == "20100101"
    assert got["20010701"] == pytest.approx(0.01)
    # Between the last observation and the projection's 2010 record.
    assert got["20050101"] == pytest.approx(0.01 + 0.09 * 1280 / 3106, abs=5e-5)
    printed = capsys.readouterr().out
    jump = 0.1 * 547 / 3653 - 0.01
    assert f"jump at the join: the projection lies {jump:+.4f} m" in printed
    assert "1 projected record(s) at or before it left out" in printed
    assert "datum: local chart datum" in printed


def test_a_run_retreats_by_the_bruun_rule(program, tmp_path, capsys):
    """Yearly mean levels in millimetres on a gauge datum (7 m below the
    file's), rising 1 m a year; a calm run of 4 days with tan beta 0.02
    retreats by 4/366 m / 0.02 everywhere."""
    (tmp_path / "gauge.csv").write_text("year,msl\n1999,7000\n2000,8000\n")
    case = Case(wave=(0.0, 8.0, 0.0), shoreline=[100.0] * 12,
                extra=["SEALEVELFILE: sl.dat", "BRUUNSLOPE: 0.02"])
    cfg = case.write(tmp_path / "run")
    assert prepare_main(["sealevel", "--observed", str(tmp_path / "gauge.csv"),
                         "--observed-units", "mm", "--observed-offset", "-7", "--step", "1",
                         "-o", str(tmp_path / "run" / "sl.dat")]) == 0
    done = run_program(cfg)
    assert done.returncode == 0, done.stdout + done.stderr
    from lotrema.io.results import read_run

    # The result file holds centimetres, the sea-level file tenths of a millimetre
    # (5 mm of shoreline at tan beta 0.02).
    y = read_run(cfg)["shoreline"].values
    assert y[-1] == pytest.approx(np.full(12, 100.0 - 4.0 / 366.0 / 0.02), abs=0.01)
