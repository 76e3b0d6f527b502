#!/usr/bin/env python3
"""Checks the localisation table against every key the game uses.

Keys in use are gathered from
  - string literals passed to GetLocalizationValue("..."), GetLocalizationValue_2("...")
    or Localize("...") in the C++ sources under game/ and app/;
  - the value of every "localize" field, and the "key" of every LocalizedText
    behaviour, in the layout files under assets/Prefabs/;
  - the descriptions of the mission table assets/Levels/missions.csv;
  - the list of required keys beside this script (texts the code looks up
    through constants, and formats it fills in).

Every key must exist, lower-cased, with a non-empty text in every language of
the table. Every text must be a well-formed format whose placeholders match the
English text, and texts used as formats may only use the arguments the code
passes. With --fonts it also checks that the fonts the game draws each language
with have a glyph for every character of that language's texts.

Exit status: 0 when the table is sound, 1 when it is not, 2 on bad usage.
Uses nothing but the Python standard library (and fc-query for --fonts).
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source tree free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import csvrules  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
TABLE = os.path.join("assets", "Localization", "Localization.json")
MISSIONS = os.path.join("assets", "Levels", "missions.csv")
LAYOUTS = os.path.join("assets", "Prefabs")
REQUIRED_KEYS = os.path.join(HERE, "required_keys.txt")
CODE_FOLDERS = ("game", "app")
CODE_EXTENSIONS = (".h", ".hh", ".hpp", ".cpp", ".cc", ".cxx", ".inl", ".ipp")

# The languages the game ships, in the order the language picker lists them.
LANGUAGES = [
    "English", "ChineseTraditional", "ChineseSimplified", "Japanese", "Korean",
    "French", "German", "Spanish", "Portuguese", "Italian", "Russian",
]
FALLBACK_LANGUAGE = "English"

# Fonts the game draws each language with (found in Debian's font folders).
CJK_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
LATIN_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
LATIN_BOLD_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
CJK_LANGUAGES = {"ChineseTraditional", "ChineseSimplified", "Japanese", "Korean"}

LOOKUP_CALL = re.compile(
    r'\b(?:GetLocalizationValue_2|GetLocalizationValue|Localize)\s*\(\s*(?:u8)?"((?:[^"\\\n]|\\.)*)"')
SIMPLE_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "\\": "\\", '"': '"', "'": "'", "0": "\0", "?": "?"}


class Report:
    def __init__(self):
        self.errors = []
        self.notes = []
        self.unused = []  # table keys nothing references (layouts may use them later)

    def error(self, text):
        self.errors.append(text)

    def note(self, text):
        self.notes.append(text)


class Usage:
    """Where a key is used and how many format arguments its users pass.

    args None means unknown (code may or may not format it); 0 means the text is
    shown as it is.
    """

    def __init__(self):
        self.sources = []
        self.args = None

    def add(self, source, args):
        self.sources.append(source)
        if args is not None:
            self.args = args if self.args is None else max(self.args, args)


# ---------------------------------------------------------------- the table


def _reject_duplicates(pairs):
    seen = {}
    for key, value in pairs:
        if key in seen:
            raise ValueError(f"duplicate key {key!r}")
        seen[key] = value
    return seen


def load_table(path, report):
    try:
        with open(path, encoding="utf-8") as handle:
            table = json.load(handle, object_pairs_hook=_reject_duplicates)
    except (OSError, ValueError) as problem:
        report.error(f"{path}: cannot read the table: {problem}")
        return None
    if not isinstance(table, dict) or not isinstance(table.get("languages"), list) \
            or not isinstance(table.get("texts"), dict):
        report.error(f"{path}: expected an object with a 'languages' list and a 'texts' object")
        return None
    return table


def check_structure(table, report):
    languages = table["languages"]
    if languages != LANGUAGES:
        report.error(f"languages are {languages}, expected {LANGUAGES}")
    texts = table["texts"]
    keys = list(texts)
    if keys != sorted(keys):
        first = next(a for a, b in zip(keys, sorted(keys)) if a != b)
        report.error(f"keys are not in sorted order (first out of place: {first!r})")
    for key, row in texts.items():
        if key != key.lower():
            report.error(f"key {key!r} is not lower case (lookups lower-case the key)")
        if not key.isascii():
            report.error(f"key {key!r} is not plain ASCII")
        if key != key.strip():
            report.error(f"key {key!r} has white space at its ends")
        if not isinstance(row, dict):
            report.error(f"key {key!r}: expected an object of texts by language")
            continue
        for language in languages:
            text = row.get(language)
            if not isinstance(text, str) or not text.strip():
                report.error(f"key {key!r}: no text for {language}")
        for language in row:
            if language not in languages:
                report.error(f"key {key!r}: unknown language {language!r}")
    own_names = texts.get("language")
    if isinstance(own_names, dict):
        names = [own_names.get(language) for language in languages]
        if len(set(names)) != len(names):
            report.error("the 'language' row names two languages alike")


# ------------------------------------------------------------------ formats


def placeholders(text):
    """Argument indices of a composite format: "{0}", "{1:D2}", "{0:00}".

    These are the forms the game's formatter implements; it writes anything else
    as it stands, so an unknown form would show on screen. Raises ValueError for a
    malformed format (an unpaired brace, an unknown item). "{{" and "}}" stand for
    literal braces.
    """
    indices = set()
    i = 0
    while i < len(text):
        c = text[i]
        if c == "{":
            if text.startswith("{{", i):
                i += 2
                continue
            end = text.find("}", i)
            if end < 0:
                raise ValueError("a '{' is never closed")
            item = text[i + 1:end]
            match = re.fullmatch(r"(\d+)(:D\d*|:0+)?", item)
            if match is None:
                raise ValueError(f"bad format item '{{{item}}}'")
            indices.add(int(match.group(1)))
            i = end + 1
        elif c == "}":
            if text.startswith("}}", i):
                i += 2
                continue
            raise ValueError("a '}' has no opening '{'")
        else:
            i += 1
    return indices


def check_formats(table, usages, report):
    for key, row in table["texts"].items():
        if not isinstance(row, dict):
            continue
        found = {}
        for language, text in row.items():
            if not isinstance(text, str):
                continue
            try:
                found[language] = placeholders(text)
            except ValueError as problem:
                report.error(f"key {key!r} ({language}): {problem}: {text!r}")
        english = found.get(FALLBACK_LANGUAGE)
        if english is None:
            continue
        for language, indices in found.items():
            if indices != english:
                report.error(f"key {key!r} ({language}) uses placeholders {sorted(indices)}, "
                             f"English uses {sorted(english)}")
        usage = usages.get(key)
        if usage is not None and usage.args is not None:
            too_high = sorted(i for i in english if i >= usage.args)
            if too_high:
                where = "shown as it is" if usage.args == 0 else f"filled with {usage.args} argument(s)"
                report.error(f"key {key!r} is {where} ({usage.sources[0]}) "
                             f"but its text uses {{{too_high[0]}}}")


# ------------------------------------------------------------- keys in use


def strip_comments(source):
    """C++ source with its comments blanked out, string literals kept."""
    out = []
    i, n = 0, len(source)
    while i < n:
        c = source[i]
        if source.startswith("//", i):
            end = source.find("\n", i)
            i = n if end < 0 else end
        elif source.startswith("/*", i):
            end = source.find("*/", i + 2)
            i = n if end < 0 else end + 2
            out.append(" ")
        elif c in "\"'":
            j = i + 1
            while j < n and source[j] != c and source[j] != "\n":
                j += 2 if source[j] == "\\" else 1
            out.append(source[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def unescape_cpp(literal):
    out = []
    i = 0
    while i < len(literal):
        c = literal[i]
        if c != "\\" or i + 1 >= len(literal):
            out.append(c)
            i += 1
            continue
        nxt = literal[i + 1]
        if nxt == "x":
            digits = re.match(r"[0-9a-fA-F]+", literal[i + 2:])
            if digits:
                out.append(chr(int(digits.group(0), 16)))
                i += 2 + len(digits.group(0))
                continue
        out.append(SIMPLE_ESCAPES.get(nxt, nxt))
        i += 2
    return "".join(out)


def keys_in_code(root, usages):
    for folder in CODE_FOLDERS:
        base = os.path.join(root, folder)
        for directory, _, files in sorted(os.walk(base)):
            for name in sorted(files):
                if not name.endswith(CODE_EXTENSIONS):
                    continue
                path = os.path.join(directory, name)
                with open(path, encoding="utf-8", errors="replace") as handle:
                    source = strip_comments(handle.read())
                for match in LOOKUP_CALL.finditer(source):
                    line = source.count("\n", 0, match.start()) + 1
                    key = unescape_cpp(match.group(1))
                    usages.setdefault(key.lower(), Usage()).add(
                        f"{os.path.relpath(path, root)}:{line}", None)


def _walk_localize(node, found):
    """Collects "localize" values and the keys of LocalizedText behaviours."""
    if isinstance(node, dict):
        if node.get("type") == "LocalizedText":
            found.append(node.get("key"))
        for name, value in node.items():
            if name == "localize":
                found.append(value)
            else:
                _walk_localize(value, found)
    elif isinstance(node, list):
        for value in node:
            _walk_localize(value, found)


def keys_in_layouts(root, usages, report):
    base = os.path.join(root, LAYOUTS)
    for directory, _, files in sorted(os.walk(base)):
        for name in sorted(files):
            if not name.endswith(".json"):
                continue
            path = os.path.join(directory, name)
            where = os.path.relpath(path, root)
            try:
                with open(path, encoding="utf-8") as handle:
                    layout = json.load(handle)
            except (OSError, ValueError) as problem:
                report.error(f"{where}: cannot read the layout: {problem}")
                continue
            found = []
            _walk_localize(layout, found)
            for value in found:
                key = value.get("key") if isinstance(value, dict) else value
                if not isinstance(key, str) or not key:
                    report.error(f"{where}: a localised text names {value!r}, expected a key")
                    continue
                # A localised text component shows its text without formatting it.
                usages.setdefault(key.lower(), Usage()).add(where, 0)


def keys_required(path, usages, report):
    try:
        with open(path, encoding="utf-8") as handle:
            lines = handle.read().splitlines()
    except OSError as problem:
        report.error(f"cannot read the required keys: {problem}")
        return
    where = os.path.basename(path)
    for number, line in enumerate(lines, start=1):
        if not line.strip() or line.startswith("#"):
            continue
        args = 0
        match = re.match(r"\[(\d+)\]\s+(.*)$", line)
        if match:
            args, line = int(match.group(1)), match.group(2)
        key = line.replace("\\n", "\n")
        usages.setdefault(key.lower(), Usage()).add(f"{where}:{number}", args)


def keys_in_missions(root, usages, report):
    path = os.path.join(root, MISSIONS)
    if not os.path.exists(path):
        report.note(f"{MISSIONS} not found; mission descriptions not checked")
        return
    table = csvrules.load(path)
    if "description" not in table.columns:
        report.error(f"{MISSIONS}: no 'description' column")
        return
    for record in table.records:
        key = record.get("description")
        if key:
            # The goal text is filled with baseNum {0} and expectNum {1}.
            usages.setdefault(key.lower(), Usage()).add(f"{MISSIONS}:{record['_line']}", 2)


# -------------------------------------------------------------------- fonts


def font_charset(path):
    """The set of code points the font's first face covers, or None."""
    result = subprocess.run(["fc-query", "--index", "0", "--format", "%{charset}", path],
                            capture_output=True, text=True, check=False)
    if result.returncode != 0:
        return None
    covered = set()
    for token in result.stdout.split():
        low, _, high = token.partition("-")
        covered.update(range(int(low, 16), int(high or low, 16) + 1))
    return covered


