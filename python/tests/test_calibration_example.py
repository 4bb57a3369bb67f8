"""The calibration of the pocket beach example (examples/calibration): its
observations made by the program with known cross-shore values plus noise, a
calibration on two local jobs stopped part-way and resumed, its report with
its pictures, and a run again that runs nothing."""

import json
import re
import signal
import subprocess
import sys
import time

from conftest import PYTHON_DIR, REPO

SCRIPT = REPO / "examples" / "calibration" / "make_observations.py"
CALIBRATE = PYTHON_DIR / "bin" / "lotrema-calibrate"


def _keys(out):
    log = out / "evaluations.jsonl"
    if not log.is_file():
        return []
    return [json.loads(line)["key"] for line in log.read_text().splitlines() if line.strip()]


def _interruptible():
    """Ctrl-C reaches the command even when the tests run in the background
    of a shell, whose background commands ignore it (and pass that on)."""
    signal.signal(signal.SIGINT, signal.SIG_DFL)


def test_pocket_beach_calibration_stops_resumes_and_reports(program, tmp_path):
    made = subprocess.run([sys.executable, str(SCRIPT), "--program", str(program), "-o",
                           str(tmp_path)], capture_output=True, text=True, timeout=300)
    assert made.returncode == 0, made.stdout + made.stderr
    calib = tmp_path / "calib.toml"
    assert "jobs = 2" in calib.read_text()
    out = tmp_path / "calib"
    command = [sys.executable, str(CALIBRATE), str(calib), "--program", str(program)]

    # Stop it once the first generation is in the cache. A generation of
    # these runs takes well under a second, so the first session's runs are
    # each held back a little before the program starts, for the stop to
    # land inside the second generation whatever the machine's speed.
    slow = tmp_path / "slow-lotrema"
    slow.write_text(f"#!/bin/sh\nsleep 0.3\nexec '{program}' \"$@\"\n")
    slow.chmod(0o755)
    first = subprocess.Popen(command[:-1] + [str(slow)], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True, preexec_fn=_interruptible)
    deadline = time.monotonic() + 300
    while len(_keys(out)) < 10 and first.poll() is None and time.monotonic() < deadline:
        time.sleep(0.2)
    first.send_signal(signal.SIGINT)
    first.communicate(timeout=120)
    before = _keys(out)
    assert 10 <= len(before) < 30, "the calibration was not stopped part-way"

    done = subprocess.run(command, capture_output=True, text=True, timeout=600)
    assert done.returncode == 0, done.stdout + done.stderr
    keys = _keys(out)
    # Resumed: what the first session ran is not run again.
    assert keys[:len(before)] == before and len(set(keys)) == len(keys) == 30
    assert f"({len(before)} from the cache)" in done.stderr

    report = (out / "report.md").read_text()
    for picture in ("transects", "taylor", "parameters"):
        name = f"figures/{picture}.png"
        assert f"]({name})" in report and (out / name).stat().st_size > 5000, name
    assert "| validation |" in report and "`EQSLOPE`" in report and "`EQEROSION`" in report

    again = subprocess.run(command, capture_output=True, text=True, timeout=300)
    assert again.returncode == 0, again.stderr
    assert _keys(out) == keys
    assert re.search(r"evaluations 30/30 \(30 from the cache\)", again.stderr)
