#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2027 The Quillmark developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The floors of src/: which folder's code may include which.

Usage: floors.py SRC        (exit 0: every include keeps to its floor; 1: what is wrong is printed)

The window code stands on four floors; a file may include files of its own floor and of the
floors below it, never above:

    window/           the composition root: MainWindow makes every part and connects them
    feature folders   every other folder's window code (note/, texttools/, settings/, ...)
    core/             the shown note and the services every feature uses
    widgets/          widgets that know no notes

and under them all the logic library (quillmark_logic in src/CMakeLists.txt, in whatever folder
its files live), the ground floor that anyone may include and that includes nothing above itself.
Feature folders stand side by side; what keeps them apart is that their folders never include
each other in a circle, and the same holds for the logic folders.
"""

import os
import sys

sys.dont_write_bytecode = True  # nothing of the check is left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sourcetree  # noqa: E402
from sourcetree import LOGIC, WINDOW  # noqa: E402

ROOT, FEATURE, CORE, WIDGETS = "window", "feature", "core", "widgets"
HEIGHT = {ROOT: 3, FEATURE: 2, CORE: 1, WIDGETS: 0}
WHAT = {
    FEATURE: "a feature folder",
    CORE: "core/ (the shown note and its services) stands below the feature folders",
    WIDGETS: "widgets/ (widgets that know no notes) stands just above the logic",
}
ABOVE = {
    ROOT: "in window/, the composition root on the top floor",
    CORE: "in core/, the floor above widgets/",
}
MAY = {
    ROOT: "anything",
    FEATURE: "its own and other feature folders, core/, widgets/ and logic headers",
    CORE: "core/, widgets/ and logic headers",
    WIDGETS: "widgets/ and logic headers",
}
MEND = {
    CORE: "Move what the core needs from there down into core/ (or widgets/), or let the feature\n"
    "    hand it in: a callback or an interface given to the constructor, a signal the feature connects to.",
    WIDGETS: "A widget that needs notes is no plain widget: move it up into core/ or its feature folder,\n"
    "    or give it what it needs as plain values, a callback or a signal.",
    FEATURE: "Only window/ knows the main window. Take what the feature needs through its constructor\n"
    "    (MainWindow::buildParts hands it over), or move the shared piece down into core/.",
}


def floor_of(path):
    top = path.split("/", 1)[0]
    return {"window": ROOT, "core": CORE, "widgets": WIDGETS}.get(top, FEATURE)


def where(path):
    return "src/" + path


def floor_problems(tree):
    """Includes that reach up a floor, as printable paragraphs."""
    problems = []
    for inc in tree.includes:
        source, target = tree.library_of(inc.source), tree.library_of(inc.target)
        if source is None or target is None or target == LOGIC:
            continue  # outside both libraries (the launcher, the modules' entries), or the ground floor
        if source == LOGIC:
            problems.append(
                f'{where(inc.source)}:{inc.line} includes "{inc.written}"\n'
                f"    {inc.source} is logic (quillmark_logic), the ground floor; {inc.target} is window code\n"
                f"    (quillmark_ui). Logic includes logic only: move the piece it needs into the logic\n"
                f"    library, or leave the window part to call the logic instead."
            )
            continue
        low, high = floor_of(inc.source), floor_of(inc.target)
        if HEIGHT[high] <= HEIGHT[low]:
            continue
        target_what = ABOVE[high] if high != FEATURE else "window code of the feature folder %s/" % (
            sourcetree.folder_of(inc.target)
        )
        problems.append(
            f'{where(inc.source)}:{inc.line} includes "{inc.written}"\n'
            f"    {WHAT[low]}, so it may include {MAY[low]}.\n"
            f"    {inc.target} is {target_what}.\n"
            f"    {MEND[low]}"
        )
    return problems


def folder_graph(tree, library):
    """{folder: {folder: first include that makes the edge}} between files of `library`."""
    graph = {}
    for inc in tree.includes:
        if tree.library_of(inc.source) != library or tree.library_of(inc.target) != library:
            continue
        a, b = sourcetree.folder_of(inc.source), sourcetree.folder_of(inc.target)
        if a != b:
            graph.setdefault(a, {}).setdefault(b, inc)
    return graph


def cycle_problems(tree):
    problems = []
    for library, name in ((WINDOW, "window code (quillmark_ui)"), (LOGIC, "logic (quillmark_logic)")):
        graph = folder_graph(tree, library)
        for group in sourcetree.strongly_connected(graph):
            circle = sourcetree.shortest_circle(graph, group)
            lines = [
                f"Folders of {name} include each other in a circle: "
                + " -> ".join(f + "/" for f in circle)
            ]
            for a, b in zip(circle, circle[1:]):
                inc = graph[a][b]
                lines.append(f'    {where(inc.source)}:{inc.line} includes "{inc.written}"')
            if len(group) > len(circle) - 1:
                lines.append("    (the circle is part of a larger knot: " + ", ".join(f + "/" for f in group) + ")")
            lines.append(
                "    In a circle no folder can be read, changed or tested without the others. Break it where\n"
                "    the include is least needed: move the shared piece down (into core/, widgets/ or the\n"
                "    logic), or let the part below be handed what it needs instead of including it."
            )
            problems.append("\n".join(lines))
    return problems


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    tree = sourcetree.SourceTree(argv[1])
    problems = floor_problems(tree) + cycle_problems(tree)
    checked = sum(1 for inc in tree.includes if tree.library_of(inc.source) is not None)
    if problems:
        print(__doc__.split("\n\n", 2)[2].rstrip())
        print()
        print(f"{len(problems)} include(s) or circle(s) break the floors:\n")
        print("\n\n".join(problems))
        return 1
    print(f"The floors hold: {checked} includes of {len(tree.files)} files checked, no folder circle.")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
