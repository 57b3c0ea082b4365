// html/search_script.h - search.js, which searches the index that search-index.js holds.
#pragma once

#include <string_view>

namespace html {

/// The bytes of search.js.
extern const std::string_view kSearchScriptText;

/// The name search-index.js gives the index, which search.js reads.
inline constexpr char kSearchIndexVariable[] = "searchIndex";

}  // namespace html