def check_fonts(table, report, required):
    if shutil.which("fc-query") is None:
        (report.error if required else report.note)("fc-query not found; font coverage not checked")
        return
    charsets = {}
    for path in (CJK_FONT, LATIN_FONT, LATIN_BOLD_FONT):
        charsets[path] = font_charset(path) if os.path.exists(path) else None
        if charsets[path] is None:
            (report.error if required else report.note)(f"{path} not readable; its coverage not checked")
    for language in table["languages"]:
        # CJK texts have no bold face (the renderer thickens the regular one).
        fonts = (CJK_FONT,) if language in CJK_LANGUAGES else (LATIN_FONT, LATIN_BOLD_FONT)
        for font in fonts:
            covered = charsets.get(font)
            if covered is not None:
                _report_missing_glyphs(table, language, font, covered, report)


def _report_missing_glyphs(table, language, font, covered, report):
    missing = {}
    for key, row in table["texts"].items():
        text = row.get(language) if isinstance(row, dict) else None
        for char in text if isinstance(text, str) else "":
            if char != "\n" and ord(char) not in covered:
                missing.setdefault(char, key)
    for char, key in sorted(missing.items()):
        report.error(f"{os.path.basename(font)} has no glyph for {char!r} (U+{ord(char):04X}) "
                     f"used in {language} by key {key!r}")


