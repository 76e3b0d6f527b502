#!/usr/bin/env python3
"""Reads the shipped level and mission tables the way the game does and checks
what the game relies on: every row complete, levels without gaps, rising
experience needs, medal pictures that exist, and mission sets the daily draw
can always pick from.
"""

import os
import sys
import unittest

ROOT = os.environ.get("SOLITAIRE_SOURCE_DIR") or os.path.normpath(
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
sys.dont_write_bytecode = True  # keep the source tree free of caches
sys.path.insert(0, os.path.join(ROOT, "tools", "l10ncheck"))
import csvrules  # noqa: E402
import l10ncheck  # noqa: E402

EXP = os.path.join(ROOT, "assets", "Levels", "Exp.csv")
MISSIONS = os.path.join(ROOT, "assets", "Levels", "missions.csv")

MEDAL_COUNT = 30  # the interface atlas draws medal_lv1 .. medal_lv30
MISSION_TYPES = range(0, 9)
COLLECTING_CARD, DAILY_CHALLENGE, TIME_LIMIT, STEP_LIMIT = 1, 2, 4, 7
NORMAL, DAILY = 0, 1


def read_table(path, columns):
    """Records with the named integer columns converted, as the strict reader fills them."""
    with open(path, encoding="utf-8", newline="") as handle:
        text = handle.read()
    table = csvrules.Table(text)
    return text, table, [
        {name: (csvrules.parse_int(r[name.lower()]) if name in columns else r[name.lower()])
         for name in table.columns} | {"_line": r["_line"]}
        for r in table.records
    ]


class CsvRulesTest(unittest.TestCase):
    """The reader model the table checks stand on behaves like the game's reader."""

    def test_header_names_are_trimmed_and_hash_columns_ignored(self):
        self.assertEqual(csvrules.parse_header("id, type Id ,#note,expectNum"),
                         {"id": 0, "typeId": 1, "expectNum": 3})

    def test_fields(self):
        cases = [
            ("7,3,x,12", ["7", "3", "x", "12"]),
            (",a", ["", "a"]),
            ("a,,b", ["a", "", "b"]),
            ("a,b,", ["a", "b"]),
            ('"x, y",z', ["x, y", "z"]),
            ('"a""b"', ['a""b']),
            ('"",1', ['""', "1"]),
            (" spaced ", [" spaced "]),
        ]
        for line, fields in cases:
            with self.subTest(line=line):
                self.assertEqual(csvrules.split_line(line), fields)

    def test_short_rows_warn_and_are_kept_and_empty_lines_dropped(self):
        table = csvrules.Table("id,typeId,expectNum\n7,2\n\n#7,1,1\n")
        self.assertEqual([r["id"] for r in table.records], ["7", "#7"])
        self.assertEqual(len([w for w in table.warnings if "line 2" in w]), 1)

    def test_integer_conversion(self):
        self.assertEqual(csvrules.parse_int(" -12 "), -12)
        for bad in ["", "1.5", "x", "1 2"]:
            with self.subTest(bad=bad), self.assertRaises(ValueError):
                csvrules.parse_int(bad)


class TableFileTest(unittest.TestCase):
    def check_plain_file(self, path, text, table):
        self.assertEqual(table.warnings, [], f"{path}: rows with missing fields")
        self.assertTrue(text.endswith("\n"), f"{path}: the last line has no line end")
        for number, line in enumerate(csvrules.read_lines(text)[1:-1], start=2):
            # The reader has no comment lines and keeps quotes in odd places; keep rows plain.
            self.assertFalse(line.startswith("#"), f"{path}:{number}: a '#' line is read as data")
            self.assertNotIn('"', line, f"{path}:{number}: quoted fields are not needed here")


class ExpTableTest(TableFileTest):
    @classmethod
    def setUpClass(cls):
        cls.text, cls.table, cls.rows = read_table(EXP, {"level", "expValue", "medal"})

    def test_file_reads_cleanly_with_every_column(self):
        self.check_plain_file(EXP, self.text, self.table)
        self.assertTrue({"id", "level", "expValue", "medal"} <= set(self.table.columns))

    def test_thirty_levels_in_order_without_gaps(self):
        self.assertEqual([r["level"] for r in self.rows], list(range(1, 31)))
        ids = [r["id"] for r in self.rows]
        self.assertEqual(len(set(ids)), len(ids), "duplicate ids")

    def test_experience_needs_rise(self):
        needs = [r["expValue"] for r in self.rows]
        self.assertGreater(needs[0], 0)
        for lower, higher in zip(needs, needs[1:]):
            self.assertLess(lower, higher)

    def test_each_level_shows_a_drawn_medal(self):
        for r in self.rows:
            self.assertIn(r["medal"], range(1, MEDAL_COUNT + 1), f"line {r['_line']}: medal_lv{r['medal']}")
        self.assertEqual(len({r["medal"] for r in self.rows}), len(self.rows), "two levels share a medal")

    def test_no_single_reward_spans_more_than_one_level(self):
        # One reward raises the level by at most one step; an overflow beyond the
        # next level's need would wait for the next reward, so keep rewards smaller.
        _, _, missions = read_table(MISSIONS, {"rewardValue"})
        largest_reward = max(m["rewardValue"] for m in missions)
        self.assertLessEqual(largest_reward, min(r["expValue"] for r in self.rows))


class MissionTableTest(TableFileTest):
    INTS = {"typeId", "baseNum", "expectNum", "codeNum", "difficulty", "rewardValue", "category"}

    @classmethod
    def setUpClass(cls):
        cls.text, cls.table, cls.rows = read_table(MISSIONS, cls.INTS)

    def test_file_reads_cleanly_with_every_column(self):
        self.check_plain_file(MISSIONS, self.text, self.table)
        self.assertTrue(self.INTS | {"id", "description"} <= set(self.table.columns))

    def test_ids_are_unique_decimal_numbers(self):
        ids = [r["id"] for r in self.rows]
        for i in ids:
            self.assertRegex(i, r"^[0-9]+$")
        self.assertEqual(len(set(ids)), len(ids), "duplicate ids (the second would be skipped)")

    def test_every_set_can_draw_from_every_group(self):
        codes = sorted({r["codeNum"] for r in self.rows})
        self.assertEqual(codes, list(range(1, len(codes) + 1)), "set numbers must climb without gaps")
        self.assertGreaterEqual(len(codes), 14)
        for code in codes:
            for group in (1, 2, 3):
                members = [r for r in self.rows if r["codeNum"] == code and r["difficulty"] == group]
                self.assertGreaterEqual(len(members), 2, f"set {code}, difficulty {group}")
        self.assertEqual({r["difficulty"] for r in self.rows}, {1, 2, 3})

    def test_every_mission_type_is_used(self):
        self.assertEqual({r["typeId"] for r in self.rows}, set(MISSION_TYPES))

    def test_targets_fit_their_type(self):
        for r in self.rows:
            where = f"missions.csv:{r['_line']}"
            self.assertIn(r["typeId"], MISSION_TYPES, where)
            self.assertGreaterEqual(r["baseNum"], 1, where)
            limited = r["typeId"] in (TIME_LIMIT, STEP_LIMIT)
            if limited:
                self.assertGreater(r["expectNum"], 52 if r["typeId"] == STEP_LIMIT else 0, where)
            else:
                self.assertEqual(r["expectNum"], 0, where)
            if r["typeId"] == COLLECTING_CARD:
                self.assertGreaterEqual(r["baseNum"], 2, where)
            # The goal's button opens the calendar for daily goals, a normal game otherwise.
            self.assertEqual(r["category"], DAILY if r["typeId"] == DAILY_CHALLENGE else NORMAL, where)

    def test_descriptions_show_the_targets(self):
        for r in self.rows:
            where = f"missions.csv:{r['_line']}"
            used = l10ncheck.placeholders(r["description"])
            self.assertLessEqual(used, {0, 1}, where)
            if r["baseNum"] != 1:
                self.assertIn(0, used, f"{where}: the count {r['baseNum']} is not shown")
            self.assertEqual(1 in used, r["typeId"] in (TIME_LIMIT, STEP_LIMIT), f"{where}: the limit")

    def test_harder_groups_pay_more(self):
        for code in sorted({r["codeNum"] for r in self.rows}):
            pay = {g: [r["rewardValue"] for r in self.rows if r["codeNum"] == code and r["difficulty"] == g]
                   for g in (1, 2, 3)}
            self.assertGreater(min(pay[1]), 0)
            self.assertLessEqual(max(pay[1]), min(pay[2]), f"set {code}")
            self.assertLess(max(pay[2]), min(pay[3]), f"set {code}")


if __name__ == "__main__":
    unittest.main()
