#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2024 The Quillmark developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the build folder (CPack, as `make deb` does), checks it with
# lintian (an error fails), lists its contents, checks that its Depends names the package of every
# library the program links or loads by name, and starts the program from the package's files
# unpacked into a scratch root: --version, a --search of the unpacked sample notebook and the
# window once, each loading its module from the root and the window its sample notebook.
# Usage: check_package.sh CPACK BUILD_DIR
set -euo pipefail
cpack=$1
build=$(cd "$2" && pwd)
tmp=$(mktemp -d)
lintian_pid=
trap '[ -z "$lintian_pid" ] || kill "$lintian_pid" 2>/dev/null; rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in dpkg-deb dpkg-query lintian ldconfig strings; do
    command -v "$tool" >/dev/null || fail "$tool is missing (apt-get install lintian dpkg-dev binutils)"
done

(cd "$build" && "$cpack" -G DEB -B "$tmp/out") >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; fail "cpack"; }
debs=("$tmp"/out/quillmark_*.deb)
[ "${#debs[@]}" = 1 ] && [ -s "${debs[0]}" ] || { cat "$tmp/cpack.log"; fail "cpack made no package"; }
deb=${debs[0]}
dpkg-deb --info "$deb"

# lintian, while the rest is checked: its whole report is shown at the end; an error fails the test.
lintian --fail-on error "$deb" >"$tmp/lintian.log" 2>&1 &
lintian_pid=$!

dpkg-deb --contents "$deb" >"$tmp/contents"
cat "$tmp/contents"
for f in ./usr/bin/quillmark ./usr/share/doc/quillmark/copyright ./usr/share/doc/quillmark/changelog.Debian.gz \
         ./usr/share/man/man1/quillmark.1.gz ./usr/share/quillmark/notes1/categori \
         ./usr/share/applications/io.github.quillmark.Quillmark.desktop; do
    awk '{print $NF}' "$tmp/contents" | grep -qxF "$f" || fail "not in the package: $f"
done
for file in quillmark-cli.so quillmark-window.so; do
    grep -qE " \./usr/lib/(.*/)?quillmark/$file\$" "$tmp/contents" || fail "not in the package: the module $file"
done

# Depends: the package of every library the launcher and the modules name, linked (NEEDED) or
# loaded by name at run time (libgit2, fontconfig), which the tools that read linked libraries miss.
depends=$(dpkg-deb --field "$deb" Depends | tr ',' '\n' | sed -E 's/\(.*\)//; s/^ +//; s/ +$//')
names=$(strings -a "$build/quillmark" "$build"/quillmark-*.so | grep -E '^lib[A-Za-z0-9_+.-]*\.so(\.[0-9]+)+$' | sort -u)
echo "$names" | grep -q '^libgit2\.so' || fail "the modules name no libgit2 to load"
for soname in $names; do
    # Each reader takes its input whole: one that stops early would end its writer by SIGPIPE.
    path=$(ldconfig -p | awk -v n="$soname" '$1 == n && p == "" { p = $NF } END { print p }')
    [ -n "$path" ] || fail "$soname, named by the program, is not on this machine"
    # dpkg knows a file by the path its package ships, with or without /usr since /lib became a link.
    real=$(readlink -f "$path")
    owner=
    for candidate in "$path" "$real" "${path#/usr}" "${real#/usr}" "/usr${path#/usr}" "/usr${real#/usr}"; do
        owner=$(dpkg-query -S "$candidate" 2>/dev/null | sed -nE '1s/[:,].*//p') && [ -n "$owner" ] && break
    done
    [ -n "$owner" ] || fail "no package holds $soname ($path)"
    echo "$depends" | grep -qxF "$owner" || fail "Depends lacks $owner (for $soname): $depends"
done

root=$tmp/root
dpkg-deb -x "$deb" "$root"
program=$root/usr/bin/quillmark
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config XDG_DATA_HOME=$tmp/home/.local/share \
       XDG_STATE_HOME=$tmp/home/.local/state XDG_RUNTIME_DIR=$tmp/runtime XDG_CACHE_HOME=$tmp/home/.cache
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# The module a run loaded, from the dynamic loader's own record: it must be the root's, and
# nothing may come from the build folder.
loaded_from_root() {
    local run=$1 module=$2 log
    log=$(cat "$tmp/ld-$run".* 2>/dev/null) || fail "$run: no record of the loader"
    grep -qE "file=$root/usr/(bin/\.\./)?lib/(.*/)?quillmark/$module " <<<"$log" || fail "$run: $module not loaded from the package"
    ! grep -qF "$build/" <<<"$log" || fail "$run: loaded a file of the build folder"
}

version=$(cd "$HOME" && LD_DEBUG=files LD_DEBUG_OUTPUT=$tmp/ld-version "$program" --version) || fail "--version failed"
case $version in "Quillmark "*) ;; *) fail "--version printed: $version" ;; esac
loaded_from_root version quillmark-cli.so

notebook=$root/usr/share/quillmark/notes1
word=$(tail -n +2 "$notebook/0-0.txt" | tr -c 'A-Za-z\n' ' ' | tr ' ' '\n' | awk 'length($0) >= 5 && w == "" { w = $0 } END { print w }')
[ -n "$word" ] || fail "no word to search for in the sample notebook"
found=$(cd "$HOME" && LD_DEBUG=files LD_DEBUG_OUTPUT=$tmp/ld-search "$program" --search "$word" "$notebook") ||
    fail "--search $word failed"
grep -qF "$word" <<<"$found" || fail "--search $word found nothing: $found"
loaded_from_root search quillmark-cli.so

# The window, started from the empty home folder as the desktop menu starts it: its notebook is
# the sample notebook of the root's data folder.
first_tab=$(head -n 1 "$notebook/tab0.tbs" | tr -d '\r')
rc=0
(cd "$HOME" && QT_QPA_PLATFORM=offscreen QUILLMARK_QUIT_AFTER_PAINT=1 LD_DEBUG=files LD_DEBUG_OUTPUT=$tmp/ld-window \
    timeout 60 "$program") 2>"$tmp/window.log" || rc=$?
[ "$rc" = 0 ] || { cat "$tmp/window.log" >&2; fail "the window ended with $rc"; }
grep -qxF "shown: $first_tab" "$tmp/window.log" || { cat "$tmp/window.log" >&2; fail "the window showed no sample note"; }
cmp -s "$notebook/categori" "$XDG_DATA_HOME/quillmark/notes1/categori" ||
    fail "the window did not start on the package's sample notebook"
loaded_from_root window quillmark-window.so

rc=0
wait "$lintian_pid" || rc=$?
lintian_pid=
echo "lintian:"; grep -v "running with root privileges" "$tmp/lintian.log" || true
[ "$rc" = 0 ] || fail "lintian reports an error (exit $rc)"
echo "package check passed"
