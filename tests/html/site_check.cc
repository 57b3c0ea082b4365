// tests/html/site_check.cc - the link checker.
//
// The pages are scanned tag by tag: attributes in single or double quotes or bare,
// comments and script bodies skipped. That is all the site writes, and a page it cannot
// read this way counts as broken.
#include "tests/html/site_check.h"

#include <cstdint>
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

// Works in one pass and does not look again at what it has decoded, so "&amp;lt;" gives "&lt;" and
// not "<". A reference outside the table stays as written.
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
  // Each round moves `at` forward, over blanks and slashes, a name or a stray '=', so the loop
  // ends on malformed tags too. A slash before the '>' leaves an empty name, which is dropped
  // below.
  while (at < tag.size()) {
    while (at < tag.size() && (IsSpace(tag[at]) || tag[at] == '/')) ++at;
    const std::size_t name_start = at;
    while (at < tag.size() && !IsSpace(tag[at]) && tag[at] != '=') ++at;
    // LinksOf() looks names up in lower case, so HREF has to become href here. The value keeps its
    // case, as ids and file names are compared byte for byte.
    const std::string name = Lower(tag.substr(name_start, at - name_start));
    std::string value;
    if (at < tag.size() && tag[at] == '=') {
      ++at;
      if (at < tag.size() && (tag[at] == '"' || tag[at] == '\'')) {
        const char quote = tag[at++];
        const std::size_t end = tag.find(quote, at);
        // A quote that is never closed takes the rest of the tag as its value.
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

// A file that cannot be opened reads as empty, the same as one with no bytes.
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
  // Depth 1 is the outer array and depth 2 a row. `[["a",12],"b"]` gives the row {a, 12} and then
  // the lone row {b}. Quotes at depth 0, such as those round an object's keys, are passed over.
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
        // The byte after a backslash is taken as it stands: \" gives a quote, but \t would give
        // the letter t. The tabs that part a page's fields must therefore be raw bytes in the
        // script.
        if (script[at] == '\\') ++at;
        value += script[at];
      }
      if (depth == 1) rows.push_back({true, {value}});
      if (depth == 2) rows.back().values.push_back(value);
    } else if (depth == 2 && byte >= '0' && byte <= '9') {
      std::string number;
      while (at < script.size() && script[at] >= '0' && script[at] <= '9') number += script[at++];
      // The scan stopped one byte past the number. Stepping back lets the loop's own ++at land on
      // that byte, which may be the ']' that closes the row.
      --at;
      rows.back().values.push_back(number);
    }
  }
  return rows;
}

// The pairs of "key":"value" strings of a shard, its escapes read.
std::vector<std::pair<std::string, std::string>> ShardPairs(const std::string& script, std::string& fault) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::size_t at = script.find('{');
  if (at == std::string::npos || !script.ends_with("});\n")) {
    fault = "not a shard";
    return pairs;
  }
  // Expects `at` on the opening quote and leaves it just past the closing one. The escape \n
  // becomes a newline, which ReadSearchShards() needs to split lines; after other backslashes the
  // next byte is kept as it is.
  auto read = [&](std::string& value) {
    if (at >= script.size() || script[at] != '"') return false;
    for (++at; at < script.size() && script[at] != '"'; ++at) {
      if (script[at] == '\\' && ++at < script.size()) {
        value += script[at] == 'n' ? '\n' : script[at];
      } else {
        value += script[at];
      }
    }
    // If the string ran to the end of the script with no closing quote, this step takes `at`
    // beyond size(), and the test below turns that into a failure.
    ++at;
    return at <= script.size();
  };
  for (++at; at < script.size() && script[at] != '}';) {
    std::pair<std::string, std::string> pair;
    if (!read(pair.first) || at >= script.size() || script[at++] != ':' || !read(pair.second)) {
      fault = "a pair that does not read at offset " + std::to_string(at);
      return pairs;
    }
    pairs.push_back(std::move(pair));
    if (at < script.size() && script[at] == ',') ++at;
  }
  return pairs;
}

