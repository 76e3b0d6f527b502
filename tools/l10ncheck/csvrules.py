"""Reads the game's CSV tables with exactly the rules of the game's own reader.

The game splits a line into fields with one regular expression and maps the
header's columns by name; this module does the same so that tools and tests see
a table the way the game will, including its quirks:

- a header cell beginning with "#" names an ignored column, and white space is
  removed from the other header cells;
- data lines are never skipped as comments: a line beginning with "#" is parsed
  like any other, and only an empty line yields no record;
- a trailing comma yields no extra field, and a quoted field keeps doubled
  quotes doubled.
"""

import re

# The game's expression uses one named group "x" in three alternatives; Python
# cannot reuse a group name, so the alternatives are named x1, x2 and x3.
_FIELD = re.compile(r'(((?P<x1>(?=[,\r\n]+))|"(?P<x2>([^"]|"")+)"|(?P<x3>[^,\r\n]+)),?)')


def split_line(line):
    """The fields of one line, as the game's line splitter yields them."""
    fields = []
    for match in _FIELD.finditer(line):
        for group in ("x1", "x2", "x3"):
            if match.group(group) is not None:
                fields.append(match.group(group))
                break
    return fields


def parse_header(header):
    """Column map: name -> zero-based index; "#" columns are left out."""
    columns = {}
    for index, cell in enumerate(split_line(header)):
        cell = cell.strip()
        if cell.startswith("#"):
            continue
        columns[re.sub(r"\s", "", cell)] = index
    return columns


def read_lines(text):
    """Lines of a text whose lines end in LF, CR or CR LF."""
    return re.split(r"\r\n|\r|\n", text)


class Table:
    """A table read from text: its column map, its records and its warnings.

    Each record is a dict from lower-case column name to field text; a record is
    kept when at least one column was present, as the game keeps it.
    """

    def __init__(self, text):
        lines = read_lines(text)
        if lines and lines[-1] == "":
            lines.pop()  # the final line end closes the last line
        self.columns = parse_header(lines[0]) if lines else {}
        self.records = []
        self.warnings = []
        for number, line in enumerate(lines[1:], start=2):
            fields = split_line(line)
            record = {}
            for name, index in self.columns.items():
                if index < len(fields):
                    record[name.lower()] = fields[index]
                else:
                    self.warnings.append(f"line {number}: not enough fields for '{name}'")
            if record:
                record["_line"] = number
                self.records.append(record)


def parse_int(text):
    """The game's integer conversion: optional white space, sign, decimal digits."""
    if re.fullmatch(r"\s*[+-]?[0-9]+\s*", text) is None:
        raise ValueError(f"'{text}' is not an integer")
    return int(text)


def load(path):
    with open(path, encoding="utf-8", newline="") as handle:
        return Table(handle.read())
