#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2024 The Quillmark developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed program finds its modules and data from the install folders the build was
# configured with: a configuration with folders of its own, and one for /usr as a Debian package
# has it (modules in lib/<multiarch>/), each write them into the header the program reads.
# Usage: check_installpaths.sh CMAKE SOURCE_DIR
set -euo pipefail
shopt -s extglob
cmake=$1
sources=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# configure NAME EXPECTED_MODULES EXPECTED_DATA CMAKE_OPTIONS...
configure() {
    local name=$1 modules=$2 data=$3 header
    shift 3
    "$cmake" -S "$sources" -B "$tmp/$name" -G Ninja -DBUILD_TESTING=OFF -DQUILLMARK_BENCH=OFF "$@" \
        >"$tmp/$name.log" 2>&1 || { cat "$tmp/$name.log"; fail "$name: cmake"; }
    header=$tmp/$name/generated/app/installpaths.h
    [ -s "$header" ] || fail "$name: no installpaths.h"
    grep -qF "InstalledModuleFolder[] = \"$modules\";" "$header" || { cat "$header"; fail "$name: modules not in $modules"; }
    grep -qF "InstalledDataFolder[] = \"$data\";" "$header" || { cat "$header"; fail "$name: data not in $data"; }
}

configure own ../../libraries/quillmark ../../data/quillmark -DCMAKE_INSTALL_PREFIX=/opt/qm \
    -DCMAKE_INSTALL_BINDIR=programs/bin -DCMAKE_INSTALL_LIBDIR=libraries -DCMAKE_INSTALL_DATADIR=data \
    -DCMAKE_INSTALL_DATAROOTDIR=dataroot
# Every install rule puts its files into one of those folders, none into a folder of its own.
destinations=$(find "$tmp/own" -name cmake_install.cmake -exec grep -ohE 'DESTINATION "[^"]*"' {} + | sort -u)
[ -n "$destinations" ] || fail "no install rules"
while read -r line; do
    case $line in
        'DESTINATION "${CMAKE_INSTALL_PREFIX}/'@(programs/bin|libraries|data|dataroot)@(/*|)'"') ;;
        *) fail "an install rule outside the configured folders: $line" ;;
    esac
done <<<"$destinations"
multiarch=$(gcc -print-multiarch 2>/dev/null || true)
if [ -n "$multiarch" ] && [ -d "/usr/lib/$multiarch" ]; then
    configure usr "../lib/$multiarch/quillmark" ../share/quillmark -DCMAKE_INSTALL_PREFIX=/usr
else
    echo "SKIPPED: /usr (no multiarch library folder on this machine)"
fi
echo "install paths check passed"
