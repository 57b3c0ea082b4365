// html/style_sheet.cc - style.css.
#include "html/style_sheet.h"

namespace html {

// The entry text is 80 columns of a monospace font; everything else fits around it and
// wraps, so only a <pre> ever scrolls sideways. Underlined text (^u) is a colour, as on a
// colour screen, so that only links are underlined. A line a search result opens at is
// marked as a search marks its words. The DOS colours (fg-X, bg-X) are the
// CGA palette in both colour schemes, since the guide's author chose them.
const std::string_view kStyleSheetText = R"css(:root {
  color-scheme: light dark;
  --text: #1d1d1b;
  --page: #fbfaf6;
  --muted: #5c5c58;
  --link: #0b4fb0;
  --visited: #6a3aa0;
  --bold: #000;
  --under: #00775f;
  --focus: #c24f00;
  --rule: #d6d3c8;
  --mono: ui-monospace, "DejaVu Sans Mono", "Cascadia Mono", Consolas, monospace;
  --mark: #ffe27a;
}
@media (prefers-color-scheme: dark) {
  :root {
    --text: #e3e3de;
    --page: #141414;
    --muted: #a8a8a2;
    --link: #8cb8ff;
    --visited: #c9a2ff;
    --bold: #fff;
    --under: #5fd7b4;
    --focus: #ffb04c;
    --rule: #3c3c38;
    --mark: #5c4b00;
  }
}
* { box-sizing: border-box; }
html { -webkit-text-size-adjust: 100%; text-size-adjust: 100%; }
body {
  margin: 0 auto;
  max-width: 52rem;
  padding: 0 1rem 2rem;
  font: 1rem/1.5 system-ui, sans-serif;
  color: var(--text);
  background: var(--page);
  overflow-wrap: break-word;
}
a { color: var(--link); text-decoration: underline; text-underline-offset: 0.15em; }
a:visited { color: var(--visited); }
a:hover { text-decoration-thickness: 0.15em; }
:focus-visible { outline: 3px solid var(--focus); outline-offset: 2px; }
.skip { position: absolute; left: -100vw; top: 0; }
.skip:focus { position: static; display: inline-block; margin-top: 0.5rem; }
header {
  display: flex;
  flex-wrap: wrap;
  align-items: center;
  gap: 0.5rem 1.5rem;
  padding: 0.75rem 0;
  border-bottom: 1px solid var(--rule);
}
.crumbs ol { display: flex; flex-wrap: wrap; margin: 0; padding: 0; list-style: none; }
.crumbs li + li::before { content: "\203A"; margin: 0 0.45em; color: var(--muted); }
.pager { display: flex; gap: 1rem; }
.find { margin-left: auto; }
input[type="search"] { font: inherit; max-width: 100%; padding: 0.2rem 0.4rem; }
.search input { width: 100%; margin-top: 0.25rem; }
h1 { font-size: 1.35rem; line-height: 1.3; margin: 1.25rem 0 1rem; }
h2 { font-size: 1.1rem; margin: 1.5rem 0 0.5rem; }
pre {
  font: 1rem/1.3 var(--mono);
  max-width: 100%;
  overflow-x: auto;
  margin: 0;
  padding: 0.25rem 0 0.75rem;
}
@media (max-width: 40rem) {
  pre { font-size: 0.85rem; }
}
.b { font-weight: bold; color: var(--bold); }
.u { color: var(--under); }
.r { color: var(--page); background: var(--text); }
.fg-0 { color: #000; } .fg-1 { color: #00a; } .fg-2 { color: #0a0; } .fg-3 { color: #0aa; }
.fg-4 { color: #a00; } .fg-5 { color: #a0a; } .fg-6 { color: #a50; } .fg-7 { color: #aaa; }
.fg-8 { color: #555; } .fg-9 { color: #55f; } .fg-a { color: #5f5; } .fg-b { color: #5ff; }
.fg-c { color: #f55; } .fg-d { color: #f5f; } .fg-e { color: #ff5; } .fg-f { color: #fff; }
.bg-0 { background: #000; } .bg-1 { background: #00a; } .bg-2 { background: #0a0; } .bg-3 { background: #0aa; }
.bg-4 { background: #a00; } .bg-5 { background: #a0a; } .bg-6 { background: #a50; } .bg-7 { background: #aaa; }
.bg-8 { background: #555; } .bg-9 { background: #55f; } .bg-a { background: #5f5; } .bg-b { background: #5ff; }
.bg-c { background: #f55; } .bg-d { background: #f5f; } .bg-e { background: #ff5; } .bg-f { background: #fff; }
.prompts { padding-left: 1.25rem; }
.keys { border-collapse: collapse; }
.keys th { text-align: left; font-weight: normal; color: var(--muted); }
.keys th, .keys td { padding: 0.1rem 1.25rem 0.1rem 0; vertical-align: top; }
.keys td:first-child { font-family: var(--mono); white-space: nowrap; }
.more { font-size: 0.75em; margin-left: 0.15em; }
.see-also ul { padding-left: 1.25rem; columns: 15rem; }
.note { color: var(--muted); font-style: italic; }
.badge { font-size: 0.75em; padding: 0 0.35em; border: 1px solid currentColor; border-radius: 0.3em; }
.badge.new { color: var(--under); }
.badge.changed { color: var(--focus); }
pre .changed { background: color-mix(in srgb, var(--focus) 18%, transparent); }
#results { padding-left: 1.75rem; }
#results li { margin: 0.3rem 0; }
#results .key { font-weight: bold; }
.snippet { margin: 0.1rem 0 0; font-family: var(--mono); }
mark, pre [id^="L"]:target { color: inherit; background: var(--mark); }
pre [id^="L"] { scroll-margin-top: 30vh; }
@media print {
  .skip, header, .find { display: none; }
  body { max-width: none; background: #fff; color: #000; }
  pre { white-space: pre-wrap; overflow: visible; }
  a { color: inherit; }
}
)css";

}  // namespace html