// A postings code as html/text_index.h writes it.
std::vector<SearchShards::Place> DecodePostings(const std::string& code, std::string& fault) {
  std::vector<SearchShards::Place> places;
  std::size_t at = 0;
  // Reads a number in base 45, lowest digit first. A digit of 45 or more carries its value less 45
  // and says that another follows. 'Q' is 46 and '%' is 2, so "Q%" reads as 1 + 2 * 45 = 91. Code
  // that ends before a closing digit fails.
  auto number = [&](std::uint32_t& value) {
    value = 0;
    for (std::uint32_t scale = 1; at < code.size(); scale *= 45) {
      const int character = static_cast<unsigned char>(code[at++]);
      // Digits count up from '#' (0x23). Characters above the backslash (0x5C) move down by one,
      // so that the backslash takes up no digit of its own.
      const int digit = character - 0x23 - (character > 0x5C ? 1 : 0);
      if (digit < 0 || digit >= 90) return false;
      if (digit < 45) {
        value += static_cast<std::uint32_t>(digit) * scale;
        return true;
      }
      value += static_cast<std::uint32_t>(digit - 45) * scale;
    }
    return false;
  };
  // Starts one before the first page, so a first step of 3 (odd, 3 / 2 = 1) lands on page 0. An
  // even step before any page is a fault, as there is no place yet to count from.
  std::int64_t page = -1;
  std::uint32_t place = 0;
  while (at < code.size()) {
    std::uint32_t step = 0;
    if (!number(step) || (step % 2 == 0 && page < 0) || (step % 2 == 1 && !number(place))) {
      fault = "a postings code that does not read";
      return places;
    }
    // An odd step moves on by step / 2 pages, and the number after it is the place there, counted
    // afresh. An even step stays on the page and moves step / 2 places on. "&%)" holds 3, 2 and 6:
    // page 0 place 2, then page 0 place 5.
    if (step % 2 == 1) {
      page += step / 2;
    } else {
      place += step / 2;
    }
    places.push_back({static_cast<std::uint32_t>(page), place});
  }
  return places;
}

// The code point of the UTF-8 sequence at `at`, moving past it.
char32_t NextCharacter(const std::string& utf8, std::size_t& at) {
  // `at` must be inside the string. The lead byte tells how many bytes follow, and the mask strips
  // its length bits: C3 A9 gives 0x03 << 6 | 0x29 = 0xE9. A sequence cut short by the end of the
  // string gives what it has.
  const auto lead = static_cast<unsigned char>(utf8[at++]);
  const std::size_t more = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
  char32_t code = more == 0 ? lead : lead & (0x3F >> more);
  for (std::size_t byte = 0; byte < more && at < utf8.size(); ++byte)
    code = (code << 6) | (static_cast<unsigned char>(utf8[at++]) & 0x3F);
  return code;
}

// search.js's word characters.
bool IsWordCharacter(char32_t code) {
  return (code >= U'0' && code <= U'9') || (code >= U'a' && code <= U'z') || (code >= U'A' && code <= U'Z') ||
         code == 0xB5 || (code >= 0xC0 && code <= 0x24F && code != 0xD7 && code != 0xF7) ||
         (code >= 0x370 && code <= 0x3FF);
}

}  // namespace

// Counts the starts of runs of word characters, so "it's" is two words. BrokenLinks() measures the
// places in the postings against this count, so the rule has to stay the one that numbered them.
std::size_t WordsIn(const std::string& utf8) {
  std::size_t words = 0;
  bool in_word = false;
  for (std::size_t at = 0; at < utf8.size();) {
    const bool word = IsWordCharacter(NextCharacter(utf8, at));
    if (word && !in_word) ++words;
    in_word = word;
  }
  return words;
}

