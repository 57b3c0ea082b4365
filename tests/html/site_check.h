// tests/html/site_check.h - what every web edition a test or the fuzzer writes must pass:
// every link resolves, and the files as a tree for golden comparisons.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace site_check {

/// One line per broken link in the site at `root`: an href, src or action that leads
/// to no file written there, or whose #fragment is no id of that file; a link that leaves
/// the site (a scheme, an absolute path); a page or table of search-index.js that is no
/// file or id; an id that a page gives twice, which a link cannot tell apart; a search
/// shard it names that is missing, or whose lines or postings lead to no page, or to a
/// line of it with no anchor. Empty when all resolve.
std::vector<std::string> BrokenLinks(const std::filesystem::path& root);

/// The search shards of a site, decoded.
struct SearchShards {
  struct Place {
    std::uint32_t page = 0;
    std::uint32_t place = 0;  // in words from the page's first
    bool operator==(const Place&) const = default;
  };
  std::map<std::string, std::vector<Place>> words;          // in page and place order
  std::map<std::uint32_t, std::vector<std::string>> lines;  // UTF-8, "" for a line without a word
  std::vector<std::string> faults;                          // what could not be read
};
/// Reads the shards among `files` (ReadSite()): every search_index/words-D/N.js and lines-D/N.js.
SearchShards ReadSearchShards(const std::map<std::string, std::string>& files);
/// The words of a line of a lines shard, as search.js counts them.
std::size_t WordsIn(const std::string& utf8);

/// Every regular file under `root`, by its path from there ('/' between directories).
std::map<std::string, std::string> ReadSite(const std::filesystem::path& root);

/// The ids and links of one page, in document order.
struct PageLinks {
  std::vector<std::string> ids;
  std::vector<std::string> links;  // href, src and action values, character references decoded
  std::string title;               // the <title>'s text, decoded
};
PageLinks LinksOf(const std::string& page);

}  // namespace site_check
