#!/usr/bin/python3
"""Mutation run over the inputs of the Python tools.

Makes a small site (a straight coast on a UTM grid, transects, observed
shorelines, a week of waves, a prepared grid and a run of the program),
then spoils one input at a time, as a careless or hostile user would: a
cell replaced by a hostile token (empty, NaN, inf, 1e400, fill values,
text, a stray quote, an impossible date), a cell dropped or added, a line
repeated or cut, a column name repeated, the header removed, the file cut
short, written in Latin-1, a GeoJSON member replaced by null, NaN, a list
or a number; option values replaced by hostile tokens. Each spoiled input
goes through its command line (lotrema-prepare grid and waves,
lotrema-export, lotrema-plot, lotrema-calibrate, lotrema-sweep,
lotrema-predict), called in
this process with its output captured, and the outcome is sorted:

  refused     exit 1 with one "error:" line, and no file left in the
              output folder
  usage       exit 2: an option argparse refuses, with the usage text
  accepted    exit 0, every file written passes the checks below
  FAULTS:
  traceback   an exception escaped the command line
  unexpected  the last guard caught a failure no check foresaw
  half        a refusal that left a file behind
  wrong file  exit 0 with a written file that holds NaN, infinity or a
              value outside its physical range, or GeoJSON that is not
              JSON
  multi       a refusal of more than one error line

Usage:
    /usr/bin/python3 bench/python_input_mutations.py [--per-kind N] [--seed S]
        [--program PATH] [--keep DIR]

The program is PATH, else $LOTREMA_PROGRAM, else build/lotrema of this
checkout. Exit status 1 when any fault was found.
"""

from __future__ import annotations

import argparse
import contextlib
import io
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import traceback
import warnings
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO / "python"))
os.environ.setdefault("MPLBACKEND", "Agg")

TOKENS = ["", " ", "NaN", "nan", "inf", "-inf", "Infinity", "1e400", "-1e400", "-999",
          "9999", "32767", "-32767", "-1", "0", "-0", "1e-300", "abc", "122.54x", "'", '"',
          ";", "NA", "null", "None", "-", "1,5", "0x10", "\u00e9", "\u2212" + "3",
          "2019-02-30", "0000-00-00", "99999999", "2019-13-01", "+00:00", "1" * 40,
          "1e308", "\t", "T1"]
E0, N0 = 500000.0, 4650000.0


# ---------------------------------------------------------------------------
# The site
# ---------------------------------------------------------------------------


