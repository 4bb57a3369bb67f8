"""The output folder of a calibration: best.cfg, scores.csv, evaluations.csv,
report.md and its pictures."""

from __future__ import annotations

import csv
import os
import sys
from pathlib import Path

import numpy as np

from . import runner
from .search import FAILED_SCORE, SCREENED, Objective

FIGURES = "figures"


def _f(value, digits=4) -> str:
    if value is None or not np.isfinite(value):
        return ""
    return f"{value:.{digits}g}"


def best_config(out: Path, cal, params: dict) -> Path:
    lines = runner.configured_lines(runner.read_lines(cal.base), params)
    lines = runner.relocated_lines(lines, cal.base.parent, out)
    path = out / "best.cfg"
    runner.write_lines(path, lines)
    return path


def _score_rows(data, train, val, offsets):
    rows = []
    for period, ps in (("train", train), ("validate", val)):
        if ps is None:
            continue
        for j, s in enumerate(ps.scores):
            rows.append([data.ids[j], period, s.n, _f(s.rmse), _f(s.bias), _f(s.r),
                         _f(s.std_ratio), _f(s.loss),
                         _f(offsets[j]) if offsets is not None else ""])
        idx = ps.scored
        if idx:
            mean = lambda a: float(np.mean([getattr(ps.scores[j], a) for j in idx]))  # noqa: E731
            rows.append(["mean", period, sum(ps.scores[j].n for j in idx), _f(mean("rmse")),
                         _f(mean("bias")), _f(mean("r")), _f(mean("std_ratio")),
                         _f(mean("loss")), ""])
    return rows


SCORE_HEADER = ["transect", "period", "n", "rmse_m", "bias_m", "r", "std_ratio", "loss",
                "offset_m"]


def write_outputs(out: Path, cal, data, cache, keys: list, best_key: str,
                  pictures: bool = True) -> list[Path]:
    out = Path(out)
    written = []
    objective = Objective(None, data, cache, None, 0)
    best = cache.entries[best_key]
    series = cache.series(best_key)
    offsets = data.fitted_offsets(series.values)
    train = data.training(series.values)
    val = data.validation(series.values)

    written.append(best_config(out, cal, best.params))

    path = out / "scores.csv"
    with open(path, "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(SCORE_HEADER)
        w.writerows(_score_rows(data, train, val, offsets))
    written.append(path)

    path = out / "evaluations.csv"
    rows = []
    with open(path, "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["evaluation", "status", *cal.names, f"train_{cal.objective}",
                    f"validate_{cal.objective}", "seconds", "error"])
        for k in sorted(keys, key=lambda k: cache.entries[k].order):
            e = cache.entries[k]
            score = objective.score_of(k)
            vscore = data.validation(cache.series(k).values) if e.status == "done" else None
            rows.append((e, score))
            w.writerow([e.order, e.status, *[repr(e.params[n]) for n in cal.names],
                        _f(score, 6) if score < FAILED_SCORE else "",
                        _f(vscore.value, 6) if vscore is not None else "",
                        "" if e.seconds is None else f"{e.seconds:.3f}", e.error])
    written.append(path)

    drawn = {}
    if pictures:
        figures = out / FIGURES
        figures.mkdir(exist_ok=True)
        try:
            from . import pictures as pics
        except ImportError as e:  # matplotlib missing: the tables still stand
            print(f"lotrema-calibrate: warning: no pictures ({e})", file=sys.stderr)
        else:
            drawn["transects"] = pics.transects(figures / "transects.png", cal, data, series,
                                                offsets)
            drawn["taylor"] = pics.taylor(figures / "taylor.png", data, train, val)
            drawn["parameters"] = pics.parameters(figures / "parameters.png", cal, rows, best)
    written += list(drawn.values())

    path = out / "report.md"
    failed = [cache.entries[k] for k in keys if cache.entries[k].status != "done"]
    screened = sum(e.error.startswith(SCREENED) for e in failed)
    path.write_text(_markdown(out, cal, data, best, train, val, offsets, len(keys),
                              len(failed), drawn, screened))
    written.append(path)
    return written