SearchShards ReadSearchShards(const std::map<std::string, std::string>& files) {
  SearchShards shards;
  for (const auto& [path, bytes] : files) {
    const bool words = path.starts_with("search_index/words-"),
               lines = path.starts_with("search_index/lines-");
    if (!words && !lines) continue;
    std::string fault;
    // Pairs read before a fault are still used. A file has one `fault`, so it adds at most one
    // line to the faults, and a later bad postings code replaces an earlier message.
    for (auto& [key, value] : ShardPairs(bytes, fault)) {
      if (words) {
        shards.words[key] = DecodePostings(value, fault);
        continue;
      }
      // Lines are appended, while a word's postings above are assigned: a page met twice grows, a
      // word met twice keeps its last list.
      std::vector<std::string>& page = shards.lines[static_cast<std::uint32_t>(std::stoul(key))];
      std::size_t start = 0;
      for (std::size_t end; (end = value.find('\n', start)) != std::string::npos; start = end + 1)
        page.push_back(value.substr(start, end - start));
      // The piece after the last newline is a line too, so "a\n\nb" gives three. The empty one is
      // kept because a line's position gives its anchor number.
      page.push_back(value.substr(start));
    }
    if (!fault.empty()) shards.faults.push_back(path + ": " + fault);
  }
  return shards;
}

PageLinks LinksOf(const std::string& page) {
  PageLinks links;
  std::size_t at = 0;
  while ((at = page.find('<', at)) != std::string::npos) {
    if (page.compare(at, 4, "<!--") == 0) {
      const std::size_t end = page.find("-->", at);
      at = end == std::string::npos ? page.size() : end + 3;
      continue;
    }
    // The tag ends at the first '>', even inside quotes, so an attribute value has to write that
    // character as &gt;.
    const std::size_t end = page.find('>', at);
    if (end == std::string::npos) break;
    const std::string tag = page.substr(at + 1, end - at - 1);
    at = end + 1;
    // A closing tag begins with '/', so its element name comes out empty and "</title>" or
    // "</script>" does not match the cases below.
    const std::string element = Lower(tag.substr(0, tag.find_first_of(" \n\t\r\f/>")));
    const std::map<std::string, std::string> attributes = AttributesOf(tag);
    if (const auto id = attributes.find("id"); id != attributes.end()) links.ids.push_back(id->second);
    for (const char* name : {"href", "src", "action"})
      if (const auto link = attributes.find(name); link != attributes.end())
        links.links.push_back(link->second);
    if (element == "title") {
      // `at` stays where it is, and the scan goes on through the title's text. A title that is not
      // closed reads as empty.
      const std::size_t close = page.find("</title>", at);
      links.title = Decoded(page.substr(at, close == std::string::npos ? 0 : close - at));
    }
    if (element == "script") {
      const std::size_t close = page.find("</script>", at);
      // Resumes at the closing tag itself, so markup quoted in a script's strings gives no ids or
      // links.
      at = close == std::string::npos ? page.size() : close;
    }
  }
  return links;
}

