"""The setup file: what the program says a configuration means.

The bundled examples are checked with ``lotrema --check``; their setup files
must follow the documented layout, and their grid, structures and wave
stations must be what the configurations state (the expectations below are
written from the .cfg files by hand, not read back from the program).
"""

import json
import math
import shutil
import subprocess
from pathlib import Path

import pytest

from conftest import REPO, Case, run_program
from lotrema.io.setup import SetupError, check_configuration, read_setup, validate_setup
from lotrema.io.values import FreeReader, result_base_name
from lotrema.sweeps import cfgedit

EXAMPLES = REPO / "examples"

# Every example: 80 cells of 50 m from x = 0, stations at cells 20 and 65.
GROINS4 = [{"cell": c, "tip_y": 105.0, "permeability": 0.1} for c in (30, 34, 38, 42)]
WALL = [{"first": 52, "last": 60, "y1": 84.0, "y2": 84.0}]
EXPECTED = {
    "example.cfg": {"nondiffracting_groins": GROINS4, "seawalls": WALL},
    "nourishment.cfg": {
        "nondiffracting_groins": [{"cell": 20, "tip_y": 250.0, "permeability": 0.0}],
        "seawalls": WALL,
        "bypass": [{"start": 20000301, "end": 20011231, "first": 20, "last": 25, "rate": 20.0}],
        "fills": [{"start": 20000401, "end": 20000430, "first": 50, "last": 62, "advance": 25.0},
                  {"start": 20010401, "end": 20010415, "first": 52, "last": 60,
                   "advance": 10.0}]},
    "inlet.cfg": {
        "nondiffracting_groins": [{"cell": 44, "tip_y": 95.0, "permeability": 0.1},
                                  {"cell": 47, "tip_y": 95.0, "permeability": 0.1}]},
    "diffracting_groins.cfg": {
        "diffracting_groins": [{"cell": c, "tip_y": 150.0, "tip_depth": 2.5,
                                "permeability": 0.1} for c in (28, 33, 38, 43)]},
    "breakwater.cfg": {
        "breakwaters": [{"cell1": a, "y1": 200.0, "depth1": 3.0, "cell2": b, "y2": 200.0,
                         "depth2": 3.0, "transmission": None, "method": 3}
                        for a, b in ((30, 35), (38, 43))]},
}
KINDS = ("nondiffracting_groins", "diffracting_groins", "breakwaters", "seawalls", "fills",
         "bypass", "inlets")


@pytest.fixture(scope="module")
def example_setups(program, tmp_path_factory):
    folder = tmp_path_factory.mktemp("examples")
    for f in EXAMPLES.iterdir():
        if f.is_file():
            shutil.copy(f, folder / f.name)
    (folder / "out").mkdir()
    out = {}
    for name in EXPECTED:
        done = subprocess.run([str(program), "--check", name], cwd=folder, capture_output=True,
                              text=True, timeout=120)
        assert done.returncode == 0, done.stdout
        out[name] = folder / "out" / (name[:-4] + ".setup.json")
    assert sorted(p.name for p in (folder / "out").iterdir()) == sorted(
        n[:-4] + ".setup.json" for n in EXPECTED)  # a check writes nothing else
    return out


@pytest.mark.parametrize("name", list(EXPECTED))
def test_examples_follow_the_layout_and_state_their_configuration(example_setups, name):
    data = json.loads(example_setups[name].read_text())
    assert validate_setup(data) == []
    assert data["layout"] == 1 and data["mode"] == "check" and data["error"] is None
    g = data["grid"]
    assert (g["nx"], g["x0"], g["azimuth"], g["variable"]) == (80, 0.0, 180.0, False)
    assert g["dx"] == [50.0] * 80
    assert g["x_boundary"] == [50.0 * k for k in range(81)]
    assert g["x_centre"] == [25.0 + 50.0 * k for k in range(80)]
    assert g["map"] is None
    assert [(s["cell"], s["depth"], s["file"]) for s in data["wave_stations"]] == [
        (20, 10.0, "example_waves_west.dat"), (65, 12.0, "example_waves_east.dat")]
    assert data["units"]["length"] == "m" and data["units"]["length_to_m"] == 1.0
    assert data["run"]["print_file"] == "out/" + name[:-4] + ".prt"
    for kind in KINDS:
        got = data["structures"][kind]
        want = EXPECTED[name].get(kind, [])
        if kind == "inlets":
            continue
        assert [{k: e[k] for k in w} for e, w in zip(got, want)] == want and len(got) == len(want)
    # The input files are named with their digests.
    for f in data["files"]:
        assert len(f["sha256"]) == 64
    if name == "inlet.cfg":
        (inlet,) = data["structures"]["inlets"]
        assert (inlet["name"], inlet["first"], inlet["last"]) == ("East Pass", 44, 46)
        assert [(e["code"], e["start"], e["end"]) for e in inlet["dredging"]] == [
            (4, 20000601, 20000630), (3, 20010401, 20010415)]


