#!/usr/bin/env python3
"""Times loomwright-ng's view and search against dump of the same guide, in pairs.

For each scale it generates a synthetic list (bench/generate_list.py), converts it
with loomwright and builds INTER.NG with loomwright-ng make. Then, REPEATS times,
one after the other:

- dump: `loomwright-ng dump INTER.NG` to /dev/null, the time to read every record;
- open: `loomwright-ng view INTER.NG` on a pseudo-terminal, from its start until its
  first screen has been painted (its status line's position is on the screen); the
  viewer builds the list index after that screen. Then q is typed, and the viewer's
  peak memory, index included, is taken when it has ended;
- search: `loomwright-ng search INTER.NG TEXT` for a text no entry holds, so the
  whole guide is scanned, to /dev/null.

Times are medians in seconds; the ratios are taken pair by pair, each against the
dump of its own round, so a machine that drifts in speed moves both. Peak memory is
measured in one more round of each, under /usr/bin/time (a child forked from Python
would count Python's pages too). Prints one Markdown table and the targets, and exits
1 when one is missed:

- the first screen within 0.05 s at every scale, however large the guide;
- a whole-guide search under 0.2 s at 1x;
- the viewer holds the list index and the entry on the screen, never the guide: from the
  smallest scale to the largest its peak memory grows by less than half what the guide
  grows by.

Environment: NG (the loomwright-ng binary; default build/release/loomwright-ng,
built with the release preset when missing), LOOMWRIGHT (the converter, beside
it), BENCH_DIR (default /tmp/loomwright-view-bench), SCALES (default "1 8"),
REPEATS (default 11).
"""

import os
import pty
import select
import statistics
import sys
import time

from ng_programs import convert_and_make, fail, generate_list, peak_kb, require_time, timed, tools

OPEN_TARGET_S = 0.05
SEARCH_TARGET_S = 0.2
# The viewer's memory may grow with the list's index, by less than this share of the guide.
MEMORY_SHARE_LIMIT = 0.5
ABSENT_TEXT = "no entry holds this text"
# The status line's position shows once the first screen is painted.
FIRST_SCREEN_MARK = b"Item 1 of"
PATIENCE_S = 30


def build_guide(converter, ng, directory, scale):
    guide = os.path.join(directory, "INTER.NG")
    if os.path.exists(guide):
        return guide
    os.makedirs(directory, exist_ok=True)
    generate_list(directory, scale)
    return convert_and_make(converter, ng, directory)


def timed_open(arguments):
    """Seconds from the viewer's start to its first painted screen; then q ends it."""
    environment = dict(os.environ, TERM="xterm", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    start = time.perf_counter()
    pid, master = pty.fork()
    if pid == 0:
        os.execve(arguments[0], arguments, environment)
    shown = b""
    opened = None
    deadline = start + PATIENCE_S
    while True:
        ready, _, _ = select.select([master], [], [], max(deadline - time.perf_counter(), 0))
        if not ready:
            os.kill(pid, 9)
            fail("the viewer showed no screen in time")
        try:
            chunk = os.read(master, 65536)
        except OSError:
            break  # the viewer has closed the terminal
        if not chunk:
            break
        shown += chunk
        if opened is None and FIRST_SCREEN_MARK in shown:
            opened = time.perf_counter() - start
            os.write(master, b"q")
    _, status, _ = os.wait4(pid, 0)
    os.close(master)
    if opened is None or os.waitstatus_to_exitcode(status) != 0:
        fail(f"the viewer ended with status {status} before its first screen")
    return opened


def main():
    ng, converter = tools()
    require_time()
    bench_dir = os.environ.get("BENCH_DIR", "/tmp/loomwright-view-bench")
    scales = [int(scale) for scale in os.environ.get("SCALES", "1 8").split()]
    repeats = int(os.environ.get("REPEATS", "11"))
    rows = []
    for scale in scales:
        guide = build_guide(converter, ng, os.path.join(bench_dir, f"list-{scale}x"), scale)
        timed([ng, "dump", guide])  # one untimed round: the page cache
        dumps, opens, searches, open_ratios, search_ratios = [], [], [], [], []
        for _ in range(repeats):
            dump = timed([ng, "dump", guide])
            opened = timed_open([ng, "view", guide])
            search = timed([ng, "search", guide, ABSENT_TEXT])
            dumps.append(dump)
            opens.append(opened)
            searches.append(search)
            open_ratios.append(opened / dump)
            search_ratios.append(search / dump)
        rows.append({"scale": scale, "mb": os.path.getsize(guide) / 1e6, "dump": statistics.median(dumps),
                     "open": statistics.median(opens), "open_ratio": statistics.median(open_ratios),
                     "search": statistics.median(searches), "search_ratio": statistics.median(search_ratios),
                     "dump_kb": peak_kb([ng, "dump", guide], bench_dir),
                     "open_kb": peak_kb([ng, "view", guide], bench_dir, timed_open),
                     "search_kb": peak_kb([ng, "search", guide, ABSENT_TEXT], bench_dir)})

    print(f"{repeats} pairs per row; times are medians in seconds, ratios to dump taken pair by pair.\n")
    print("| scale | guide MB | dump | open | open/dump | search | search/dump | dump KB | view KB | search KB |")
    print("|------:|---------:|-----:|-----:|----------:|-------:|------------:|--------:|--------:|----------:|")
    for row in rows:
        print(f"| {row['scale']}x | {row['mb']:.1f} | {row['dump']:.3f} | {row['open']:.3f} | "
              f"{row['open_ratio']:.2f} | {row['search']:.3f} | {row['search_ratio']:.2f} | "
              f"{row['dump_kb']} | {row['open_kb']} | {row['search_kb']} |")

    first, last = rows[0], rows[-1]
    guide_growth_kb = (last["mb"] - first["mb"]) * 1e6 / 1024
    share = (last["open_kb"] - first["open_kb"]) / guide_growth_kb if guide_growth_kb > 0 else 0.0
    targets = [
        (f"the first screen within {OPEN_TARGET_S} s at {row['scale']}x", row["open"] < OPEN_TARGET_S)
        for row in rows
    ] + [
        (f"search at {first['scale']}x under {SEARCH_TARGET_S} s", first["search"] < SEARCH_TARGET_S),
        (f"view's peak memory from {first['scale']}x to {last['scale']}x grows by less than "
         f"{MEMORY_SHARE_LIMIT} of the guide's growth ({share:.2f})", share < MEMORY_SHARE_LIMIT),
    ]
    print()
    for name, met in targets:
        print(f"{'met' if met else 'MISSED'}: {name}")
    return 0 if all(met for _, met in targets) else 1


if __name__ == "__main__":
    sys.exit(main())
