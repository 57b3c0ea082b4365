#!/usr/bin/env python3
"""Writes a synthetic Interrupt List of a chosen scale into a directory.

The list has the shape loomwright expects: INTERRUP.1ST (a heading line, an
introduction, the copyright marker and about 70 KB of credits) and data files
INTERRUP.A, INTERRUP.B, ... holding about 8,000 entries per 5.7 MB at scale 1.
Every word is made up here; the output only has to look like a list to the
converter: 45-byte entry headers, titles of up to 80 bytes, tab-indented body
lines of up to 85 bytes of which about a fifth begin with a label, a few bodies
above 12,287 bytes, numbers with more than 200 entries and a "--" header ending
each data file.

The entries are woven together the way the real list's are, so that a reader
that follows references can be measured on it: each entry opens with register
lines that select it (AH = 3Dh, AX = 4301h, AH = E2h subfn 0Ah, SF = 0001h),
often shared by several entries of different vendors; about half carry tables
headed by "(Table NNNNN)" and mentioned by "(see #NNNNN)" here and "(see #NNNNN
at AH=59h)" elsewhere; and most end with SeeAlso: lines naming other entries
(AH=3Ch, INT 2F/AX=1116h, INT 10, AH=E2h/SF=0Ah, AX=F2XXh/SF=XXh, AH=0Eh"Vendor"),
tables (#01402), the list's other files (PORT, MEM, MSR, CMOS) and, rarely, an
entry that is not there.

The output depends only on the seed and the arguments. Entry counts grow
linearly with the scale (every interrupt number gets `scale` times its base
count); the introduction file stays the same size at every scale.
"""

import argparse
import os
import random
import sys

ENTRIES_PER_SCALE = 8000
HEADER_LENGTH = 45
TITLE_LIMIT = 80
BODY_LINE_LIMIT = 85
# Of the pool's lines; with the Return: and SeeAlso: lines every entry has, about a
# fifth of all body lines begin with a label.
LABEL_SHARE = 0.12
# The converter starts a new part when a body reaches this many bytes.
PART_LIMIT = 12288
LONG_BODIES_PER_SCALE = 5
EMPTY_BODY_SHARE = 0.01
DEFAULT_DATA_FILES = 12
CREDITS_BYTES = 70_000
INTRODUCTION_BYTES = 9_000
LINE_END = b"\r\n"
# Text is built as str with one character per byte.
ENCODING = "latin-1"

LABELS = ["SeeAlso:", "Return:", "Desc:", "Note:", "Notes:",
          "Program:", "Range:", "Index:", "BUG:", "Warning:"]
# How often each label opens a pool line, relative to the others. SeeAlso: lines
# are written per entry, from the references it makes (see_also_lines).
LABEL_WEIGHTS = [0, 25, 8, 12, 14, 3, 2, 3, 1, 2]

# Numbers that carry many entries, as in a real list; the rest get a few each.
HEAVY_NUMBERS = {"21": 1350, "2F": 900, "10": 520, "15": 430, "1A": 260,
                 "33": 240, "16": 230, "67": 215, "13": 210, "80": 120,
                 "17": 110, "14": 90}

SYLLABLES = ["lo", "om", "wri", "ght", "ka", "ze", "tor", "vin", "mel", "dra",
             "qu", "ix", "pal", "sen", "rho", "bek", "nu", "fal", "gor", "tim",
             "ash", "ven", "cro", "lid", "pem", "sty", "ulo", "yar", "zen", "mor"]
WORDS = ["buffer", "status", "handle", "driver", "pointer", "segment", "offset",
         "count", "flags", "request", "device", "table", "entry", "record",
         "returns", "sets", "clears", "reads", "writes", "current", "default",
         "version", "installed", "resident", "program", "caller", "vector",
         "memory", "block", "size", "bytes", "paragraphs", "value", "error",
         "code", "function", "subfunction", "reserved", "must", "be", "zero",
         "the", "of", "to", "in", "if", "is", "and", "or", "for", "with", "on",
         "this", "that", "when", "not", "only", "called", "by", "after",
         "before", "used", "see", "also", "below", "above", "structure",
         "format", "name", "address", "port", "mode", "screen", "disk",
         "sector", "track", "cluster", "file", "directory", "path", "string",
         "character", "attribute", "page", "window", "timer", "tick", "clock"]
