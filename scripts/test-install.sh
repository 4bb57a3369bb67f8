#!/usr/bin/env bash
# Installs Lotrema the ways the README describes, into a temporary prefix and
# a temporary virtual environment (nothing system-wide), and uses it from a
# folder outside the clone with none of the clone's paths around:
#   cmake --install build --prefix P       the program, docs and examples
#   pip install ./python                    the Python package and its commands
#   cpack -G DEB                            the Debian package's file list
# and uninstalls both the documented way. Needs the Release build in build/
# (scripts/test.sh makes it first).
set -euo pipefail
cd "$(dirname "$0")/.."
clone=$(pwd)
[ -x build/lotrema ] || { echo "test-install: build the program first (cmake --build build)" >&2; exit 1; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/lotrema-install.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix venv=$tmp/venv work=$tmp/work
mkdir -p "$work" "$tmp/home" "$tmp/src"

fail() { echo "test-install: FAILED: $*" >&2; exit 1; }
# Commands as a user outside the clone runs them: only the prefix, the
# environment and the system on the PATH, no PYTHONPATH or LOTREMA_PROGRAM.
outside() {
  (cd "$work" && env -i HOME="$tmp/home" LANG=C.UTF-8 MPLBACKEND=Agg \
     PATH="$prefix/bin:$venv/bin:/usr/bin:/bin" "$@")
}

echo "-- cmake --install into a temporary prefix"
cmake --install build --prefix "$prefix" >/dev/null
for f in bin/lotrema share/doc/lotrema/README.md share/doc/lotrema/docs/guide.md \
         share/lotrema/examples/example.cfg; do
  [ -f "$prefix/$f" ] || fail "cmake --install did not install $f"
done
[ -f "$prefix/share/doc/lotrema/examples/example.cfg" ] ||
  fail "share/doc/lotrema/examples does not lead to the installed examples"

echo "-- pip install ./python into a temporary virtual environment"
/usr/bin/python3 -m venv --system-site-packages "$venv"
# A copy of the package's folder, so that the build leaves nothing in the clone.
mkdir -p "$tmp/src/python"
cp -r python/pyproject.toml python/lotrema "$tmp/src/python/"
(cd "$tmp/src" && PIP_ROOT_USER_ACTION=ignore "$venv/bin/pip" install --quiet --disable-pip-version-check \
                      --no-build-isolation --no-index ./python) ||
  fail "pip install ./python"

echo "-- the installed program runs a copied example"
cp -r "$prefix/share/lotrema/examples" "$work/examples"
mkdir -p "$work/examples/out"
[ "$(outside sh -c 'command -v lotrema')" = "$prefix/bin/lotrema" ] || fail "lotrema is not the installed one"
(cd "$work/examples" && env -i PATH="$prefix/bin:/usr/bin:/bin" lotrema example.cfg >../run.log) ||
  fail "the installed lotrema could not run example.cfg (see the log above)"
# The same program as the clone's build: the same files to the byte.
mkdir -p "$tmp/reference" && cp -r examples/*.cfg examples/*.dat "$tmp/reference/"
mkdir -p "$tmp/reference/out"
(cd "$tmp/reference" && "$clone/build/lotrema" example.cfg >/dev/null)
for ext in prt slo qtr off mqn mqr mql; do
  cmp -s "$work/examples/out/example.$ext" "$tmp/reference/out/example.$ext" ||
    fail "example.$ext of the installed program differs from the clone's build"
done

echo "-- the installed Python commands"
for c in lotrema-plot lotrema-export lotrema-prepare lotrema-sweep lotrema-calibrate lotrema-predict; do
  [ "$(outside sh -c "command -v $c")" = "$venv/bin/$c" ] || fail "$c is not the one installed in the environment"
done
where=$(outside python -c "import lotrema; print(lotrema.__file__)")
case "$where" in "$venv"/*) ;; *) fail "import lotrema found $where, not the installed package" ;; esac
outside lotrema-plot examples/example.cfg --format png -o plots/example_ >"$tmp/plots.txt" ||
  fail "lotrema-plot could not read the example's results"
[ -s "$tmp/plots.txt" ] || fail "lotrema-plot wrote no picture"
while read -r picture; do
  [ -s "$work/$picture" ] || [ -s "$picture" ] || fail "lotrema-plot named $picture but did not write it"
done <"$tmp/plots.txt"
outside lotrema-prepare grid --help | grep -q '^usage: lotrema-prepare grid' || fail "lotrema-prepare grid --help"
outside lotrema-calibrate --help | grep -q '^usage: lotrema-calibrate' || fail "lotrema-calibrate --help"

echo "-- one version"
program_version=$(outside lotrema --version | awk '{print $2}')
package_version=$(outside python -c "import lotrema; print(lotrema.__version__)")
[ -n "$program_version" ] && [ "$program_version" = "$package_version" ] ||
  fail "lotrema --version says '$program_version', lotrema.__version__ '$package_version'"

echo "-- the installed package finds the program on the PATH, and never the clone's build"
found=$(outside python -c "from lotrema.io.setup import find_program; print(find_program())")
[ "$found" = "$prefix/bin/lotrema" ] || fail "the installed package found the program at $found"
found=$(cd "$work" && env -i HOME="$tmp/home" PATH="$venv/bin:/usr/bin:/bin" \
        python -c "from lotrema.io.setup import find_program; print(find_program())")
[ "$found" = "None" ] || fail "with no lotrema on the PATH, the installed package found $found"

echo "-- uninstalling (before cpack, which writes build/install_manifest.txt again)"
xargs -d '\n' rm -f -- <build/install_manifest.txt
[ -z "$(find "$prefix" ! -type d)" ] || fail "files left in the prefix: $(find "$prefix" ! -type d | head -3)"
PIP_ROOT_USER_ACTION=ignore "$venv/bin/pip" uninstall --quiet --yes lotrema
[ ! -e "$venv/bin/lotrema-plot" ] || fail "pip uninstall left lotrema-plot"
! outside python -c "import lotrema" 2>/dev/null || fail "import lotrema still works after pip uninstall"
echo "-- cpack -G DEB"
(cd build && cpack -G DEB -B "$tmp/deb" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; fail "cpack -G DEB"; }
deb=$(ls "$tmp"/deb/lotrema_*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' >"$tmp/deb.txt"
for f in ./usr/bin/lotrema ./usr/share/doc/lotrema/README.md ./usr/share/doc/lotrema/docs/guide.md \
         ./usr/share/lotrema/examples/example.cfg ./usr/share/lotrema/examples/example_shoreline.dat; do
  grep -qx "$f" "$tmp/deb.txt" || fail "the Debian package does not hold $f"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$program_version" ] || fail "the Debian package's version"
depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in *libc6*libstdc++6*|*libstdc++6*libc6*) ;; *) fail "the package's dependencies: '$depends'" ;; esac

echo "installation test passed: $(basename "$deb") ($(wc -l <"$tmp/deb.txt") entries), version $program_version"
