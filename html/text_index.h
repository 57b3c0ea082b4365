// html/text_index.h - the web edition's full-text index: every word of every long entry,
// where it stands, and the lines to show it in, written as shards that search.js loads
// only when a query needs them.
//
// Two kinds of shard, each a script that hands its data to search.js when it runs (a page
// opened from disk may not fetch a file, but it may load a script), shard N in directory
// words-<N / 256>/ or lines-<N / 256>/ as N.js:
//   words        words in sorted order, each with its postings: for every page that holds
//                it, the page and the word's places on it (counted in words from the page's
//                first), as numbers in a compact text code;
//   lines        the pages' lines in page order, blank runs cut to one blank, from which
//                the script takes the snippet of a result and the line it opens at.
// A word shard holds at most kWordShardBytes (or one word that takes more), a lines shard
// is cut once it holds kLineShardBytes, so what one query loads is bounded by its words
// and the results it shows, not by the guide.
//
// Memory: the postings of the whole guide stay in memory until Finish(), in the code they
// are written in (a place takes a byte or two), with the room a growing string keeps and
// some 100 bytes a distinct word: under 1 KB per KB of guide (5.3 MB for the generated list
// of the real one's size, 30 MB at 8 times that). The lines never hold more than one shard
// and one page. Sorted runs spilled to disk and merged would keep it flat, at the cost of
// writing and reading the postings twice; html held 1.7 KB per KB of guide without the
// index (the plan's names and titles, the list index), so it does not change how html grows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "html/site_files.h"

namespace html {

/// Where the shards go, at the site's root. No page directory can take this name, since
/// page names are ASCII letters, digits and `-` only.
inline constexpr char kShardDirectory[] = "search_index";
inline constexpr std::size_t kWordShardBytes = 16 * 1024;
inline constexpr std::size_t kLineShardBytes = 8 * 1024;

/// What the pages tell the search of the text they show.
class SearchLines {
 public:
  virtual ~SearchLines() = default;
  /// The next line of the text of `page` (pages in increasing order, a page's lines in
  /// order), as displayed bytes. Returns its number on the page (1, 2, ...) when the line
  /// holds a word and so carries the anchor LineAnchor(number), else 0.
  virtual std::size_t Line(std::uint32_t page, std::string_view shown) = 0;
};

class TextIndex final : public SearchLines {
 public:
  /// Makes the shard directory in `files`.
  explicit TextIndex(SiteFiles& files);

  std::size_t Line(std::uint32_t page, std::string_view shown) override;

  /// Between two pages, with no file open: writes the lines shard once it is full.
  void WriteReady(SiteFiles& files);
  /// After the last page: writes the last lines shard and the word shards.
  void Finish(SiteFiles& files);

  /// For search-index.js, once finished: the first word of each word shard, and the first
  /// page of each lines shard.
  const std::vector<std::string>& word_shards() const { return word_shards_; }
  const std::vector<std::uint32_t>& line_shards() const { return line_shards_; }

 private:
  static constexpr std::uint32_t kNoPage = 0xFFFFFFFF;
  struct Postings {
    std::string word;
    std::uint32_t page = kNoPage;  // the last page the word was seen on
    std::uint32_t place = 0;       // and its place there
    std::string code;
  };
  // An open-addressed table of words, since a word is looked up for every word of the
  // text: a slot holds a hash's low half and the word's index in words_ plus one.
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t word = 0;
  };

  Postings& PostingsOf(std::string_view word);
  void EndPage();
  void WriteLineShard(SiteFiles& files);

  std::vector<Postings> words_;
  std::vector<Slot> slots_;
  std::uint32_t page_ = kNoPage;  // the page whose lines come in
  std::size_t line_ = 0;          // its lines so far
  std::uint32_t place_ = 0;       // its words so far
  std::size_t separators_ = 0;    // line ends written out for it
  std::string lines_;             // the lines shard being filled: "page":"text",...
  std::uint32_t lines_first_ = kNoPage;
  std::vector<std::string> word_shards_;
  std::vector<std::uint32_t> line_shards_;
};

/// The postings code: a number as base-45 digits, least significant first, each digit a
/// character: 0-44 end the number, 45-89 go on. Character d is 0x23 + d, skipping the
/// backslash, so no code needs escaping in a script string.
void AppendPostingNumber(std::string& out, std::uint32_t number);

}  // namespace html
