"use strict";
(function () {
  var index = window.searchIndex || { pages: [], tables: [] };
  var shownAtMost = 100;
  var input = document.getElementById("q");
  var status = document.getElementById("status");
  var results = document.getElementById("results");

  var pages = [];
  var directory = "";
  index.pages.forEach(function (row) {
    if (typeof row === "string") directory = row ? row + "/" : "";
    else pages.push({ path: directory + row[0] + ".html", title: row[1] });
  });

  var keyPattern = /^INT ([0-9A-F]{2})((?:\/[A-Z]+=[0-9A-FX]+h)*)(?: - |$)/;
  function keyOf(title) {
    var found = keyPattern.exec(title);
    if (!found || / \(Part \d+\)$/.test(title)) return null;
    var registers = found[2].split("/").slice(1).map(function (part) {
      var pair = part.split("=");
      return { name: pair[0], value: pair[1].slice(0, -1) };
    });
    return { interrupt: found[1], registers: registers };
  }
  var keys = pages.map(function (page) { return keyOf(page.title); });
  var entriesOf = {};
  keys.forEach(function (key) {
    if (key) entriesOf[key.interrupt] = (entriesOf[key.interrupt] || 0) + 1;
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

  function search(query) {
    var found = [];
    var number = tableNumber(query);
    if (number) {
      (index.tables || []).forEach(function (table) {
        if (table[0] === number) found.push({ rank: 0, weight: 0, order: table[1], table: table });
      });
    }
    var key = parseKey(query);
    var words = query.toLowerCase().split(/\s+/).filter(function (word) { return word; });
    pages.forEach(function (page, at) {
      var rank = key ? keyRank(key, keys[at]) : -1;
      if (rank < 0 && words.length) rank = titleRank(words, titles[at]);
      if (rank < 0) return;
      var weight = keys[at] ? entriesOf[keys[at].interrupt] : 0;
      found.push({ rank: rank, weight: weight, order: at });
    });
    found.sort(function (a, b) { return a.rank - b.rank || b.weight - a.weight || a.order - b.order; });
    return found;
  }

  function show(query) {
    while (results.firstChild) results.removeChild(results.firstChild);
    if (!query.trim()) {
      status.textContent = "";
      return;
    }
    var found = search(query);
    found.slice(0, shownAtMost).forEach(function (result) {
      var item = document.createElement("li");
      var link = document.createElement("a");
      if (result.table) {
        var page = pages[result.table[1]];
        link.href = page.path + "#" + result.table[2];
        link.textContent = "Table " + result.table[0];
        item.appendChild(link);
        item.appendChild(document.createTextNode(" in " + page.title));
      } else {
        link.href = pages[result.order].path;
        link.textContent = pages[result.order].title;
        item.appendChild(link);
      }
      results.appendChild(item);
    });
    status.textContent = found.length === 0 ? "Nothing found." :
        found.length === 1 ? "1 result." :
        found.length > shownAtMost ? found.length + " results; the first " + shownAtMost + " are shown." :
        found.length + " results.";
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
