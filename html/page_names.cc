// html/page_names.cc - safe, unique page names and the links between them.
#include "html/page_names.h"

#include <array>

#include "guide/names.h"
#include "textfile/ascii.h"
#include "textfile/code_page_437.h"

namespace html {

namespace {

constexpr char kStemSeparator = '-';
constexpr char kEmptyStem[] = "page";
constexpr std::size_t kFirstSuffix = 2;  // "x", then "x-2"

// Device names that Windows gives every directory, whatever follows a dot.
constexpr std::array<std::string_view, 22> kReservedNames = {
    "con",  "prn",  "aux",  "nul",  "com1", "com2", "com3", "com4", "com5", "com6", "com7",
    "com8", "com9", "lpt1", "lpt2", "lpt3", "lpt4", "lpt5", "lpt6", "lpt7", "lpt8", "lpt9"};

std::string_view BeforeDot(std::string_view name) { return name.substr(0, name.find('.')); }

}  // namespace

std::string SafeStem(std::string_view text) {
  std::string stem;
  bool separate = false;
  for (const char byte : text) {
    const char plain = textfile::IsAsciiLetterOrDigit(byte)
                           ? byte
                           : textfile::cp437::AsciiOf(static_cast<unsigned char>(byte));
    if (!textfile::IsAsciiLetterOrDigit(plain)) {
      separate = !stem.empty();
      continue;
    }
    if (stem.size() + (separate ? 1 : 0) >= kLongestStem) {
      // A cut name ends at a word where one ends late enough.
      const std::size_t word_end = stem.rfind(kStemSeparator);
      if (!separate && word_end != std::string::npos && word_end > kLongestStem / 2) stem.resize(word_end);
      break;
    }
    if (separate) stem += kStemSeparator;
    stem += plain;
    separate = false;
  }
  return stem.empty() ? std::string(kEmptyStem) : stem;
}

bool NameSpace::IsFree(const std::string& folded) const {
  for (const std::string_view reserved : kReservedNames)
    if (BeforeDot(folded) == reserved) return false;
  return !folded_.contains(folded);
}

std::string NameSpace::Claim(std::string_view stem) {
  // Names are only ever added, so a name found taken stays taken: the search for a stem
  // goes on from where its last one ended, and gives the name a search from 2 would.
  const std::string folded_stem = guide::FoldCase(stem);
  std::size_t& next = next_suffix_[folded_stem];
  if (next == 0) {
    next = kFirstSuffix;
    if (IsFree(folded_stem)) {
      folded_.insert(folded_stem);
      return std::string(stem);
    }
  }
  std::string folded = folded_stem + kStemSeparator + std::to_string(next);
  while (!IsFree(folded)) folded = folded_stem + kStemSeparator + std::to_string(++next);
  folded_.insert(std::move(folded));
  return std::string(stem) + kStemSeparator + std::to_string(next++);
}

void NameSpace::Reserve(std::string_view name) { folded_.insert(guide::FoldCase(name)); }

std::string HrefBetween(std::string_view from, std::string_view to) {
  // Skip the directories both paths share, then climb out of the rest of `from`'s.
  std::size_t shared = 0;
  for (std::size_t at = 0; at < from.size() && at < to.size() && from[at] == to[at]; ++at)
    if (from[at] == '/') shared = at + 1;
  std::string href;
  for (std::size_t at = shared; at < from.size(); ++at)
    if (from[at] == '/') href += "../";
  href += to.substr(shared);
  return href;
}

}  // namespace html
