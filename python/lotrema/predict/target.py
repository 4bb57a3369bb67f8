"""The table a prediction is asked for, and the prediction written in it.

Whoever asks for a forecast or a hindcast says where and when with a table of
their own: a date column and one column per transect, as the observed
shorelines are laid out, often with cells left empty to be filled. The
prediction is written back in exactly that layout: the same header line, the
same date strings in the same rows, the same columns in the same order (a
leading row index, a blank date column name, columns that are not transects
and a trailing empty column kept as they were), with every transect column
filled with the model's distance from the transect's landward end.
"""

from __future__ import annotations

import csv
import io
from dataclasses import dataclass, field
from pathlib import Path

import numpy as np

from ..io.observations import header_date_column, parse_time, read_table_rows


class TargetError(ValueError):
    pass


@dataclass
class Target:
    """A target table as read: the raw lines (header and blank lines are
    written back as they were), the records with their line numbers, the
    date column and the transect columns."""

    path: Path
    lines: list  # the file's lines without their ends
    newline: str
    bom: bool
    records: list  # [(line number, cells)] of every record after the header
    date_column: int
    columns: dict = field(default_factory=dict)  # transect name: column index
    times: np.ndarray = None  # one instant (UTC) per record

    @property
    def transects(self) -> list:
        return list(self.columns)


def read_target(path, transect_ids) -> Target:
    """Reads a target table; its transect columns are those named as a
    transect of ``transect_ids``. Refuses a table without records, a date
    that cannot be read (line and column), a column name given twice and a
    table none of whose columns is a transect."""
    path = Path(path)
    try:
        raw = path.read_bytes()
    except OSError as e:
        raise TargetError(f"{path}: cannot be read ({e.strerror})") from None
    bom = raw.startswith(b"\xef\xbb\xbf")
    records = read_table_rows(path)  # refuses text that is not UTF-8 or not CSV
    if len(records) < 2:
        raise TargetError(f"{path}: no records (a header line and one line per date wanted)")
    text = raw.decode("utf-8-sig")
    newline = "\r\n" if "\r\n" in text else "\n"
    lines = text.split(newline)
    if lines and lines[-1] == "":
        lines.pop()
    header = [h.strip() for h in records[0][1]]
    body = records[1:]
    date_col = header_date_column(header, body, f"{path}, line {records[0][0]}", TargetError)
    wanted = set(str(t) for t in transect_ids)
    columns = {name: i for i, name in enumerate(header)
               if i != date_col and name in wanted}
    if not columns:
        raise TargetError(f"{path}: no column is named as a transect of the transect table "
                          f"(its columns: {', '.join(h or '(blank)' for h in header)})")
    times = []
    for line, r in body:
        cell = r[date_col] if date_col < len(r) else ""
        try:
            times.append(parse_time(cell))
        except ValueError:
            raise TargetError(f"{path}, line {line}, column {date_col + 1}: {cell.strip()!r} is "
                              "not a date") from None
    return Target(path, lines, newline, bom, body, date_col, columns,
                  np.asarray(times, dtype="datetime64[s]"))


def _joined(cells: list) -> str:
    out = io.StringIO()
    csv.writer(out, lineterminator="").writerow(cells)
    return out.getvalue()


def prediction_text(target: Target, values, decimals: int = 3) -> str:
    """The target's file with its transect columns filled: ``values`` holds
    one row per record and one column per transect of ``target.transects``
    (NaN: left empty). Every other line and cell is written as it was."""
    values = np.asarray(values, dtype=float)
    lines = list(target.lines)
    for k, (line, cells) in enumerate(target.records):
        cells = list(cells)
        for j, name in enumerate(target.transects):
            col = target.columns[name]
            while len(cells) <= col:
                cells.append("")
            v = values[k, j]
            cells[col] = f"{v:.{decimals}f}" if np.isfinite(v) else ""
        lines[line - 1] = _joined(cells)
    text = target.newline.join(lines) + target.newline
    return ("\ufeff" if target.bom else "") + text


def write_text_atomic(path, text: str) -> Path:
    """Writes ``text`` under a temporary name beside ``path`` and renames it:
    no file is ever left half written."""
    path = Path(path)
    part = path.with_name(path.name + ".part")
    with open(part, "w", encoding="utf-8", newline="") as f:
        f.write(text)
    part.replace(path)
    return path
