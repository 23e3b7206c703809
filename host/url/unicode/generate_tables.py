#!/usr/bin/env python3
"""Writes the Unicode tables of the URL parser's domain to ASCII as C++ source.

Reads the Unicode Character Database (Debian's unicode-data, /usr/share/unicode) and derives the
UTS #46 mapping table from it as section 5 of that standard describes (version 16.0 and later,
without the exclusions once kept for IDNA2003), then writes sorted code point ranges for: the IDNA
status and mapping, canonical combining classes, canonical decompositions, canonical compositions,
general category Mark, bidi classes and joining types.

usage: generate_tables.py UCD_DIR OUTPUT.cpp
"""

import os
import sys

MAX_CODE_POINT = 0x10FFFF
LABEL_SEPARATORS = {0x2E, 0x3002, 0xFF0E, 0xFF61}
DEVIATIONS = {0x00DF, 0x03C2, 0x200C, 0x200D}

# Code points that the base mapping keeps or drops but UTS #46 disallows: the object replacement
# and replacement characters and the tag characters. The bidi controls (PropList.txt) join them.
EXCLUSIONS = [(0xFFFC, 0xFFFD), (0xE0001, 0xE0001), (0xE0020, 0xE007F)]
# Where the base mapping is not NFKC_Casefold: CAPITAL SHARP S maps to the small letter.
SPECIAL_MAPPINGS = {0x1E9E: [0x00DF]}

HANGUL_S_BASE, HANGUL_L_BASE, HANGUL_V_BASE, HANGUL_T_BASE = 0xAC00, 0x1100, 0x1161, 0x11A7
HANGUL_L_COUNT, HANGUL_V_COUNT, HANGUL_T_COUNT = 19, 21, 28
HANGUL_N_COUNT = HANGUL_V_COUNT * HANGUL_T_COUNT
HANGUL_S_COUNT = HANGUL_L_COUNT * HANGUL_N_COUNT


