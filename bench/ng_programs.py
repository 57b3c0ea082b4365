"""The programs the benchmarks of loomwright-ng run, and one timed run of them.

Shared by view_benchmark.py and diff_benchmark.py, which import it from their own folder.
NG names the loomwright-ng binary (default build/release/loomwright-ng, built with the
release preset when missing), LOOMWRIGHT the converter (default: beside it).
"""

import os
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TIME = "/usr/bin/time"


def fail(message):
    """Ends the benchmark with status 2, its own name before the message."""
    name = os.path.splitext(os.path.basename(sys.argv[0]))[0]
    print(f"{name}: {message}", file=sys.stderr)
    sys.exit(2)


def tools():
    """loomwright-ng and the converter, built first when neither is named nor there."""
    ng = os.environ.get("NG", os.path.join(ROOT, "build", "release", "loomwright-ng"))
    converter = os.environ.get("LOOMWRIGHT", os.path.join(os.path.dirname(ng), "loomwright"))
    if "NG" not in os.environ and not (os.path.exists(ng) and os.path.exists(converter)):
        subprocess.run(["cmake", "--preset", "release"], cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", "--preset", "release"], cwd=ROOT, check=True,
                       stdout=subprocess.DEVNULL)
    for program in (ng, converter):
        if not os.access(program, os.X_OK):
            fail(f"{program} is not a program")
    return ng, converter


def timed(arguments):
    """Seconds of a run with standard output to /dev/null; a status past 1 is a failure."""
    with open(os.devnull, "wb") as null:
        start = time.perf_counter()
        status = subprocess.run(arguments, stdout=null).returncode
        seconds = time.perf_counter() - start
    if status not in (0, 1):
        fail(f"{' '.join(arguments)} ended with status {status}")
    return seconds


def require_time():
    """Ends the benchmark when /usr/bin/time, which measures the peaks, is missing."""
    if not os.access(TIME, os.X_OK):
        fail(f"{TIME} is missing (Debian package 'time')")


def peak_kb(arguments, report_dir, runner=timed):
    """The peak resident memory of one run by `runner`, as /usr/bin/time reports it."""
    report = os.path.join(report_dir, "peak")
    runner([TIME, "-f", "%M", "-o", report] + arguments)
    with open(report) as text:
        return int(text.read().split()[-1])


def generate_list(directory, scale):
    """bench/generate_list.py's list of `scale` times the real one's size, in `directory`."""
    subprocess.run([sys.executable, os.path.join(ROOT, "bench", "generate_list.py"), directory,
                    "--scale", str(scale)], check=True, stdout=subprocess.DEVNULL)


def convert_and_make(converter, ng, directory):
    """The list in `directory` converted and its guide made; the guide's path."""
    subprocess.run([converter], cwd=directory, check=True, stdout=subprocess.DEVNULL)
    subprocess.run([ng, "make"], cwd=directory, check=True)
    return os.path.join(directory, "INTER.NG")