# --------------------------------------------------------------------- main


def run(root, fonts=False, require_fonts=False, required_path=None):
    report = Report()
    table = load_table(os.path.join(root, TABLE), report)
    if table is None:
        return report
    check_structure(table, report)

    usages = {}
    keys_in_code(root, usages)
    keys_in_layouts(root, usages, report)
    keys_in_missions(root, usages, report)
    keys_required(required_path or REQUIRED_KEYS, usages, report)

    texts = table["texts"]
    for key, usage in sorted(usages.items()):
        if key not in texts:
            report.error(f"key {key!r} used at {usage.sources[0]} is missing from the table")
    check_formats(table, usages, report)
    if fonts or require_fonts:
        check_fonts(table, report, require_fonts)

    report.unused = sorted(set(texts) - set(usages))
    report.note(f"{len(texts)} keys in {len(table['languages'])} languages; "
                f"{len(usages)} keys in use; {len(report.unused)} not referenced yet")
    return report


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=DEFAULT_ROOT, help="repository root (default: this checkout)")
    parser.add_argument("--fonts", action="store_true", help="also check glyph coverage of the fonts")
    parser.add_argument("--require-fonts", action="store_true",
                        help="like --fonts, and fail when a font or fc-query is missing")
    parser.add_argument("--required", default=REQUIRED_KEYS, help="list of required keys")
    parser.add_argument("--unused", action="store_true", help="list the keys nothing references yet")
    args = parser.parse_args(argv)

    report = run(args.root, args.fonts, args.require_fonts, args.required)
    for note in report.notes:
        print(f"l10ncheck: {note}")
    if args.unused:
        for key in report.unused:
            print(f"l10ncheck: unused: {key!r}")
    for problem in report.errors:
        print(f"l10ncheck: error: {problem}", file=sys.stderr)
    if report.errors:
        print(f"l10ncheck: {len(report.errors)} problem(s)", file=sys.stderr)
        return 1
    print("l10ncheck: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
