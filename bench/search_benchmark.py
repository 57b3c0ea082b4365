#!/usr/bin/env python3
"""Times the web edition's search in headless Chromium and counts what each query loads.

    search_benchmark.py SITE [QUERY...]

For each query, three times (the median counts), a fresh browser with a fresh profile opens SITE/search.html?q=QUERY from
disk, as a reader's first query after opening the page does, and the page is driven over
the DevTools protocol (on a pipe: no port, no network). The time is the page's own, from
the start of its navigation until the results are shown (the results list is no longer
aria-busy); the bytes are those of the index files the page loaded as scripts
(search-index.js and the shards). Without queries it takes a set that covers the ways people search: a key,
a table, a title, a word, a phrase, a hex value and the eight most frequent words of the
text, which load the biggest shards there are.

Prints one line per query and a summary; exits 1 when a query takes 200 ms or more or
loads more than 1 MB of index (CHROMIUM names the browser, default chromium).
"""
import json
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import urllib.parse

MAX_MS = 200
RUNS = 3  # per query, each in a fresh browser; the median counts
MAX_INDEX_BYTES = 1_000_000
FLAGS = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync"]
DONE = """new Promise(function (resolve) {
  function check() {
    var results = document.getElementById("results"), status = document.getElementById("status");
    if (status && status.textContent && !results.hasAttribute("aria-busy")) {
      resolve(JSON.stringify({ms: performance.now(), status: status.textContent,
          loaded: Array.prototype.map.call(document.scripts, function (script) { return script.src; })}));
    } else {
      setTimeout(check, 1);
    }
  }
  check();
})"""


class Browser:
    """One headless Chromium, spoken to over --remote-debugging-pipe."""

    def __init__(self, chromium):
        self.profile = tempfile.TemporaryDirectory()
        to_browser, self.commands = os.pipe()
        self.replies, from_browser = os.pipe()
        def descriptors():
            # Through fresh copies, so that 3 and 4 are inherited even where they were already.
            reading, writing = os.dup(to_browser), os.dup(from_browser)
            os.dup2(reading, 3)
            os.dup2(writing, 4)
        arguments = [chromium, *FLAGS, "--user-data-dir=" + self.profile.name, "--remote-debugging-pipe"]
        if os.geteuid() == 0:
            arguments.append("--no-sandbox")  # root may not run the browser's sandbox
        self.process = subprocess.Popen(arguments + ["about:blank"], preexec_fn=descriptors, pass_fds=(),
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, close_fds=False)
        os.close(to_browser)
        os.close(from_browser)
        self.buffer = b""
        self.next_id = 0
        self.session = None

    def call(self, method, params=None, session=True):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.commands, json.dumps(message).encode() + b"\0")
        while True:
            reply = self.read()
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply["result"]

    def read(self):
        while b"\0" not in self.buffer:
            chunk = os.read(self.replies, 65536)
            if not chunk:
                raise RuntimeError("the browser closed its pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def open_page(self):
        targets = self.call("Target.getTargets", session=False)["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget", {"targetId": page["targetId"], "flatten": True},
                                 session=False)["sessionId"]

    def close(self):
        try:
            self.call("Browser.close", session=False)
        except (RuntimeError, OSError):
            pass
        self.process.wait(timeout=30)
        os.close(self.commands)
        os.close(self.replies)
        self.profile.cleanup()


def measure(chromium, site, query):
    browser = Browser(chromium)
    try:
        browser.open_page()
        url = (site / "search.html").as_uri() + "?q=" + urllib.parse.quote(query)
        browser.call("Page.navigate", {"url": url})
        result = browser.call("Runtime.evaluate", {"expression": DONE, "awaitPromise": True})
        found = json.loads(result["result"]["value"])
    finally:
        browser.close()
    index_bytes = 0
    for name in found["loaded"]:
        path = pathlib.Path(urllib.parse.unquote(urllib.parse.urlparse(name).path))
        if path.name == "search-index.js" or path.parent.parent.name == "search_index":
            index_bytes += path.stat().st_size
    return found["ms"], index_bytes, found["status"]


def frequent_words(site, count):
    """The words with the longest postings, read from the word shards."""
    sizes = []
    for shard in (site / "search_index").glob("words-*/*.js"):
        sizes += [(len(code), word) for word, code in re.findall(r'"([^"]*)":"([^"]*)"', shard.read_text())]
    return [word for size, word in sorted(sizes, reverse=True)[:count]]


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    site = pathlib.Path(sys.argv[1]).resolve()
    chromium = os.environ.get("CHROMIUM", "chromium")
    queries = sys.argv[2:] or ["21/3D", "INT 21 AH=3D", "01402", "open existing", "handle",
                               '"file handle"', "0E9h", "4D5Ah", "return error code",
                               " ".join(frequent_words(site, 8))]
    worst_ms = worst_bytes = 0
    status = 0
    print("| query | ms | index KB | status |")
    print("|---|---:|---:|---|")
    for query in queries:
        runs = sorted(measure(chromium, site, query) for _ in range(RUNS))
        ms, index_bytes, said = runs[len(runs) // 2]
        worst_ms, worst_bytes = max(worst_ms, ms), max(worst_bytes, index_bytes)
        print(f"| `{query}` | {ms:.0f} | {index_bytes / 1000:.0f} | {said} |")
        if ms >= MAX_MS or index_bytes > MAX_INDEX_BYTES:
            status = 1
    index = (site / "search-index.js").stat().st_size + sum(
        f.stat().st_size for f in (site / "search_index").rglob("*.js"))
    total = sum(f.stat().st_size for f in site.rglob("*") if f.is_file())
    print(f"worst: {worst_ms:.0f} ms, {worst_bytes / 1000:.0f} KB of index; the index is {index / 1e6:.1f} MB "
          f"of the site's {total / 1e6:.1f} MB ({100 * index / (total - index):.0f}% added to the rest)")
    print(f"targets: under {MAX_MS} ms and at most {MAX_INDEX_BYTES // 1000} KB of index a query")
    if status:
        print("search_benchmark: target missed (see the table)", file=sys.stderr)
    return status


if __name__ == "__main__":
    sys.exit(main())
