# SPDX-FileCopyrightText: 2027 The Quillmark developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What the architecture checks read of src/: its files and their includes, the two libraries of
src/CMakeLists.txt, the classes, their signals, and the parts the main window makes.

The parsing is deliberately plain: regular expressions over the text with comments and string
literals blanked out, and brace counting. It reads the code as this project writes it
(clang-format, one class per declaration); tst_parsers.py holds the cases it must get right.
"""

import os
import re
from dataclasses import dataclass, field

LOGIC = "logic"
WINDOW = "window"
LIBRARIES = {"quillmark_logic": LOGIC, "quillmark_ui": WINDOW}
SOURCE_SUFFIXES = (".h", ".cpp")


def blank_code(text):
    """The text with comments and the contents of string and character literals replaced by
    spaces, line breaks kept: braces, colons and words inside them no longer count, and every
    offset and line number stays where it was."""
    out = list(text)
    i, n = 0, len(text)

    def blank(start, end):
        for k in range(start, end):
            if out[k] != "\n":
                out[k] = " "

    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            blank(i, end)
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            blank(i, end)
            i = end
        elif c == '"' and i > 0 and text[i - 1] == "R" and re.match(r'"([^()\\ ]{0,16})\(', text[i:]):
            delimiter = re.match(r'"([^()\\ ]{0,16})\(', text[i:]).group(1)
            close = ")" + delimiter + '"'
            end = text.find(close, i + 1)
            end = n if end < 0 else end + len(close)
            blank(i + 1, end - 1)
            i = end
        elif c in "\"'":
            # A digit separator (1'000, 0xFF'FF) is no character literal.
            word = re.search(r"\w*$", text[max(0, i - 32) : i]).group(0)
            if c == "'" and word[:1].isdigit():
                i += 1
                continue
            k = i + 1
            while k < n and text[k] != c and text[k] != "\n":
                k += 2 if text[k] == "\\" else 1
            blank(i + 1, min(k, n))
            i = k + 1
        else:
            i += 1
    return "".join(out)


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def matching_brace(text, open_at):
    """The offset of the brace that closes the one at `open_at` (in blanked text), or len(text)."""
    depth = 0
    for k in range(open_at, len(text)):
        if text[k] == "{":
            depth += 1
        elif text[k] == "}":
            depth -= 1
            if depth == 0:
                return k
    return len(text)


def flatten_nested(body):
    """A class body with whatever stands inside nested braces blanked: what is left are the
    class's own declarations."""
    out = list(body)
    depth = 0
    for k, c in enumerate(body):
        if c == "}":
            depth -= 1
        if depth > 0 and c != "\n":
            out[k] = " "
        if c == "{":
            depth += 1
    return "".join(out)


# --- CMake -------------------------------------------------------------------------------------


def parse_libraries(cmake_text):
    """{library: set of paths} from the add_library() and target_sources() calls of the two
    libraries. Paths through variables (generated files) are left out."""
    text = re.sub(r"#[^\n]*", "", cmake_text)
    listed = {library: set() for library in LIBRARIES.values()}
    for call in re.finditer(r"\b(add_library|target_sources)\s*\(\s*([\w-]+)([^)]*)\)", text):
        library = LIBRARIES.get(call.group(2))
        if library is None:
            continue
        for word in call.group(3).split():
            if "$" not in word and word.endswith(SOURCE_SUFFIXES):
                listed[library].add(word)
    return listed


# --- classes, signals, the parts -----------------------------------------------------------------

CLASS_HEAD = re.compile(r"\b(class|struct)\s+([A-Za-z_]\w*(?:::[A-Za-z_]\w*)*)\s*(?:final\s*)?(?::(?!:)[^;{}()]*)?\{")
ACCESS = re.compile(r"\b(public|protected|private|signals|Q_SIGNALS)\s*(?:slots|Q_SLOTS)?\s*:(?!:)")