def test_setup_reader_gives_the_structures(example_setups):
    s = read_setup(example_setups["example.cfg"])
    assert [g.cell for g in s.groins] == [30, 34, 38, 42]
    assert s.n == 80 and s.length_unit == "m" and s.scalars["PRFILE"] == "out/example.prt"
    assert s.input_files() == ["example_shoreline.dat", "example_waves_west.dat",
                               "example_waves_east.dat"]


def test_map_coordinates_of_a_georeferenced_grid(program, tmp_path):
    # Feet, the x-axis running south (AZIMUTH 180): easting stays at ORIGINX,
    # northing falls by 0.3048 m per foot of x - X0.
    case = Case(feet=True, extra=["X0: 500.0", "AZIMUTH: 180.0", "ORIGINX: 431000.5",
                                  "ORIGINY: 4512000.25", "EPSG: 32617"])
    config = case.write(tmp_path)
    setup = check_configuration(config)
    m = setup.grid["map"]
    assert (m["origin_x"], m["origin_y"], m["epsg"]) == (431000.5, 4512000.25, 32617)
    xb = setup.grid["x_boundary"]
    assert xb == [500.0 + 100.0 * k for k in range(13)]
    for x, e, n in zip(xb, m["boundary_x"], m["boundary_y"]):
        assert e == pytest.approx(431000.5, abs=1e-6)
        assert n == pytest.approx(4512000.25 - 0.3048 * (x - 500.0), abs=1e-6)
    assert validate_setup(setup.data) == []
    done = run_program(config)
    assert done.returncode == 0
    assert "  MAP ORIGIN:  E =    431000.500   N =   4512000.250   EPSG = 32617\n" in (
        tmp_path / "out" / "run.prt").read_text()


def test_a_relative_program_is_named_from_the_current_folder(program, tmp_path, monkeypatch):
    """--program ./lotrema names the program in the folder the command runs
    in, although the check itself runs in the configuration's folder."""
    config = Case().write(tmp_path / "study")
    monkeypatch.chdir(program.parent)
    setup = check_configuration(config, program=f"./{program.name}")
    assert setup.n == 12


@pytest.mark.parametrize("extra,message", [
    (["ORIGINX: 1.0", "ORIGINY: 2.0"], "ORIGINX, ORIGINY and EPSG go together: EPSG missing."),
    (["EPSG: 32617"], "ORIGINX and ORIGINY missing"),
    (["ORIGINX: 1.0", "ORIGINY: 2.0", "EPSG: -4"], "EPSG must be a positive code"),
])
def test_incomplete_georeferencing_is_refused(program, tmp_path, extra, message):
    config = Case(extra=extra).write(tmp_path)
    with pytest.raises(SetupError, match=message):
        check_configuration(config)


def test_whole_run_cases_write_setup_files(metric_run, feet_run):
    for config in (metric_run, feet_run):
        data = json.loads((config.parent / "out" / "run.setup.json").read_text())
        assert validate_setup(data) == [] and data["mode"] == "run"
    feet = read_setup(feet_run.parent / "out" / "run.setup.json")
    assert feet.variable_grid and feet.cell_widths[:5] == [500.0] * 4 + [1000.0]


def test_line_editor_knows_every_keyword_of_the_program(example_setups):
    """The line editor's own list of keyword forms against the keywords the
    program lists: a keyword added to the program must be taught to it."""
    keywords = read_setup(example_setups["breakwater.cfg"]).keywords
    for name, value in keywords.items():
        assert name in cfgedit.KNOWN_KEYWORDS, name
        listed = name in cfgedit.LIST_KEYWORDS
        assert listed == (isinstance(value, list) and name != "DX"), name
        if isinstance(value, bool):
            assert name in cfgedit._LOGICAL, name
        elif name != "DX" and all(isinstance(v, int) for v in (value if listed else [value])) \
                and name in cfgedit._REAL:
            pass  # whole reals are written without a point
        elif name != "DX":
            assert name in (cfgedit._REAL | cfgedit._I8 | cfgedit._INT), name


def test_free_form_items():
    r = FreeReader("3*1.5, ,'a b' / 7")
    got = [r.read("real"), r.read("real"), r.read("real"), r.read("real"), r.read("text"),
           r.read("int")]
    assert got == [("ok", 1.5)] * 3 + [("null", None), ("ok", "a b"), ("slash", None)]


@pytest.mark.parametrize("name,base", [
    ("run1.prt", "run1."), ("../study/run.prt", "../study/run."), ("out/a.b.prt", "out/a."),
    ("run", "run."), (".prt", ".prt."), ("dir.v2/run", "dir.v2/run."),
])
def test_result_base_names(name, base):
    assert result_base_name(name) == base
