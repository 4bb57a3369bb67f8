"""Calibration of a configuration against observed shorelines.

    lotrema-calibrate CALIB.toml          fit, validate, report
    lotrema-calibrate status DIR          how far a calibration has come
    lotrema-calibrate report DIR          write the report again

Layout of the package (each module imports only those listed before it;
observed shorelines and the transect table are read by lotrema.io):

    scores.py              skill scores of a model series against observations
    model_at_transects.py  the model shoreline at the transects at given dates
                           (the intersection lotrema-export --transects
                           writes): the one place that reads a run's results
    runner.py              every contact with the sweep machinery: the line
                           editor, planning, the engines
    calibfile.py           the calibration file, read and checked
    search.py              the search, the cache of evaluations, the progress line
    pictures.py            the report's pictures
    report.py              best.cfg, scores.csv, evaluations.csv, report.md
    workflow.py            a calibration from its file to its folder; status, report
    twin.py                a twin experiment on a small beach the program makes

The command line (lotrema-calibrate) is lotrema/cli/calibrate.py.

See docs/calibration.md.
"""
