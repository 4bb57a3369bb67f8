"""The configuration file read by the same rules as the program reads it."""

import pytest

from lotrema.config import ConfigError, FreeReader, read_config, result_base_name

CONFIG = """\
# a comment line without a colon keyword match
NOTE: unknown keywords are comments
  NX: 99
nx   : 20
DX: 25.0, 30.0
lotrema:
TITLE: A title: with a colon
PRFILE: "out dir/run one.prt"
INIFILE: shore.dat
WAVEID: 5, 8.5, 100, 'waves/west wind.dat'
LOTUNITS:  (FT)
YNDG: 150
IXNDG: 12
IXNDG: 4
YNDG: 120.5
PNDG: 0.2
PNDG: 0.4
IXDG: 8
YDG: 3*40.0
DDG: 2.5
SIMDATS: 2003 01 01
SIMDATE: 20040101 with words after
DT: 1.5D0
DTSAVE: 24 / ignored after the slash
X0: ,
AZIMUTH: 135
ISWBEG: 3
ISWEND: 6
SWY1: 50
SWY2: 60
IINLS: 10
IINLE: 11
INLNAME: Big Pass
IINLS: 14
IINLE: 15
BFDATS: 20030601
BFDATE: 20030615
IBFS: 2
IBFE: 5
YADD: 10
"""


def test_keyword_lines_values_and_tables(tmp_path):
    path = tmp_path / "study.cfg"
    path.write_text(CONFIG)
    c = read_config(path)
    s = c.scalars
    assert s["NX"] == 20  # the indented line matched nothing
    assert c.tables["DX"] == [25.0, 30.0] and not c.variable_grid
    assert c.title == "A title: with a colon"
    assert s["PRFILE"] == "out dir/run one.prt"
    assert c.stations[0].file == "waves/west wind.dat" and c.stations[0].events == 100
    assert c.feet and c.length_unit == "ft" and c.length_factor == 0.3048
    assert (s["SIMDATS"], s["SIMDATE"], s["DT"], s["DTSAVE"]) == (200301, 20040101, 1.5, 24.0)
    assert s["X0"] == 0.0 and s["AZIMUTH"] == 135.0
    # Groins paired by position and sorted by cell, each kind on its own.
    groins = [(g.cell, g.length, g.permeability, g.diffracting) for g in c.groins]
    assert groins == [(4, 120.5, 0.4, False), (8, 40.0, 0.0, True), (12, 150.0, 0.2, False)]
    assert c.groins[1].tip_depth == 2.5
    assert [(w.first, w.last, w.y1, w.y2) for w in c.seawalls] == [(3, 6, 50.0, 60.0)]
    assert [(i.name, i.first, i.last) for i in c.inlets] == [("Big Pass", 10, 11),
                                                              ("Inlet2", 14, 15)]
    assert [(f.start, f.end, f.first, f.last, f.advance) for f in c.fills] == [
        (20030601, 20030615, 2, 5, 10.0)]
    assert c.input_files() == ["shore.dat", "waves/west wind.dat"]


@pytest.mark.parametrize("text,message", [
    ("TITLE: no header\n", "not targeted for Lotrema"),
    ("LOTREMA:\nINIFILE: a\nWAVEID: 1, 2., 0, w\nLOTUNITS: ft\n", "LOTUNITS must be"),
    ("LOTREMA:\nINIFILE: a\nWAVEID: 1, 2., 0, w\nDT: 1\nDTSAVE: 1\nNX: 3.5\n",
     "Invalid config data: NX: 3.5"),
    ("LOTREMA:\nINIFILE: a\nWAVEID: 1, 2.\n", "Incomplete WAVEID line"),
    ("LOTREMA:\nINLNAME: early\n", "INLNAME on line 2 comes before any IINLS line"),
])
def test_files_the_program_refuses(tmp_path, text, message):
    path = tmp_path / "bad.cfg"
    path.write_text(text)
    with pytest.raises(ConfigError, match=message):
        read_config(path)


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