def make_site(d: Path, program: Path) -> dict:
    from lotrema.cli.prepare import main as prepare_main

    crs = {"type": "name", "properties": {"name": "urn:ogc:def:crs:EPSG::32631"}}
    feats = [{"type": "Feature", "properties": {"name": f"T{k}"},
              "geometry": {"type": "LineString",
                           "coordinates": [[e, N0], [e, N0 - 400.0]]}}
             for k, e in enumerate((E0 + 200.0, E0 + 500.0, E0 + 800.0), start=1)]
    files = {}
    files["transects.geojson"] = json.dumps({"type": "FeatureCollection", "crs": crs,
                                             "features": feats}, indent=1)
    files["observed.csv"] = (",dates,satname,T1,T2,T3\n"
                             "0,2000-02-20 10:00:00+00:00,L8,150.0,152.0,149.0\n"
                             "1,2000-02-28 10:00:00+00:00,S2,151.0,150.5,150.0\n"
                             "2,2000-03-01 10:00:00+00:00,L8,150.5,151.0,149.5\n")
    lines = ["time,point,hs,tp,dir"]
    for day in range(25, 30):
        for hour in (0, 6, 12, 18):
            lines.append(f"2000-02-{day:02d} {hour:02d}:00,P,{1.0 + 0.1 * hour / 6:.2f},"
                         f"{8.0 + hour / 6:.1f},{185.0 + hour:.1f}")
    for day in range(1, 6):
        for hour in (0, 6, 12, 18):
            lines.append(f"2000-03-{day:02d} {hour:02d}:00,P,1.1,8.5,190.0")
    files["waves.csv"] = "\n".join(lines) + "\n"
    for name, text in files.items():
        (d / name).write_text(text)
    rc = prepare_main(["grid", "--transects", str(d / "transects.geojson"), "--observations",
                       str(d / "observed.csv"), "--date", "2000-02-28", "--dx", "50",
                       "--start", "2000-02-27", "--end", "2000-03-02", "--dt", "6",
                       "--dtsave", "12", "--name", "bay", "-o", str(d / "study")])
    assert rc == 0, "the site's grid could not be prepared"
    cfg = d / "study" / "bay.cfg"
    (d / "study" / "calm.wav").write_text("0.5 8.0 0.0\n")
    cfg.write_text(cfg.read_text() + "WAVEID: 5, 10.0, 0, calm.wav\nPRWARN: F\n")
    done = subprocess.run([str(program), cfg.name], cwd=cfg.parent, capture_output=True,
                          text=True, timeout=120)
    assert done.returncode == 0, done.stdout
    files["bay_transects.csv"] = (d / "study" / "bay_transects.csv").read_text()
    files["calibration.toml"] = (
        'base = "study/bay.cfg"\nobservations = "observed.csv"\n'
        'transects = "study/bay_transects.csv"\ntrain = ["2000-02-27", "2000-03-02"]\n'
        '[parameters]\nK1 = [0.2, 0.8]\n[search]\nmethod = "nelder_mead"\n'
        f'evaluations = 3\nseed = 1\n[engine]\nengine = "local"\nprogram = "{program}"\n')
    files["sweep.toml"] = 'base = "study/bay.cfg"\n[vary]\nD50 = [0.2, 0.3]\n'
    files["waves.cfg"] = "SIMDATS: 20000227\nSIMDATE: 20000302\nDT: 6\nAZIMUTH: 270\nNX: 30\n"
    files["target.csv"] = (",dates,T1,T2,T3,\n0,2000-02-28 10:00:00+00:00,,,,\n"
                           "1,2000-03-01 12:00:00+01:00,,,,\n")
    (d / "target.csv").write_text(files["target.csv"])
    return files


# ---------------------------------------------------------------------------
# Mutations
# ---------------------------------------------------------------------------


def mutate_table(text: str, rnd: random.Random) -> tuple[str | bytes, str]:
    lines = text.splitlines()
    kind = rnd.choice(["cell"] * 6 + ["drop cell", "add cell", "repeat line", "cut line",
                                      "repeat name", "no header", "cut file", "latin-1",
                                      "blank lines", "crlf", "empty"])
    k = rnd.randrange(len(lines))
    cells = lines[k].split(",")
    j = rnd.randrange(len(cells))
    if kind == "cell":
        token = rnd.choice(TOKENS)
        cells[j] = token
        lines[k] = ",".join(cells)
        return "\n".join(lines) + "\n", f"line {k + 1} cell {j + 1} = {token!r}"
    if kind == "drop cell":
        del cells[j]
        lines[k] = ",".join(cells)
    elif kind == "add cell":
        cells.insert(j, rnd.choice(TOKENS))
        lines[k] = ",".join(cells)
    elif kind == "repeat line":
        lines.insert(k, lines[k])
    elif kind == "cut line":
        lines[k] = lines[k][:rnd.randrange(len(lines[k]) + 1)]
    elif kind == "repeat name":
        head = lines[0].split(",")
        a, b = rnd.randrange(len(head)), rnd.randrange(len(head))
        head[a] = head[b]
        lines[0] = ",".join(head)
    elif kind == "no header":
        lines = lines[1:]
    elif kind == "cut file":
        text = "\n".join(lines)
        return text[:rnd.randrange(len(text) + 1)], kind
    elif kind == "latin-1":
        lines[k] = lines[k] + ",\u00e9t\u00e9"
        return ("\n".join(lines) + "\n").encode("latin-1"), kind
    elif kind == "blank lines":
        lines.insert(k, "")
        lines.insert(k, " , ,")
    elif kind == "crlf":
        return "\r\n".join(lines) + "\r\n", kind
    elif kind == "empty":
        return "", kind
    return "\n".join(lines) + "\n", f"{kind} at line {k + 1}"


HOSTILE_JSON = [None, "x", [], {}, 5, -1, 1e300, float("nan"), float("inf"), True,
                [None, None], [[1, 2]], {"type": "Point"}, "EPSG:4326", "EPSG:99999"]


