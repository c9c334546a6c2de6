#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2027 The Quillmark developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The parsers of the floor check and the map check, on small trees and maps written for the case:
# what they must find, and what they must not mistake for it.
# Usage: tst_parsers.py

import os
import sys
import tempfile
import textwrap
import unittest

sys.dont_write_bytecode = True  # nothing of the check is left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import doccheck  # noqa: E402
import floors  # noqa: E402
import sourcetree  # noqa: E402

CMAKE = """\
add_library(quillmark_logic STATIC
    store/files.cpp   # the file layer
    note/notestate.cpp
    settings/settingsmodel.h
)
add_library(quillmark_ui STATIC
    widgets/editor.cpp
    core/lifecycle.cpp
    core/prompts.h
    note/tabs.cpp
    texttools/links.cpp
    window/mainwindow.cpp
    ${PROJECT_SOURCE_DIR}/data/icons.qrc
)
target_sources(quillmark_ui PRIVATE ${generated_cpp} widgets/extra.cpp)
add_library(other STATIC store/notlisted.cpp)
"""

# The smallest tree that keeps to the floors: each file includes only what it may.
SOUND = {
    "CMakeLists.txt": CMAKE,
    "store/files.h": "#pragma once\n",
    "store/files.cpp": '#include "store/files.h"\n',
    "note/notestate.h": '#include "store/files.h"\n#include "store/private_p.h"\n',
    "note/notestate.cpp": '#include "note/notestate.h"\n',
    "store/private_p.h": "#pragma once\n",
    "settings/settingsmodel.h": "#pragma once\n",
    "widgets/editor.h": '#include "note/notestate.h"\n',
    "widgets/editor.cpp": '#include "widgets/editor.h"\n#include "widgets/shared.h"\n',
    "widgets/shared.h": "#pragma once\n",
    "widgets/extra.cpp": '#include "widgets/editor.h"\n',
    "core/prompts.h": "#pragma once\n",
    "core/lifecycle.h": '#include "widgets/editor.h"\n',
    "core/lifecycle.cpp": '#include "core/lifecycle.h"\n#include "core/prompts.h"\n'
    '#include "settings/settingsmodel.h"\n',
    "note/tabs.h": '#include "core/lifecycle.h"\n',
    "note/tabs.cpp": '#include "note/tabs.h"\n#include "texttools/links.h"\n',
    "texttools/links.h": "#pragma once\n",
    "texttools/links.cpp": '#include "texttools/links.h"\n#include <QString>\n#include "generated/pixels.h"\n',
    "window/mainwindow.cpp": '#include "note/tabs.h"\n#include "core/lifecycle.h"\n',
    "window/main.cpp": '#include "window/mainwindow.h"\n',
    "window/mainwindow.h": "#pragma once\n",
}