REGISTERS = ["AH", "AL", "AX", "BH", "BL", "BX", "CH", "CL", "CX", "DH", "DL",
             "DX", "SI", "DI", "BP", "DS", "ES", "DS:DX", "ES:BX", "DS:SI",
             "ES:DI", "CF", "ZF"]
TYPE_CHARACTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
SECTION_END_HEADER = "--------!---Section" + "-" * (HEADER_LENGTH - 19)
CREDITS_MARKER = "--------!---COPYRIGHT" + "-" * (HEADER_LENGTH - 21)
HEADING_LINE = ("Loomwright Synthetic Interrupt List   Release 7   "
                "Last change 2030-06-30")


def made_up_word(rng):
    return "".join(rng.choice(SYLLABLES) for _ in range(rng.randint(1, 3)))


def phrase(rng, length):
    """Words up to about `length` bytes; the caller cuts to its limit."""
    words = []
    size = 0
    while size < length:
        word = rng.choice(WORDS) if rng.random() < 0.8 else made_up_word(rng)
        words.append(word)
        size += len(word) + 1
    return " ".join(words)


def fit(text, limit):
    return text[:limit].rstrip()


def hex_digits(rng, count):
    return "".join(rng.choice("0123456789ABCDEF") for _ in range(count))


def tab_line(rng):
    kind = rng.random()
    if kind < 0.35:
        register = rng.choice(REGISTERS)
        if rng.random() < 0.5:
            return f"\t{register} = {hex_digits(rng, 4 if 'X' in register else 2)}h"
        return fit(f"\t{register} = {phrase(rng, rng.randint(10, 70))}",
                   BODY_LINE_LIMIT)
    if kind < 0.85:
        return fit("\t" + phrase(rng, rng.randint(15, 84)), BODY_LINE_LIMIT)
    return fit("\t    " + phrase(rng, rng.randint(10, 76)), BODY_LINE_LIMIT)


def label_line(rng, label):
    separator = "\t" if rng.random() < 0.6 else " "
    return fit(label + separator + phrase(rng, rng.randint(5, 80)),
               BODY_LINE_LIMIT)


def other_line(rng):
    """Lines that begin with neither a tab nor a label; some look like one."""
    kind = rng.random()
    if kind < 0.25:
        return ""
    if kind < 0.45:
        return fit(f"Format of {phrase(rng, rng.randint(8, 40))}:", BODY_LINE_LIMIT)
    if kind < 0.70:
        return fit(f"{hex_digits(rng, 2)}h\t{rng.choice(['BYTE', 'WORD', 'DWORD'])}"
                   f"\t{phrase(rng, rng.randint(10, 60))}", BODY_LINE_LIMIT)
    if kind < 0.80:
        # Near misses: wrong case, or a blank before the label.
        label = rng.choice(LABELS)
        return fit(rng.choice([label.upper(), " " + label, "\t" + label]) + " "
                   + phrase(rng, 30), BODY_LINE_LIMIT)
    # A table rule of code page 437 box bytes (C4h, B4h), which pass through unchanged.
    return "\t" + "\xc4" * rng.randint(10, 60) + "\xb4"


def line_pool(rng):
    """Body lines to pick from, with the weight that gives each kind its share."""
    lines = []
    weights = []
    tab_lines = [tab_line(rng) for _ in range(6000)]
    other_lines = [other_line(rng) for _ in range(800)]
    lines += tab_lines
    weights += [0.70 / len(tab_lines)] * len(tab_lines)
    lines += other_lines
    weights += [(1 - LABEL_SHARE - 0.70) / len(other_lines)] * len(other_lines)
    label_total = sum(LABEL_WEIGHTS)
    for label, weight in zip(LABELS, LABEL_WEIGHTS):
        if weight == 0:
            continue
        labelled = [label_line(rng, label) for _ in range(max(20, weight * 10))]
        lines += labelled
        weights += [LABEL_SHARE * weight / label_total / len(labelled)] * len(labelled)
    cumulative = []
    total = 0.0
    for weight in weights:
        total += weight
        cumulative.append(total)
    return [line.encode(ENCODING) for line in lines], cumulative


