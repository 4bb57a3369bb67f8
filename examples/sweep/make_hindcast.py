#!/usr/bin/env python3
"""Writes a 20-year wave hindcast for the two stations of the example case
(deterministic): hindcast_west.dat and hindcast_east.dat, 3-hourly records
from 1 January 1990 to 31 December 2009.

The climate is that of the example (a seasonal cycle, storms every few weeks)
with a character of its own in every year: some years stormier than others,
the mean wave direction turned a few degrees one way or the other, waves a
little higher or lower. Both stations share the storms and the year's
character, as two stations of one coast do. The sweep example resamples whole
years of it into an ensemble of possible futures.

Run from this folder: python3 make_hindcast.py
"""
import math
import sys
from pathlib import Path

# The same generator as the example case, so the files never change.
sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from make_example import Lcg  # noqa: E402

FIRST_YEAR, LAST_YEAR = 1990, 2009


def days_of(year):
    leap = year % 4 == 0 and (year % 100 != 0 or year % 400 == 0)
    lengths = [31, 29 if leap else 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
    for month, count in enumerate(lengths, start=1):
        for day in range(1, count + 1):
            yield month, day


def main():
    years = Lcg(2718)
    character = {}
    for year in range(FIRST_YEAR, LAST_YEAR + 1):
        character[year] = (0.4 + 1.4 * years.uniform(),     # storm frequency factor
                           6.0 * (years.uniform() - 0.5),    # mean direction shift, degrees
                           0.9 + 0.2 * years.uniform())      # height factor
    storms = Lcg(31415)
    noise = {"west": Lcg(1234), "east": Lcg(98765)}
    stations = {"west": (1.5, 1.0), "east": (-0.5, 1.1)}  # angle shift, height factor
    files = {name: open(f"hindcast_{name}.dat", "w") for name in stations}
    storm_left = 0
    n = 0
    for year in range(FIRST_YEAR, LAST_YEAR + 1):
        frequency, turn, height = character[year]
        for month, day in days_of(year):
            season = math.cos(2.0 * math.pi * (n - 15) / 365.25)  # 1 in mid-January
            for hour in range(0, 24, 3):
                if storm_left == 0 and storms.uniform() < 0.006 * frequency:
                    storm_left = 8 + int(8 * storms.uniform())  # one to two days
                storm = 1.0 if storm_left > 0 else 0.0
                storm_left = max(0, storm_left - 1)
                for name, (shift, factor) in stations.items():
                    rng = noise[name]
                    h = height * factor * (0.9 + 0.35 * season + 1.6 * storm
                                           + 0.25 * rng.uniform())
                    t = 5.5 + 1.2 * season + 3.0 * storm + 0.8 * rng.uniform()
                    z = (shift + turn + 3.0 * season + 4.0 * storm
                         + 10.0 * (rng.uniform() - 0.5))
                    files[name].write("%04d%02d%02d %04d %6.2f %6.2f %7.1f\n"
                                      % (year, month, day, hour * 100, h, t, z))
            n += 1
    for f in files.values():
        f.close()


if __name__ == "__main__":
    main()