def _nodes(doc, path=()):
    yield path
    if isinstance(doc, dict):
        for key, value in doc.items():
            yield from _nodes(value, path + (key,))
    elif isinstance(doc, list):
        for i, value in enumerate(doc):
            yield from _nodes(value, path + (i,))


def mutate_json(text: str, rnd: random.Random) -> tuple[str | bytes, str]:
    doc = json.loads(text)
    kind = rnd.choice(["node"] * 6 + ["delete", "wrap", "cut file", "reverse"])
    if kind == "cut file":
        return text[:rnd.randrange(len(text) + 1)], kind
    if kind == "wrap":
        return json.dumps([doc]), kind
    if kind == "reverse":  # every transect drawn from sea to land
        for f in doc["features"]:
            f["geometry"]["coordinates"].reverse()
        return json.dumps(doc), kind
    paths = [p for p in _nodes(doc) if p]
    path = rnd.choice(paths)
    parent = doc
    for key in path[:-1]:
        parent = parent[key]
    if kind == "delete":
        if isinstance(parent, dict):
            del parent[path[-1]]
        else:
            parent.pop(path[-1])
        return json.dumps(doc), f"delete {path}"
    value = rnd.choice(HOSTILE_JSON)
    parent[path[-1]] = value
    return json.dumps(doc), f"{path} = {value!r}"


def mutate_toml(text: str, rnd: random.Random) -> tuple[str | bytes, str]:
    lines = text.splitlines()
    k = rnd.randrange(len(lines))
    if "=" in lines[k] and rnd.random() < 0.8:
        key = lines[k].split("=")[0]
        value = rnd.choice(['""', '"x"', "-1", "0", "nan", "inf", "1e400", "4294967296",
                            "99999999999999999999", "[]", '["2000-02-30", "2000-03-01"]',
                            '["2000-03-02", "2000-02-27"]', '["1999-01-01", "1999-02-01"]',
                            "true", '"/nonexistent"', '"observed.csv"', "[0.8, 0.2]",
                            '"differential_evolution"', "{}"])
        lines[k] = f"{key}= {value}"
        return "\n".join(lines) + "\n", f"line {k + 1}: {lines[k]}"
    if rnd.random() < 0.5:
        return ("\n".join(lines) + "\n# \u00e9t\u00e9\n").encode("latin-1"), "latin-1"
    del lines[k]
    return "\n".join(lines) + "\n", f"delete line {k + 1}"


def mutate_config(text: str, rnd: random.Random) -> tuple[str | bytes, str]:
    """A configuration line's value spoiled, or the line repeated or gone."""
    lines = text.splitlines()
    k = rnd.randrange(len(lines))
    key = lines[k].split(":")[0]
    kind = rnd.choice(["value"] * 4 + ["two values", "repeat", "delete", "latin-1"])
    if kind == "value":
        lines[k] = f"{key}: {rnd.choice(TOKENS + [',', ', ,', '6,', '-6'])}"
    elif kind == "two values":
        lines[k] = f"{lines[k]}, {rnd.choice(TOKENS)}"
    elif kind == "repeat":
        lines.append(f"{key}: {rnd.choice(TOKENS)}")
    elif kind == "delete":
        del lines[k]
    else:
        return ("\n".join(lines) + "\nTITLE: \u00e9t\u00e9\n").encode("latin-1"), kind
    return "\n".join(lines) + "\n", f"{kind}: line {k + 1} {lines[k] if k < len(lines) else ''}"


def mutate_options(options: list, rnd: random.Random) -> tuple[list, str]:
    """An option's value replaced by a hostile token."""
    slots = [i for i in range(1, len(options)) if options[i - 1].startswith("--")
             and not options[i].startswith("--")]
    i = rnd.choice(slots)
    token = rnd.choice(TOKENS + ["../up", "a/b", "4326", "99999", "-12", "closed",
                                 "P:0:10", "P:3:-1", "Q:3:10"])
    out = list(options)
    out[i] = token
    return out, f"{options[i - 1]} {token!r}"


# ---------------------------------------------------------------------------
# Checks of what was written
# ---------------------------------------------------------------------------

BAD_NUMBER = re.compile(r"(?<![A-Za-z])(nan|inf|infinity)(?![A-Za-z])", re.IGNORECASE)