def base_counts(rng):
    """Entries per interrupt number at scale 1, in list order."""
    counts = {}
    for value in range(256):
        number = f"{value:02X}"
        counts[number] = HEAVY_NUMBERS.get(number, 0)
    rest = [n for n in counts if n not in HEAVY_NUMBERS]
    spare = ENTRIES_PER_SCALE - sum(HEAVY_NUMBERS.values())
    shares = [rng.random() ** 2 + 0.02 for _ in rest]
    scale = spare / sum(shares)
    for number, share in zip(rest, shares):
        counts[number] = max(1, round(share * scale))
    return counts


# Keys: the registers whose values select an entry, as (name, digits, subfn digits).
# Groups of entries share an AH value, as the real list's do: AL values under one AH,
# sub-functions, SF values under one AX, BX values under one AX, or one key that
# several vendors' entries use.
GROUP_KINDS = ["al", "vendors", "subfn", "sf", "bx"]
GROUP_WEIGHTS = [50, 18, 15, 7, 10]
LARGEST_VENDOR_GROUP = 5
LARGEST_BYTE_GROUP = 255
KEYLESS_SHARE = 0.5          # of the numbers with at most KEYLESS_LARGEST entries
KEYLESS_LARGEST = 4
ENTRIES_PER_AH = 3.3         # in the busier numbers
SPLIT_AL_SHARE = 0.2         # of AL groups, written AH = and AL = instead of AX =
# Tables and the mentions of them.
TABLE_SHARE = 0.41
TABLES_PER_ENTRY = ([1, 2, 3], [75, 20, 5])
OWN_MENTION_SHARE = 0.85
FOREIGN_MENTION_SHARE = 0.3
FIRST_TABLE = 1
# SeeAlso: how many references an entry makes, and of which kind.
SEE_ALSO_SHARE = 0.85
SEE_ALSO_MEAN = 3.3
REFERENCE_KINDS = ["own", "qualified", "vendor", "wildcard", "foreign", "interrupt"]
REFERENCE_WEIGHTS = [55, 4, 4, 3, 28, 6]
TABLE_ITEM_SHARE = 0.02
OTHER_FILE_SHARE = 0.015
DEAD_SHARE = 0.001
NEIGHBOURHOOD = 40           # own references name entries this close in the list
SEE_ALSO_WIDTHS = (40, BODY_LINE_LIMIT)
OTHER_FILES = [lambda rng: f"PORT {hex_digits(rng, 4)}h",
               lambda rng: f"MEM {hex_digits(rng, 4)}h:{hex_digits(rng, 4)}h",
               lambda rng: f"MSR {hex_digits(rng, 8)}h",
               lambda rng: f"CMOS {hex_digits(rng, 2)}h"]
# Inputs that select nothing: pointers, and registers described in words.
INPUT_REGISTERS = ["DS:DX ->", "ES:BX ->", "DS:SI ->", "ES:DI ->", "CX =", "DX =", "BX =", "AL =", "CL ="]


class Entry:
    """One planned entry: where it is, what selects it, what it holds."""

    def __init__(self, number, key, vendor, group):
        self.number = number
        self.key = key
        self.vendor = vendor
        self.group = group            # (kind, AH digits, ...) or None
        self.has_body = True
        self.long_size = 0
        self.tables = []
        self.index = 0                # in the whole list


def register_line(name, digits, subfn):
    line = f"\t{name} = {digits}h"
    return line + f" subfn {subfn}h" if subfn else line


def key_reference(key):
    """The key as a SeeAlso item names it: AH=3Dh, AX=4301h, AH=E2h/SF=0Ah."""
    parts = []
    at = 0
    while at < len(key):
        name, digits, subfn = key[at]
        if name == "AH" and at + 1 < len(key) and key[at + 1][0] == "AL":
            parts.append(f"AX={digits}{key[at + 1][1]}h")
            at += 2
            continue
        if name == "SF" and digits.startswith("00"):
            digits = digits[2:]
        parts.append(f"{name}={digits}h")
        if subfn:
            parts.append(f"SF={subfn}h")
        at += 1
    return "/".join(parts)


