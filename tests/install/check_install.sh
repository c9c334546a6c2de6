#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Quillmark developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the build into a temporary prefix and checks what a desktop sees of it: every file in
# its place, the desktop entry and the metainfo valid, and the installed program starting on the
# offscreen platform, showing a note of the sample notebook and ending normally, both against a
# copy of the notebook and from an empty home folder (as the desktop menu starts it).
# Usage: check_install.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1
build=$2
id=io.github.quillmark.Quillmark
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" || { cat "$tmp/install.log"; fail "cmake --install"; }

for f in bin/quillmark share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg share/man/man1/quillmark.1 \
         share/quillmark/quillmark-help.html share/quillmark/tips.ini share/quillmark/Language/Ldeutsch.ini \
         share/quillmark/notes1/categori share/quillmark/notes1/tab0.tbs share/doc/quillmark/LICENSE; do
    [ -s "$prefix/$f" ] || fail "not installed: $f"
done
[ -x "$prefix/bin/quillmark" ] || fail "bin/quillmark is not executable"
# The program's two modules, in its folder of libraries (lib or lib/<arch>).
for file in quillmark-cli.so quillmark-window.so; do
    module=$(find "$prefix" -path "*/quillmark/$file" -type f | head -n 1)
    [ -n "$module" ] && [ -s "$module" ] || fail "not installed: the module $file"
done

# The PNG sizes, when the build rendered them: each a PNG of its own size.
if [ -d "$build/icons" ]; then
    for size in 16 22 24 32 48 64 128 256; do
        png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
        [ -s "$png" ] || fail "not installed: $png"
        [ "$(head -c 4 "$png" | od -An -c | tr -d ' ')" = "211PNG" ] || fail "$png is not a PNG"
        width=$(od -An -tu1 -j16 -N4 "$png" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
        [ "$width" = "$size" ] || fail "$png is $width pixels wide"
    done
else
    echo "SKIPPED: PNG icons (the build has no Qt SVG module)"
fi

# What software centres show as the program's licence and the metainfo's own.
metainfo=$prefix/share/metainfo/$id.metainfo.xml
project_license=$(sed -n 's:.*<project_license>\(.*\)</project_license>.*:\1:p' "$metainfo")
[ "$project_license" = GPL-3.0-or-later ] || fail "the metainfo's project licence is '$project_license'"
grep -q '<metadata_license>CC0-1.0</metadata_license>' "$metainfo" || fail "the metainfo has no metadata licence"
cmp -s "$prefix/share/doc/quillmark/LICENSE" "$(dirname "$0")/../../LICENSE" || fail "the installed LICENSE differs"

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
else
    echo "SKIPPED: desktop-file-validate is not installed (apt-get install desktop-file-utils)"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
else
    echo "SKIPPED: appstreamcli is not installed (apt-get install appstream)"
fi

# A user of their own: home, settings, data, state and runtime folders in the temporary folder.
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config XDG_DATA_HOME=$tmp/home/.local/share \
       XDG_STATE_HOME=$tmp/home/.local/state XDG_RUNTIME_DIR=$tmp/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
first_tab=$(head -n 1 "$prefix/share/quillmark/notes1/tab0.tbs" | tr -d '\r')

# Starts the installed program in folder $1 and checks that it showed the first tab and ended well.
smoke() {
    local start=$1 log=$tmp/run-$2.log rc=0
    (cd "$start" && QT_QPA_PLATFORM=offscreen QUILLMARK_QUIT_AFTER_MS=300 timeout 60 "$prefix/bin/quillmark") \
        2>"$log" || rc=$?
    [ "$rc" = 0 ] || { cat "$log" >&2; fail "$2: the installed program ended with $rc"; }
    grep -qxF "shown: $first_tab" "$log" || { cat "$log" >&2; fail "$2: no note of the sample notebook shown"; }
}

# The command line, through the installed command-line module.
version=$("$prefix/bin/quillmark" --version) || fail "the installed program's --version failed"
case $version in "Quillmark "*) ;; *) fail "--version printed: $version" ;; esac

mkdir -p "$tmp/start"
cp -r "$prefix/share/quillmark/notes1" "$tmp/start/notes1"
smoke "$tmp/start" notebook
[ -s "$XDG_CONFIG_HOME/Orvane.ini" ] || fail "the settings were not written at the end"

# As the desktop menu starts it: from the home folder, which must not become a notebook.
rm -rf "$XDG_CONFIG_HOME"
smoke "$HOME" home
[ -s "$XDG_DATA_HOME/quillmark/notes1/categori" ] || fail "home start: the sample notebook was not copied"
[ ! -e "$HOME/categori" ] || fail "home start: the home folder became a notebook"
echo "install check passed"
