#!/usr/bin/env python3
"""Times loomwright-ng diff against dump of both guides, in pairs.

For each scale it generates a synthetic list (bench/generate_list.py) and a next release
of it made from its text: one entry in 53 gets a line edited, one in 97 a new title over
the same text, one in 211 is removed, and one in 101 gains a sibling of another product
(an added entry). Both are converted with loomwright and built with loomwright-ng make.
Then, REPEATS times, one after the other:

- dump: `loomwright-ng dump` of the old guide, then of the new one, to /dev/null: the
  time to read every record of both, once;
- diff: `loomwright-ng diff OLD NEW` to /dev/null;
- diff -u: the same with every changed entry's hunks.

Times are medians in seconds; the ratios are taken pair by pair, each against the dumps
of its own round, so a machine that drifts in speed moves both. Peak memory is measured
in one more run of each, under /usr/bin/time (a child forked from Python would count
Python's pages too). Prints one Markdown table and the targets, and exits 1 when one is
missed:

- diff, and diff -u, at most twice the time of dumping both guides, at every scale;
- diff holds hashes and the two list indexes, never a guide's text: from the smallest
  scale to the largest its peak memory grows by less than half what the two guides grow by.

Environment: NG (the loomwright-ng binary; default build/release/loomwright-ng, built
with the release preset when missing), LOOMWRIGHT (the converter, beside it), BENCH_DIR
(default /tmp/loomwright-diff-bench), SCALES (default "1 8"), REPEATS (default 11).
"""

import os
import shutil
import statistics
import subprocess
import sys

from ng_programs import convert_and_make, generate_list, peak_kb, require_time, timed, tools

RATIO_TARGET = 2.0
# The comparison's memory may grow with the two lists' indexes, by less than this share of
# what the two guides grow by.
MEMORY_SHARE_LIMIT = 0.5
# The next release's edits: every so many entries of the list, in file order.
EDITED_EVERY = 53
RETITLED_EVERY = 97
ADDED_EVERY = 101
REMOVED_EVERY = 211
HEADER_MARK = b"--------"
END_HEADER_KIND = b"!"
LINE_END = b"\r\n"


def next_release_of(data, counter):
    """A data file's next release; `counter` counts the list's entries across files."""
    lines = data.split(LINE_END)
    blocks, block = [], []
    for line in lines:
        if line.startswith(HEADER_MARK) and block:
            blocks.append(block)
            block = []
        block.append(line)
    blocks.append(block)
    out = blocks[0]  # the preamble, or the first entry's header when there is none
    for block in blocks[1:]:
        kind = block[0][len(HEADER_MARK):len(HEADER_MARK) + 1]
        if kind == END_HEADER_KIND or len(block) < 3:
            out += block
            continue
        counter[0] += 1
        number = counter[0]
        if number % REMOVED_EVERY == 0:
            continue
        block = list(block)
        if number % EDITED_EVERY == 0:
            block[-2 if block[-1] == b"" else -1] += b" (corrected)"
        if number % RETITLED_EVERY == 0:
            block[1] += b" (RETITLED)"
        out += block
        if number % ADDED_EVERY == 0:
            # `INT 21 - Vendor - TITLE` as another vendor's: the same key, another product.
            title = block[1]
            product_at = title.find(b" - ") + 3
            sibling = list(block)
            sibling[1] = title[:product_at] + b"Newcomer" + title[title.find(b" - ", product_at):]
            out += sibling
    return LINE_END.join(out)


def build_releases(converter, ng, directory, scale):
    old_dir, new_dir = os.path.join(directory, "old"), os.path.join(directory, "new")
    old_guide, new_guide = os.path.join(old_dir, "INTER.NG"), os.path.join(new_dir, "INTER.NG")
    if os.path.exists(old_guide) and os.path.exists(new_guide):
        return old_guide, new_guide
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(new_dir)
    generate_list(old_dir, scale)
    counter = [0]
    for name in sorted(os.listdir(old_dir)):
        with open(os.path.join(old_dir, name), "rb") as source:
            data = source.read()
        if name != "INTERRUP.1ST":
            data = next_release_of(data, counter)
        with open(os.path.join(new_dir, name), "wb") as target:
            target.write(data)
    return convert_and_make(converter, ng, old_dir), convert_and_make(converter, ng, new_dir)


