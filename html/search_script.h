// html/search_script.h - search.js, which searches the index that search-index.js and
// the shards hold.
#pragma once

#include <string_view>

namespace html {

/// The bytes of search.js.
extern const std::string_view kSearchScriptText;

/// The name search-index.js gives the index, which search.js reads.
inline constexpr char kSearchIndexVariable[] = "searchIndex";
/// The object search.js sets up for the shards to hand their data to.
inline constexpr char kShardCallback[] = "searchShards";

}  // namespace html
