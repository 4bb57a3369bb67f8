"""Forecasts and hindcasts from a calibrated configuration:
``lotrema-predict`` (docs/python.md, docs/guide.md)."""
