// html/search_script.cc - search.js.
#include "html/search_script.h"

namespace html {

// A page opened from disk (file://) may not fetch a file, so the index comes as scripts:
// search-index.js, loaded before this one, holds {"pages": ["int/21", "3D\t - DOS 2+ -
// ...\t21\tAH\t3D", ...], "tables": [[number, page, anchor], ...], "shards":
// directory, "words": [first word of each word shard], "lines": [first page of each lines
// shard]}. A page is its name without ".html" and its title between tabs, in the
// directory the string without a tab before it names; an entry of the Interrupt List carries its key,
// interrupt and registers, and its title is then what follows `INT 21/AH=3Dh`. A table names its page by its
// place among them. The shards are loaded when a query needs them, as <script> elements that hand their data
// to window.searchShards.
//
// How results are ranked, best first:
//   0  a table whose number is the query ("01402", "#01402", "Table 01402")
//   1  a key that the query gives in full ("21/3D", "INT 21 AH=3D"; a bare "3D" gives in
//      full both the key of one register 3D under any interrupt and the key "3D" alone,
//      INT 3D's section)
//   2  the same with more registers after the ones given
//   3  a bare "3D" as the interrupt of a key with registers (the entries of INT 3D)
//   4  a key that begins with the query's values
//   5  a title that holds every word of the query, 6 when not at word starts
//   7  a text that holds every word and phrase of the query: those whose words stand
//      fewest words apart first, then those that hold them most often
// Ties go to the interrupt with the most entries, so "3D" finds INT 21/AH=3Dh before
// INT 3D, then to list order, where a section comes before its entries.
//
// Words are read as the index builder reads them (html/search_words.h): runs of letters
// and digits, lower case, hex values in one form.
const std::string_view kSearchScriptText = R"js("use strict";
(function () {
  var index = window.searchIndex || { pages: [], tables: [], shards: "", words: [""], lines: [] };
  var shownAtOnce = 10;
  // A query looks up this many of its words at most, so that it loads a bounded index.
  var mostWords = 8;
  var input = document.getElementById("q");
  var status = document.getElementById("status");
  var results = document.getElementById("results");

  var pages = [];
  var directory = "";
  index.pages.forEach(function (text) {
    var row = text.split("\t");
    if (row.length === 1) {
      directory = text ? text + "/" : "";
      return;
    }
    var page = { path: directory + row[0] + ".html", title: row[1], key: null, keyText: "" };
    if (row.length > 2) {
      page.key = { interrupt: row[2], registers: [] };
      page.keyText = "INT " + row[2];
      for (var i = 3; i + 1 < row.length; i += 2) {
        page.key.registers.push({ name: row[i], value: row[i + 1] });
        page.keyText += "/" + row[i] + "=" + row[i + 1] + "h";
      }
      page.title = page.keyText + page.title;
    }
    pages.push(page);
  });
  var entriesOf = {};
  pages.forEach(function (page) {
    if (page.key) entriesOf[page.key.interrupt] = (entriesOf[page.key.interrupt] || 0) + 1;
  });
  var titles = pages.map(function (page) { return page.title.toLowerCase(); });

  function isHex(text) { return /^[0-9A-F]+$/.test(text); }

  // "INT 21 AH=3Dh", "21/3D", "3d": an interrupt, when one is given, and register values.
  function parseKey(query) {
    var words = query.toUpperCase().split(/[\s\/,]+/).filter(function (word) { return word; });
    var named = words.length > 0 && words[0] === "INT";
    if (named) words.shift();
    var terms = [];
    for (var i = 0; i < words.length; i++) {
      var pair = words[i].split("=");
      var value = pair[pair.length - 1].replace(/H$/, "");
      if (pair.length > 2 || !isHex(value) || value.length > 4) return null;
      terms.push({ name: pair.length === 2 ? pair[0] : "", value: value });
    }
    if (!terms.length) return null;
    if (named || terms.length > 1 || terms[0].name === "") {
      if (terms[0].name !== "") return null;
      return { interrupt: terms[0].value, registers: terms.slice(1), bare: !named && terms.length === 1 };
    }
    return { interrupt: "", registers: terms, bare: false };
  }

  function registersMatch(given, registers, exact) {
    if (given.length > registers.length) return false;
    for (var i = 0; i < given.length; i++) {
      var value = registers[i].value;
      if (exact ? value !== given[i].value : value.indexOf(given[i].value) !== 0) return false;
      if (given[i].name && given[i].name !== registers[i].name &&
          !(given[i].name[1] === "H" && registers[i].name[1] === "X" && given[i].name[0] === registers[i].name[0]))
        return false;
    }
    return true;
  }

  function keyRank(query, key) {
    if (!key) return -1;
    if (query.bare) {
      var value = [{ name: "", value: query.interrupt }];
      if (key.interrupt === query.interrupt && !key.registers.length) return 1;
      if (registersMatch(value, key.registers, true)) return key.registers.length === 1 ? 1 : 2;
      if (key.interrupt === query.interrupt) return 3;
      return registersMatch(value, key.registers, false) ? 4 : -1;
    }
    if (query.interrupt && key.interrupt !== query.interrupt) return -1;
    if (registersMatch(query.registers, key.registers, true))
      return key.registers.length === query.registers.length ? 1 : 2;
    return registersMatch(query.registers, key.registers, false) ? 4 : -1;
  }

  function titleRank(words, title) {
    var rank = 5;
    for (var i = 0; i < words.length; i++) {
      var at = title.indexOf(words[i]);
      if (at < 0) return -1;
      if (at > 0 && /[a-z0-9]/.test(title[at - 1])) rank = 6;
    }
    return rank;
  }

  function tableNumber(query) {
    var found = /^(?:table\s*|#|t)?(\d{4,5})$/i.exec(query.trim());
    return found ? found[1] : "";
  }

  function weightOf(page) { return page.key ? entriesOf[page.key.interrupt] : 0; }

  // The keys, titles and tables that match, ranks 0 to 6.
  function searchKeys(query) {
    var found = [];
    var number = tableNumber(query);
    if (number) {
      index.tables.forEach(function (table) {
        if (table[0] === number) found.push({ rank: 0, weight: 0, order: table[1], table: table });
      });
    }
    var key = parseKey(query);
    var words = query.toLowerCase().replace(/"/g, " ").split(/\s+/).filter(function (word) { return word; });
    pages.forEach(function (page, at) {
      var rank = key ? keyRank(key, page.key) : -1;
      if (rank < 0 && words.length) rank = titleRank(words, titles[at]);
      if (rank >= 0) found.push({ rank: rank, weight: weightOf(page), order: at });
    });
    return found;
  }

  // Words, as html/search_words.h reads them.
  var wordPattern = /[0-9a-z\u00b5\u00c0-\u00d6\u00d8-\u00f6\u00f8-\u024f\u0370-\u03ff]+/g;

  function hexForm(digits) {
    var form = digits.replace(/^0+/, "");
    if (!form) return "0";
    return /[0-9]/.test(form[0]) ? form : "0" + form;
  }

  function normalise(word) {
    if (/^0x[0-9a-f]+$/.test(word)) return hexForm(word.slice(2));
    if (/^[0-9a-f]+h$/.test(word)) {
      var digits = word.slice(0, -1);
      return /[0-9]/.test(digits) || digits.length >= 2 ? hexForm(digits) : word;
    }
    return /^[0-9a-f]+$/.test(word) && /[0-9]/.test(word) ? hexForm(word) : word;
  }

  // The forms a word of a query may stand for: a bare "FF" is a word and a value.
  function formsOf(word) {
    var form = normalise(word);
    return form === word && /^[a-f]{2,}$/.test(word) ? [word, "0" + word] : [form];
  }

  // The query's words and phrases: each a list of words, each word a list of forms.
  // Words past mostWords are left out, and units.cut says so.
  function parseText(query) {
    var units = [], seen = {}, count = 0;
    units.cut = false;
    query.toLowerCase().split('"').forEach(function (part, at) {
      var words = (part.match(wordPattern) || []).filter(function () {
        units.cut = units.cut || count >= mostWords;
        return count++ < mostWords;
      }).map(formsOf);
      var parts = at % 2 === 1 ? [words] : words.map(function (word) { return [word]; });
      parts.forEach(function (unit) {
        var name = JSON.stringify(unit);
        if (unit.length && !seen[name]) units.push(unit);
        seen[name] = true;
      });
    });
    return units;
  }

  var loading = {};
  var wordShards = {};
  var lineShards = {};
  window.searchShards = {
    words: function (number, words) { wordShards[number] = words; },
    lines: function (number, lines) { lineShards[number] = lines; }
  };

  function load(path) {
    if (!loading[path]) {
      loading[path] = new Promise(function (resolve, reject) {
        var script = document.createElement("script");
        script.src = path;
        script.onload = resolve;
        script.onerror = function () {
          delete loading[path];
          reject(new Error(path + " could not be loaded"));
        };
        document.head.appendChild(script);
      });
    }
    return loading[path];
  }

  // The shard among `firsts` (each shard's first key, ascending) that holds `key`.
  function shardOf(firsts, key) {
    var low = 0, high = firsts.length - 1;
    while (low < high) {
      var middle = (low + high + 1) >> 1;
      if (firsts[middle] <= key) low = middle; else high = middle - 1;
    }
    return low;
  }

  function shardPath(kind, number) { return index.shards + kind + "-" + (number >> 8) + "/" + number + ".js"; }
  function wordShardPath(number) { return shardPath("words", number); }
  function lineShardPath(number) { return shardPath("lines", number); }

  function loadWords(units) {
    var wanted = {};
    if (!index.words.length) return Promise.resolve();  // a guide without a word of text
    units.forEach(function (unit) {
      unit.forEach(function (forms) {
        forms.forEach(function (form) { wanted[shardOf(index.words, form)] = true; });
      });
    });
    return Promise.all(Object.keys(wanted).map(function (number) { return load(wordShardPath(number)); }));
  }

  // A word's postings: its places (in words from the page's first) by page.
  var decoded = {};
  function postingsOf(word) {
    if (decoded.hasOwnProperty(word)) return decoded[word];
    var shard = (index.words.length && wordShards[shardOf(index.words, word)]) || {};
    var code = shard.hasOwnProperty(word) ? shard[word] : "";
    var byPage = new Map(), page = -1, place = 0, places = null, at = 0;
    function number() {
      var value = 0, scale = 1;
      for (;;) {
        var character = code.charCodeAt(at++);
        var digit = character - 0x23 - (character > 0x5c ? 1 : 0);
        if (digit < 45) return value + digit * scale;
        value += (digit - 45) * scale;
        scale *= 45;
      }
    }
    while (at < code.length) {
      var step = number();
      if (step % 2 === 1) {
        page += (step - 1) / 2;
        place = number();
        places = [];
        byPage.set(page, places);
      } else {
        place += step / 2;
      }
      places.push(place);
    }
    decoded[word] = byPage;
    return byPage;
  }

  // Where a unit starts, by page: a word in any of its forms, a phrase its words in a row.
  function unitPlaces(unit) {
    function placesOf(forms) {
      var merged = new Map();
      forms.forEach(function (form) {
        postingsOf(form).forEach(function (places, page) {
          merged.set(page, (merged.get(page) || []).concat(places));
        });
      });
      if (forms.length > 1) merged.forEach(function (places) { places.sort(function (a, b) { return a - b; }); });
      return merged;
    }
    var first = placesOf(unit[0]);
    if (unit.length === 1) return first;
    var rest = unit.slice(1).map(placesOf);
    var starts = new Map();
    first.forEach(function (places, page) {
      var sets = [];
      for (var i = 0; i < rest.length; i++) {
        if (!rest[i].has(page)) return;
        sets.push(new Set(rest[i].get(page)));
      }
      var kept = places.filter(function (place) {
        return sets.every(function (set, i) { return set.has(place + i + 1); });
      });
      if (kept.length) starts.set(page, kept);
    });
    return starts;
  }

  // The pages that hold every unit, each with the narrowest stretch of words that holds
  // them all: its size and where it starts.
  function searchText(units) {
    var found = [];
    if (!units.length) return found;
    var places = units.map(unitPlaces);
    var smallest = places.reduce(function (a, b) { return a.size <= b.size ? a : b; });
    smallest.forEach(function (ignored, page) {
      var lists = [];
      for (var i = 0; i < places.length; i++) {
        if (!places[i].has(page)) return;
        lists.push(places[i].get(page));
      }
      var next = lists.map(function () { return 0; });
      var best = { span: Infinity, place: 0 };
      for (;;) {
        var low = 0, end = 0;
        for (var j = 0; j < lists.length; j++) {
          var start = lists[j][next[j]];
          if (start < lists[low][next[low]]) low = j;
          end = Math.max(end, start + units[j].length);
        }
        var from = lists[low][next[low]];
        if (end - from < best.span) best = { span: end - from, place: from };
        if (++next[low] === lists[low].length) break;
      }
      found.push({ rank: 7, span: best.span, count: lists[0].length, order: page, place: best.place });
    });
    return found;
  }

  function compare(a, b) {
    return a.rank - b.rank || (a.span || 0) - (b.span || 0) || (b.count || 0) - (a.count || 0) ||
        (b.weight || 0) - (a.weight || 0) || a.order - b.order;
  }

  // The line that holds word `place` of a page: its number and text.
  function lineAt(page, place) {
    var shard = lineShards[shardOf(index.lines, page)] || {};
    var lines = (shard[page] || "").split("\n");
    for (var at = 0; at < lines.length; at++) {
      var words = (lines[at].toLowerCase().match(wordPattern) || []).length;
      if (place < words) return { number: at + 1, text: lines[at] };
      place -= words;
    }
    return null;
  }

  // `text` with the words of `units` marked.
  function appendMarked(parent, text, units) {
    var wanted = {};
    units.forEach(function (unit) {
      unit.forEach(function (forms) { forms.forEach(function (form) { wanted[form] = true; }); });
    });
    var lower = text.toLowerCase(), last = 0, word;
    wordPattern.lastIndex = 0;
    while ((word = wordPattern.exec(lower)) !== null) {
      if (!wanted[normalise(word[0])]) continue;
      parent.appendChild(document.createTextNode(text.slice(last, word.index)));
      var mark = document.createElement("mark");
      mark.textContent = text.slice(word.index, word.index + word[0].length);
      parent.appendChild(mark);
      last = word.index + word[0].length;
    }
    parent.appendChild(document.createTextNode(text.slice(last)));
  }

  function appendTitle(link, page) {
    if (page.keyText) {
      var key = document.createElement("span");
      key.className = "key";
      key.textContent = page.keyText;
      link.appendChild(key);
    }
    link.appendChild(document.createTextNode(page.title.slice(page.keyText.length)));
  }

  function resultItem(result, units) {
    var item = document.createElement("li");
    var link = document.createElement("a");
    item.appendChild(link);
    if (result.table) {
      var holder = pages[result.table[1]];
      link.href = holder.path + "#" + result.table[2];
      link.textContent = "Table " + result.table[0];
      item.appendChild(document.createTextNode(" in " + holder.title));
      return item;
    }
    var page = pages[result.order];
    appendTitle(link, page);
    var line = result.rank === 7 ? lineAt(result.order, result.place) : null;
    link.href = line ? page.path + "#L" + line.number : page.path;
    if (line) {
      var snippet = document.createElement("p");
      snippet.className = "snippet";
      appendMarked(snippet, line.text, units);
      item.appendChild(snippet);
    }
    return item;
  }

  var generation = 0;

  function clear() {
    while (results.firstChild) results.removeChild(results.firstChild);
    var more = document.getElementById("more");
    if (more) more.parentNode.removeChild(more);
  }

  function sayFound(found, shown, units) {
    status.textContent = (found.length === 0 ? "Nothing found." :
        found.length === 1 ? "1 result." :
        found.length > shown ? found.length + " results; the first " + shown + " are shown." :
        found.length + " results.") +
        (units.cut ? " Only the first " + mostWords + " words of the text were looked up." : "");
  }

  // Shows results [from, from + shownAtOnce) of `found`, once their lines are loaded.
  function showFrom(found, from, units, mine) {
    var shown = found.slice(from, from + shownAtOnce);
    var wanted = {};
    shown.forEach(function (result) {
      if (result.rank === 7) wanted[shardOf(index.lines, result.order)] = true;
    });
    return Promise.all(Object.keys(wanted).map(function (number) { return load(lineShardPath(number)); }))
        .then(function () {
          if (mine !== generation) return;
          shown.forEach(function (result) { results.appendChild(resultItem(result, units)); });
          var end = from + shown.length;
          sayFound(found, end, units);
          if (end < found.length) {
            var more = document.createElement("button");
            more.id = "more";
            more.type = "button";
            more.textContent = "More results";
            more.addEventListener("click", function () {
              more.parentNode.removeChild(more);
              busy(showFrom(found, end, units, mine), mine);
            });
            results.parentNode.insertBefore(more, results.nextSibling);
          }
        });
  }

  // Marks the results busy while `work` runs for search `mine`.
  function busy(work, mine) {
    results.setAttribute("aria-busy", "true");
    return work.catch(function (error) {
      if (mine === generation) status.textContent = "The search index is incomplete: " + error.message + ".";
    }).then(function () {
      if (mine === generation) results.removeAttribute("aria-busy");
    });
  }

  function show(query) {
    var mine = ++generation;
    clear();
    if (!query.trim()) {
      status.textContent = "";
      return;
    }
    var units = parseText(query);
    busy(loadWords(units).then(function () {
      if (mine !== generation) return;
      var found = searchKeys(query);
      var listed = {};
      found.forEach(function (result) { if (!result.table) listed[result.order] = true; });
      searchText(units).forEach(function (result) { if (!listed[result.order]) found.push(result); });
      found.sort(compare);
      return showFrom(found, 0, units, mine);
    }), mine);
  }

  function remember(query) {
    try {
      history.replaceState(null, "", query ? "?q=" + encodeURIComponent(query) : location.pathname);
    } catch (error) {
      // Some browsers refuse to change the address of a page opened from disk.
    }
  }

  input.addEventListener("input", function () {
    show(input.value);
    remember(input.value);
  });
  var given = new URLSearchParams(location.search).get("q");
  if (given) input.value = given;
  show(input.value);
})();
)js";

}  // namespace html
