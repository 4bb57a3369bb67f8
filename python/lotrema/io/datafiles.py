"""Fixed-width result records and the column data files of a run."""

from __future__ import annotations

import warnings
from pathlib import Path

import numpy as np

from .values import BAD, END, OK, SLASH, FreeReader


class IncompleteFileWarning(UserWarning):
    """A result file ends in the middle of a record, or a run did not reach its end."""


class OverflowValueWarning(UserWarning):
    """A value too large for its field was written as asterisks; it reads as NaN."""


def read_records(path, title: str, count: int, width: int, head: int = 8):
    """Reads a result file: a title line, then records of a ``head``-character
    integer (the date) and ``count`` values of ``width`` characters.

    Returns (dates, values): int64 dates and float64 values (records x count).
    A last line that is not a whole record (a run cut short while writing) is
    dropped with an :class:`IncompleteFileWarning`; a broken line before the
    last is an error. Fields of asterisks (a value too large for its field)
    read as NaN, with an :class:`OverflowValueWarning`.
    """
    path = Path(path)
    data = path.read_bytes()
    lines = data.split(b"\n")
    first = lines[0].rstrip(b"\r").decode("latin-1").strip()
    if first != title:
        raise ValueError(f'{path.name}: expected the title line "{title}", found "{first[:60]}"')
    body = [line.rstrip(b"\r") for line in lines[1:]]
    while body and not body[-1].strip():
        body.pop()
    length = head + count * width
    good = []
    for i, line in enumerate(body):
        if len(line) == length and line[:head].strip().lstrip(b"-").isdigit():
            good.append(line)
            continue
        if i == len(body) - 1:
            warnings.warn(
                f"{path.name}: the last record is incomplete ({len(line)} of {length} "
                f"characters); read up to the record of {_date_text(good)}",
                IncompleteFileWarning, stacklevel=3)
            break
        held = (len(line) - head) / width
        hint = (f"; the records hold {int(held)} values: does the configuration (NX) "
                "belong to this run?") if i == 0 and held == int(held) and held > 0 else ""
        raise ValueError(
            f"{path.name}, line {i + 2}: a record of {len(line)} characters where "
            f"{length} are expected (a date and {count} values of {width} characters){hint}")
    n = len(good)
    if n == 0:
        return np.zeros(0, dtype=np.int64), np.zeros((0, count))
    joined = b"".join(good)
    raw = np.frombuffer(joined, dtype="S1").reshape(n, length)
    dates = raw[:, :head].copy().view(f"S{head}").ravel().astype(np.int64)
    cells = raw[:, head:].reshape(n, count, width)
    fields = cells.copy().view(f"S{width}").reshape(n, count)
    # Looking for asterisks field by field costs more than the reading: only
    # when the file holds one (the dates never do).
    if b"*" in joined and (stars := (cells == b"*").any(axis=2)).any():
        fields[stars] = b"nan"
        warnings.warn(f"{path.name}: {int(stars.sum())} values too large for their field "
                      "(shown as asterisks) read as NaN", OverflowValueWarning, stacklevel=3)
    return dates, fields.astype(np.float64)


def _date_text(good: list) -> str:
    return good[-1][:8].decode("latin-1").strip() if good else "no record"


def read_column_file(path, count: int, what: str = "values") -> np.ndarray:
    """Reads a cell-width, shoreline or contour file: 4 header lines, then
    the values in cell order, at most 10 taken from each line."""
    path = Path(path)
    with open(path, "r", encoding="latin-1") as f:
        lines = f.read().splitlines()
    if len(lines) < 4:
        raise ValueError(f"{path.name}: fewer than 4 header lines")
    values: list[float] = []
    for number, line in enumerate(lines[4:], start=5):
        if len(values) >= count:
            break
        reader = FreeReader(line.replace("\t", " "))
        taken = 0
        while taken < 10 and len(values) < count:
            status, v = reader.read("real")
            if status == BAD:
                raise ValueError(f"{path.name}, line {number}: not a number")
            if status in (END, SLASH):
                break
            values.append(v if status == OK else 0.0)
            taken += 1
    if len(values) < count:
        raise ValueError(f"{path.name} holds {len(values)} {what} where {count} are needed")
    return np.asarray(values, dtype=np.float64)
