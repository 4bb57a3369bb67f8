"""Reading files around a run: transect tables and observed shorelines."""
