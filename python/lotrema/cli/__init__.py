"""The command lines (lotrema-plot, lotrema-export, lotrema-sweep). This is
the top layer: no module of the package imports it."""
