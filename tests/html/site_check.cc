// tests/html/site_check.cc - the link checker.
//
// The pages are scanned tag by tag: attributes in single or double quotes or bare,
// comments and script bodies skipped. That is all the site writes, and a page it cannot
// read this way counts as broken.
#include "tests/html/site_check.h"

#include <fstream>
#include <set>
#include <sstream>

#include "textfile/ascii.h"

namespace site_check {

namespace fs = std::filesystem;

namespace {

constexpr char kTablesStart[] = "\n\"tables\": [";

std::string Lower(std::string text) {
  for (char& byte : text) byte = textfile::AsciiLower(byte);
  return text;
}

std::string Decoded(const std::string& text) {
  static const std::pair<const char*, const char*> kReferences[] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}};
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    bool replaced = false;
    for (const auto& [reference, byte] : kReferences) {
      const std::string_view name(reference);
      if (text.compare(at, name.size(), name) == 0) {
        out += byte;
        at += name.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[at++];
  }
  return out;
}

bool IsSpace(char byte) {
  return byte == ' ' || byte == '\n' || byte == '\t' || byte == '\r' || byte == '\f';
}

// The attributes of the tag whose text (after '<', before '>') is `tag`.
std::map<std::string, std::string> AttributesOf(const std::string& tag) {
  std::map<std::string, std::string> attributes;
  std::size_t at = 0;
  while (at < tag.size() && !IsSpace(tag[at])) ++at;  // the element's name
  while (at < tag.size()) {
    while (at < tag.size() && (IsSpace(tag[at]) || tag[at] == '/')) ++at;
    const std::size_t name_start = at;
    while (at < tag.size() && !IsSpace(tag[at]) && tag[at] != '=') ++at;
    const std::string name = Lower(tag.substr(name_start, at - name_start));
    std::string value;
    if (at < tag.size() && tag[at] == '=') {
      ++at;
      if (at < tag.size() && (tag[at] == '"' || tag[at] == '\'')) {
        const char quote = tag[at++];
        const std::size_t end = tag.find(quote, at);
        value = tag.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? tag.size() : end + 1;
      } else {
        const std::size_t start = at;
        while (at < tag.size() && !IsSpace(tag[at])) ++at;
        value = tag.substr(start, at - start);
      }
    }
    if (!name.empty()) attributes[name] = Decoded(value);
  }
  return attributes;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The values of search-index.js's arrays: each row (an array in an array) as the list of
// its strings and numbers, and each string that stands alone in the outer array as a row
// of its own marked by `alone`.
struct IndexRow {
  bool alone = false;
  std::vector<std::string> values;
};

std::vector<IndexRow> IndexRows(const std::string& script) {
  std::vector<IndexRow> rows;
  int depth = 0;
  for (std::size_t at = 0; at < script.size(); ++at) {
    const char byte = script[at];
    if (byte == '[') {
      if (++depth == 2) rows.emplace_back();
    } else if (byte == ']') {
      --depth;
    } else if (byte == '"' && depth >= 1) {
      std::string value;
      for (++at; at < script.size() && script[at] != '"'; ++at) {
        if (script[at] == '\\') ++at;
        value += script[at];
      }
      if (depth == 1) rows.push_back({true, {value}});
      if (depth == 2) rows.back().values.push_back(value);
    } else if (depth == 2 && byte >= '0' && byte <= '9') {
      std::string number;
      while (at < script.size() && script[at] >= '0' && script[at] <= '9') number += script[at++];
      --at;
      rows.back().values.push_back(number);
    }
  }
  return rows;
}

}  // namespace

PageLinks LinksOf(const std::string& page) {
  PageLinks links;
  std::size_t at = 0;
  while ((at = page.find('<', at)) != std::string::npos) {
    if (page.compare(at, 4, "<!--") == 0) {
      const std::size_t end = page.find("-->", at);
      at = end == std::string::npos ? page.size() : end + 3;
      continue;
    }
    const std::size_t end = page.find('>', at);
    if (end == std::string::npos) break;
    const std::string tag = page.substr(at + 1, end - at - 1);
    at = end + 1;
    const std::string element = Lower(tag.substr(0, tag.find_first_of(" \n\t\r\f/>")));
    const std::map<std::string, std::string> attributes = AttributesOf(tag);
    if (const auto id = attributes.find("id"); id != attributes.end()) links.ids.push_back(id->second);
    for (const char* name : {"href", "src", "action"})
      if (const auto link = attributes.find(name); link != attributes.end())
        links.links.push_back(link->second);
    if (element == "title") {
      const std::size_t close = page.find("</title>", at);
      links.title = Decoded(page.substr(at, close == std::string::npos ? 0 : close - at));
    }
    if (element == "script") {
      const std::size_t close = page.find("</script>", at);
      at = close == std::string::npos ? page.size() : close;
    }
  }
  return links;
}

std::map<std::string, std::string> ReadSite(const fs::path& root) {
  std::map<std::string, std::string> files;
  std::error_code error;
  for (fs::recursive_directory_iterator entry(root, error), end; !error && entry != end;
       entry.increment(error))
    if (entry->is_regular_file())
      files[entry->path().lexically_relative(root).generic_string()] = ReadBytes(entry->path());
  return files;
}

std::vector<std::string> BrokenLinks(const fs::path& root) {
  const std::map<std::string, std::string> files = ReadSite(root);
  std::map<std::string, std::set<std::string>> ids;
  std::map<std::string, PageLinks> pages;
  std::vector<std::string> broken;
  for (const auto& [path, bytes] : files) {
    if (!path.ends_with(".html")) continue;
    PageLinks links = LinksOf(bytes);
    // A link to an id given twice leads to the first only.
    for (const std::string& id : links.ids)
      if (!ids[path].insert(id).second) broken.push_back(path + ": the id " + id + " is given twice");
    pages[path] = std::move(links);
  }
  auto check = [&](const std::string& from, const std::string& link) {
    const std::size_t colon = link.find(':'), slash = link.find('/');
    if (link.empty() || link.front() == '/' || (colon != std::string::npos && colon < slash)) {
      broken.push_back(from + ": " + link + ": leaves the site");
      return;
    }
    const std::size_t hash = link.find('#');
    std::string target = link.substr(0, std::min(hash, link.find('?')));
    const std::string fragment = hash == std::string::npos ? "" : link.substr(hash + 1);
    target =
        target.empty() ? from : (fs::path(from).parent_path() / target).lexically_normal().generic_string();
    if (!files.contains(target)) {
      broken.push_back(from + ": " + link + ": no file " + target);
    } else if (!fragment.empty() && !ids[target].contains(fragment)) {
      broken.push_back(from + ": " + link + ": no id " + fragment + " in " + target);
    }
  };
  for (const auto& [path, links] : pages)
    for (const std::string& link : links.links) check(path, link);
  if (const auto index = files.find("search-index.js"); index != files.end()) {
    // The pages come first, then the tables, which name pages by their place.
    const std::string& script = index->second;
    const std::size_t tables_at = std::min(script.find(kTablesStart), script.size());
    std::vector<std::string> page_paths;
    std::string directory;
    for (const IndexRow& row : IndexRows(script.substr(0, tables_at))) {
      if (row.alone) {
        directory = row.values[0].empty() ? "" : row.values[0] + "/";
      } else if (row.values.size() == 2) {
        page_paths.push_back(directory + row.values[0] + ".html");
        check("search-index.js", page_paths.back());
      } else {
        broken.push_back("search-index.js: a page row of " + std::to_string(row.values.size()) + " values");
      }
    }
    for (const IndexRow& row : IndexRows(script.substr(tables_at))) {
      if (row.alone || row.values.size() != 3) continue;
      const std::size_t page = std::stoul(row.values[1]);
      if (page >= page_paths.size()) {
        broken.push_back("search-index.js: table " + row.values[0] + " names page " + row.values[1]);
      } else {
        check("search-index.js", page_paths[page] + "#" + row.values[2]);
      }
    }
  }
  return broken;
}

}  // namespace site_check
