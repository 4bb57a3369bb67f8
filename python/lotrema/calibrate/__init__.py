"""Calibration of a configuration against observed shorelines.

    lotrema-calibrate CALIB.toml          fit, validate, report
    lotrema-calibrate status DIR          how far a calibration has come
    lotrema-calibrate report DIR          write the report again

Layout of the package (each module imports only those above it):

    scores.py              skill scores of a model series against observations
    calibfile.py           the calibration file, read and checked
    observations.py        observed shorelines at transects (wide CSV)
    model_at_transects.py  the model shoreline at the transects at given dates
    runner.py              every run of the program goes through here (the sweep
                           machinery and its engines)
    search.py              the search, the cache of evaluations, the progress line
    report.py              best.cfg, scores.csv, evaluations.csv, report.md
    cli.py                 the command line

See docs/calibration.md.
"""
