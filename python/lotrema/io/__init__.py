"""Reading what the program writes: the setup file (the run's own
description of its configuration), the result files, the inlet volume
files, the data files and the run calendar."""
