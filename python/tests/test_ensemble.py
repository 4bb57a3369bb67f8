"""Wave-climate ensembles: members made of whole years of the given records,
all stations alike, reproducible from their seeds; run and summarised as
percentiles over the members."""

import calendar
import hashlib
import json
import shutil
import subprocess

import numpy as np
import pytest

from conftest import PYTHON_DIR, Case, run_program
from lotrema.sweeps.ensemble import EnsembleError, load_climate
from test_sweep import plain_records, sweep_cli

HOURS = (0, 6, 12, 18)


def climate_lines(station, years, partial_last=True):
    """6-hourly records of whole years, plus January of the year after; each
    record tells its station and source date by its values."""
    lines = []
    for year in years + ([years[-1] + 1] if partial_last else []):
        days = 31 if year not in years else (366 if calendar.isleap(year) else 365)
        for d in range(days):
            date = np.datetime64(f"{year}-01-01") + np.timedelta64(d, "D")
            ymd = int(str(date).replace("-", ""))
            for h in HOURS:
                hz = 0.8 + 0.5 * ((d * 7 + h) % 11) / 10 + 0.1 * station
                zz = -8.0 + 4.0 * (year % 5) + station + (h // 6)
                lines.append(f"{ymd} {h * 100:04d}  {hz:.3f}  {7 + (year % 3):.2f}  {zz:.1f}")
    return lines


def write_climate(folder, years=(1997, 1998, 1999, 2000)):
    folder.mkdir(parents=True, exist_ok=True)
    for k, name in enumerate(("west.dat", "east.dat")):
        (folder / name).write_text("\n".join(climate_lines(k, list(years))) + "\n")


def base_case(start=20000101, end=20010101):
    return Case(cells=12, start=start, end=end, dt=6.0, dtsave=240.0,
                extra=["IXNDG: 6", "YNDG: 112.0", "PNDG: 0.0"])


def make_ensemble_base(root, start=20000101, end=20010101):
    case = base_case(start, end)
    config = case.write(root / "base")
    write_climate(root / "base")
    records = len((root / "base" / "west.dat").read_text().splitlines())
    text = config.read_text().replace(
        "WAVEID: 6, 10.0, 0, waves.dat",
        f"WAVEID: 3, 10.0, {records}, west.dat\nWAVEID: 10, 10.0, {records}, east.dat")
    config.write_text(text)
    return config


def rule(seed, year, pool):
    """The documented draw, written out again: SHA-256 of "seed:year"."""
    digest = hashlib.sha256(f"{seed}:{year}".encode()).digest()
    return pool[int.from_bytes(digest[:8], "big") % len(pool)]


def by_day(lines):
    """{(date, time): rest of line} of a wave file."""
    out = {}
    for line in lines:
        date, time, rest = line.split(None, 2)
        out[(int(date), int(time))] = rest.split()
    return out


def test_members_hold_whole_years_of_the_given_records(tmp_path):
    make_ensemble_base(tmp_path)
    path = tmp_path / "ens.toml"
    path.write_text('base = "base/case.cfg"\n[ensemble]\nmembers = 8\nseed = 5\n')
    done = sweep_cli("plan", path)
    assert done.returncode == 0, done.stderr
    folder = tmp_path / "ens"
    manifest = json.loads((folder / "manifest.json").read_text())
    ens = manifest["ensemble"]
    pool = [1997, 1998, 1999, 2000]  # 2001 holds January only
    assert ens["pool"] == pool and ens["seeds"] == list(range(5, 13))
    sources = {k: by_day((tmp_path / "base" / n).read_text().splitlines())
               for k, n in enumerate(("west.dat", "east.dat"))}
    pairs = set()
    for member in ens["members_detail"]:
        years = {int(t): s for t, s in member["source_years"].items()}
        assert years == {y: rule(member["seed"], y, pool) for y in (2000, 2001)}
        pairs.update(years.items())
        for k, name in enumerate(member["files"]):
            lines = (folder / member["folder"] / name).read_text().splitlines()
            assert len(lines) == (366 + 365) * 4 == member["records"]
            got = by_day(lines)
            for (date, time), values in got.items():
                target, month, day = date // 10000, date // 100 % 100, date % 100
                source = years[target]
                if (month, day) == (2, 29) and not calendar.isleap(source):
                    day = 28  # a leap day from a common year: its 28 February again
                assert values == sources[k][(source * 10000 + month * 100 + day, time)]
            # Dates run through the target years in order, without gaps.
            dates = [int(line.split()[0]) for line in lines[::4]]
            expected = np.arange(np.datetime64("2000-01-01"), np.datetime64("2002-01-01"))
            assert dates == [int(str(d).replace("-", "")) for d in expected]
        scenario = folder / "runs" / f"base_m{member['member']:02d}"
        lines = (scenario / "case.cfg").read_text().splitlines()
        assert f"WAVEID: 3, 10.0, {member['records']}, west_m{member['member']:02d}.dat" in lines
    # Both leap-day cases were met: 2000 from a common year, 2001 from 2000.
    assert any(t == 2000 and s != 2000 for t, s in pairs) and (2001, 2000) in pairs


def test_a_member_is_rebuilt_from_its_seed_alone(tmp_path):
    make_ensemble_base(tmp_path)
    (tmp_path / "a.toml").write_text('base = "base/case.cfg"\n[ensemble]\nmembers = 4\n'
                                     'seed = 20\n')
    (tmp_path / "b.toml").write_text('base = "base/case.cfg"\n[ensemble]\nseeds = [99, 22]\n')
    for name in ("a.toml", "b.toml"):
        assert sweep_cli("plan", tmp_path / name).returncode == 0
    # Seed 22 is member 3 of the first sweep and member 2 of the second.
    for station in ("west", "east"):
        first = (tmp_path / "a" / "ensemble" / "m03" / f"{station}_m03.dat").read_bytes()
        second = (tmp_path / "b" / "ensemble" / "m02" / f"{station}_m02.dat").read_bytes()
        assert first == second


def test_climates_that_cannot_be_resampled(tmp_path):
    write_climate(tmp_path)
    lines = (tmp_path / "east.dat").read_text().splitlines()
    (tmp_path / "short.dat").write_text("\n".join(lines[:-1]) + "\n")
    with pytest.raises(EnsembleError, match="same dates and times"):
        load_climate([tmp_path / "west.dat", tmp_path / "short.dat"])
    with pytest.raises(EnsembleError, match="no whole year of records between 1990 and 1996"):
        load_climate([tmp_path / "west.dat"], years=(1990, 1996))
    uneven = [line for line in lines if " 1800 " not in line]
    (tmp_path / "uneven.dat").write_text("\n".join(uneven) + "\n")
    with pytest.raises(EnsembleError, match="not equally spaced"):
        load_climate([tmp_path / "uneven.dat"])
    (tmp_path / "constant.dat").write_text("1.0 8.0 10.0\n")
    with pytest.raises(EnsembleError, match="not a wave record"):
        load_climate([tmp_path / "constant.dat"])
    # A year with one day missing is not whole; the others still are.
    gap = [line for line in lines if not line.startswith("19980704")]
    (tmp_path / "gap.dat").write_text("\n".join(gap) + "\n")
    assert load_climate([tmp_path / "gap.dat"]).pool == [1997, 1999, 2000]


@pytest.fixture(scope="module")
def ran_ensemble(program, tmp_path_factory):
    """Two groin lengths over a 6-member ensemble of a two-month run, through
    GNU parallel; one member draws 2000 itself for its only target year."""
    if shutil.which("parallel") is None:
        pytest.skip("GNU parallel is not installed (apt-get install parallel)")
    root = tmp_path_factory.mktemp("ensemble")
    base = make_ensemble_base(root, 20000101, 20000301)
    pool = [1997, 1998, 1999, 2000]
    itself = next(s for s in range(1000) if rule(s, 2000, pool) == 2000)
    others = [s for s in range(1000, 2000) if rule(s, 2000, pool) != 2000][:5]
    seeds = [itself] + others
    (root / "ens.toml").write_text(f"""base = "base/case.cfg"
[vary]
"YNDG" = [112.0, 125.0]
[ensemble]
seeds = {seeds}
[collect]
cells = [5, 6]
""")
    assert sweep_cli("plan", root / "ens.toml").returncode == 0
    done = sweep_cli("run", root / "ens", "-j", "2")
    assert done.returncode == 0, done.stdout + done.stderr
    collected = sweep_cli("collect", root / "ens")
    assert collected.returncode == 0, collected.stderr
    return root, base


def test_envelope_is_the_percentiles_over_the_members(ran_ensemble):
    import xarray as xr
    root, _ = ran_ensemble
    folder = root / "ens"
    summary = xr.load_dataset(folder / "summary.nc")
    assert list(summary["ensemble_design"].values) == ["YNDG-112.0", "YNDG-125.0"]
    assert list(summary["members_used"].values) == [6, 6]
    for k, design in enumerate(("YNDG-112.0", "YNDG-125.0")):
        stack = np.stack([plain_records(folder / "runs" / f"{design}_m{m:02d}" / "out" /
                                        "run.slo") for m in range(1, 7)])
        assert np.ptp(stack[:, -1, :], axis=0).max() > 0.05  # the members differ
        # Percentiles by linear interpolation between the sorted members: with 6
        # members the 5th lies a quarter of the way from the least to the next.
        ordered = np.sort(stack, axis=0)
        p5 = ordered[0] + 0.25 * (ordered[1] - ordered[0])
        p50 = (ordered[2] + ordered[3]) / 2
        p95 = ordered[4] + 0.75 * (ordered[5] - ordered[4])
        got = summary["shoreline_percentile"].values[k]
        np.testing.assert_allclose(got[0], p5, atol=1e-9)
        np.testing.assert_allclose(got[1], p50, atol=1e-9)
        np.testing.assert_allclose(got[2], p95, atol=1e-9)
    # Groins of each design, for the plot.
    np.testing.assert_array_equal(summary["groin_tip_y"].values[:, 0], [112.0, 125.0])


def test_member_of_the_original_year_reproduces_the_base_run(ran_ensemble, tmp_path):
    root, base = ran_ensemble
    single = tmp_path / "single"
    shutil.copytree(base.parent, single)
    assert run_program(single / base.name).returncode == 0
    member = root / "ens" / "runs" / "YNDG-112.0_m01"
    for ext in ("slo", "qtr", "mqn"):
        assert (member / "out" / f"run.{ext}").read_bytes() == \
            (single / "out" / f"run.{ext}").read_bytes(), ext


def test_envelope_plots(ran_ensemble, tmp_path):
    import matplotlib.image
    root, _ = ran_ensemble
    done = subprocess.run([str(PYTHON_DIR / "bin" / "lotrema-plot"), str(root / "ens"),
                           "--format", "png", "-o", str(tmp_path / "e_")],
                          capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    written = done.stdout.split()
    assert [p.rsplit("/", 1)[1] for p in written] == ["e_envelope.png", "e_envelope_time.png"]
    for png in written:
        pixels = matplotlib.image.imread(png)[..., :3]
        assert (pixels < 0.9).any(axis=2).mean() > 0.02
    from lotrema import plots
    summary = plots.read_summary(root / "ens")
    fig = plots.plot_envelope(summary, dates=["20000201", "20000301"], cells="3:10")
    assert len(fig.axes) == 2 and fig.axes[0].get_xlim() == (200.0, 1000.0)
    labels = fig.axes[0].get_legend_handles_labels()[1]
    assert "YNDG-125.0: median, 5–95 % (6 members)" in labels
    assert "cell 7 " in plots.plot_envelope_time(summary, cells="7").axes[0].get_title()
    # A sweep without an ensemble has no envelope.
    no_ens = summary.drop_vars(["shoreline_percentile"])
    with pytest.raises(ValueError, match="no ensemble"):
        plots.plot_envelope(no_ens)
