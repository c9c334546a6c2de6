#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2027 The Quillmark developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""docs/architecture.md against the code: what the map must name, and what it names that is gone.

Usage: doccheck.py SRC DOC      (exit 0: the map and the code agree; 1: each difference is printed)

The map must name:
- every folder of src/, in the folder table (its first column "folder"), with the logic and the
  window column filled exactly where the folder holds files of quillmark_logic and quillmark_ui;
- every part that MainWindow::buildParts makes (`m_x = std::make_unique<Type>(...)` or
  `m_x = new Type(...)`), in the parts table (first column "part"), whose "file" column names the
  files that declare it, each with its library: `core/notelifecycle` (window);
- every signal of every class of src/, as `Class::signal` in the first column of a signal table
  (first column "signal").
And whatever it names in code spans must still be there: a path under src/ (`core/navigation.h`,
`special/locking/`), or a member of one of the program's classes or namespaces
(`Navigation::goTo`, `notes::readNote`), except in the first column of the table of inherited
names (first column "inherited name"), which holds the old names on purpose.
"""

import os
import re
import sys
from dataclasses import dataclass, field

sys.dont_write_bytecode = True  # nothing of the check is left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sourcetree  # noqa: E402
from sourcetree import LOGIC, WINDOW  # noqa: E402

NONE_CELLS = {"", "—", "–", "-"}


# --- the document --------------------------------------------------------------------------------


def split_row(line):
    """The cells of a Markdown table row. A "|" inside a code span or written as "\\|" stays in
    its cell."""
    cells, current, in_code, k = [], [], False, 0
    body = line.strip()
    if body.startswith("|"):
        body = body[1:]
    if body.endswith("|") and not body.endswith("\\|"):
        body = body[:-1]
    while k < len(body):
        c = body[k]
        if c == "\\" and k + 1 < len(body) and body[k + 1] == "|":
            current.append("|")
            k += 2
            continue
        if c == "`":
            in_code = not in_code
        if c == "|" and not in_code:
            cells.append("".join(current).strip())
            current = []
        else:
            current.append(c)
        k += 1
    cells.append("".join(current).strip())
    return cells


@dataclass
class Table:
    line: int
    header: list
    rows: list = field(default_factory=list)  # [(line, cells)]

    def column(self, name):
        names = [h.strip().lower() for h in self.header]
        return names.index(name) if name in names else None


def parse_tables(text):
    tables, current = [], None
    lines = text.splitlines()
    for number, line in enumerate(lines, 1):
        if not line.lstrip().startswith("|"):
            current = None
            continue
        cells = split_row(line)
        if current is None:
            following = lines[number] if number < len(lines) else ""
            if re.fullmatch(r"\s*\|?\s*:?-+:?\s*(\|\s*:?-+:?\s*)*\|?\s*", following):
                current = Table(number, [c.lower() for c in cells])
                tables.append(current)
            continue
        if all(re.fullmatch(r":?-+:?", c) for c in cells):
            continue
        current.rows.append((number, cells))
    return tables


def code_spans(text):
    return re.findall(r"`([^`]+)`", text)


def tagged_files(cell):
    """[(path, library or None)] of a parts table's file cell: `core/notelifecycle` (window)."""
    found = []
    for match in re.finditer(r"`([^`]+)`(\s*\((logic|window)\))?", cell):
        found.append((match.group(1), match.group(3)))
    return found


def expand_braces(path):
    match = re.search(r"\{([^{}]*)\}", path)
    if not match:
        return [path]
    return [path[: match.start()] + choice + path[match.end() :] for choice in match.group(1).split(",")]


# --- the checks ----------------------------------------------------------------------------------


