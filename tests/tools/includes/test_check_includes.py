#!/usr/bin/env python3
"""Shows that scripts/check-includes.py refuses undeclared includes and only those.

The fixture is a small CMake project (fixture/CMakeLists.txt) configured into a
temporary folder; the check must name exactly the faulty includes, each with its
file, its header's owner and the including target.
"""

import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.environ.get("SOLITAIRE_SOURCE_DIR") or os.path.normpath(
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
CMAKE = os.environ.get("SOLITAIRE_CMAKE", "cmake")
FIXTURE = os.path.join(ROOT, "tests", "tools", "includes", "fixture")
CHECK = os.path.join(ROOT, "scripts", "check-includes.py")

LIBRARY_USES_PROGRAM = ('lone/Lone.cpp: #include "tool/ToolSupport.h" comes from fx_tool, '
                        'which target fx_lone does not declare')
UNDECLARED = [
    'lone/Lone.cpp: #include "base/Base.h" comes from fx_base, which target fx_lone does not declare',
    LIBRARY_USES_PROGRAM,
    'lone/Lone.h: #include "middle/Middle.h" comes from fx_middle, which target fx_lone does not declare',
    'top/Stray.cpp: #include "hidden/Hidden.h" comes from fx_hidden, which target fx_top does not declare',
]


def run_check(*cmake_args):
    with tempfile.TemporaryDirectory() as build:
        subprocess.run([CMAKE, "-S", FIXTURE, "-B", build, f"-DSOLITAIRE_CMAKE_DIR={ROOT}/cmake",
                        *cmake_args], check=True, stdout=subprocess.DEVNULL)
        result = subprocess.run([sys.executable, CHECK, build, FIXTURE], capture_output=True, text=True)
    return result.returncode, result.stdout.splitlines()


class CheckIncludesTest(unittest.TestCase):
    def test_names_each_undeclared_include_and_nothing_declared(self):
        cases = [
            ("as written", [], 1, UNDECLARED),
            # Base.h stays unreachable from Lone.cpp until middle's public link brings it.
            ("dependencies declared", ["-DDECLARE_ALL=ON"], 1, [LIBRARY_USES_PROGRAM]),
        ]
        for name, args, status, faults in cases:
            with self.subTest(name):
                code, lines = run_check(*args)
                self.assertEqual(lines, faults)
                self.assertEqual(code, status)

    def test_missing_target_map_is_an_error_not_a_pass(self):
        with tempfile.TemporaryDirectory() as empty:
            result = subprocess.run([sys.executable, CHECK, empty, FIXTURE], capture_output=True, text=True)
        self.assertEqual(result.returncode, 2)
        self.assertIn("targets.tsv is missing", result.stderr)


if __name__ == "__main__":
    sys.dont_write_bytecode = True
    unittest.main()
