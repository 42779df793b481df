#!/usr/bin/env bash
# An installed copy on its own: the program and its manual page land under
# the prefix, and velkan --init makes a whole data directory from the
# installed program alone, far from the source and build trees.
set -euo pipefail
build=$(realpath "$1")
root=$(mktemp -d "${TMPDIR:-/tmp}/velkan-install-XXXXXX")
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$root/prefix" >/dev/null
[ -x "$root/prefix/bin/velkan" ] || fail "bin/velkan not installed"
[ -s "$root/prefix/share/man/man1/velkan.1.gz" ] || fail "share/man/man1/velkan.1.gz not installed"

mkdir "$root/elsewhere"
cd "$root/elsewhere"
export VELKAN_HOME="$root/home"
out=$("$root/prefix/bin/velkan" --init) || fail "velkan --init exited $?: $out"
for f in COMAND.DBF COMAND.DBT FUNCT.DBF FUNCT.DBT PRG.DBF PRG.DBT; do
    [ -s "$VELKAN_HOME/$f" ] || fail "$f was not made"
done
echo "$out" | grep -q "$VELKAN_HOME" || fail "--init does not say where it made the tables: $out"

# The reference tables hold the shipped entries, not just a header: a
# table header gives its record count in bytes 4-7, little-endian.
records() { od -An -tu4 -j4 -N4 "$1" | tr -d ' '; }
[ "$(records "$VELKAN_HOME/COMAND.DBF")" -ge 120 ] || fail "COMAND holds $(records "$VELKAN_HOME/COMAND.DBF") records"
[ "$(records "$VELKAN_HOME/FUNCT.DBF")" -ge 150 ] || fail "FUNCT holds $(records "$VELKAN_HOME/FUNCT.DBF") records"
[ "$(records "$VELKAN_HOME/PRG.DBF")" -eq 0 ] || fail "PRG is not empty"

# A second --init leaves the tables as they are and says so.
before=$(cat "$VELKAN_HOME"/*.DBF | cksum)
if "$root/prefix/bin/velkan" --init >/dev/null 2>"$root/err"; then fail "a second --init succeeded"; fi
[ -s "$root/err" ] || fail "a second --init gives no reason"
[ "$(cat "$VELKAN_HOME"/*.DBF | cksum)" = "$before" ] || fail "a second --init changed the tables"
echo "installed and initialised under $root/prefix"