class Check:
    def __init__(self, tree, doc_path, doc_text):
        self.tree = tree
        root = os.path.dirname(tree.src)
        inside = os.path.commonpath([root, os.path.abspath(doc_path)]) == root
        self.doc = os.path.relpath(os.path.abspath(doc_path), root) if inside else doc_path
        self.text = doc_text
        self.tables = parse_tables(doc_text)
        self.root = os.path.dirname(tree.src)
        self.problems = []
        self.classes = {}
        for decl in tree.classes():
            self.classes.setdefault(decl.name, []).append(decl)
        self.namespaces = tree.namespaces() - set(self.classes)
        self._words = {}
        self._said = set()  # (line, code span) of a stale name a table check has already reported

    def problem(self, line, text):
        self.problems.append((line, text))

    def tables_headed(self, name):
        return [t for t in self.tables if t.header and t.header[0] == name]

    def files_of(self, path):
        """The files of src/ that a path in the map stands for: itself, or a unit's .h and .cpp."""
        path = path[4:] if path.startswith("src/") else path
        found = []
        for candidate in expand_braces(path):
            if candidate in self.tree.files:
                found.append(candidate)
            else:
                found.extend(p for p in (candidate + ".h", candidate + ".cpp") if p in self.tree.files)
        return found

    def exists(self, path):
        path = path[4:] if path.startswith("src/") else path
        for candidate in expand_braces(path):
            bare = candidate.rstrip("/")
            if not (
                bare in self.tree.folders
                or bare in self.tree.all_paths
                or any(bare + suffix in self.tree.all_paths for suffix in (".h", ".cpp", ".in"))
                or any(f.startswith(bare + "/") for f in self.tree.folders)
            ):
                return False
        return True

    def words_of(self, paths):
        key = tuple(sorted(paths))
        if key not in self._words:
            self._words[key] = self.tree.identifiers(list(key))
        return self._words[key]

    # folders

    def check_folders(self):
        tables = self.tables_headed("folder")
        if not tables:
            self.problem(1, 'There is no folder table (a table whose first column is "folder").')
            return
        named = {}
        for table in tables:
            logic, window = table.column("logic"), table.column("window")
            for line, cells in table.rows:
                spans = code_spans(cells[0])
                if not spans:
                    continue
                folder = spans[0].rstrip("/")
                named[folder] = line
                if folder in self.tree.folders:
                    self.check_folder_libraries(folder, line, cells, logic, window)
                elif not os.path.isdir(os.path.join(self.root, folder)):
                    self._said.add((line, spans[0]))
                    self.problem(
                        line,
                        f"The folder table has a row for {spans[0]}, which is no folder of src/ (nor beside it):\n"
                        "    renamed or gone? Give the row the folder's new name, or drop it.",
                    )
        for folder in sorted(self.tree.folders - set(named)):
            self.problem(
                tables[0].line,
                f"src/{folder}/ has no row in the folder table. Add one: what the folder holds, its logic\n"
                "    (files in quillmark_logic) and its window code (files in quillmark_ui), or — for none.",
            )

    def check_folder_libraries(self, folder, line, cells, logic, window):
        files = [p for p in self.tree.files if sourcetree.folder_of(p) == folder]
        for column, library, target in ((logic, LOGIC, "quillmark_logic"), (window, WINDOW, "quillmark_ui")):
            if column is None or column >= len(cells):
                continue
            held = sorted(p for p in files if self.tree.library_of(p) == library)
            said = cells[column].strip() not in NONE_CELLS
            if held and not said:
                shown = ", ".join(os.path.basename(p) for p in held[:4]) + (", ..." if len(held) > 4 else "")
                self.problem(
                    line,
                    f"The folder table says src/{folder}/ has no {library} code, but {target} holds {shown}\n"
                    f"    there. Say in its {library} column what they are.",
                )
            elif said and not held:
                self.problem(
                    line,
                    f"The folder table names {library} code in src/{folder}/, but none of its files is in {target}\n"
                    "    (src/CMakeLists.txt). Move the words to the row of the folder that holds it, or write —.",
                )

    # parts

    def check_parts(self):
        tables = self.tables_headed("part")
        if not tables:
            self.problem(1, 'There is no parts table (a table whose first column is "part").')
            return
        named = set()
        for table in tables:
            file_column = table.column("file")
            for line, cells in table.rows:
                parts = [s for s in code_spans(cells[0]) if re.fullmatch(r"[A-Z]\w*", s)]
                named.update(parts)
                if file_column is None or file_column >= len(cells):
                    self.problem(line, f"The parts table's row of {', '.join(parts)} has no file column.")
                    continue
                self.check_part_row(line, parts, cells[file_column])
        for name, path, line in self.tree.made_parts():
            if name not in named:
                self.problem(
                    tables[0].line,
                    f"{name} is made in buildParts (src/{path}:{line}) but has no row in the parts table. Add\n"
                    "    one: its file and library, what it owns, and which parts it calls.",
                )

    def check_part_row(self, line, parts, cell):
        entries = tagged_files(cell)
        row_files = []
        if not entries:
            self.problem(line, f"The parts table's row of {', '.join(parts)} names no file.")
        for path, tag in entries:
            files = self.files_of(path)
            if not files:
                self._said.add((line, path))
                self.problem(
                    line,
                    f"The parts table names the file `{path}`, which is not in src/: moved or renamed?",
                )
                continue
            row_files.extend(files)
            libraries = {self.tree.library_of(p) or "neither library" for p in files}
            if tag is None:
                self.problem(
                    line,
                    f"The parts table names `{path}` without its library: write "
                    f"`{path}` ({'/'.join(sorted(libraries))}).",
                )
            elif libraries != {tag}:
                self.problem(
                    line,
                    f"The parts table says `{path}` is {tag} code, but src/CMakeLists.txt puts it in "
                    f"{' and '.join(sorted(libraries))}.",
                )
        for part in parts:
            declared = sorted({d.path for d in self.classes.get(part, [])})
            if not declared:
                self.problem(line, f"The parts table names {part}, which no class or struct of src/ is called.")
            elif row_files and not set(declared) & set(row_files):
                self.problem(
                    line,
                    f"The parts table's file column does not name the file of {part}, declared in "
                    + ", ".join("src/" + d for d in declared)
                    + ".",
                )

    # signals

    def check_signals(self):
        tables = self.tables_headed("signal")
        named = {}
        for table in tables:
            for line, cells in table.rows:
                for span in code_spans(cells[0]):
                    for qualified in re.findall(r"\b[A-Za-z_]\w*::[A-Za-z_]\w*\b", span):
                        named.setdefault(qualified, (line, span))
        signals = {}
        for decls in self.classes.values():
            for decl in decls:
                for name, line in decl.signals:
                    signals.setdefault(f"{decl.name}::{name}", (decl.path, line))
        where = tables[0].line if tables else 1
        for qualified, (path, line) in sorted(signals.items()):
            if qualified not in named:
                self.problem(
                    where,
                    f"{qualified} (src/{path}:{line}) is a signal, but no signal table names it. Add a row:\n"
                    "    when it is sent, and who hears it (or that only its own part or the window does).",
                )
        for qualified, (line, span) in sorted(named.items(), key=lambda item: item[1]):
            if qualified not in signals:
                self._said.add((line, span))
                self.problem(
                    line,
                    f"The signal table names {qualified}, which is no signal of src/: renamed, moved to\n"
                    "    another part, or gone?",
                )

    # names in code spans

    def check_names(self):
        top_folders = {f.split("/", 1)[0] for f in self.tree.folders}
        # The inherited names are the old ones on purpose: only their names in the code are checked.
        for table in self.tables_headed("inherited name"):
            for line, cells in table.rows:
                self._said.update((line, span) for span in code_spans(cells[0]))
        for number, line in enumerate(self.text.splitlines(), 1):
            for span in code_spans(line):
                path = span.strip()
                bare = path[4:] if path.startswith("src/") else path
                if (number, span) in self._said:
                    continue
                if re.fullmatch(r"[A-Za-z_][\w.-]*(/[\w.{},-]*)+", bare) and bare.split("/", 1)[0] in top_folders:
                    if not self.exists(bare):
                        self.problem(number, f"`{span}` is named here, but src/ has no such file or folder.")
                for first, rest in re.findall(r"\b([A-Za-z_]\w*)((?:::[A-Za-z_]\w*)+)", span):
                    last = rest.rsplit("::", 1)[1]
                    if first in self.classes:
                        paths = set()
                        for decl in self.classes[first]:
                            unit = os.path.splitext(decl.path)[0]
                            paths.update(p for p in (decl.path, unit + ".h", unit + ".cpp") if p in self.tree.files)
                        if last not in self.words_of(paths):
                            self.problem(
                                number, f"`{first}{rest}` is named here, but {first} has no {last} (renamed or gone?)."
                            )
                    elif first in self.namespaces and last not in self.words_of(self.tree.files):
                        self.problem(number, f"`{first}{rest}` is named here, but src/ has no {last}.")

    def run(self):
        self.check_folders()
        self.check_parts()
        self.check_signals()
        self.check_names()
        return sorted(set(self.problems))


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    tree = sourcetree.SourceTree(argv[1])
    with open(argv[2], encoding="utf-8") as f:
        check = Check(tree, argv[2], f.read())
    problems = check.run()
    if problems:
        print(f"{check.doc} and the code differ in {len(problems)} place(s):\n")
        for line, text in problems:
            print(f"{check.doc}:{line}: {text}")
        print("\nThe map is how a newcomer finds their way; mend it in the same change as the code.")
        return 1
    signals = sum(len(d.signals) for decls in check.classes.values() for d in decls)
    print(
        f"{check.doc} names every folder ({len(tree.folders)}), every part buildParts makes "
        f"({len(tree.made_parts())}) and every signal ({signals}), and all it names is there."
    )
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
