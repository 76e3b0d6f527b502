#!/usr/bin/env python3
"""Shows that the localisation checker catches the faults it exists for.

Each case builds a small repository in a temporary folder (a table, some code,
a layout, a mission table) with one fault and expects the checker to name it;
a clean repository must pass.
"""

import json
import os
import sys
import tempfile
import unittest

ROOT = os.environ.get("SOLITAIRE_SOURCE_DIR") or os.path.normpath(
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
sys.dont_write_bytecode = True  # keep the source tree free of caches
sys.path.insert(0, os.path.join(ROOT, "tools", "l10ncheck"))
import l10ncheck  # noqa: E402

LANGS = l10ncheck.LANGUAGES


def row(text, **overrides):
    """One table row with the same text in every language, some overridden."""
    texts = {language: text for language in LANGS}
    texts.update(overrides)
    return texts


class Repo:
    """A throw-away repository for one check."""

    def __init__(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        self.texts = {"language": {language: f"name of {language}" for language in LANGS},
                      "new game": row("New Game"),
                      "win {0} games": row("Win {0} games")}
        self.languages = list(LANGS)
        self.required = []
        self.write("assets/Levels/missions.csv",
                   "id,typeId,baseNum,expectNum,codeNum,difficulty,rewardValue,description,category\n"
                   "101,0,2,0,1,1,5,Win {0} games,0\n")

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as handle:
            handle.write(text)

    def check(self, raw_table=None):
        table = raw_table if raw_table is not None else json.dumps(
            {"languages": self.languages, "texts": dict(sorted(self.texts.items()))}, ensure_ascii=False)
        self.write("assets/Localization/Localization.json", table)
        self.write("required.txt", "\n".join(self.required) + "\n")
        report = l10ncheck.run(self.root, required_path=os.path.join(self.root, "required.txt"))
        self.dir.cleanup()
        return report.errors


class CheckerTest(unittest.TestCase):
    def assertFault(self, errors, *fragments):
        self.assertTrue(errors, "the fault went unnoticed")
        text = "\n".join(errors)
        for fragment in fragments:
            self.assertIn(fragment, text)

    def test_clean_repository_passes(self):
        repo = Repo()
        repo.write("game/ui/Menu.cpp", 'auto t = Utils::GetLocalizationValue("New Game");\n')
        repo.write("assets/Prefabs/Menu.json", json.dumps({"children": [{"localize": "new game"}]}))
        repo.required = ["language", "[1] Win {0} Games"]
        self.assertEqual(repo.check(), [])

    def test_keys_used_in_code_must_exist(self):
        cases = [
            ('GetLocalizationValue("Quit Game")', "'quit game'"),
            ('TesvoGameTheme::Utils::GetLocalizationValue_2( "Theme" )', "'theme'"),
            ('Localize(u8"Daily\\nChallenge")', "'daily\\nchallenge'"),
        ]
        for call, key in cases:
            with self.subTest(call=call):
                repo = Repo()
                repo.write("app/main.cpp", f"void f() {{ auto s = {call}; }}\n")
                self.assertFault(repo.check(), key, "app/main.cpp:1", "missing")

    def test_lookups_in_comments_are_not_uses(self):
        repo = Repo()
        repo.write("game/core/Utils.h",
                   '// GetLocalizationValue("Example") returns the key when the table lacks it.\n'
                   '/* Localize("Another") */\n'
                   'const char* s = "// GetLocalizationValue(\\"x\\") is text, not a call";\n')
        self.assertEqual(repo.check(), [])

    def test_keys_used_in_layouts_must_exist(self):
        repo = Repo()
        repo.write("assets/Prefabs/Bg/Dialog.json",
                   json.dumps({"nodes": [{"text": {"localize": {"key": "Statistics", "cap": 0}}}]}))
        self.assertFault(repo.check(), "'statistics'", "assets/Prefabs/Bg/Dialog.json")

    def test_keys_of_localized_text_behaviours_must_exist(self):
        repo = Repo()
        repo.write("assets/Prefabs/Goals.json", json.dumps(
            {"name": "Title", "components": [{"type": "LocalizedText", "key": "Daily Goals", "cap": 3}]}))
        self.assertFault(repo.check(), "'daily goals'", "assets/Prefabs/Goals.json")
        repo = Repo()
        repo.write("assets/Prefabs/Goals.json", json.dumps({"components": [{"type": "LocalizedText"}]}))
        self.assertFault(repo.check(), "Goals.json", "expected a key")

    def test_unreadable_layout_is_reported(self):
        repo = Repo()
        repo.write("assets/Prefabs/Broken.json", '{"localize": "new game",')
        self.assertFault(repo.check(), "Broken.json", "cannot read")

    def test_mission_descriptions_must_exist(self):
        repo = Repo()
        repo.write("assets/Levels/missions.csv",
                   "id,description,typeId\n101,Watch {0} videos,5\n")
        self.assertFault(repo.check(), "'watch {0} videos'", "missions.csv:2")

    def test_required_keys_must_exist_in_every_language(self):
        repo = Repo()
        repo.required = ["All Time"]
        self.assertFault(repo.check(), "'all time'", "missing")
        repo = Repo()
        repo.texts["all time"] = row("all time", Korean="")
        repo.required = ["All Time"]
        self.assertFault(repo.check(), "'all time'", "no text for Korean")
        repo = Repo()
        del repo.texts["new game"]["Russian"]
        self.assertFault(repo.check(), "'new game'", "no text for Russian")

    def test_placeholders_must_match_english(self):
        repo = Repo()
        repo.texts["win {0} games"]["German"] = "Gewinne Spiele"
        repo.texts["win {0} games"]["French"] = "Gagnez {1} parties"
        self.assertFault(repo.check(), "(German) uses placeholders []", "(French) uses placeholders [1]")

    def test_malformed_formats_are_reported(self):
        for text in ["Win {0 games", "Win 0} games", "Win {zero} games", "Win {} games", "Win {0,-4} games",
                     "Win {0:N2} games"]:
            with self.subTest(text=text):
                repo = Repo()
                repo.texts["win {0} games"] = row(text)
                self.assertFault(repo.check(), "'win {0} games'")

    def test_valid_format_forms_are_accepted(self):
        self.assertEqual(l10ncheck.placeholders("{0:D2}:{1:00} {{literal}} {2}"), {0, 1, 2})

    def test_texts_may_use_only_the_arguments_code_passes(self):
        repo = Repo()
        repo.texts["get more tomorrow"] = row("Get {0} more tomorrow")
        repo.required = ["Get more tomorrow"]
        self.assertFault(repo.check(), "'get more tomorrow'", "shown as it is")
        repo = Repo()
        repo.texts["times left today"] = row("{0} of {1} left")
        repo.required = ["[1] times left today"]
        self.assertFault(repo.check(), "filled with 1 argument", "{1}")

    def test_table_shape_faults(self):
        cases = [
            ("upper-case key", lambda r: r.texts.update({"New Game": row("x")}), "not lower case"),
            ("unknown language", lambda r: r.texts["new game"].update({"Klingon": "x"}), "unknown language"),
            ("missing language", lambda r: r.languages.remove("Italian"), "languages are"),
            ("language row", lambda r: r.texts["language"].update({"German": "name of English"}),
             "'language' row"),
        ]
        for name, fault, fragment in cases:
            with self.subTest(name):
                repo = Repo()
                fault(repo)
                self.assertFault(repo.check(), fragment)

    def test_duplicate_and_unsorted_keys_are_reported(self):
        body = ",".join(f'"{k}": {json.dumps(row("x"))}' for k in ["b", "a", "b"])
        repo = Repo()
        self.assertFault(repo.check('{"languages": %s, "texts": {%s}}' % (json.dumps(LANGS), body)),
                         "duplicate key 'b'")
        repo = Repo()
        repo.texts = {"b": row("x"), "a": row("y")}
        table = json.dumps({"languages": LANGS, "texts": repo.texts})
        repo.write("assets/Levels/missions.csv", "id,description\n")
        self.assertFault(repo.check(table), "not in sorted order")


class FontCoverageTest(unittest.TestCase):
    """Needs Debian's fonts and fc-query; skipped on a machine without them."""

    def setUp(self):
        for path in (l10ncheck.CJK_FONT, l10ncheck.LATIN_FONT, l10ncheck.LATIN_BOLD_FONT):
            if not os.path.exists(path) or l10ncheck.shutil.which("fc-query") is None:
                self.skipTest("fonts or fc-query not installed")

    def test_a_glyph_the_font_lacks_is_reported(self):
        table = {"languages": LANGS, "texts": {"sun": row("Sun", Japanese="日曜\U0001F31E", German="So\u0b95")}}
        report = l10ncheck.Report()
        l10ncheck.check_fonts(table, report, required=True)
        text = "\n".join(report.errors)
        self.assertIn("U+1F31E", text)
        self.assertIn("wqy-microhei.ttc", text)
        self.assertIn("U+0B95", text)
        self.assertIn("DejaVuSans.ttf", text)
        self.assertIn("DejaVuSans-Bold.ttf", text)
        self.assertEqual(len(report.errors), 3)


if __name__ == "__main__":
    unittest.main()
