#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2024 The Quillmark developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual page: it renders without a warning of man or groff, its whatis line reads, and it
# keeps up with the program: every option of --help in OPTIONS, every exit status the command
# line gives in EXIT STATUS, every XDG folder the sources read in ENVIRONMENT.
# Usage: check_manpage.sh PROGRAM MANPAGE SOURCE_DIR
set -euo pipefail
program=$(readlink -f "$1")
page=$2
sources=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

MANWIDTH=80 man --warnings -E UTF-8 -l "$page" >"$tmp/page.txt" 2>"$tmp/warnings" || fail "man cannot render $page"
[ ! -s "$tmp/warnings" ] || { cat "$tmp/warnings"; fail "man warns about $page"; }
lexgrog "$page" | grep -q ' - ' || fail "no whatis line (NAME) in $page"

# The rendered text of one section (its heading in capitals at the start of a line).
section() { awk -v s="$1" '/^[A-Z]/ { on = ($0 == s) } on' "$tmp/page.txt"; }
for heading in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES; do
    [ -n "$(section "$heading")" ] || fail "no section $heading"
done

# The options' own entries: the tag lines of OPTIONS, not the text that mentions them.
options=$(section OPTIONS | grep -E '^ {7}-')
help=$("$program" --help) || fail "--help failed"
for option in $(grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z-]*' <<<"$help" | tr -d ' ,' | sort -u); do
    grep -qE "(^|[ ,])$option([ ,=]|\$)" <<<"$options" || fail "the option $option of --help is not in OPTIONS"
done

# Each status the command line gives, found in EXIT STATUS.
status=$(section "EXIT STATUS")
notebook=$sources/data/notes1
run() { local rc=0; (cd "$tmp" && "$program" "$@") >/dev/null 2>&1 || rc=$?; echo "$rc"; }
for rc in "$(run --search Welcome "$notebook")" "$(run --search zzzzqqqq "$notebook")" \
          "$(run --search x "$tmp/none")" "$(run -E --search '(' "$notebook")" "$(run --no-such-option)"; do
    grep -qE "^ +$rc( |\$)" <<<"$status" || fail "the exit status $rc is not in EXIT STATUS"
done
[ "$(run --search Welcome "$notebook")" = 0 ] && [ "$(run --search zzzzqqqq "$notebook")" = 1 ] ||
    fail "--search gives other statuses than the sample notebook should"

environment=$(section ENVIRONMENT)
for variable in $(grep -rhoE '"XDG_[A-Z_]+"' "$sources/src" | tr -d '"' | sort -u); do
    grep -qE "^ +$variable( |\$)" <<<"$environment" || fail "$variable, read by the program, is not in ENVIRONMENT"
done
grep -q 'quillmark/history/' <<<"$(section FILES)" || fail "the history folder is not in FILES"
echo "manual page check passed"
