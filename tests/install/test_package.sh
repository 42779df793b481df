#!/usr/bin/env bash
# The Debian package: cpack makes velkan_<version>-<revision>_amd64.deb with
# the program, its manual page, the copyright file, the Debian changelog and
# the library dependencies computed; unpacked into a throw-away root, the
# program runs and its page renders. Usage: test_package.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
root=$(mktemp -d "${TMPDIR:-/tmp}/velkan-package-XXXXXX")
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
revision=$(sed -n 's/^VELKAN_DEBIAN_REVISION:STRING=//p' "$build/CMakeCache.txt")
deb="$build/velkan_${version}-${revision}_amd64.deb"
rm -f "$deb"
(cd "$build" && cpack -G DEB >"$root/cpack.log" 2>&1) || { cat "$root/cpack.log"; fail "cpack failed"; }
[ -s "$deb" ] || fail "no $(basename "$deb"): $(ls "$build"/*.deb 2>/dev/null)"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = velkan ] || fail "Package is $(field Package)"
[ -n "$revision" ] && [ "$(field Version)" = "$version-$revision" ] || fail "Version is $(field Version)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture is $(field Architecture)"
# The program reads terminfo and writes its frames itself: libtinfo is the
# terminal library it links; the C++ library is the system's unless the
# build links it in.
deps=(libc6 libtinfo6)
grep -q '^VELKAN_STATIC_CXX:BOOL=OFF' "$build/CMakeCache.txt" && deps+=(libstdc++6 libgcc-s1)
for dep in "${deps[@]}"; do
    field Depends | grep -q "\b$dep\b" || fail "Depends lacks $dep: $(field Depends)"
done
contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for f in ./usr/bin/velkan ./usr/share/man/man1/velkan.1.gz ./usr/share/doc/velkan/copyright \
         ./usr/share/doc/velkan/changelog.Debian.gz; do
    grep -qx "$f" <<<"$contents" || fail "$f is not in the package"
done

dpkg-deb -x "$deb" "$root/fs"
installed="$root/fs/usr/bin/velkan"
"$installed" --version | grep -q "$version" || fail "installed velkan --version: $("$installed" --version)"
export VELKAN_HOME="$root/home"
"$installed" --init >/dev/null || fail "installed velkan --init failed"
[ -s "$VELKAN_HOME/PRG.DBF" ] || fail "installed velkan --init made no PRG.DBF"
zcat "$root/fs/usr/share/doc/velkan/changelog.Debian.gz" | head -1 | grep -q "^velkan ($version-$revision) " ||
    fail "the changelog's first entry is not $version-$revision"
page="$root/fs/usr/share/man/man1/velkan.1.gz"
grep -q 'velkan' <<<"$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>"$root/man.err")" || fail "man -l shows nothing"
[ -s "$root/man.err" ] && { cat "$root/man.err"; fail "man -l warns"; }
echo "package $(basename "$deb") installs and runs"
