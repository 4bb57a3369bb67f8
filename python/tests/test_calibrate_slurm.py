"""A calibration whose generations run as Slurm job arrays on the single-node
cluster the sweep tests start."""

import csv
import subprocess
import sys

from conftest import PYTHON_DIR
from test_slurm import cluster  # noqa: F401  (the module's own cluster)

from lotrema.calibrate import twin


def test_calibration_on_slurm(cluster, program, tmp_path):  # noqa: F811
    calib = twin.make_twin(tmp_path, {"K1": 0.4, "THETADEL": 3.0}, evaluations=3)
    text = calib.read_text().replace('method = "differential_evolution"',
                                     'method = "nelder_mead"').replace("population = 20\n", "")
    text += ('engine = "slurm"\nkeep_runs = true\n'
             '[engine.slurm]\ntime = "00:10:00"\nmemory = "200M"\n')
    calib.write_text(text)
    done = subprocess.run([sys.executable, str(PYTHON_DIR / "bin" / "lotrema-calibrate"),
                           str(calib), "--program", str(program)], capture_output=True,
                          text=True, timeout=400)
    assert done.returncode == 0, done.stdout + done.stderr
    with open(tmp_path / "twin" / "evaluations.csv") as f:
        rows = list(csv.DictReader(f))
    # The first simplex (three sets) is one job array.
    assert len(rows) == 3 and all(r["status"] == "done" for r in rows)
    assert "evaluations 3/3" in done.stderr
    jobs = list((tmp_path / "twin" / "batches").glob("*/slurm/jobs.txt"))
    assert len(jobs) == 1 and jobs[0].read_text().split()[2] == "3"