def wildcard_reference(entry):
    """A reference to the entry's whole group, with X digits; None when it has none."""
    kind = entry.group[0] if entry.group else None
    if kind == "sf":
        return f"AX={entry.key[0][1]}h/SF=XXh"
    if kind == "al":
        return f"AX={entry.group[1]}XXh"
    return None


def group_keys(rng, kind, ah, size):
    if kind == "al":
        als = [f"{value:02X}" for value in sorted(rng.sample(range(256), size))]
        if rng.random() < SPLIT_AL_SHARE:
            return [[("AH", ah, None), ("AL", al, None)] for al in als]
        return [[("AX", ah + al, None)] for al in als]
    if kind == "vendors":
        return [[("AH", ah, None)] for _ in range(size)]
    if kind == "subfn":
        return [[("AH", ah, f"{value:02X}")] for value in sorted(rng.sample(range(256), size))]
    ax = ah + hex_digits(rng, 2)
    if kind == "sf":
        return [[("AX", ax, None), ("SF", f"{value:04X}", None)]
                for value in sorted(rng.sample(range(1, 256), size))]
    return [[("AX", ax, None), ("BX", f"{value:04X}", None)]
            for value in sorted(rng.sample(range(65536), size))]


def plan_number(rng, number, count):
    """The entries of one interrupt number, in list order."""
    entries = []
    if count <= KEYLESS_LARGEST and rng.random() < KEYLESS_SHARE:
        entries.append(Entry(number, [], made_up_word(rng).capitalize(), None))
        count -= 1
    if count == 0:
        return entries
    groups = min(256, max(1, round(count / (ENTRIES_PER_AH if count >= 20 else 1.4))))
    sizes = [1] * groups
    weights = [rng.random() ** 2 for _ in range(groups)]
    for extra in rng.choices(range(groups), weights=weights, k=count - groups):
        sizes[extra] += 1
    for value, size in zip(sorted(rng.sample(range(256), groups)), sizes):
        ah = f"{value:02X}"
        if size == 1:
            key = [("AH", ah, None)] if rng.random() < 0.85 else [("AX", ah + "00", None)]
            entries.append(Entry(number, key, made_up_word(rng).capitalize(), None))
            continue
        kind = rng.choices(GROUP_KINDS, weights=GROUP_WEIGHTS)[0]
        if kind == "vendors" and size > LARGEST_VENDOR_GROUP:
            kind = "al"
        if size > LARGEST_BYTE_GROUP:
            # Only at large scales: more entries under one AH than a byte tells apart.
            kind = "bx"
        vendors = set()
        for key in group_keys(rng, kind, ah, size):
            vendor = made_up_word(rng).capitalize()
            while vendor in vendors:
                vendor += made_up_word(rng)
            vendors.add(vendor)
            entries.append(Entry(number, key, vendor, (kind, ah)))
    return entries


def header(rng, type_character, entry):
    head = f"--------{type_character}-{entry.number}" + "".join(
        digits for _, digits, _ in entry.key[:2])
    if rng.random() < 0.04:
        # A few longer headers, as when a header names several registers.
        return head + "-" * (HEADER_LENGTH - len(head) + rng.randint(1, 15))
    return head + "-" * max(1, HEADER_LENGTH - len(head))


def title(rng, entry):
    text = f"INT {entry.number} - {entry.vendor} - {phrase(rng, rng.randint(12, 70)).upper()}"
    return fit(text, TITLE_LIMIT)


def table_lines(rng, table):
    """A table: its heading, the line holding (Table NNNNN), and a few rows."""
    mark = f"(Table {table:05d})"
    kind = rng.random()
    rows = rng.randint(2, 8)
    if kind < 0.45:
        lines = [fit(f"Format of {phrase(rng, rng.randint(8, 40))}:", BODY_LINE_LIMIT),
                 f"Offset\tSize\tDescription\t{mark}"]
        lines += [fit(f" {2 * row:02X}h\t{rng.choice(['BYTE', 'WORD', 'DWORD'])}\t"
                      f"{phrase(rng, rng.randint(10, 50))}", BODY_LINE_LIMIT) for row in range(rows)]
    elif kind < 0.7:
        lines = [fit(f"Bitfields for {phrase(rng, rng.randint(8, 40))}:", BODY_LINE_LIMIT),
                 f"Bit(s)\tDescription\t{mark}"]
        lines += [fit(f" {row}\t{phrase(rng, rng.randint(10, 60))}", BODY_LINE_LIMIT)
                  for row in range(rows)]
    else:
        lines = [mark, fit(f"Values for {phrase(rng, rng.randint(8, 40))}:", BODY_LINE_LIMIT)]
        lines += [fit(f" {row:02X}h\t{phrase(rng, rng.randint(10, 60))}", BODY_LINE_LIMIT)
                  for row in range(rows)]
    return lines


