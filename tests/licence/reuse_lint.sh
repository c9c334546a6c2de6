#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Quillmark developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Every file of the tree states its licence and copyright, in its own header or in .reuse/dep5:
# `reuse lint` over the source tree. What git ignores (the build folders) is not looked at, so the
# check needs a git checkout; elsewhere (an unpacked source package) it is skipped.
# Usage: reuse_lint.sh SOURCE_DIR
set -uo pipefail
src=$1
if ! command -v reuse >/dev/null; then
    echo "SKIPPED: reuse is not installed (apt-get install reuse)"
    exit 77
fi
if ! git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "SKIPPED: $src is not a git checkout, and reuse would look into its build folders"
    exit 77
fi
cd "$src" && reuse lint
