"""Reading what the program writes and what a study brings to it: the setup
file (the run's own description of its configuration), the result files, the
inlet volume files, the data files, the run calendar, transect tables and
observed shorelines."""