@dataclass
class ClassDecl:
    name: str  # the class's own name, without the classes or namespaces around it
    path: str  # relative to src/
    line: int
    signals: list = field(default_factory=list)  # [(name, line)]


def parse_classes(path, text):
    """The classes and structs defined (with a body) in one file, with their signals."""
    code = blank_code(text)
    classes = []
    for head in CLASS_HEAD.finditer(code):
        before = code[: head.start()].rstrip()
        if before.endswith("enum") or before.endswith("friend"):
            continue
        open_at = head.end() - 1
        body = flatten_nested(code[open_at + 1 : matching_brace(code, open_at)])
        decl = ClassDecl(head.group(2).split("::")[-1], path, line_of(code, head.start()))
        sections = list(ACCESS.finditer(body))
        for k, section in enumerate(sections):
            if section.group(1) not in ("signals", "Q_SIGNALS"):
                continue
            end = sections[k + 1].start() if k + 1 < len(sections) else len(body)
            for member in re.finditer(r"([A-Za-z_]\w*)\s*\(", body[section.end() : end]):
                # Only the name before a declaration's first parenthesis: not its parameters' types.
                start = section.end() + member.start()
                statement_start = max(body.rfind(";", section.end(), start) + 1, section.end())
                if "(" in body[statement_start:start]:
                    continue
                decl.signals.append((member.group(1), line_of(code, open_at + 1 + start)))
        classes.append(decl)
    return classes


def parse_namespaces(text):
    return set(re.findall(r"\bnamespace\s+([A-Za-z_]\w*)\s*\{", blank_code(text)))


def parse_made_parts(path, text, function="buildParts"):
    """[(type, line)] that `Owner::buildParts()` makes into members: `m_x = std::make_unique<T>(…)`
    or `m_x = new T(…)`, a line break anywhere in between."""
    code = blank_code(text)
    made = []
    for definition in re.finditer(r"\b\w+::%s\s*\(\s*\)\s*(?:const\s*)?\{" % function, code):
        open_at = definition.end() - 1
        body_end = matching_brace(code, open_at)
        body = code[open_at:body_end]
        for part in re.finditer(r"\bm_\w+\s*=\s*(?:std::make_unique\s*<\s*([\w:]+)\s*>|new\s+([\w:]+))\s*\(", body):
            name = (part.group(1) or part.group(2)).split("::")[-1]
            made.append((name, line_of(code, open_at + part.start())))
    return made


# --- the tree ----------------------------------------------------------------------------------


@dataclass
class Include:
    source: str  # the including file, relative to src/
    line: int
    written: str  # as it stands between the quotes
    target: str  # the file it names, relative to src/


def folder_of(path):
    return os.path.dirname(path)


