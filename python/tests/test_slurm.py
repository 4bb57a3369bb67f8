"""A sweep run as Slurm job arrays on a single-node cluster started here."""

import os
import shutil

import pytest

from conftest import run_program
from slurm_cluster import LocalCluster
from test_sweep import groin_case, make_base, sweep_cli, write_sweep


@pytest.fixture(scope="module")
def cluster(program):
    local = LocalCluster()
    try:
        why = local.start()
        if why:
            pytest.skip(f"no local Slurm cluster: {why}")
        saved = {k: os.environ.get(k) for k in local.env}
        os.environ.update(local.env)
        try:
            yield local
        finally:
            for k, v in saved.items():
                if v is None:
                    os.environ.pop(k, None)
                else:
                    os.environ[k] = v
    finally:
        local.stop()


def test_sweep_on_slurm_job_arrays(cluster, tmp_path):
    make_base(tmp_path, groin_case(0.5, (105.0, 108.0)))
    path = write_sweep(tmp_path, """base = "base/case.cfg"
[vary]
"YNDG[*]" = [112.0, 130.0]
K1 = [0.4, 1e38]
HAMP = [1.0, 10.0]
[scenarios.a]
THETAAMP = 1.0
[slurm]
time = "00:10:00"
memory = "200M"
""")
    assert sweep_cli("plan", path).returncode == 0
    folder = tmp_path / "sweep"
    first = sweep_cli("run", folder, "--engine", "slurm", "-j", "2", "--wait", "240",
                      timeout=300)
    # The second design's transport coefficient and waves make the run diverge: it fails.
    assert first.returncode == 1, first.stdout + first.stderr
    assert "2 scenarios: 1 done, 1 failed" in first.stdout
    assert "NOT A FINITE NUMBER" in first.stdout
    scripts = sorted((folder / "slurm").glob("array-*.sh"))
    assert len(scripts) == 1
    script = scripts[0].read_text()
    for line in ("#SBATCH --array=0-1%2", "#SBATCH --time=00:10:00", "#SBATCH --mem=200M",
                 "#SBATCH --output=logs/slurm-%A_%a.out"):
        assert line in script.splitlines(), line
    job = (folder / "slurm" / "jobs.txt").read_text().split()[0]
    out = (folder / "logs" / f"slurm-{job}_0.out").read_text()
    assert out.startswith("a_YNDG-112.0_K1-0.4_HAMP-1.0: done")
    info = (folder / "runs" / "a_YNDG-112.0_K1-0.4_HAMP-1.0" / "run-info.txt").read_text()
    assert f"job slurm {job}.0" in info

    # The finished one gives what a run on its own gives.
    single = groin_case(0.4, (112.0, 112.0)).write(tmp_path / "single")
    assert run_program(single).returncode == 0
    done = folder / "runs" / "a_YNDG-112.0_K1-0.4_HAMP-1.0" / "out"
    for ext in ("slo", "qtr", "mqn", "mqr", "mql"):
        assert (done / f"run.{ext}").read_bytes() == \
            (single.parent / "out" / f"run.{ext}").read_bytes(), ext

    # The next run submits only the failed scenario.
    second = sweep_cli("run", folder, "--engine", "slurm", "--wait", "240", timeout=300)
    assert second.returncode == 1
    names = sorted((folder / "slurm").glob("array-*.names"))
    assert len(names) == 2 and names[-1].read_text() == "a_YNDG-130.0_K1-1e_38_HAMP-10.0\n"
    status = sweep_cli("status", folder)
    assert status.returncode == 1 and "1 done, 1 failed" in status.stdout
    assert "still queued" not in status.stdout