class Tree:
    """A src/ folder of the given files, gone after the test."""

    def __init__(self, files):
        self.folder = tempfile.TemporaryDirectory()
        self.src = os.path.join(self.folder.name, "src")
        for path, text in files.items():
            full = os.path.join(self.src, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.folder.cleanup()

    def tree(self):
        return sourcetree.SourceTree(self.src)


class BlankCodeTest(unittest.TestCase):
    def test_cases(self):
        cases = [
            # (source, what must be gone, what must stay)
            ('a = "{ // }"; b;', ["{", "//"], ["a =", "b;"]),
            ("x; // class A {\ny;", ["class"], ["x;", "y;"]),
            ("x; /* signals:\n void f(); */ y;", ["signals", "f("], ["x;", "y;"]),
            ("c = '{'; d = u'}';", ["{", "}"], ["c =", "d ="]),
            ("n = 1'000; class A {", [], ["class A {"]),  # a digit separator opens no literal
            ('s = R"(a "quoted" { )"; class B {', ["quoted", "a "], ["class B {"]),
            ('e = "a\\"{"; class C {', ["{\"", 'a\\"'], ["class C {"]),
        ]
        for source, gone, kept in cases:
            with self.subTest(source=source):
                blanked = sourcetree.blank_code(source)
                self.assertEqual(len(blanked), len(source))
                self.assertEqual(blanked.count("\n"), source.count("\n"))
                for text in gone:
                    self.assertNotIn(text, blanked)
                for text in kept:
                    self.assertIn(text, blanked)


class LibrariesTest(unittest.TestCase):
    def test_lists_of_the_two_libraries(self):
        listed = sourcetree.parse_libraries(CMAKE)
        self.assertEqual(
            listed[sourcetree.LOGIC], {"store/files.cpp", "note/notestate.cpp", "settings/settingsmodel.h"}
        )
        self.assertIn("widgets/extra.cpp", listed[sourcetree.WINDOW])  # from target_sources
        self.assertNotIn("store/notlisted.cpp", listed[sourcetree.WINDOW] | listed[sourcetree.LOGIC])
        self.assertFalse(any("$" in p or p.endswith(".qrc") for p in listed[sourcetree.WINDOW]))


class ClassesTest(unittest.TestCase):
    HEADER = textwrap.dedent(
        """\
        class Forward;
        template<class T> struct Holder { T value; };
        enum class Kind { A, B };
        // class Commented : public QObject {
        class Part : public QObject, private Base<int, Other::Nested>
        {
            Q_OBJECT
        public:
            struct Options { int x = 0; };
            void handle(std::function<void(int)> callback);
            friend class Helper;
            const char *text = "signals: { void fake(); }";
        signals:
            // Sent when done.
            void done();
            void moved(int from,
                       int to);
            void taken(const std::function<void(int)> &callback, Qt::KeyboardModifiers mods = Qt::NoModifier);
        public slots:
            void notASignal();
        private:
            class Inner : public QObject
            {
                Q_OBJECT
            signals:
                void innerOnly();
            };
        Q_SIGNALS:
            void late();
        };
        struct Part::Private final
        {
        };
        """
    )

    def test_classes_and_their_signals(self):
        classes = {c.name: c for c in sourcetree.parse_classes("x/part.h", self.HEADER)}
        self.assertEqual(sorted(classes), ["Holder", "Inner", "Options", "Part", "Private"])
        part = classes["Part"]
        self.assertEqual([name for name, _ in part.signals], ["done", "moved", "taken", "late"])
        self.assertEqual(dict(part.signals)["moved"], 16)
        self.assertEqual(part.line, 5)
        self.assertEqual([name for name, _ in classes["Inner"].signals], ["innerOnly"])
        self.assertEqual(classes["Options"].signals, [])

    def test_parts_made_in_build_parts(self):
        source = textwrap.dedent(
            """\
            void MainWindow::other()
            {
                m_notAPart = std::make_unique<Elsewhere>();
            }
            void MainWindow::buildParts()
            {
                m_a = std::make_unique<First>(x, "m_fake = new Fake(", y);
                m_b =
                    std::make_unique<Second>(
                        x);
                m_c = new Third(this);
                auto local = std::make_unique<NotKept>();
                if (x) {
                    m_d = std::make_unique<ns::Fourth>();
                }
            }
            """
        )
        self.assertEqual(
            sourcetree.parse_made_parts("w.cpp", source),
            [("First", 7), ("Second", 8), ("Third", 11), ("Fourth", 14)],
        )


class LayersAndFloorsTest(unittest.TestCase):
    def test_sound_tree(self):
        with Tree(SOUND) as t:
            tree = t.tree()
            self.assertEqual(tree.library_of("store/private_p.h"), sourcetree.LOGIC)  # included by logic
            self.assertEqual(tree.library_of("widgets/shared.h"), sourcetree.WINDOW)  # included by window
            self.assertEqual(tree.library_of("core/prompts.h"), sourcetree.WINDOW)  # listed itself
            self.assertEqual(tree.library_of("settings/settingsmodel.h"), sourcetree.LOGIC)
            self.assertIsNone(tree.library_of("window/main.cpp"))  # in neither library
            self.assertEqual(floors.floor_problems(tree), [])
            self.assertEqual(floors.cycle_problems(tree), [])
            written = {(i.source, i.written) for i in tree.includes}
            self.assertNotIn(("texttools/links.cpp", "generated/pixels.h"), written)  # not in src/

    def test_includes_that_reach_up(self):
        cases = [
            # (file, its text, the include that must be named, words of the explanation)
            ("widgets/editor.cpp", '#include "core/lifecycle.h"\n', '"core/lifecycle.h"', "widgets/ and logic"),
            ("widgets/extra.cpp", '#include "note/tabs.h"\n', '"note/tabs.h"', "feature folder note/"),
            ("widgets/editor.h", '#include "window/mainwindow.h"\n', '"window/mainwindow.h"', "top floor"),
            ("core/lifecycle.cpp", '#include "texttools/links.h"\n', '"texttools/links.h"', "feature folder texttools"),
            ("core/lifecycle.h", '#include "window/mainwindow.h"\n', '"window/mainwindow.h"', "top floor"),
            ("note/tabs.cpp", '#include "window/mainwindow.h"\n', '"window/mainwindow.h"', "Only window/"),
            ("store/files.cpp", '#include "widgets/editor.h"\n', '"widgets/editor.h"', "ground floor"),
        ]
        for path, text, named, words in cases:
            with self.subTest(path=path, include=named), Tree({**SOUND, path: text}) as t:
                problems = floors.floor_problems(t.tree())
                self.assertEqual(len(problems), 1, problems)
                self.assertTrue(problems[0].startswith(f"src/{path}:1 includes {named}"), problems[0])
                self.assertIn(words, problems[0])

    def test_folder_circles(self):
        cases = [
            # (changes, the library whose folders go round, the circle as printed)
            ({"texttools/links.cpp": '#include "note/tabs.h"\n'}, "window code", "note/ -> texttools/ -> note/"),
            (
                {
                    "store/files.cpp": '#include "note/notestate.h"\n',
                    "note/notestate.cpp": '#include "store/files.h"\n',
                },
                "logic",
                "note/ -> store/ -> note/",
            ),
        ]
        for changes, library, circle in cases:
            with self.subTest(circle=circle), Tree({**SOUND, **changes}) as t:
                problems = floors.cycle_problems(t.tree())
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(f"Folders of {library}", problems[0])
                self.assertIn(circle, problems[0])
                self.assertEqual(problems[0].count(" includes "), 2)  # one include per step of the circle

    def test_strongly_connected(self):
        graph = {"a": {"b"}, "b": {"c"}, "c": {"a", "d"}, "d": {"e"}, "e": {"d"}, "f": {"a"}}
        self.assertEqual(sourcetree.strongly_connected(graph), [["a", "b", "c"], ["d", "e"]])
        self.assertEqual(sourcetree.shortest_circle(graph, ["a", "b", "c"]), ["a", "b", "c", "a"])
        self.assertEqual(sourcetree.strongly_connected({"a": {"b"}, "b": set()}), [])


class MapTest(unittest.TestCase):
    def test_table_rows(self):
        self.assertEqual(doccheck.split_row("| `a|b` | c \\| d | e |"), ["`a|b`", "c | d", "e"])
        text = "text\n\n| part | file |\n|---|---|\n| `A` | `x/a` (window) |\n\nmore | not a table\n"
        tables = doccheck.parse_tables(text)
        self.assertEqual(len(tables), 1)
        self.assertEqual(tables[0].header, ["part", "file"])
        self.assertEqual(tables[0].rows, [(5, ["`A`", "`x/a` (window)"])])
        self.assertEqual(
            doccheck.tagged_files("`core/a` (window), `note/b`(logic), `c/d`"),
            [("core/a", "window"), ("note/b", "logic"), ("c/d", None)],
        )
        self.assertEqual(doccheck.expand_braces("core/a.{h,cpp}"), ["core/a.h", "core/a.cpp"])

    SOURCES = {
        **SOUND,
        "core/lifecycle.h": textwrap.dedent(
            """\
            #include "widgets/editor.h"
            class Lifecycle : public QObject
            {
                Q_OBJECT
            public:
                void show();
            signals:
                void shown();
            };
            """
        ),
        "note/tabs.h": '#include "core/lifecycle.h"\nclass Tabs\n{\npublic:\n    void rename();\n};\n',
        "note/notestate.h": "namespace notes {\nvoid readNote();\n}\nstruct Session\n{\n};\n",
        "window/mainwindow.cpp": "void MainWindow::buildParts()\n{\n    m_life = std::make_unique<Lifecycle>();\n"
        "    m_tabs = std::make_unique<Tabs>();\n}\n",
    }
    MAP = textwrap.dedent(
        """\
        | folder | logic | window |
        |---|---|---|
        | `store/` | files | — |
        | `note/` | the session | tab commands |
        | `settings/` | the model | — |
        | `widgets/` | — | the editor |
        | `core/` | — | the lifecycle |
        | `texttools/` | — | links |
        | `window/` | — | the window |
        | `tools/` (beside `src/`) | — | — |

        | part | file | owns |
        |---|---|---|
        | `Session` | `note/notestate` (logic) | the session |
        | `Lifecycle` | `core/lifecycle` (window) | the note; calls `notes::readNote` |
        | `Tabs` | `note/tabs.{h,cpp}` (window) | `Tabs::rename` |

        | signal | heard by |
        |---|---|
        | `Lifecycle::shown` | `Tabs` |

        | inherited name | name in the code |
        |---|---|
        | `note/oldtabs`, `Tabs::oldRename` | `note/tabs`, `Tabs::rename` |
        """
    )

    def problems(self, sources, text):
        with Tree(sources) as t:
            os.makedirs(os.path.join(t.folder.name, "tools"))
            return doccheck.Check(t.tree(), os.path.join(t.folder.name, "docs/architecture.md"), text).run()

    def test_a_true_map(self):
        self.assertEqual(self.problems(self.SOURCES, self.MAP), [])

    def test_what_the_map_misses_or_gets_wrong(self):
        lifecycle = self.SOURCES["core/lifecycle.h"]
        made = self.SOURCES["window/mainwindow.cpp"].replace("}", "    m_new = new Tabs(x);\n    m_x = new Extra();\n}")
        cases = [
            # (sources changed, map changed (old, new), words of the one problem)
            ({"core/lifecycle.h": lifecycle.replace("void shown();", "void shown();\n    void hidden();")}, None,
             "Lifecycle::hidden (src/core/lifecycle.h:9) is a signal, but no signal table names it"),
            ({"window/mainwindow.cpp": made, "note/extra.h": "class Extra {};\n"}, None,
             "Extra is made in buildParts (src/window/mainwindow.cpp:6) but has no row in the parts table"),
            ({"dialing/phone.cpp": "int x;\n"}, None, "src/dialing/ has no row in the folder table"),
            ({}, ("| `texttools/` | — | links |", "| `texttools/` | link rules | links |"),
             "names logic code in src/texttools/, but none of its files is in quillmark_logic"),
            ({}, ("| `note/` | the session |", "| `note/` | — |"),
             "says src/note/ has no logic code, but quillmark_logic holds notestate.cpp, notestate.h"),
            ({}, ("| `tools/` (beside `src/`)", "| `gone/`"), "row for gone/, which is no folder of src/"),
            ({}, ("`core/lifecycle` (window)", "`core/lifecycle` (logic)"),
             "says `core/lifecycle` is logic code, but src/CMakeLists.txt puts it in window"),
            ({}, ("`core/lifecycle` (window)", "`core/lifecycle`"), "names `core/lifecycle` without its library"),
            ({}, ("`core/lifecycle` (window)", "`note/tabs` (window)"), "does not name the file of Lifecycle"),
            ({}, ("`note/notestate` (logic)", "`note/oldstate` (logic)"), "`note/oldstate`, which is not in src/"),
            ({}, ("| `Lifecycle::shown` |", "| `Lifecycle::shown`, `Lifecycle::gone` |"),
             "names Lifecycle::gone, which is no signal of src/"),
            ({}, ("`Tabs::rename`", "`Tabs::renameOld`"), "`Tabs::renameOld` is named here, but Tabs has no renameOld"),
            ({}, ("`notes::readNote`", "`notes::readOld`"), "`notes::readOld` is named here, but src/ has no readOld"),
            ({}, ("the session |\n", "the session in `note/oldstate.h` |\n"), "`note/oldstate.h` is named here"),
            ({}, ("| `note/tabs`, `Tabs::rename` |", "| `note/tabs`, `Tabs::renamed` |"), "Tabs has no renamed"),
        ]
        for sources, change, words in cases:
            with self.subTest(words=words):
                text = self.MAP if change is None else self.MAP.replace(*change, 1)
                if change is not None:
                    self.assertNotEqual(text, self.MAP, "the change must apply")
                problems = self.problems({**self.SOURCES, **sources}, text)
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(words, " ".join(problems[0][1].split()))

    def test_names_outside_the_program_are_left_alone(self):
        text = self.MAP + "\nQt's `QTimer::singleShot`, `std::thread`, `data/icons/`, `$XDG_STATE_HOME/quillmark/`.\n"
        self.assertEqual(self.problems(self.SOURCES, text), [])


if __name__ == "__main__":
    unittest.main()
