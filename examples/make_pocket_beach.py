#!/usr/bin/env python3
"""Writes the data files of the pocket beach example (deterministic).

A 1 km sandy beach of 20 cells of 50 m between two rocky headlands, straight at
60 m from the baseline, under two years of 3-hourly waves at one station: calm,
short waves from slightly to the left in summer, larger and longer waves from
slightly to the right in winter, and storms of one to three days, more often
in winter.

Run from this folder: python3 make_pocket_beach.py
"""
import math

from make_example import Lcg, dates, write_profile

N = 20
DAYS = 366 + 365
RECORDS = DAYS * 8 + 1  # 2000-01-01 00:00 to 2002-01-01 00:00 and the step after


def write_waves(name, seed):
    rng = Lcg(seed)
    storm_left = 0
    storm_height = 0.0
    with open(name, "w") as f:
        for n, (year, month, day) in enumerate(dates()):
            season = math.cos(2.0 * math.pi * (n - 15) / 365.25)  # 1 in mid-January
            for hour in range(0, 24, 3):
                if n * 8 + hour // 3 >= RECORDS:
                    return
                # Storms: about one a month in winter, one a season in summer.
                if storm_left == 0 and rng.uniform() < 0.004 * (1.0 + 0.8 * season):
                    storm_left = 8 + int(16 * rng.uniform())  # one to three days
                    storm_height = 1.2 + 0.8 * rng.uniform()
                storm = storm_height if storm_left > 0 else 0.0
                storm_left = max(0, storm_left - 1)
                h = 0.75 + 0.3 * season + storm + 0.15 * rng.uniform()
                t = 6.0 + 1.5 * season + 2.0 * (storm > 0.0) + 0.6 * rng.uniform()
                z = -3.0 * season + 2.0 * (storm > 0.0) + 4.0 * (rng.uniform() - 0.5)
                f.write("%04d%02d%02d %04d %6.2f %6.2f %7.1f\n"
                        % (year, month, day, hour * 100, h, t, z))


def main():
    write_profile("pocket_beach_shoreline.dat", "Initial shoreline", [60.0] * N)
    write_waves("pocket_beach_waves.dat", 2718)


if __name__ == "__main__":
    main()
