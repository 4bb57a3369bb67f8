"""The package as installed: where its commands find the program, its
console commands, and its version beside the program's. The installation
itself (cmake --install, pip install, the Debian package) is tried by
scripts/test-install.sh."""

from __future__ import annotations

import os
import shutil
import subprocess
import sys
import tomllib
from importlib import import_module
from pathlib import Path

import pytest
from conftest import PROGRAM, PYTHON_DIR, REPO
from test_sweep import make_base, write_sweep

from lotrema import __version__
from lotrema.io import setup

PYPROJECT = tomllib.loads((PYTHON_DIR / "pyproject.toml").read_text())


def _executable(path: Path) -> Path:
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text("#!/bin/sh\nexit 0\n")
    path.chmod(0o755)
    return path


@pytest.mark.parametrize("present,expected", [
    ({"option", "variable", "path", "clone"}, "option"),
    ({"variable", "path", "clone"}, "variable"),
    ({"path", "clone"}, "path"),
    ({"clone"}, "clone"),
    (set(), None),
    ({"clone-not-built"}, None),
    ({"installed"}, None),  # a package outside a clone never looks for a build
])
def test_the_program_is_looked_for_in_order(tmp_path, monkeypatch, present, expected):
    places = {
        "option": tmp_path / "named" / "lotrema",
        "variable": tmp_path / "variable" / "lotrema",
        "path": tmp_path / "bin" / "lotrema",
        "clone": tmp_path / "clone" / "build" / "lotrema",
    }
    for name in present & places.keys():
        _executable(places[name])
    monkeypatch.setenv("PATH", str(tmp_path / "bin"))
    if "variable" in present:
        monkeypatch.setenv("LOTREMA_PROGRAM", str(places["variable"]))
    else:
        monkeypatch.delenv("LOTREMA_PROGRAM", raising=False)
    clone = None if "installed" in present else places["clone"]
    monkeypatch.setattr(setup, "clone_build", lambda: clone)
    found = setup.find_program(places["option"] if "option" in present else None)
    assert found == (places[expected] if expected else None)


def _package_outside_the_clone(tmp_path: Path) -> Path:
    """A copy of the package where pip would put it: no clone around it."""
    site = tmp_path / "site-packages"
    shutil.copytree(PYTHON_DIR / "lotrema", site / "lotrema",
                    ignore=shutil.ignore_patterns("__pycache__"))
    return site


def _outside(site: Path, code: str, env: dict, cwd: Path) -> subprocess.CompletedProcess:
    return subprocess.run([sys.executable, "-c", code], cwd=cwd, capture_output=True,
                          text=True, timeout=120,
                          env={"PATH": "/usr/bin:/bin", "PYTHONPATH": str(site),
                               "MPLBACKEND": "Agg", **env})


def test_only_a_clone_looks_for_its_build(tmp_path):
    assert setup.clone_build() == REPO / "build" / "lotrema"
    site = _package_outside_the_clone(tmp_path)
    done = _outside(site, "from lotrema.io.setup import clone_build, find_program\n"
                          "print(clone_build(), find_program())", {}, tmp_path)
    assert done.returncode == 0, done.stderr
    assert done.stdout.split() == ["None", "None"]


def test_no_program_is_one_line_saying_how_to_install_or_name_it(tmp_path):
    site = _package_outside_the_clone(tmp_path)
    done = _outside(site, "import sys\nfrom lotrema.cli.sweep import main\n"
                          "sys.exit(main(['run', 'sweep']))", {}, tmp_path)
    assert done.returncode == 1
    assert done.stderr == f"lotrema-sweep: error: {setup.NO_PROGRAM}\n"
    for words in ("cmake --install", "Debian package", "PATH", "--program", "LOTREMA_PROGRAM"):
        assert words in done.stderr


def test_the_program_option_comes_before_the_variable_for_the_command_alone(
        program, tmp_path, monkeypatch, capsys):
    """--program of lotrema-sweep plan is also the program that checks the
    configurations, though LOTREMA_PROGRAM names one that does not exist; and
    once the command has returned, the variable is as it was."""
    from lotrema.cli.sweep import main

    make_base(tmp_path, name="c.cfg")
    sweep = write_sweep(tmp_path, 'base = "base/c.cfg"\n[vary]\nYNDG = [120.0, 140.0]\n')
    missing = str(tmp_path / "nowhere" / "lotrema")
    monkeypatch.setenv("LOTREMA_PROGRAM", missing)
    assert main(["plan", str(sweep)]) == 1
    assert f"{missing}: no such program" in capsys.readouterr().err
    assert main(["plan", str(sweep), "--program", str(program)]) == 0
    assert (tmp_path / "sweep" / "manifest.json").is_file()
    assert os.environ["LOTREMA_PROGRAM"] == missing


def test_console_commands_are_the_scripts_of_the_clone():
    """Every script of python/bin is a console command of the package, and
    both start the same function."""
    scripts = PYPROJECT["project"]["scripts"]
    assert sorted(scripts) == sorted(p.name for p in (PYTHON_DIR / "bin").iterdir())
    for name, target in scripts.items():
        module, function = target.split(":")
        assert callable(getattr(import_module(module), function)), target
        text = (PYTHON_DIR / "bin" / name).read_text()
        assert f"from {module} import {function}" in text, name


def test_one_version_for_the_program_and_the_package(program):
    assert PYPROJECT["project"]["dynamic"] == ["version"]
    assert PYPROJECT["tool"]["setuptools"]["dynamic"]["version"] == {
        "attr": "lotrema._version.__version__"}
    done = subprocess.run([str(program), "--version"], capture_output=True, text=True,
                          timeout=30)
    assert done.stdout == f"lotrema {__version__}\n"