class SourceTree:
    """The files under src/ and what the checks need to know of them."""

    def __init__(self, src):
        self.src = os.path.abspath(src)
        self.files = {}
        for folder, folders, names in os.walk(self.src):
            folders[:] = sorted(d for d in folders if not d.startswith("."))
            for name in sorted(names):
                full = os.path.join(folder, name)
                relative = os.path.relpath(full, self.src).replace(os.sep, "/")
                if name.endswith(SOURCE_SUFFIXES):
                    with open(full, encoding="utf-8", errors="replace") as f:
                        self.files[relative] = f.read()
        self.all_paths = set()
        self.folders = set()
        for folder, folders, names in os.walk(self.src):
            folders[:] = [d for d in folders if not d.startswith(".")]
            relative = os.path.relpath(folder, self.src).replace(os.sep, "/")
            if relative != "." and names:
                self.folders.add(relative)
            for name in names:
                self.all_paths.add(os.path.normpath(os.path.join(relative, name)).replace(os.sep, "/"))
        cmake = os.path.join(self.src, "CMakeLists.txt")
        with open(cmake, encoding="utf-8") as f:
            self.listed = parse_libraries(f.read())
        self.includes = self._read_includes()
        self.layer = self._assign_layers()

    def _resolve(self, source, written):
        for candidate in (written, os.path.normpath(os.path.join(folder_of(source), written)).replace(os.sep, "/")):
            if candidate in self.files:
                return candidate
        return None  # a generated header, or one outside src/

    def _read_includes(self):
        includes = []
        for path, text in self.files.items():
            code = blank_code(text)
            for found in re.finditer(r'^[ \t]*#[ \t]*include[ \t]*"', code, re.M):
                start = found.end()
                end = text.find('"', start)
                written = text[start:end]
                target = self._resolve(path, written)
                if target is not None:
                    includes.append(Include(path, line_of(code, found.start()), written, target))
        return includes

    def _assign_layers(self):
        """A file is in the library whose list in src/CMakeLists.txt names it or its .cpp. A header
        that no list names belongs to the library of the files that include it: logic when any
        logic file does (logic is the floor everyone may stand on), else window. A file that no
        library holds and no library file includes (the launcher, the modules' entries) is in
        neither."""
        layer = {}
        for path in self.files:
            unit = os.path.splitext(path)[0] + ".cpp"
            for library, paths in self.listed.items():
                if path in paths or (path.endswith(".h") and unit in paths):
                    layer[path] = library
        included_by = {}
        for inc in self.includes:
            included_by.setdefault(inc.source, []).append(inc.target)
        for library in (LOGIC, WINDOW):
            todo = [p for p, lib in layer.items() if lib == library]
            while todo:
                for target in included_by.get(todo.pop(), []):
                    if target not in layer and target.endswith(".h"):
                        layer[target] = library
                        todo.append(target)
        return layer

    def library_of(self, path):
        return self.layer.get(path)

    def classes(self):
        found = []
        for path, text in self.files.items():
            found.extend(parse_classes(path, text))
        return found

    def namespaces(self):
        names = set()
        for text in self.files.values():
            names |= parse_namespaces(text)
        return names

    def made_parts(self):
        made = []
        for path, text in self.files.items():
            if path.endswith(".cpp"):
                made.extend((name, path, line) for name, line in parse_made_parts(path, text))
        return made

    def identifiers(self, paths=None):
        words = set()
        for path in paths if paths is not None else self.files:
            words |= set(re.findall(r"[A-Za-z_]\w*", blank_code(self.files[path])))
        return words


def strongly_connected(graph):
    """The groups of nodes of `graph` ({node: set of nodes}) that reach each other, those of more
    than one node, each sorted; Tarjan's algorithm without recursion."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    nodes = sorted(set(graph) | {m for targets in graph.values() for m in targets})
    for root in nodes:
        if root in index:
            continue
        work = [(root, iter(sorted(graph.get(root, ()))))]
        index[root] = low[root] = len(index)
        stack.append(root)
        on_stack.add(root)
        while work:
            node, successors = work[-1]
            advanced = False
            for successor in successors:
                if successor not in index:
                    index[successor] = low[successor] = len(index)
                    stack.append(successor)
                    on_stack.add(successor)
                    work.append((successor, iter(sorted(graph.get(successor, ())))))
                    advanced = True
                    break
                if successor in on_stack:
                    low[node] = min(low[node], index[successor])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                if len(group) > 1:
                    groups.append(sorted(group))
    return sorted(groups)


def shortest_circle(graph, group):
    """One shortest round trip inside `group` through its first node: [a, b, ..., a]."""
    start = group[0]
    members = set(group)
    came_from = {start: None}
    frontier = [start]
    while frontier:
        following = []
        for node in frontier:
            for successor in sorted(graph.get(node, ())):
                if successor == start:
                    path = [node]
                    while came_from[path[-1]] is not None:
                        path.append(came_from[path[-1]])
                    return path[::-1] + [start]
                if successor in members and successor not in came_from:
                    came_from[successor] = node
                    following.append(successor)
        frontier = following
    return [start, start]
