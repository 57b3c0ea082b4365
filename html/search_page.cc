// html/search_page.cc - the search page and its index.
#include "html/search_page.h"

#include "html/page_skeleton.h"
#include "html/search_script.h"
#include "textfile/code_page_437.h"

namespace html {

namespace {

constexpr char kSearchTitle[] = "Search";
constexpr char kSearchForm[] =
    "<form class=\"search\" role=\"search\" action=\"search.html\" method=\"get\">\n"
    "<label for=\"q\">Words of the text (<kbd>\"open existing\"</kbd> for a phrase, "
    "<kbd>4D5Ah</kbd>), interrupts and registers (<kbd>21/3D</kbd>, <kbd>INT 21 AH=3D</kbd>) "
    "or table numbers</label>\n"
    "<input id=\"q\" name=\"q\" type=\"search\" autocomplete=\"off\" spellcheck=\"false\">\n"
    "</form>\n"
    "<p id=\"status\" role=\"status\"></p>\n"
    "<ol id=\"results\"></ol>\n"
    "<noscript><p class=\"note\">The search needs JavaScript; the "
    "<a href=\"index.html\">contents</a> lead to every page.</p></noscript>\n";

// A string in the index: UTF-8 in double quotes. Code page 437 maps no byte to a quote,
// a backslash or a line end other than themselves.
void AppendScriptText(std::string& out, std::string_view cp437) {
  for (const char byte : cp437) {
    if (byte == '"' || byte == '\\') out += '\\';
    out += textfile::cp437::Utf8Of(static_cast<unsigned char>(byte));
  }
}

void AppendScriptString(std::string& out, std::string_view cp437) {
  out += '"';
  AppendScriptText(out, cp437);
  out += '"';
}

// Between the fields of a page: a tab, which code page 437 shows as a glyph, so no text
// holds one.
constexpr char kFieldSeparator = '\t';

// The path must end in kPageExtension. Its sizeof counts the terminating zero, hence the one taken
// off: 6 - 1 = 5 bytes, so "3D.html" gives "3D".
std::string_view WithoutExtension(std::string_view path) {
  return path.substr(0, path.size() - (sizeof kPageExtension - 1));
}

}  // namespace

void WriteSearchPage(SiteFiles& files, const guide::GuideHeader& header) {
  files.Open(kSearchPage);
  std::string& out = files.text();
  PageFrame frame;
  frame.path = kSearchPage;
  frame.title = kSearchTitle;
  frame.crumbs.push_back({kIndexPage, GuideTitle(header.title)});
  frame.up = frame.crumbs.front();
  // The index comes first because the scripts run in this order, and its variable has to exist
  // before the search script looks for it.
  frame.scripts = {kSearchIndex, kSearchScript};
  AppendPageStart(out, frame);
  out += kSearchForm;
  AppendPageEnd(out, frame);
  files.Close();

  files.Open(kSearchScript);
  files.text() += kSearchScriptText;
  files.Close();
}

void WriteSearchIndex(SiteFiles& files, const SitePlan& plan, const guide::GuideMap& map,
                      const SearchKeys* keys, const TextIndex& text) {
  files.Open(kSearchIndex);
  std::string& out = files.text();
  out += "var ";
  out += kSearchIndexVariable;
  out += " = {\"pages\": [";
  // A page is its stem and title, between tabs, after the directory it is in, which is
  // written once for the pages that follow in it; an entry's interrupt and registers
  // follow, and its title then leaves out what they say. Records shown on another's page
  // are no rows: the rest name a row by its place (SitePlan::Row()).
  std::string_view directory;
  bool first = true;
  SearchKey key;
  for (std::uint32_t at = 0; at < plan.pages().size(); ++at) {
    const PagePlan& page = plan.pages()[at];
    if (page.host != kNoPage) continue;
    const std::string_view path = page.path;
    const std::size_t slash = path.rfind('/');
    const std::string_view in = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    out += first ? "\n" : ",\n";
    first = false;
    if (in != directory) {
      directory = in;
      AppendScriptString(out, directory);
      out += ",\n";
    }
    out += '"';
    AppendScriptText(out, WithoutExtension(name));
    out += kFieldSeparator;
    const bool keyed = keys != nullptr && keys->KeyOf(map.records()[at].offset, key) &&
                       std::string_view(page.title).starts_with(key.reference);
    AppendScriptText(out, std::string_view(page.title).substr(keyed ? key.reference.size() : 0));
    if (keyed) {
      out += kFieldSeparator;
      out += key.interrupt;
      for (const auto& [name_of, value] : key.registers) {
        out += kFieldSeparator;
        out += name_of;
        out += kFieldSeparator;
        out += value;
      }
    }
    out += '"';
    files.Spill();
  }
  out += "\n],\n\"tables\": [";
  if (keys != nullptr) {
    first = true;
    keys->ForEachTable([&](const std::string& number, std::uint32_t offset, const std::string& anchor) {
      const std::uint32_t page = plan.PageAt(offset);
      if (page == kNoPage) return;
      out += first ? "\n[" : ",\n[";
      first = false;
      AppendScriptString(out, number);
      out += ',' + std::to_string(plan.Row(page)) + ',';
      AppendScriptString(out, anchor);
      out += ']';
      files.Spill();
    });
  }
  out += "\n],\n\"shards\": ";
  AppendScriptString(out, std::string(kShardDirectory) + '/');
  out += ",\n\"words\": [";
  first = true;
  for (const std::string& word : text.word_shards()) {
    out += first ? "" : ",";
    first = false;
    AppendScriptString(out, word);
    files.Spill();
  }
  out += "],\n\"lines\": [";
  first = true;
  for (const std::uint32_t page : text.line_shards()) {
    out += first ? "" : ",";
    first = false;
    out += std::to_string(page);
    files.Spill();
  }
  out += "]};\n";
  files.Close();
}

}  // namespace html
