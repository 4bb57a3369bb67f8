"""Small runs of the built program, written into scratch folders.

The program is found at build/lotrema in the repository (scripts/test.sh
builds it before running these tests). Tests that need it are skipped, with a
message saying so, when it has not been built.
"""

from __future__ import annotations

import os
import subprocess
import sys
from dataclasses import dataclass, field
from pathlib import Path

import pytest

REPO = Path(__file__).resolve().parents[2]
PYTHON_DIR = REPO / "python"
PROGRAM = REPO / "build" / "lotrema"

sys.path.insert(0, str(PYTHON_DIR))
os.environ.setdefault("MPLBACKEND", "Agg")
# The clone's tests try the clone's build, even where an installed lotrema is
# on the PATH (which the commands would otherwise take first).
if PROGRAM.is_file():
    os.environ.setdefault("LOTREMA_PROGRAM", str(PROGRAM))


def profile(values, header="values") -> str:
    """A column file: 4 header lines, then 10 values per line."""
    lines = [header, "written by the tests", "cell 1 first", "10 values per line"]
    for i in range(0, len(values), 10):
        lines.append(" ".join(f"{v:.2f}" for v in values[i:i + 10]))
    return "\n".join(lines) + "\n"


@dataclass
class Case:
    """A straight coast with a bump under constant oblique waves."""

    cells: int = 12
    dx: float = 100.0
    widths: list = None  # a variable grid: one width per cell (written to a DXFILE)
    feet: bool = False
    start: int = 20000227
    end: int = 20000302
    dt: float = 6.0
    dtsave: float = 12.0
    wave: tuple = (1.0, 8.0, 10.0)  # height, period, angle
    shoreline: list = None
    extra: list = field(default_factory=list)  # further configuration lines

    def config(self) -> str:
        unit = "(ft)" if self.feet else "(m)"
        lines = [
            "LOTREMA: test case",
            "TITLE: Test coast",
            "PRFILE: out/run.prt",
            "INIFILE: shore.dat",
            f"WAVEID: {self.cells // 2}, 10.0, 0, waves.dat",
            f"LOTUNITS: {unit}",
            "WAVUNITS: (m)",
            f"NX: {self.cells}",
            "DX: -1" if self.widths else f"DX: {self.dx}",
        ]
        if self.widths:
            lines.append("DXFILE: widths.dat")
        lines += [f"SIMDATS: {self.start}", f"SIMDATE: {self.end}", f"DT: {self.dt}",
                  f"DTSAVE: {self.dtsave}", "D50: 0.3", "BERMHT: 1.0", "DCLOS: 6.0",
                  "PRWARN: F"]
        return "\n".join(lines + list(self.extra)) + "\n"

    def write(self, folder: Path) -> Path:
        folder.mkdir(parents=True, exist_ok=True)
        (folder / "out").mkdir(exist_ok=True)
        shore = self.shoreline or [
            100.0 + (8.0 if self.cells // 3 <= i < self.cells // 2 else 0.0)
            for i in range(self.cells)]
        (folder / "shore.dat").write_text(profile(shore, "initial shoreline"))
        if self.widths:
            (folder / "widths.dat").write_text(profile(self.widths, "cell widths"))
        (folder / "waves.dat").write_text("%.2f %.2f %.2f\n" % self.wave)
        (folder / "case.cfg").write_text(self.config())
        return folder / "case.cfg"


def add_to_setup(path: Path, kind: str, entry: dict) -> None:
    """Adds a structure to a run's setup file, as if the run had held it."""
    import json
    data = json.loads(path.read_text())
    data["structures"][kind].append(entry)
    path.write_text(json.dumps(data))


def run_program(config: Path) -> subprocess.CompletedProcess:
    return subprocess.run([str(PROGRAM), config.name], cwd=config.parent, capture_output=True,
                          text=True, timeout=120)


@pytest.fixture(scope="session")
def program():
    if not PROGRAM.is_file():
        pytest.skip(f"the program is not built (no {PROGRAM.relative_to(REPO)}): build it with "
                    "cmake --build build --target lotrema, or run bash scripts/test.sh")
    return PROGRAM


def _run_case(tmp_path_factory, name: str, case: Case) -> Path:
    config = case.write(tmp_path_factory.mktemp(name))
    done = run_program(config)
    assert done.returncode == 0, done.stdout + done.stderr
    return config


@pytest.fixture(scope="session")
def metric_run(program, tmp_path_factory) -> Path:
    """Metric, uniform grid, steps of 6 hours, records every 12 hours across
    29 February, print moments by step and by date; a groin and a seawall."""
    case = Case(extra=["PRDATE: 3", "PRDATE: 20000301", "X0: 500.0", "Y0: 1000.0",
                       "AZIMUTH: 180.0", "IXNDG: 9", "YNDG: 130.0", "PNDG: 0.0",
                       "ISWBEG: 2", "ISWEND: 4", "SWY1: 90.0", "SWY2: 96.0"])
    return _run_case(tmp_path_factory, "metric", case)


FEET_WIDTHS = [500.0] * 4 + [1000.0] * 4 + [750.0] * 4
FEET_SHORE = [300.0 + 12.0 * i - (30.0 if 4 <= i < 7 else 0.0) for i in range(12)]


@pytest.fixture(scope="session")
def feet_run(program, tmp_path_factory) -> Path:
    """Feet, variable grid, daily steps over two months, a sloping coast with
    a notch, world origin set and the x-axis pointing east."""
    case = Case(feet=True, widths=FEET_WIDTHS, shoreline=FEET_SHORE, start=20010101,
                end=20010301, dt=24.0, dtsave=240.0, wave=(1.5, 8.0, 15.0),
                extra=["X0: 1000.0", "Y0: 2000.0", "AZIMUTH: 90.0"])
    return _run_case(tmp_path_factory, "feet", case)
