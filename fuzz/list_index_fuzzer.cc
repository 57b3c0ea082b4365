// fuzz/list_index_fuzzer.cc - arbitrary guides through the list index.
//
// Each input is a guide whose bytes after the 378-byte header are in the clear: the
// fuzzer XORs them before writing G.NG, so that mutations and the dictionary work on
// texts (titles, register lines, SeeAlso: lines). The index is built, and every line of
// every entry's records goes through LinksIn. A broken promise aborts: anything but
// opening throws; a link that leaves its line, overlaps the one before
// it, or leads to anything but a line of a record of a list entry; an entry whose typed
// short form or see-also form finds no entry, or one after it; two entries of one
// interrupt with the same page key.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fuzz/temporary_directory.h"
#include "guide/display_text.h"
#include "guide/error.h"
#include "guide/layout.h"
#include "list/list_index.h"

namespace {

std::string guide_path;

[[noreturn]] void Violation(const char* what) {
  std::fprintf(stderr, "list_index_fuzzer: %s\n", what);
  std::abort();
}

void CheckLinks(const list::ListIndex& index, guide::GuideReader& reader, const guide::GuideMap& map,
                std::uint32_t record, const std::string& line) {
  std::vector<list::ListLink> links;
  index.LinksIn(record, line, links);
  std::size_t last_end = 0;
  guide::Record target;
  std::string damage;
  for (const list::ListLink& link : links) {
    if (link.begin >= link.end || link.end > line.size()) Violation("a link leaves its line");
    if (link.begin < last_end) Violation("links overlap or are out of order");
    last_end = link.end;
    const list::ListPart* part = index.PartAt(link.target.record);
    if (part == nullptr || part->entry != link.target.entry) Violation("a link leads to no entry's record");
    if (map.Find(link.target.record) == guide::GuideMap::kNotFound) Violation("a link leads off the map");
    if (link.target.table != list::kNoListEntry &&
        (link.target.table >= index.table_count() ||
         index.table(link.target.table).record != link.target.record))
      Violation("a table link leads elsewhere than its table");
    if (link.target.line > 0 &&
        (!reader.ReadAt(link.target.record, target, damage) || link.target.line >= target.lines.size()))
      Violation("a link leads past its record's lines");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = fuzz::TemporaryPattern("list-index-fuzz");
  if (mkdtemp(pattern.data()) == nullptr) Violation("mkdtemp failed");
  guide_path = pattern + "/G.NG";
  static const std::string directory = pattern;
  std::atexit([] {
    unlink(guide_path.c_str());
    rmdir(directory.c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  for (std::size_t at = guide::layout::kHeaderSize; at < bytes.size(); ++at)
    bytes[at] = static_cast<char>(bytes[at] ^ guide::layout::kXorKey);
  const int file = open(guide_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (file < 0 || write(file, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    Violation("cannot write the input");
  close(file);

  std::unique_ptr<guide::GuideReader> opened;
  try {
    opened = std::make_unique<guide::GuideReader>(guide_path);
  } catch (const guide::GuideError&) {
    return 0;  // no guide, or a cut header: nothing to index
  }
  guide::GuideReader& reader = *opened;
  const guide::GuideMap map(reader);
  const list::ListIndex index(reader, map);
  guide::Record record;
  std::string damage, line;
  std::set<std::string> page_keys;
  for (std::size_t entry = 0; entry < index.entry_count(); ++entry) {
    for (const list::ListPart& part : index.Parts(entry)) {
      if (!reader.ReadAt(part.record, record, damage)) continue;
      for (const std::string& stored : record.lines) {
        guide::DisplayedTextInto(line, stored);
        CheckLinks(index, reader, map, part.record, line);
      }
    }
    const std::string page = list::InterruptDigits(index.entry(entry).interrupt) + "/" + index.PageKey(entry);
    if (!page_keys.insert(page).second) Violation("two entries share a page key");
    index.KeyedTitle(entry);
    for (const std::string& typed : {index.ShortReference(entry), index.ReferenceText(entry)}) {
      const std::optional<list::ListTarget> found = index.ResolveTyped(typed);
      if (!found || found->entry > entry) Violation("an entry's own reference does not find it first");
    }
  }
  return 0;
}
