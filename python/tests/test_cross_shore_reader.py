"""The reader's `cross_shore` variable, from the .xsh file of a run with the
cross-shore equilibrium response on; absent from runs without it."""

import numpy as np

import lotrema
from conftest import Case, run_program


def test_cross_shore_component_is_read_from_the_xsh_file(program, tmp_path, metric_run):
    case = Case(extra=["CROSSSHORE: 1", "EQSLOPE: -0.02", "EQOFFSET: 0.2",
                       "EQACCRETION: 0.05", "EQEROSION: 0.1"])
    config = case.write(tmp_path / "xsh")
    done = run_program(config)
    assert done.returncode == 0, done.stdout + done.stderr
    ds = lotrema.read_run(config)
    lines = (config.parent / "out" / "run.xsh").read_text().splitlines()
    assert lines[0] == "Cross-Shore Shoreline Component"
    values = np.array([[float(v) for v in line.split()[1:]] for line in lines[1:]])
    np.testing.assert_array_equal(ds["cross_shore"].values, values)
    assert ds["cross_shore"].dims == ("time", "cell")
    assert ds["cross_shore"].attrs["units"] == ds["shoreline"].attrs["units"]
    # E = 1 m2 above the equilibrium energy 0.2 m2: the beach erodes.
    assert (ds["cross_shore"].values[-1] < 0.0).all()
    assert "cross_shore" not in lotrema.read_run(metric_run)
