#!/usr/bin/env python3
"""Checks that every project header a file includes comes from a target it may use.

Usage: scripts/check-includes.py BUILD_DIR [SOURCE_DIR]

Every library is built with the repository root on its include path, so the compiler
accepts an include of any header. This check makes the declared dependencies the rule:
for each library and executable it reads the target map that configuring writes
(BUILD_DIR/targets.tsv, see cmake/TargetMap.cmake) and looks at each `#include "..."`
of its files. An include of a header owned by another target is allowed only when the
including target reaches that target through its own link libraries (PUBLIC or PRIVATE)
and, from there, through their PUBLIC and INTERFACE link libraries. A PRIVATE
dependency of a dependency is not reachable: its headers are not part of that
dependency's interface.

Who owns a header:
  1. the target that lists it among its sources;
  2. else the target that builds the .cpp of the same name beside it (Engine.h goes
     with Engine.cpp, even where two libraries share one folder);
  3. else the first target declared with a compiled source file in the header's folder.
Header-only interfaces that lower rooms use (engine/render/Renderer.h and Backend.h,
engine/input/InputEvent.h) are INTERFACE targets listing their headers (rule 1), so a
room can use the interface without linking the backend library behind it.
Headers no target owns (a folder with no target) are not checked. A header owned by a
program (a test, benchmark or tool) is support code other programs may share, never a
library's: only libraries are refused it.

A file's own includes are checked against the target that owns the file; a .cpp built
by several targets is checked for each of them. Exit status 1 and one line per fault
(file, include, target, owner) when an include is undeclared.
"""

import os
import re
import sys
from collections import defaultdict

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
CHECKED_TYPES = {"STATIC_LIBRARY", "SHARED_LIBRARY", "OBJECT_LIBRARY", "MODULE_LIBRARY",
                 "INTERFACE_LIBRARY", "EXECUTABLE"}
HEADER_SUFFIXES = (".h", ".hpp")
SOURCE_SUFFIXES = (".cpp", ".cc", ".c")


class Target:
    def __init__(self, name, kind, folder, sources, links, interface_links):
        self.name = name
        self.kind = kind
        self.folder = folder
        self.sources = sources
        self.links = links
        self.interface_links = interface_links


def split_list(value):
    return [item for item in value.split(";") if item]


def link_names(items):
    """Target names of a link list: $<LINK_ONLY:x> entries are kept apart (private)."""
    public, private = [], []
    for item in items:
        match = re.fullmatch(r"\$<LINK_ONLY:([^>]+)>", item)
        name = match.group(1) if match else item
        name = re.sub(r"::@.*$", "", name)  # directory markers CMake adds to cross-folder links
        if "$<" in name:
            continue
        (private if match else public).append(name)
    return public, private


def read_targets(map_file, root):
    targets = {}
    with open(map_file, encoding="utf-8") as stream:
        for line in stream:
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 6 or fields[1] not in CHECKED_TYPES:
                continue
            name, kind, folder, sources, links, interface_links = fields
            paths = []
            for source in split_list(sources):
                if "$<" in source:
                    continue
                path = os.path.normpath(os.path.join(folder, source))
                if path.startswith(root + os.sep) and os.path.isfile(path):
                    paths.append(path)
            direct, _ = link_names(split_list(links))
            interface, _ = link_names(split_list(interface_links))
            targets[name] = Target(name, kind, folder, paths, direct, interface)
    return targets


def reachable(target, targets):
    """The target itself, its direct link libraries and their interface closure."""
    seen = {target.name}
    # A header-only interface declares what its headers use as INTERFACE links.
    own = target.interface_links if target.kind == "INTERFACE_LIBRARY" else target.links
    pending = list(own)
    while pending:
        name = pending.pop()
        if name in seen or name not in targets:
            continue
        seen.add(name)
        pending.extend(targets[name].interface_links)
    return seen


class Owners:
    """Finds the target that owns a header, by the rules in the module comment."""

    def __init__(self, targets):
        self.listed = {}
        self.by_stem = {}
        self.by_folder = {}
        for target in targets.values():
            for path in target.sources:
                stem, suffix = os.path.splitext(path)
                if suffix in HEADER_SUFFIXES:
                    self.listed.setdefault(path, target.name)
                else:
                    self.by_stem.setdefault(stem, target.name)
                    self.by_folder.setdefault(os.path.dirname(path), target.name)

    def owner(self, header):
        if header in self.listed:
            return self.listed[header]
        stem = os.path.splitext(header)[0]
        if stem in self.by_stem:
            return self.by_stem[stem]
        return self.by_folder.get(os.path.dirname(header))


def project_includes(path, root):
    """The project files a file includes, resolved as the compiler would."""
    try:
        with open(path, encoding="utf-8", errors="replace") as stream:
            text = stream.read()
    except OSError:
        return []
    found = []
    for spelled in INCLUDE.findall(text):
        for base in (os.path.dirname(path), root):
            candidate = os.path.normpath(os.path.join(base, spelled))
            if os.path.isfile(candidate):
                if candidate.startswith(root + os.sep):
                    found.append((spelled, candidate))
                break
    return found


def files_of(targets, owners):
    """Each target's files: its sources and every header it owns."""
    files = defaultdict(set)
    for target in targets.values():
        files[target.name].update(target.sources)
    for target in targets.values():
        for path in target.sources:
            folder = os.path.dirname(path)
            for entry in os.listdir(folder):
                header = os.path.join(folder, entry)
                if entry.endswith(HEADER_SUFFIXES) and owners.owner(header) in targets:
                    files[owners.owner(header)].add(header)
    return files


def check(root, targets):
    owners = Owners(targets)
    faults = []
    for name, paths in sorted(files_of(targets, owners).items()):
        allowed = reachable(targets[name], targets)
        for path in sorted(paths):
            for spelled, header in project_includes(path, root):
                owner = owners.owner(header)
                if owner is None or owner in allowed:
                    continue
                if targets[owner].kind == "EXECUTABLE" and targets[name].kind == "EXECUTABLE":
                    continue  # support code shared between test or tool programs
                faults.append(f"{os.path.relpath(path, root)}: #include \"{spelled}\" comes from "
                              f"{owner}, which target {name} does not declare")
    return sorted(set(faults))


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.splitlines()[2], file=sys.stderr)
        return 2
    build = argv[1]
    root = os.path.realpath(argv[2] if len(argv) == 3 else os.path.join(os.path.dirname(__file__), ".."))
    map_file = os.path.join(build, "targets.tsv")
    if not os.path.isfile(map_file):
        print(f"check-includes: {map_file} is missing; configure the build first", file=sys.stderr)
        return 2
    targets = read_targets(map_file, root)
    if not targets:
        print(f"check-includes: no targets in {map_file}", file=sys.stderr)
        return 2
    faults = check(root, targets)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check-includes: {len(faults)} undeclared include(s); declare the dependency in the "
              "including target's CMakeLists.txt", file=sys.stderr)
        return 1
    print(f"check-includes: {len(targets)} targets, every project include declared")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