class References:
    """Picks what an entry's references name, from the plan of the whole list."""

    def __init__(self, rng, entries):
        self.rng = rng
        self.entries = entries
        self.by_number = {}
        for entry in entries:
            if entry.has_body:
                self.by_number.setdefault(entry.number, []).append(entry)
        self.numbers = sorted(self.by_number)
        self.keyed = {number: [e for e in found if e.key] for number, found in self.by_number.items()}
        self.qualified = {number: [e for e in found if e.group and e.group[0] in ("subfn", "sf")]
                          for number, found in self.by_number.items()}
        self.grouped = [e for e in entries if e.has_body and wildcard_reference(e)]
        self.vendored = [e for e in entries if e.has_body and e.group and e.group[0] == "vendors"]
        self.tabled = [e for e in entries if e.has_body and e.tables]

    def near(self, entry, candidates):
        """A candidate close to `entry` in the list, not the entry itself; `candidates`
        are in list order."""
        if not candidates or candidates == [entry]:
            return None
        while True:
            wanted = entry.index + self.rng.randint(-NEIGHBOURHOOD, NEIGHBOURHOOD)
            found = candidates[min(self.bisect(candidates, wanted), len(candidates) - 1)]
            if found is not entry:
                return found

    @staticmethod
    def bisect(candidates, wanted):
        low, high = 0, len(candidates)
        while low < high:
            middle = (low + high) // 2
            if candidates[middle].index < wanted:
                low = middle + 1
            else:
                high = middle
        return low

    def named(self, entry, target, key_text):
        """`key_text` for `target`, with INT xx/ in front when it is another number's."""
        if target.number == entry.number and key_text:
            return key_text
        return f"INT {target.number}/{key_text}" if key_text else f"INT {target.number}"

    def register_reference(self, entry):
        rng = self.rng
        kind = rng.choices(REFERENCE_KINDS, weights=REFERENCE_WEIGHTS)[0]
        if kind == "qualified":
            target = self.near(entry, self.qualified[entry.number]) if entry.number in self.qualified else None
            if target:
                return key_reference(target.key)
            kind = "own"
        if kind == "vendor" and self.vendored:
            target = rng.choice(self.vendored)
            return self.named(entry, target, key_reference(target.key)) + f'"{target.vendor}"'
        if kind == "wildcard" and self.grouped:
            target = rng.choice(self.grouped)
            return self.named(entry, target, wildcard_reference(target))
        if kind == "own":
            target = self.near(entry, self.keyed.get(entry.number, []))
            if target:
                return key_reference(target.key)
        if kind == "interrupt":
            return f"INT {rng.choice(self.numbers)}"
        target = rng.choice(self.entries)
        while not target.has_body:
            target = rng.choice(self.entries)
        return self.named(entry, target, key_reference(target.key))

    def dead_reference(self, entry):
        """An AX value under an AH that no entry of its number uses."""
        rng = self.rng
        while True:
            number = rng.choice(self.numbers)
            used = {e.key[0][1][:2] for e in self.by_number[number] if e.key}
            unused = [f"{value:02X}" for value in range(256) if f"{value:02X}" not in used]
            if unused:
                text = f"AX={rng.choice(unused)}{hex_digits(rng, 2)}h"
                return text if number == entry.number else f"INT {number}/{text}"

    def see_also_items(self, entry):
        rng = self.rng
        if rng.random() >= SEE_ALSO_SHARE:
            return []
        items = []
        for _ in range(1 + int(rng.expovariate(1 / (SEE_ALSO_MEAN - 1)))):
            draw = rng.random()
            if draw < DEAD_SHARE:
                items.append(self.dead_reference(entry))
            elif draw < DEAD_SHARE + OTHER_FILE_SHARE:
                items.append(rng.choice(OTHER_FILES)(rng))
            elif draw < DEAD_SHARE + OTHER_FILE_SHARE + TABLE_ITEM_SHARE and self.tabled:
                items.append(f"#{rng.choice(rng.choice(self.tabled).tables):05d}")
            else:
                items.append(self.register_reference(entry))
        return items

    def foreign_mention(self, entry):
        """(see #NNNNN at AH=59h): a table of another entry, and where it is."""
        holder = self.rng.choice(self.tabled)
        while holder is entry or not holder.key:
            holder = self.rng.choice(self.tabled)
        place = self.named(entry, holder, key_reference(holder.key))
        return f"(see #{self.rng.choice(holder.tables):05d} at {place})"