def check_written(folder: Path) -> list[str]:
    """Problems of the files an accepted command wrote."""
    problems = []
    for path in sorted(p for p in folder.rglob("*") if p.is_file()):
        if path.suffix in (".png", ".svg", ".pdf", ".nc", ".json") or "out" in path.parts[-2:-1]:
            continue
        text = path.read_text(errors="replace")
        if path.suffix == ".part":
            problems.append(f"{path.name}: a temporary file left behind")
        if path.suffix == ".geojson":
            try:
                json.loads(text, parse_constant=lambda c: (_ for _ in ()).throw(
                    ValueError(c)))
            except ValueError as e:
                problems.append(f"{path.name}: not JSON ({e})")
            continue
        # The first column of a table holds names (a transect may be called "inf").
        body = "\n".join(line.split(",", 1)[-1] for line in text.splitlines()[1:]) \
            if path.suffix == ".csv" else text
        # Nor is a run called "nan" by --name a fault.
        stem = path.stem.split("_")[0]
        if BAD_NUMBER.fullmatch(stem):
            body = body.replace(stem, "")
        if BAD_NUMBER.search(body):
            problems.append(f"{path.name}: holds {BAD_NUMBER.search(body).group(0)!r}")
        if path.suffix == ".wav" and path.name.startswith("waves_"):
            for n, line in enumerate(text.splitlines(), start=1):
                f = line.split()
                try:
                    h, t, a = float(f[2]), float(f[3]), float(f[4])
                except (IndexError, ValueError):
                    problems.append(f"{path.name}, line {n}: not a wave record")
                    break
                if not (0 <= h <= 100 and 0 <= t <= 40 and -180 <= a <= 180):
                    problems.append(f"{path.name}, line {n}: {line.strip()!r} out of range")
                    break
    return problems


# ---------------------------------------------------------------------------
# Running one case
# ---------------------------------------------------------------------------


def run_case(main, argv: list, out: Path, empty_before: bool = True) -> tuple[str, str]:
    """Outcome class and detail of one command."""
    stdout, stderr = io.StringIO(), io.StringIO()
    rc = None
    escaped = None
    old_show = warnings.showwarning
    with contextlib.redirect_stdout(stdout), contextlib.redirect_stderr(stderr):
        try:
            rc = main(argv)
        except SystemExit as e:
            rc = e.code
        except BaseException:  # noqa: BLE001 - this is what is being looked for
            escaped = traceback.format_exc(limit=3)
    warnings.showwarning = old_show
    err = stderr.getvalue()
    if escaped is not None:
        return "traceback", escaped.strip().splitlines()[-1]
    if "unexpected failure" in err or "Traceback" in err:
        return "unexpected", err.strip().splitlines()[-1]
    if rc == 2:
        return "usage", err.strip().splitlines()[-1] if err.strip() else ""
    errors = [ln for ln in err.splitlines() if "error:" in ln]
    if rc == 1:
        left = [p for p in out.rglob("*") if p.is_file()] if out.exists() else []
        if len(errors) != 1:
            return "multi", err.strip()[:200]
        if empty_before and left:
            return "half", f"{errors[0]} -- left {', '.join(p.name for p in left[:3])}"
        return "refused", errors[0]
    if rc == 0:
        problems = check_written(out) if out.exists() else []
        if problems:
            return "wrong file", "; ".join(problems[:3])
        return "accepted", ("warned" if "warning" in err + stdout.getvalue() else "")
    return "unexpected", f"exit status {rc}: {err.strip()[:200]}"


