"""Scenario sweeps and wave-climate ensembles: the sweep file, planning the
scenario folders (the configuration changed by a small line editor and
checked by the program), the engines that run them, and collecting their
results."""