def see_also_lines(rng, items):
    """SeeAlso: lines of comma-separated items, a new line where one would grow too wide."""
    lines = []
    width = rng.randint(*SEE_ALSO_WIDTHS)
    line = ""
    for item in items:
        if line and len(line) + 1 + len(item) > width:
            lines.append(line)
            line = ""
        line = f"{line},{item}" if line else f"SeeAlso: {item}"
    if line:
        lines.append(line)
    return lines


def entry_body(rng, entry, references, pool, cumulative):
    """Register lines, inputs, Return:, filler, SeeAlso: lines, then the tables."""
    own = [f"(see #{table:05d})" for table in entry.tables if rng.random() < OWN_MENTION_SHARE]
    head = [register_line(*register) for register in entry.key]
    if not entry.key:
        head.append(fit("Desc:\t" + phrase(rng, rng.randint(20, 70)), BODY_LINE_LIMIT))
    for _ in range(rng.randint(0, 2)):
        text = f"\t{rng.choice(INPUT_REGISTERS)} {phrase(rng, rng.randint(10, 40))}"
        if own:
            text = fit(text, BODY_LINE_LIMIT - 15) + " " + own.pop()
        head.append(fit(text, BODY_LINE_LIMIT))
    head.append(fit("Return: " + phrase(rng, rng.randint(10, 50)), BODY_LINE_LIMIT))
    for mention in own:
        head.append(fit(f"\t    {phrase(rng, rng.randint(10, 40))}", BODY_LINE_LIMIT - 15) + " " + mention)
    if references.tabled and rng.random() < FOREIGN_MENTION_SHARE:
        mention = references.foreign_mention(entry)
        head.append(fit(f"\t    {phrase(rng, rng.randint(10, 30))}", BODY_LINE_LIMIT - len(mention) - 1)
                    + " " + mention)
    tail = see_also_lines(rng, references.see_also_items(entry))
    for table in entry.tables:
        tail += table_lines(rng, table)
    if entry.long_size:
        filler = []
        total = sum(len(line) for line in head + tail)
        while total < entry.long_size:
            line = rng.choices(pool, cum_weights=cumulative)[0].decode(ENCODING)
            filler.append(line)
            total += len(line)
    else:
        count = max(0, int(rng.expovariate(1 / 12)) - len(head) - len(tail))
        filler = [line.decode(ENCODING) for line in rng.choices(pool, cum_weights=cumulative, k=count)]
    return head + filler + tail


class ListWriter:
    """Writes entries into data files, moving to the next letter at set entry counts."""

    def __init__(self, directory, file_breaks):
        self.directory = directory
        self.file_breaks = file_breaks  # entry indexes that start a new data file
        self.letter = ord("A")
        self.entry_index = 0
        self.out = None
        self.open_data_file(first=True)

    def write(self, text):
        self.out.write(text)

    def line(self, text):
        self.out.write(text if isinstance(text, bytes) else text.encode(ENCODING))
        self.out.write(LINE_END)

    def open_data_file(self, first):
        name = f"INTERRUP.{chr(self.letter)}"
        self.out = open(os.path.join(self.directory, name), "wb")
        self.line(f"Synthetic Interrupt List, data file {chr(self.letter)}")
        self.line("")
        if first:
            # Everything before the first "--------C-00" header is preamble,
            # a header line among it included.
            self.line("\tThis list is generated for benchmarks; its contents mean nothing.")
            self.line("\tEntries are grouped by interrupt number, in ascending order.")
            self.line("--------!---CONTENTS" + "-" * (HEADER_LENGTH - 20))
            for letter in range(26):
                self.line(f"\tINTERRUP.{chr(ord('A') + letter)}  part {letter + 1}")
            self.line("")

    def close_data_file(self):
        self.line(SECTION_END_HEADER)
        # Never read by the converter: the "--" header above ends the file.
        self.line(f"End of data file {chr(self.letter)}.")
        self.out.close()
        self.letter += 1

    def start_entry(self):
        if self.entry_index in self.file_breaks:
            self.close_data_file()
            self.open_data_file(first=False)
        self.entry_index += 1

    def finish(self):
        self.close_data_file()


