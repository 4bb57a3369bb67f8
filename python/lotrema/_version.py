# The one version of Lotrema: the Python package's, and the program's too
# (CMake reads the line below when it configures the build).
__version__ = "1.1.0"
