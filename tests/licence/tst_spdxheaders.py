#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2027 The Quillmark developers
# SPDX-License-Identifier: GPL-3.0-or-later

# What tools/spdx-headers does to a checkout: the two lines in each file's comment style, after a
# line that must stay first, every other byte, line end and mode kept; data left alone; a second
# run changes nothing.
# Usage: tst_spdxheaders.py SCRIPT

import os
import stat
import subprocess
import sys
import tempfile
import unittest

SCRIPT = None
C = b"SPDX-" b"FileCopyrightText: 2027 The Quillmark developers"
L = b"SPDX-" b"License-Identifier: GPL-3.0-or-later"

# (path, bytes before, bytes after; None: left as it was)
CASES = [
    ("src/a.cpp", b"#include <x>\n", b"// " + C + b"\n// " + L + b"\n\n#include <x>\n"),
    ("src/b.h", b"// Why.\r\n#pragma once\r\n", b"// " + C + b"\r\n// " + L + b"\r\n\r\n// Why.\r\n#pragma once\r\n"),
    ("src/blank.h", b"\n#pragma once\n", b"// " + C + b"\n// " + L + b"\n\n#pragma once\n"),
    ("src/empty.cpp", b"", b"// " + C + b"\n// " + L + b"\n"),
    ("tools/run.sh", b"#!/bin/sh\necho \xff\n", b"#!/bin/sh\n# " + C + b"\n# " + L + b"\n\necho \xff\n"),
    ("tools/oneline.sh", b"#!/bin/sh", b"#!/bin/sh\n# " + C + b"\n# " + L + b"\n"),
    (".ci/run", b"#!/usr/bin/env bash\nmake test\n", b"#!/usr/bin/env bash\n# " + C + b"\n# " + L + b"\n\nmake test\n"),
    ("CMakeLists.txt", b"project(x)\n", b"# " + C + b"\n# " + L + b"\n\nproject(x)\n"),
    ("Makefile", b"all:\n\ttrue\n", b"# " + C + b"\n# " + L + b"\n\nall:\n\ttrue\n"),
    ("data/x.metainfo.xml", b'<?xml version="1.0"?>\n<c/>\n',
     b'<?xml version="1.0"?>\n<!-- ' + C + b" -->\n<!-- " + L + b" -->\n\n<c/>\n"),
    ("data/help.html", b"<!DOCTYPE html>\n<html>\n",
     b"<!DOCTYPE html>\n<!-- " + C + b" -->\n<!-- " + L + b" -->\n\n<html>\n"),
    ("README.md", b"# Title\n", b"<!-- " + C + b" -->\n<!-- " + L + b" -->\n\n# Title\n"),
    ("data/prog.1", b".TH PROG 1\n", b'.\\" ' + C + b'\n.\\" ' + L + b"\n.TH PROG 1\n"),
    ("src/bom.cpp", b"\xef\xbb\xbfint x;\n", b"\xef\xbb\xbf// " + C + b"\n// " + L + b"\n\nint x;\n"),
    # Already there: untouched, whatever the licence it names.
    ("src/done.cpp", b"// " + C + b"\n// SPDX-" b"License-Identifier: CC0-1.0\nint x;\n", None),
    # Only the copyright line missing: it is added, nothing else.
    ("src/half.cpp", b"// " + L + b"\nint x;\n", b"// " + C + b"\n// " + L + b"\nint x;\n"),
    # Data: a comment would change what it says.
    ("data/notes1/0-0.txt", b"# not a comment\n", None),
    ("data/notes1/categori", b"#!notes\n", None),
    ("data/Language/Lx.ini", b"[MainMenu]\n", None),
    ("data/tips.ini", b"A tip\n", None),
    ("data/icons/a.svg", b"<svg/>\n", None),
    ("fuzz/corpus/search/case.txt", b"text\n", None),
    ("fuzz/corpus/jpeg/a.cpp", b"int x;\n", None),
    ("LICENSES/X.txt", b"licence\n", None),
    ("LICENSE", b"licence\n", None),
    ("notes.txt", b"plain\n", None),
]


def git(root, *args):
    subprocess.run(["git", "-C", root, *args], check=True, capture_output=True)


class SpdxHeadersTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        git(self.root, "init", "-q")
        for path, before, _ in CASES:
            self.write(path, before)
        os.chmod(os.path.join(self.root, "tools/run.sh"), 0o755)

    def tearDown(self):
        self.dir.cleanup()

    def write(self, path, content):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(content)

    def read(self, path):
        with open(os.path.join(self.root, path), "rb") as f:
            return f.read()

    def run_script(self):
        return subprocess.run([sys.executable, SCRIPT, self.root], check=True, capture_output=True).stdout

    def test_every_kind_of_file(self):
        # Tracked and untracked files alike: what the others add after a merge is swept too.
        git(self.root, "add", "src", "CMakeLists.txt")
        self.run_script()
        for path, before, after in CASES:
            with self.subTest(path=path):
                self.assertEqual(self.read(path), before if after is None else after)
        self.assertEqual(stat.S_IMODE(os.stat(os.path.join(self.root, "tools/run.sh")).st_mode), 0o755)

    def test_second_run_changes_nothing(self):
        self.assertNotEqual(self.run_script(), b"")
        first = {path: self.read(path) for path, _, _ in CASES}
        self.assertEqual(self.run_script(), b"")
        for path, _, _ in CASES:
            with self.subTest(path=path):
                self.assertEqual(self.read(path), first[path])

    def test_ignored_files_are_left_alone(self):
        self.write(".gitignore", b"/build/\n")
        self.write("build/gen.cpp", b"int x;\n")
        self.run_script()
        self.assertEqual(self.read("build/gen.cpp"), b"int x;\n")
        self.assertEqual(self.read(".gitignore"), b"# " + C + b"\n# " + L + b"\n\n/build/\n")


if __name__ == "__main__":
    SCRIPT = sys.argv.pop(1)
    unittest.main(verbosity=2)
