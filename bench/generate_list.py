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
LABEL_SHARE = 0.20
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
# How often each label opens a body line, relative to the others.
LABEL_WEIGHTS = [30, 25, 8, 12, 14, 3, 2, 3, 1, 2]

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
    if label == "SeeAlso:":
        refs = [f"AH={hex_digits(rng, 2)}h" if rng.random() < 0.5 else
                f"INT {hex_digits(rng, 2)}/AX={hex_digits(rng, 4)}h"
                for _ in range(rng.randint(1, 6))]
        return fit(f"{label} " + ",".join(refs), BODY_LINE_LIMIT)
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


def header(rng, type_character, number):
    head = f"--------{type_character}-{number}{hex_digits(rng, 2)}"
    if rng.random() < 0.3:
        head += rng.choice(["BX", "CX", "DX", "SI"]) + hex_digits(rng, 4)
    if rng.random() < 0.04:
        # A few longer headers, as when a header names several registers.
        return head + "-" * (HEADER_LENGTH - len(head) + rng.randint(1, 15))
    return head + "-" * (HEADER_LENGTH - len(head))


def title(rng, number):
    vendor = made_up_word(rng).upper()
    text = f"INT {number} - {vendor} - {phrase(rng, rng.randint(12, 70)).upper()}"
    return fit(text, TITLE_LIMIT)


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


def long_body(rng, pool, cumulative, size):
    lines = []
    total = 0
    while total < size:
        line = rng.choices(pool, cum_weights=cumulative)[0]
        lines.append(line)
        total += len(line)
    return lines


def write_data_files(directory, scale, data_files, rng):
    counts = base_counts(rng)
    pool, cumulative = line_pool(rng)
    total_entries = sum(counts.values()) * scale
    file_breaks = {total_entries * index // data_files for index in range(1, data_files)}
    long_entries = {rng.randrange(total_entries): rng.randint(PART_LIMIT + 500, 4 * PART_LIMIT)
                    for _ in range(LONG_BODIES_PER_SCALE * scale)}
    writer = ListWriter(directory, file_breaks)
    entry = 0
    for number, count in counts.items():
        for index in range(count * scale):
            writer.start_entry()
            type_character = "C" if entry == 0 else rng.choice(TYPE_CHARACTERS)
            writer.line(header(rng, type_character, number))
            writer.line(title(rng, number))
            if entry in long_entries:
                body = long_body(rng, pool, cumulative, long_entries[entry])
            elif rng.random() < EMPTY_BODY_SHARE:
                body = []
            else:
                body = rng.choices(pool, cum_weights=cumulative,
                                   k=int(rng.expovariate(1 / 12)) + 1)
            for line in body:
                writer.line(line)
            entry += 1
    writer.finish()
    return total_entries, writer.letter - ord("A")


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