def cases(site: Path, files: dict, rnd: random.Random, per_kind: int, scratch: Path):
    """(command name, main, argv, output folder, what was spoiled), lazily."""
    from lotrema.cli.calibrate import main as calibrate_main
    from lotrema.cli.plot_export import export_main, plot_main
    from lotrema.cli.predict import main as predict_main
    from lotrema.cli.prepare import main as prepare_main
    from lotrema.cli.sweep import main as sweep_main

    counter = iter(range(10**9))

    def fresh(name: str, text) -> tuple[Path, Path]:
        case = scratch / f"c{next(counter):05d}"
        case.mkdir()
        path = case / name
        if isinstance(text, bytes):
            path.write_bytes(text)
        else:
            path.write_text(text)
        return case, path

    grid_opts = ["--dx", "50", "--start", "2000-02-27", "--end", "2000-03-02", "--dt", "6",
                 "--dtsave", "12", "--d50", "0.3", "--ends", "pinned", "--seaward", "180",
                 "--name", "bay",
                 "--date", "2000-02-28"]
    waves_opts = ["--station", "P:3:10", "--start", "2000-02-27", "--end", "2000-03-02",
                  "--dt", "6", "--azimuth", "270", "--max-gap", "24", "--wave-step", "6"]
    for _ in range(per_kind):
        text, what = mutate_json(files["transects.geojson"], rnd)
        case, path = fresh("t.geojson", text)
        yield ("prepare grid: transects", prepare_main,
               ["grid", "--transects", str(path), "--observations",
                str(site / "observed.csv"), *grid_opts, "-o", str(case / "o")],
               case / "o", what)
        text, what = mutate_table(files["observed.csv"], rnd)
        case, path = fresh("obs.csv", text)
        yield ("prepare grid: observations", prepare_main,
               ["grid", "--transects", str(site / "transects.geojson"), "--observations",
                str(path), *grid_opts, "-o", str(case / "o")], case / "o", what)
        opts, what = mutate_options(grid_opts, rnd)
        case = scratch / f"c{next(counter):05d}"
        yield ("prepare grid: options", prepare_main,
               ["grid", "--transects", str(site / "transects.geojson"), "--observations",
                str(site / "observed.csv"), *opts, "-o", str(case / "o")], case / "o", what)
        text, what = mutate_table(files["waves.csv"], rnd)
        case, path = fresh("w.csv", text)
        yield ("prepare waves: data", prepare_main,
               ["waves", str(path), *waves_opts, "--no-rose", "-o", str(case / "o")],
               case / "o", what)
        opts, what = mutate_options(waves_opts, rnd)
        case = scratch / f"c{next(counter):05d}"
        yield ("prepare waves: options", prepare_main,
               ["waves", str(site / "waves.csv"), *opts, "--no-rose", "-o", str(case / "o")],
               case / "o", what)
        text, what = mutate_config(files["waves.cfg"], rnd)
        case, path = fresh("c.cfg", text)
        yield ("prepare waves: --config", prepare_main,
               ["waves", str(site / "waves.csv"), "--station", "P:3:10", "--config", str(path),
                "--no-rose", "-o", str(case / "o")], case / "o", what)
        text, what = mutate_table(files["bay_transects.csv"], rnd)
        case, path = fresh("table.csv", text)
        yield ("export: transect table", export_main,
               [str(site / "study" / "bay.cfg"), "--format", "csv", "--transects", str(path),
                "--geojson", "--wgs84", "-o", str(case / "o" / "e_")], case / "o", what)
        opts, what = mutate_options(["--dates", rnd.choice(["start,end", "daily", "records"])],
                                    rnd)
        case = scratch / f"c{next(counter):05d}"
        yield ("export: options", export_main,
               [str(site / "study" / "bay.cfg"), "--format", "csv", "--transects",
                str(site / "study" / "bay_transects.csv"), "--geojson", *opts,
                "-o", str(case / "o" / "e_")], case / "o", what)
    for _ in range(max(1, per_kind // 4)):
        text, what = mutate_table(files["observed.csv"], rnd)
        case, path = fresh("obs.csv", text)
        yield ("plot: observations", plot_main,
               [str(site / "study" / "bay.cfg"), "--transects",
                str(site / "study" / "bay_transects.csv"), "--observations", str(path),
                "--format", "png", "-o", str(case / "o" / "p_")], case / "o", what)
        which = rnd.choice(["calibration.toml", "observed.csv", "bay_transects.csv"])
        if which == "calibration.toml":
            text, what = mutate_toml(files[which], rnd)
        else:
            text, what = mutate_table(files[which], rnd)
        case = scratch / f"c{next(counter):05d}"
        shutil.copytree(site, case, symlinks=True)
        target = {"calibration.toml": case / "calibration.toml",
                  "observed.csv": case / "observed.csv",
                  "bay_transects.csv": case / "study" / "bay_transects.csv"}[which]
        (case / "calibration.toml").write_text(files["calibration.toml"])
        if isinstance(text, bytes):
            target.write_bytes(text)
        else:
            target.write_text(text)
        yield ("calibrate: " + which, calibrate_main,
               [str(case / "calibration.toml"), "-q", "-o", str(case / "o")], case / "o",
               what)
        text, what = mutate_toml(files["sweep.toml"], rnd)
        case = scratch / f"c{next(counter):05d}"
        case.mkdir()
        (case / "study").symlink_to(site / "study")
        if isinstance(text, bytes):
            (case / "sweep.toml").write_bytes(text)
        else:
            (case / "sweep.toml").write_text(text)
        yield ("sweep plan", sweep_main, ["plan", str(case / "sweep.toml"), "-o",
                                          str(case / "o")], case / "o", what)
        predict_opts = ["--from", "2000-02-28", "--to", "2000-03-02", "--initial",
                        f"row:{site / 'observed.csv'}@2000-02-28"]
        predict_common = [str(site / "study" / "bay.cfg"), "--transects",
                          str(site / "study" / "bay_transects.csv"), "-q"]
        which = rnd.choice(["target.csv", "observed.csv", "options"])
        case = scratch / f"c{next(counter):05d}"
        case.mkdir()
        opts, targets = list(predict_opts), str(site / "target.csv")
        if which == "options":
            opts, what = mutate_options(predict_opts, rnd)
        else:
            text, what = mutate_table(files[which], rnd)
            path = case / which
            if isinstance(text, bytes):
                path.write_bytes(text)
            else:
                path.write_text(text)
            if which == "target.csv":
                targets = str(path)
            else:
                opts[-1] = f"row:{path}@2000-02-28"
        yield ("predict: " + which, predict_main,
               [*predict_common, *opts, "--targets", targets, "-o", str(case / "o" / "p.csv")],
               case / "o", what)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--per-kind", type=int, default=60,
                        help="spoiled inputs per kind (default 60; plot, calibrate and sweep "
                             "get a quarter of that)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--program", help="the lotrema program")
    parser.add_argument("--keep", metavar="DIR", help="keep the cases in this folder")
    parser.add_argument("--verbose", action="store_true", help="one line per case")
    args = parser.parse_args()
    program = Path(args.program or os.environ.get("LOTREMA_PROGRAM")
                   or REPO / "build" / "lotrema")
    if not program.is_file():
        print(f"no program at {program}: build it or give --program", file=sys.stderr)
        return 2
    os.environ["LOTREMA_PROGRAM"] = str(program.resolve())
    rnd = random.Random(args.seed)
    scratch = Path(args.keep) if args.keep else Path(tempfile.mkdtemp(prefix="mutations-"))
    scratch.mkdir(parents=True, exist_ok=True)
    site = scratch / "site"
    site.mkdir(exist_ok=True)
    quiet = io.StringIO()
    with contextlib.redirect_stdout(quiet), contextlib.redirect_stderr(quiet):
        files = make_site(site, program.resolve())
    table: dict = {}
    faults = []
    for name, main_fn, argv, out, what in cases(site, files, rnd, args.per_kind, scratch):
        outcome, detail = run_case(main_fn, argv, out)
        row = table.setdefault(name, {})
        row[outcome] = row.get(outcome, 0) + 1
        if outcome in ("traceback", "unexpected", "half", "wrong file", "multi"):
            faults.append((name, what, outcome, detail))
        if args.verbose:
            print(f"{outcome:10s} {name}: {what}: {detail}")
        if outcome == "accepted" and detail:
            row["(warned)"] = row.get("(warned)", 0) + 1
    columns = ["refused", "usage", "accepted", "(warned)", "traceback", "unexpected", "half",
               "wrong file", "multi"]
    print(f"{'command and input':32s} {'runs':>5s} " + " ".join(f"{c:>10s}" for c in columns))
    total = {c: 0 for c in columns}
    runs = 0
    for name, row in table.items():
        n = sum(v for k, v in row.items() if k != "(warned)")
        runs += n
        for c in columns:
            total[c] += row.get(c, 0)
        print(f"{name:32s} {n:5d} " + " ".join(f"{row.get(c, 0):10d}" for c in columns))
    print(f"{'all':32s} {runs:5d} " + " ".join(f"{total[c]:10d}" for c in columns))
    for name, what, outcome, detail in faults[:40]:
        print(f"FAULT {outcome}: {name}: {what}: {detail}")
    if not args.keep:
        shutil.rmtree(scratch, ignore_errors=True)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