def plan_entries(rng, scale):
    """Every entry of the list, in list order, with its key, its body's size and its tables."""
    counts = base_counts(rng)
    entries = []
    for number, count in counts.items():
        entries += plan_number(rng, number, count * scale)
    long_entries = {rng.randrange(len(entries)): rng.randint(PART_LIMIT + 500, 4 * PART_LIMIT)
                    for _ in range(LONG_BODIES_PER_SCALE * scale)}
    table = FIRST_TABLE
    for index, entry in enumerate(entries):
        entry.index = index
        entry.long_size = long_entries.get(index, 0)
        if not entry.long_size and rng.random() < EMPTY_BODY_SHARE:
            entry.has_body = False
            continue
        if rng.random() < TABLE_SHARE:
            for _ in range(rng.choices(*TABLES_PER_ENTRY)[0]):
                entry.tables.append(table)
                table += 1
    return entries


def write_data_files(directory, scale, data_files, rng):
    entries = plan_entries(rng, scale)
    references = References(rng, entries)
    pool, cumulative = line_pool(rng)
    file_breaks = {len(entries) * index // data_files for index in range(1, data_files)}
    writer = ListWriter(directory, file_breaks)
    for entry in entries:
        writer.start_entry()
        type_character = "C" if entry.index == 0 else rng.choice(TYPE_CHARACTERS)
        writer.line(header(rng, type_character, entry))
        writer.line(title(rng, entry))
        if entry.has_body:
            for line in entry_body(rng, entry, references, pool, cumulative):
                writer.line(line)
    writer.finish()
    return len(entries), writer.letter - ord("A")


def write_introduction(directory, rng):
    with open(os.path.join(directory, "INTERRUP.1ST"), "wb") as out:
        def line(text):
            out.write(text.encode(ENCODING) + LINE_END)

        line(HEADING_LINE)
        line("")
        size = 0
        while size < INTRODUCTION_BYTES:
            text = fit(phrase(rng, rng.randint(30, 78)), 78)
            line(text)
            size += len(text) + 2
        line(CREDITS_MARKER)
        line("")
        size = 0
        while size < CREDITS_BYTES:
            person = f"{made_up_word(rng).capitalize()} {made_up_word(rng).capitalize()}"
            text = fit(f"{person:<28}{phrase(rng, rng.randint(10, 50))}", 78)
            if rng.random() < 0.1:
                text = ""
            line(text)
            size += len(text) + 2


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("directory", help="where to write INTERRUP.1ST, INTERRUP.A, ...")
    parser.add_argument("--scale", type=int, default=1,
                        help="size in units of about 8,000 entries / 5.7 MB (default 1)")
    parser.add_argument("--data-files", type=int, default=DEFAULT_DATA_FILES,
                        help=f"number of data files, 1 to 26 (default {DEFAULT_DATA_FILES})")
    parser.add_argument("--seed", type=int, default=1, help="random seed (default 1)")
    args = parser.parse_args()
    if args.scale < 1:
        parser.error("--scale must be at least 1")
    if not 1 <= args.data_files <= 26:
        parser.error("--data-files must be 1 to 26")

    os.makedirs(args.directory, exist_ok=True)
    rng = random.Random(args.seed)
    write_introduction(args.directory, rng)
    entries, files = write_data_files(args.directory, args.scale, args.data_files, rng)
    total = sum(os.path.getsize(os.path.join(args.directory, name))
                for name in os.listdir(args.directory) if name.startswith("INTERRUP."))
    print(f"{args.directory}: {entries} entries in {files} data files, "
          f"{total / 1e6:.1f} MB", file=sys.stderr)


if __name__ == "__main__":
    main()