def data_lines(path):
    """The fields of each data line of a UCD file, comments stripped."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                yield [field.strip() for field in line.split(";")]


def code_point_range(text):
    first, _, last = text.partition("..")
    return int(first, 16), int(last or first, 16)


def code_points(text):
    return [int(c, 16) for c in text.split()]


class Ucd:
    def __init__(self, root):
        self.general_category = {}
        self.combining_class = {}
        self.decomposition = {}  # canonical, one level
        self._read_unicode_data(os.path.join(root, "UnicodeData.txt"))
        self.nfkc_cf = {}
        self.changes_when_nfkc_cf = set()
        self.composition_exclusions = set()
        self._read_normalization_props(os.path.join(root, "DerivedNormalizationProps.txt"))
        self.bidi_class = self._read_ranges(os.path.join(root, "extracted", "DerivedBidiClass.txt"))
        self.joining_type = self._read_ranges(
            os.path.join(root, "extracted", "DerivedJoiningType.txt"))
        self.bidi_controls = self._property(os.path.join(root, "PropList.txt"), "Bidi_Control")
        self.ideographic_description = self._property(os.path.join(root, "Blocks.txt"),
                                                      "Ideographic Description Characters")

    def _read_unicode_data(self, path):
        range_start = None
        for fields in data_lines(path):
            cp, name, category, ccc, decomposition = int(fields[0], 16), fields[1], fields[2], \
                int(fields[3]), fields[5]
            if name.endswith(", First>"):
                range_start = cp
                continue
            first = range_start if name.endswith(", Last>") else cp
            range_start = None
            for c in range(first, cp + 1):
                self.general_category[c] = category
                if ccc:
                    self.combining_class[c] = ccc
            if decomposition and not decomposition.startswith("<"):
                self.decomposition[cp] = code_points(decomposition)

    def _read_normalization_props(self, path):
        for fields in data_lines(path):
            first, last = code_point_range(fields[0])
            span = range(first, last + 1)
            if fields[1] == "NFKC_CF":
                for c in span:
                    self.nfkc_cf[c] = code_points(fields[2]) if len(fields) > 2 else []
            elif fields[1] == "Changes_When_NFKC_Casefolded":
                self.changes_when_nfkc_cf.update(span)
            elif fields[1] == "Full_Composition_Exclusion":
                self.composition_exclusions.update(span)

    @staticmethod
    def _read_ranges(path):
        values = {}
        for fields in data_lines(path):
            first, last = code_point_range(fields[0])
            for c in range(first, last + 1):
                values[c] = fields[1]
        return values

    @staticmethod
    def _property(path, name):
        members = set()
        for fields in data_lines(path):
            if fields[1] == name:
                first, last = code_point_range(fields[0])
                members.update(range(first, last + 1))
        return members

    def category(self, c):
        return self.general_category.get(c, "Cn")

    def nfd(self, text):
        """Full canonical decomposition, without reordering (the callers test membership)."""
        out = []
        for c in text:
            if HANGUL_S_BASE <= c < HANGUL_S_BASE + HANGUL_S_COUNT:
                index = c - HANGUL_S_BASE
                out.append(HANGUL_L_BASE + index // HANGUL_N_COUNT)
                out.append(HANGUL_V_BASE + index % HANGUL_N_COUNT // HANGUL_T_COUNT)
                if index % HANGUL_T_COUNT:
                    out.append(HANGUL_T_BASE + index % HANGUL_T_COUNT)
            elif c in self.decomposition:
                out.extend(self.nfd(self.decomposition[c]))
            else:
                out.append(c)
        return out


def base_exclusions(ucd):
    excluded = set(ucd.bidi_controls)
    for first, last in EXCLUSIONS:
        excluded.update(range(first, last + 1))
    return excluded


def derive_idna_table(ucd):
    """(status, mapping) for each code point, the status one of "valid", "mapped", "ignored",
    "disallowed" and "deviation"."""
    def base_mapping(c):
        if c in LABEL_SEPARATORS:
            return [0x2E]
        return SPECIAL_MAPPINGS.get(c) or ucd.nfkc_cf.get(c, [c])

    everything = range(MAX_CODE_POINT + 1)
    # Not changed by NFKC_Casefold, no control, format, unassigned or separator character and no
    # ideographic description character; ASCII apart from "." as it is.
    base_valid = {c for c in everything
                  if c < 0x80 or (c not in ucd.changes_when_nfkc_cf
                                  and ucd.category(c)[0] not in "CZ"
                                  and c not in ucd.ideographic_description)}
    base_valid.discard(0x2E)
    mapped = (set(ucd.changes_when_nfkc_cf) | set(SPECIAL_MAPPINGS)) - LABEL_SEPARATORS
    disallowed = (set(everything) - LABEL_SEPARATORS - DEVIATIONS - mapped - base_valid) \
        | base_exclusions(ucd) | {c for c in everything if ucd.category(c) == "Cn"}

    # A mapping must lead to valid code points; one to nothing means ignored.
    ignored = set()
    for c in sorted(mapped):
        mapping = base_mapping(c)
        if not all(m in base_valid or m in DEVIATIONS for m in mapping):
            disallowed.add(c)
        elif not mapping:
            ignored.add(c)
    mapped -= disallowed

    # Valid and mapped code points must also decompose (NFD) into valid ones, which may remove
    # more: repeat until nothing changes.
    valid = (base_valid - LABEL_SEPARATORS - DEVIATIONS - disallowed - mapped) | {0x2E}
    changed = True
    while changed:
        dropped = {c for c in valid if c in ucd.decomposition
                   and not all(d in valid for d in ucd.nfd([c]))}
        dropped |= {c for c in mapped
                    if not all(d in valid or d in DEVIATIONS for d in ucd.nfd(base_mapping(c)))}
        changed = bool(dropped)
        disallowed |= dropped
        valid -= dropped
        mapped -= dropped

    table = {}
    for c in everything:
        if c in disallowed:
            table[c] = ("disallowed", None)
        elif c in LABEL_SEPARATORS - {0x2E}:
            table[c] = ("mapped", [0x2E])
        elif c in DEVIATIONS:
            table[c] = ("deviation", base_mapping(c))
        elif c in ignored:
            table[c] = ("ignored", None)
        elif c in valid:
            table[c] = ("valid", None)
        elif c in mapped:
            table[c] = ("mapped", base_mapping(c))
        else:
            raise SystemExit(f"U+{c:04X}: no IDNA status")
    return table


# The domain to ASCII of the URL standard processes non-transitionally: deviations stay.
RUNTIME_STATUS = {"valid": "kValid", "deviation": "kValid", "mapped": "kMapped",
                  "ignored": "kIgnored", "disallowed": "kDisallowed"}
BIDI_CLASSES = {"L", "R", "AL", "AN", "EN", "ES", "CS", "ET", "ON", "BN", "NSM"}
JOINING_TYPES = {"L", "D", "R", "T"}


def runs(values):
    """(first, last, value) for each run of equal values over all code points; values is a
    function of the code point."""
    out = []
    for c in range(MAX_CODE_POINT + 1):
        value = values(c)
        if out and out[-1][2] == value:
            out[-1][1] = c
        else:
            out.append([c, c, value])
    return out


class MappingPool:
    """All mappings, one after the other, each stored once."""

    def __init__(self):
        self.code_points = []
        self._offsets = {}

    def add(self, mapping):
        key = tuple(mapping)
        if key not in self._offsets:
            self._offsets[key] = len(self.code_points)
            self.code_points.extend(mapping)
        return self._offsets[key]


def idna_rows(ucd):
    table = derive_idna_table(ucd)
    pool = MappingPool()

    def entry(c):
        status, mapping = table[c]
        runtime = RUNTIME_STATUS[status]
        if runtime != "kMapped":
            return (runtime, 0, 0)
        return (runtime, pool.add(mapping), len(mapping))

    rows = [f"{{0x{first:X}, {offset}, {length}, IdnaStatus::{status}}}"
            for first, _, (status, offset, length) in runs(entry)]
    if len(pool.code_points) > 0xFFFF or max(len(m or []) for _, m in table.values()) > 0xFF:
        raise SystemExit("the IDNA mappings outgrow the table's offset or length fields")
    return rows, [f"0x{c:X}" for c in pool.code_points]


def property_rows(values, wanted, enum):
    return [f"{{0x{first:X}, 0x{last:X}, {enum}::k{value}}}"
            for first, last, value in runs(values) if value in wanted]


def normalization_rows(ucd):
    combining = [f"{{0x{first:X}, 0x{last:X}, {ccc}}}"
                 for first, last, ccc in runs(lambda c: ucd.combining_class.get(c, 0)) if ccc]
    decompositions = [f"{{0x{c:X}, 0x{d[0]:X}, 0x{d[1] if len(d) > 1 else 0:X}}}"
                      for c, d in sorted(ucd.decomposition.items())]
    compositions = sorted((d[0], d[1], c) for c, d in ucd.decomposition.items()
                          if len(d) == 2 and c not in ucd.composition_exclusions)
    return combining, decompositions, [f"{{0x{a:X}, 0x{b:X}, 0x{c:X}}}" for a, b, c in compositions]


def array(type_name, name, rows):
    lines, line = [], "   "
    for row in rows:
        if len(line) + len(row) + 2 > 100:
            lines.append(line)
            line = "   "
        line += " " + row + ","
    lines.append(line)
    body = "\n".join(lines)
    return f"constexpr {type_name} {name}[] = {{\n{body}\n}};\n"


def write_source(ucd, version, path):
    idna, mappings = idna_rows(ucd)
    combining, decompositions, compositions = normalization_rows(ucd)
    marks = [f"{{0x{first:X}, 0x{last:X}}}"
             for first, last, mark in runs(lambda c: ucd.category(c)[0] == "M") if mark]
    bidi = property_rows(lambda c: ucd.bidi_class.get(c, "L"), BIDI_CLASSES, "BidiClass")
    joining = property_rows(lambda c: ucd.joining_type.get(c, "U"), JOINING_TYPES,
                            "JoiningType")
    parts = [
        f"// Generated at build time by generate_tables.py from the Unicode Character Database "
        f"{version}.\n// Do not edit.\n",
        '#include "host/url/unicode/tables.h"\n',
        "namespace velk::url::unicode {\nnamespace {\n",
        array("IdnaRange", "kIdna", idna),
        array("char32_t", "kIdnaMappings", mappings),
        array("CombiningClassRange", "kCombiningClasses", combining),
        array("Decomposition", "kDecompositions", decompositions),
        array("Composition", "kCompositions", compositions),
        array("CodePointRange", "kMarks", marks),
        array("BidiClassRange", "kBidiClasses", bidi),
        array("JoiningTypeRange", "kJoiningTypes", joining),
        "}  // namespace\n",
    ]
    for function, element, table in [
            ("idna_ranges", "IdnaRange", "kIdna"),
            ("idna_mappings", "char32_t", "kIdnaMappings"),
            ("combining_class_ranges", "CombiningClassRange", "kCombiningClasses"),
            ("decompositions", "Decomposition", "kDecompositions"),
            ("compositions", "Composition", "kCompositions"),
            ("mark_ranges", "CodePointRange", "kMarks"),
            ("bidi_class_ranges", "BidiClassRange", "kBidiClasses"),
            ("joining_type_ranges", "JoiningTypeRange", "kJoiningTypes")]:
        parts.append(f"std::span<const {element}> {function}() {{ return {table}; }}\n")
    parts.append("}  // namespace velk::url::unicode\n")
    # Written whole or not at all, so that a failed run leaves no table behind.
    partial = path + ".partial"
    with open(partial, "w", encoding="utf-8") as f:
        f.write("\n".join(parts))
    os.replace(partial, path)


def ucd_version(root):
    """The version in the file name on the first line ("# DerivedNormalizationProps-15.0.0.txt")."""
    with open(os.path.join(root, "DerivedNormalizationProps.txt"), encoding="utf-8") as f:
        name = f.readline().strip("# \n")
    return name.removeprefix("DerivedNormalizationProps-").removesuffix(".txt")


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    root, output = sys.argv[1], sys.argv[2]
    try:
        write_source(Ucd(root), ucd_version(root), output)
    except OSError as error:
        raise SystemExit(f"generate_tables.py: {error}") from error


if __name__ == "__main__":
    main()
