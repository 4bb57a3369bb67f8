"""The package is laid out by job, each part importing only downward:
io at the bottom, then plots, export and sweeps beside each other, preparing
inputs and calibrating above them, predicting above calibrating, and the
command lines (cli) on top, imported by nothing in the package."""

import ast
from pathlib import Path

PACKAGE = Path(__file__).resolve().parents[1] / "lotrema"
# What each part may import from the package besides itself.
ALLOWED = {
    "io": set(),
    "plots": {"io"},
    "export": {"io"},
    "sweeps": {"io"},
    "prepare": {"io", "plots", "sweeps"},
    "calibrate": {"io", "plots", "export", "sweeps"},
    "predict": {"io", "plots", "export", "sweeps", "prepare", "calibrate"},
    "cli": {"io", "plots", "export", "sweeps", "prepare", "calibrate", "predict"},
}


def _imported_parts(path: Path) -> set:
    """The parts of the package a module imports (relative or absolute)."""
    rel = path.relative_to(PACKAGE)
    found = set()
    for node in ast.walk(ast.parse(path.read_text())):
        if isinstance(node, ast.ImportFrom):
            if node.level == 0:
                names = [node.module or ""]
            else:
                base = list(rel.parts[:-1])[: len(rel.parts) - node.level]
                names = [".".join(base + ([node.module] if node.module else []))]
                if not node.module:
                    names = [".".join(base + [a.name]) for a in node.names]
            for name in names:
                parts = name.split(".")
                if parts and parts[0] == "lotrema":
                    parts = parts[1:]
                if parts and parts[0] in ALLOWED:
                    found.add(parts[0])
        elif isinstance(node, ast.Import):
            for a in node.names:
                parts = a.name.split(".")
                if parts[0] == "lotrema" and len(parts) > 1 and parts[1] in ALLOWED:
                    found.add(parts[1])
    return found


def test_parts_import_only_downward_and_nothing_imports_the_command_lines():
    modules = list(PACKAGE.rglob("*.py"))
    assert len(modules) > 10
    for path in modules:
        rel = path.relative_to(PACKAGE)
        part = rel.parts[0] if len(rel.parts) > 1 else None
        if part is None:
            continue  # lotrema/__init__.py and _version.py: the package's front
        wrong = _imported_parts(path) - ALLOWED[part] - {part}
        assert not wrong, f"{rel} imports {sorted(wrong)}"


def test_no_configuration_parser_is_left():
    """The program reads configurations; the package only edits their lines."""
    assert not (PACKAGE / "config.py").exists()
    for path in PACKAGE.rglob("*.py"):
        text = path.read_text()
        assert "def read_config" not in text, path