def summary_of(ng, old_guide, new_guide):
    result = subprocess.run([ng, "diff", "--stat", old_guide, new_guide], capture_output=True, text=True)
    return result.stdout.strip()


def main():
    ng, converter = tools()
    require_time()
    bench_dir = os.environ.get("BENCH_DIR", "/tmp/loomwright-diff-bench")
    scales = [int(scale) for scale in os.environ.get("SCALES", "1 8").split()]
    repeats = int(os.environ.get("REPEATS", "11"))
    rows = []
    for scale in scales:
        old_guide, new_guide = build_releases(converter, ng, os.path.join(bench_dir, f"list-{scale}x"), scale)
        timed([ng, "diff", old_guide, new_guide])  # one untimed round: the page cache
        dumps, diffs, hunks, diff_ratios, hunk_ratios = [], [], [], [], []
        for _ in range(repeats):
            dump = timed([ng, "dump", old_guide]) + timed([ng, "dump", new_guide])
            diff = timed([ng, "diff", old_guide, new_guide])
            hunk = timed([ng, "diff", "-u", old_guide, new_guide])
            dumps.append(dump)
            diffs.append(diff)
            hunks.append(hunk)
            diff_ratios.append(diff / dump)
            hunk_ratios.append(hunk / dump)
        rows.append({"scale": scale, "mb": (os.path.getsize(old_guide) + os.path.getsize(new_guide)) / 1e6,
                     "summary": summary_of(ng, old_guide, new_guide), "dump": statistics.median(dumps),
                     "diff": statistics.median(diffs), "diff_ratio": statistics.median(diff_ratios),
                     "hunks": statistics.median(hunks), "hunk_ratio": statistics.median(hunk_ratios),
                     "dump_kb": peak_kb([ng, "dump", new_guide], bench_dir),
                     "diff_kb": peak_kb([ng, "diff", old_guide, new_guide], bench_dir),
                     "hunk_kb": peak_kb([ng, "diff", "-u", old_guide, new_guide], bench_dir)})

    print(f"{repeats} rounds per row; times are medians in seconds, ratios to dumping both guides "
          "taken round by round.\n")
    print("| scale | guides MB | changes | dump both | diff | diff/dump | diff -u | diff -u/dump "
          "| dump KB | diff KB | diff -u KB |")
    print("|------:|----------:|:--------|----------:|-----:|----------:|--------:|-------------:"
          "|--------:|--------:|-----------:|")
    for row in rows:
        print(f"| {row['scale']}x | {row['mb']:.1f} | {row['summary']} | {row['dump']:.3f} | {row['diff']:.3f} | "
              f"{row['diff_ratio']:.2f} | {row['hunks']:.3f} | {row['hunk_ratio']:.2f} | "
              f"{row['dump_kb']} | {row['diff_kb']} | {row['hunk_kb']} |")

    first, last = rows[0], rows[-1]
    guide_growth_kb = (last["mb"] - first["mb"]) * 1e6 / 1024
    share = (last["diff_kb"] - first["diff_kb"]) / guide_growth_kb if guide_growth_kb > 0 else 0.0
    targets = [(f"diff at {row['scale']}x at most {RATIO_TARGET} times the dumps ({row['diff_ratio']:.2f})",
                row["diff_ratio"] <= RATIO_TARGET) for row in rows]
    targets += [(f"diff -u at {row['scale']}x at most {RATIO_TARGET} times the dumps ({row['hunk_ratio']:.2f})",
                 row["hunk_ratio"] <= RATIO_TARGET) for row in rows]
    targets.append((f"diff's peak memory from {first['scale']}x to {last['scale']}x grows by less than "
                    f"{MEMORY_SHARE_LIMIT} of the guides' growth ({share:.2f})", share < MEMORY_SHARE_LIMIT))
    print()
    for name, met in targets:
        print(f"{'met' if met else 'MISSED'}: {name}")
    return 0 if all(met for _, met in targets) else 1


if __name__ == "__main__":
    sys.exit(main())