// An error while walking ends the walk and keeps what was read so far; a root that does not exist
// gives an empty map.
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
  // The ids of all pages are gathered before a link is checked, since a link may lead to a page
  // that comes later in the map.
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
  // `from` also sets the directory a link starts in. The names passed for the search files hold no
  // slash, so their links start at the site's root.
  auto check = [&](const std::string& from, const std::string& link) {
    const std::size_t colon = link.find(':'), slash = link.find('/');
    // A colon counts as a scheme's when it comes before the first slash or there is no slash;
    // "a/b:c" stays a path within the site. An empty link is reported here too.
    if (link.empty() || link.front() == '/' || (colon != std::string::npos && colon < slash)) {
      broken.push_back(from + ": " + link + ": leaves the site");
      return;
    }
    const std::size_t hash = link.find('#');
    // npos is the largest value, so the smaller of the two is whichever mark comes first, or the
    // whole link when it has neither.
    std::string target = link.substr(0, std::min(hash, link.find('?')));
    const std::string fragment = hash == std::string::npos ? "" : link.substr(hash + 1);
    // A bare "#id" or "?query" means the page itself. From int/21/matches/3D.html, "../3D-2.html"
    // becomes int/21/3D-2.html. A path that climbs above the root keeps its "..", which matches no
    // key of `files`. Percent escapes are not decoded.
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
    // Without tables this is the script's size, so the second part is empty and the loop over
    // tables does nothing.
    const std::size_t tables_at = std::min(script.find(kTablesStart), script.size());
    std::vector<std::string> page_paths;
    std::string directory;
    for (const IndexRow& row : IndexRows(script.substr(0, tables_at))) {
      // A page is its fields between tabs: name and title, then a key's values in pairs
      // after its interrupt; a string without a tab names the directory.
      std::vector<std::string> fields;
      // For a row that is not alone no field is read, so an array among the pages is reported as a
      // page of 0 fields.
      for (std::size_t start = 0, end = 0; row.alone && end != std::string::npos; start = end + 1) {
        end = row.values[0].find('\t', start);
        fields.push_back(row.values[0].substr(start, end == std::string::npos ? end : end - start));
      }
      if (fields.size() == 1) {
        // Holds for the pages that follow until the next directory: after "int/21", the name 3D
        // means int/21/3D.html. An empty string goes back to the root.
        directory = fields[0].empty() ? "" : fields[0] + "/";
      } else if (fields.size() == 2 || (fields.size() > 2 && fields.size() % 2 == 1)) {
        // A page's position here is the number by which tables and shards name it. It is added
        // even when its file turns out to be missing, or the numbers after it would shift.
        page_paths.push_back(directory + fields[0] + ".html");
        check("search-index.js", page_paths.back());
      } else {
        broken.push_back("search-index.js: a page of " + std::to_string(fields.size()) + " fields");
      }
    }
    for (const IndexRow& row : IndexRows(script.substr(tables_at))) {
      if (row.alone || row.values.size() != 3) continue;
      // The three values are the table's name, its page's number and the id on that page.
      const std::size_t page = std::stoul(row.values[1]);
      if (page >= page_paths.size()) {
        broken.push_back("search-index.js: table " + row.values[0] + " names page " + row.values[1]);
      } else {
        check("search-index.js", page_paths[page] + "#" + row.values[2]);
      }
    }
    // Every line a result may open at is an anchor of its page; every word's place is on
    // one of those lines.
    const SearchShards shards = ReadSearchShards(files);
    for (const std::string& fault : shards.faults) broken.push_back(fault);
    // Has to be filled from the lines before the words are checked. A page without lines, or one
    // skipped as out of range, counts 0 words, so each place on it is reported.
    std::map<std::uint32_t, std::size_t> words_of;
    for (const auto& [page, lines] : shards.lines) {
      if (page >= page_paths.size()) {
        broken.push_back("a lines shard holds page " + std::to_string(page));
        continue;
      }
      for (std::size_t line = 0; line < lines.size(); ++line) {
        words_of[page] += WordsIn(lines[line]);
        // Anchors count from 1 and `line` from 0, so the first line is #L1. An empty line needs no
        // anchor but still takes up its number.
        if (!lines[line].empty()) check("a lines shard", page_paths[page] + "#L" + std::to_string(line + 1));
      }
    }
    // Places count from 0: on a page of 5 words, 4 is the last that passes.
    for (const auto& [word, places] : shards.words)
      for (const SearchShards::Place& place : places)
        if (place.place >= words_of[place.page])
          broken.push_back("search shard word " + word + ": place " + std::to_string(place.place) +
                           " of page " + std::to_string(place.page) + " is no word of its lines");
  }
  return broken;
}

}  // namespace site_check
