// html/text_index.cc - the full-text index, built as the pages are written.
//
// A posting is one number per place: twice the distance from the word's last place on the
// same page, or, on a page of its own, twice the distance from its last page plus one,
// followed by its place there. So a word seen often costs a byte or so a place.
#include "html/text_index.h"

#include <algorithm>

#include "html/search_script.h"
#include "html/search_words.h"
#include "textfile/code_page_437.h"

namespace html {

namespace {

constexpr std::uint32_t kDigitBase = 45;
constexpr std::size_t kShardsPerDirectory = 256;  // search.js takes N >> 8
constexpr char kFirstDigit = 0x23;
constexpr char kSkippedDigit = '\\';
constexpr char kWordShardStem[] = "words";
constexpr char kLineShardStem[] = "lines";
constexpr char kShardEnd[] = "});\n";
constexpr std::size_t kWordOverhead = 6;   // "":"",
constexpr std::size_t kFirstSlots = 1024;  // a power of two
// FNV-1a, 32 bits.
constexpr std::uint32_t kHashStart = 2166136261U;
constexpr std::uint32_t kHashPrime = 16777619U;

char DigitCharacter(std::uint32_t digit) {
  const char shown = static_cast<char>(kFirstDigit + digit);
  return shown >= kSkippedDigit ? static_cast<char>(shown + 1) : shown;
}

// Shard N of a kind is kind<N / kShardsPerDirectory>/<kind><N>.js: a directory of a few
// hundred files, since a file system may take longer to add a name to a bigger one.
std::string ShardDirectory(const char* stem, std::size_t number) {
  return std::string(kShardDirectory) + '/' + stem + '-' + std::to_string(number / kShardsPerDirectory);
}

// Opens shard `number` of its kind, making its directory for the first of a directory.
void OpenShard(SiteFiles& files, const char* stem, std::size_t number) {
  const std::string directory = ShardDirectory(stem, number);
  if (number % kShardsPerDirectory == 0) files.MakeDirectory(directory);
  files.Open(directory + '/' + std::to_string(number) + ".js");
}

void AppendShardStart(std::string& out, std::string_view kind, std::size_t number) {
  out += kShardCallback;
  out += '.';
  out += kind;
  out += '(';
  out += std::to_string(number);
  out += ",{";
}

// One displayed line as the lines shard holds it: blank runs as one blank, none at either
// end, UTF-8, escaped for a script string.
void AppendShardLine(std::string& out, std::string_view shown) {
  bool blank = false;
  for (std::size_t at = shown.find_first_not_of(' '); at < shown.size();) {
    if (shown[at] == ' ') {
      blank = true;
      ++at;
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    // Plain ASCII goes in runs.
    std::size_t end = at;
    while (end < shown.size() && shown[end] > ' ' && shown[end] < 0x7F && shown[end] != '"' &&
           shown[end] != '\\')
      ++end;
    if (end > at) {
      out.append(shown, at, end - at);
      at = end;
      continue;
    }
    const char byte = shown[at++];
    if (byte == '"' || byte == '\\') out += '\\';
    out += textfile::cp437::Utf8Of(static_cast<unsigned char>(byte));
  }
}

}  // namespace

void AppendPostingNumber(std::string& out, std::uint32_t number) {
  while (number >= kDigitBase) {
    out += DigitCharacter(kDigitBase + number % kDigitBase);
    number /= kDigitBase;
  }
  out += DigitCharacter(number);
}

TextIndex::TextIndex(SiteFiles& files) : slots_(kFirstSlots) { files.MakeDirectory(kShardDirectory); }

TextIndex::Postings& TextIndex::PostingsOf(std::string_view word) {
  std::uint32_t hash = kHashStart;
  for (const char byte : word) hash = (hash ^ static_cast<unsigned char>(byte)) * kHashPrime;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot slot = slots_[at];
    if (slot.word == 0) break;
    if (slot.hash == hash && words_[slot.word - 1].word == word) return words_[slot.word - 1];
  }
  words_.push_back({std::string(word), kNoPage, 0, {}});
  if (2 * words_.size() > slots_.size()) {
    // Half full at most, so that a probe ends soon.
    std::vector<Slot> old(2 * slots_.size());
    old.swap(slots_);
    for (const Slot& slot : old)
      if (slot.word != 0) {
        std::size_t at = slot.hash & (slots_.size() - 1);
        while (slots_[at].word != 0) at = (at + 1) & (slots_.size() - 1);
        slots_[at] = slot;
      }
  }
  std::size_t at = hash & (slots_.size() - 1);
  while (slots_[at].word != 0) at = (at + 1) & (slots_.size() - 1);
  slots_[at] = {hash, static_cast<std::uint32_t>(words_.size())};
  return words_.back();
}

std::size_t TextIndex::Line(std::uint32_t page, std::string_view shown) {
  if (page != page_) {
    EndPage();
    page_ = page;
    line_ = 0;
    place_ = 0;
    separators_ = 0;
    if (lines_first_ == kNoPage) lines_first_ = page;
    if (!lines_.empty()) lines_ += ',';
    lines_ += '"' + std::to_string(page) + "\":\"";
  }
  ++line_;
  bool holds_word = false;
  ForEachSearchWord(shown, [&](std::string_view word) {
    holds_word = true;
    Postings& postings = PostingsOf(word);
    if (postings.page != page) {
      AppendPostingNumber(postings.code, 2 * (page - postings.page) + 1);
      AppendPostingNumber(postings.code, place_);
    } else {
      AppendPostingNumber(postings.code, 2 * (place_ - postings.place));
    }
    postings.page = page;
    postings.place = place_++;
  });
  if (!holds_word) return 0;
  // A line without a word is never shown: it stays empty, but keeps its place.
  for (; separators_ + 1 < line_; ++separators_) lines_ += "\\n";
  AppendShardLine(lines_, shown);
  return line_;
}

void TextIndex::EndPage() {
  if (page_ == kNoPage) return;
  lines_ += '"';
  page_ = kNoPage;
}

void TextIndex::WriteReady(SiteFiles& files) {
  EndPage();
  if (lines_.size() >= kLineShardBytes) WriteLineShard(files);
}

void TextIndex::WriteLineShard(SiteFiles& files) {
  if (lines_first_ == kNoPage) return;
  OpenShard(files, kLineShardStem, line_shards_.size());
  std::string& out = files.text();
  AppendShardStart(out, kLineShardStem, line_shards_.size());
  out += lines_;
  out += kShardEnd;
  files.Close();
  line_shards_.push_back(lines_first_);
  lines_.clear();
  lines_first_ = kNoPage;
}

void TextIndex::Finish(SiteFiles& files) {
  EndPage();
  WriteLineShard(files);
  std::vector<std::pair<std::string_view, const std::string*>> sorted;
  sorted.reserve(words_.size());
  for (const Postings& postings : words_) sorted.emplace_back(postings.word, &postings.code);
  std::sort(sorted.begin(), sorted.end());
  std::size_t in_shard = 0;
  bool open = false;
  for (const auto& [word, code] : sorted) {
    // A shard ends before the word that would take it past its size, so only a word
    // bigger than a shard on its own makes one bigger.
    const std::size_t size = word.size() + code->size() + kWordOverhead;
    if (open && in_shard + size > kWordShardBytes) {
      files.text() += kShardEnd;
      files.Close();
      open = false;
    }
    if (!open) {
      OpenShard(files, kWordShardStem, word_shards_.size());
      AppendShardStart(files.text(), kWordShardStem, word_shards_.size());
      word_shards_.emplace_back(word_shards_.empty() ? std::string_view() : word);
      open = true;
      in_shard = 0;
    } else {
      files.text() += ',';
    }
    // Words are letters and digits, postings codes never a quote or a backslash.
    std::string& out = files.text();
    out += '"';
    out += word;
    out += "\":\"";
    out += *code;
    out += '"';
    files.Spill();
    in_shard += size;
  }
  if (open) {
    files.text() += kShardEnd;
    files.Close();
  }
  words_.clear();
  slots_.clear();
}

}  // namespace html