def _markdown(out, cal, data, best, train, val, offsets, count, failed, pictures,
              screened=0) -> str:
    day = lambda d: str(np.datetime64(d, "D"))  # noqa: E731
    lines = [f"# Calibration {cal.path.stem}", "",
             f"Base configuration `{cal.base.name}`, observations `{cal.observations.name}` at "
             f"{len(data.ids)} transects ({', '.join(data.ids)}).", "",
             f"- training period: {day(cal.train[0])} to {day(cal.train[1])} "
             f"({int(data.train.sum())} survey dates)"]
    if cal.validate is not None:
        lines.append(f"- validation period: {day(cal.validate[0])} to {day(cal.validate[1])} "
                     f"({int(data.validate.sum())} survey dates; never used for fitting)")
    lines += [f"- objective: {cal.objective}"
              + (" (mean over the transects of sqrt(RMSE_n^2 + (1 - r)^2 + (1 - STD_n)^2))"
                 if cal.objective == "loss" else " (mean RMSE over the transects, m)")
              + (", with a constant offset per transect fitted on the training period"
                 if cal.offsets else ""),
              f"- search: {cal.method.replace('_', ' ')}, seed {cal.seed}, {count} "
              f"evaluations of a budget of {cal.evaluations}"
              + (f" ({failed} failed" + (f", {screened} of them never run: outside the "
                                         "[bounds] on the response times" if screened else "")
                 + ")" if failed else ""), "",
              "## Calibrated parameters", "",
              "| parameter | range | calibrated |", "|---|---|---|"]
    for p in cal.parameters:
        lines.append(f"| `{p.target}` | {p.low:g} to {p.high:g}"
                     + (" (log scale)" if p.scale == "log" else "")
                     + f" | {best.params[p.target]:g} |")
    lines += ["", "`best.cfg` is the base with these values; run it in this folder "
                  "(`lotrema best.cfg`).", "",
              "## Skill", "",
              "| period | " + cal.objective + " | transects scored |", "|---|---|---|",
              f"| training | {_f(train.value)} | {len(train.scored)} |"]
    if val is not None:
        lines.append(f"| validation | {_f(val.value)} | {len(val.scored)} |")
        if not val.scored:
            lines += ["", "No transect could be scored in the validation period: it needs "
                          "two dates with both a model value and an observation (do the "
                          "base's dates cover the validation period?)."]
    lines += ["", "Per transect (`scores.csv`; RMSE and bias in metres, STD ratio the "
                  "model's standard deviation over the observations'):", "",
              "| transect | period | n | RMSE | bias | r | STD ratio | loss | offset |",
              "|---|---|---|---|---|---|---|---|---|"]
    for row in _score_rows(data, train, val, offsets):
        lines.append("| " + " | ".join(str(c) for c in row) + " |")
    captions = {"transects": "Model (line) and observations (dots) at each scored transect; "
                             "the validation period shaded.",
                "taylor": "Taylor diagram: each transect's correlation (angle) and STD ratio "
                          "(radius) for the training and validation periods; the reference "
                          "(the observations) at radius 1 on the axis.",
                "parameters": "Training score of every evaluation against each parameter; "
                              "the calibrated value marked (red line), the bounds of the "
                              "range dashed. The score axis is set by the best quarter of the "
                              "evaluations; worse ones are drawn as triangles at its top."}
    if pictures:
        lines += ["", "## Pictures", ""]
        for name, path in pictures.items():
            lines += [f"![{name}]({os.path.relpath(path, out)})", "", captions[name], ""]
    lines += ["", "Files: `best.cfg`, `scores.csv`, `evaluations.csv` (every parameter set, "
                  "its training and validation scores, its run time)"
              + (", `figures/`." if pictures else "."), ""]
    return "\n".join(lines)
