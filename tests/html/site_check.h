// tests/html/site_check.h - what every web edition a test or the fuzzer writes must pass:
// every link resolves, and the files as a tree for golden comparisons.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace site_check {

/// One line per broken link in the site at `root`: an href, src or action that leads
/// to no file written there, or whose #fragment is no id of that file; a link that leaves
/// the site (a scheme, an absolute path); a page or table of search-index.js that is no
/// file or id; an id that a page gives twice, which a link cannot tell apart. Empty when
/// all resolve.
std::vector<std::string> BrokenLinks(const std::filesystem::path& root);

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
