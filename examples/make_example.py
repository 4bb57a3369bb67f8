#!/usr/bin/env python3
"""Writes the data files of the bundled example case (deterministic).

A 4 km straight sandy beach of 80 cells of 50 m, a field of four groins in its
middle and a seawall protecting a stretch further to the right, under two years
of 3-hourly waves at two wave stations: a seasonal cycle (larger, longer waves in
winter, turning towards the right) with a storm every few weeks.

The tide of the breakwater example (example_water_levels.dat) is written too.

Run from this folder: python3 make_example.py
"""
import math

N = 80
START_YEAR = 2000          # 2000-01-01 00:00 to 2002-01-01 00:00, 3-hourly
DAYS = 366 + 365
# The run ends at 2002-01-01 00:00; the series covers the step after its last
# one too, so the last event the run asks for is still a new record.
RECORDS = DAYS * 8 + 1


class Lcg:
    """Small linear congruential generator, so the files never change."""

    def __init__(self, seed):
        self.state = seed

    def uniform(self):
        self.state = (1103515245 * self.state + 12345) % 2**31
        return self.state / 2**31


def write_profile(name, title, values):
    with open(name, "w") as f:
        f.write(title + "\n")
        f.write("Lotrema example case\n")
        f.write("Distances from the x-axis in metres, cell 1 first\n")
        f.write("10 values per line\n")
        for k in range(0, len(values), 10):
            f.write(" ".join("%8.2f" % v for v in values[k:k + 10]) + "\n")


def shoreline():
    # A gently curved beach, 80 m from the baseline on average.
    return [80.0 + 6.0 * math.sin(math.pi * (i + 0.5) / N) - 3.0 * math.cos(2.0 * math.pi * i / N)
            for i in range(N)]


def month_days(year):
    return [31, 29 if year % 4 == 0 else 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]


def dates():
    year, month, day = START_YEAR, 1, 1
    for _ in range(DAYS + 1):
        yield year, month, day
        day += 1
        if day > month_days(year)[month - 1]:
            day, month = 1, month + 1
            if month > 12:
                month, year = 1, year + 1


def write_waves(name, seed, angle_shift, height_factor):
    rng = Lcg(seed)
    storm_left = 0
    with open(name, "w") as f:
        for n, (year, month, day) in enumerate(dates()):
            season = math.cos(2.0 * math.pi * (n - 15) / 365.25)  # 1 in mid-January
            for hour in range(0, 24, 3):
                if n * 8 + hour // 3 >= RECORDS:
                    return
                if storm_left == 0 and rng.uniform() < 0.006:
                    storm_left = 8 + int(8 * rng.uniform())    # one to two days
                storm = 1.0 if storm_left > 0 else 0.0
                storm_left = max(0, storm_left - 1)
                h = height_factor * (0.9 + 0.35 * season + 1.6 * storm + 0.25 * rng.uniform())
                t = 5.5 + 1.2 * season + 3.0 * storm + 0.8 * rng.uniform()
                z = angle_shift + 3.0 * season + 4.0 * storm + 10.0 * (rng.uniform() - 0.5)
                f.write("%04d%02d%02d %04d %6.2f %6.2f %7.1f\n"
                        % (year, month, day, hour * 100, h, t, z))


def write_water_levels(name):
    # A semidiurnal tide of 12 hours, 0.75 m at springs and 0.25 m at neaps,
    # over one spring-neap cycle of 15 days, hourly: 360 records that the run
    # repeats for as long as it lasts.
    with open(name, "w") as f:
        for hour in range(360):
            day = 1 + hour // 24
            amplitude = 0.5 + 0.25 * math.cos(2.0 * math.pi * hour / 360.0)
            level = amplitude * math.cos(2.0 * math.pi * hour / 12.0)
            f.write("200001%02d %04d %6.2f\n" % (day, (hour % 24) * 100, level))


def main():
    y = shoreline()
    write_profile("example_shoreline.dat", "Initial shoreline", y)
    write_waves("example_waves_west.dat", 1234, 1.5, 1.0)
    write_waves("example_waves_east.dat", 98765, -0.5, 1.1)
    write_water_levels("example_water_levels.dat")


if __name__ == "__main__":
    main()
