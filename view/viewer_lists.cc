// view/viewer_lists.cc - the lists the viewer makes itself: the entries a reference may
// mean, and with an older release compared, the entries added, changed and removed.
#include <algorithm>

#include "guide/display_text.h"
#include "guide/text_rules.h"
#include "textfile/ascii.h"
#include "view/viewer.h"
#include "view/viewer_words.h"

namespace view {

namespace {

constexpr std::string_view kChooserTitle = "Entries that match ";
constexpr std::string_view kChangesMenu = "Changes";
// The Changes menu's prompts, in order.
constexpr list::EntryStatus kChangeStatuses[] = {list::EntryStatus::kAdded, list::EntryStatus::kChanged,
                                                 list::EntryStatus::kRemoved};
// Pairs by index with kChangeStatuses: ShowChanges and ListChanges use one index for both arrays,
// so a status added, dropped or moved in one has to be in the other too.
constexpr std::string_view kChangeWords[] = {"Added", "Changed", "Removed"};

// Lets a menu word stand inside a sentence: "Added" becomes "added" in the message of an empty
// list.
std::string Lowered(std::string_view word) {
  std::string lowered(word);
  for (char& byte : lowered) byte = textfile::AsciiLower(byte);
  return lowered;
}

}  // namespace

void Viewer::ListOthers() {
  std::optional<Followed> reference = followed_;
  // A text link that is selected now outranks the reference followed last. A see-also has no place
  // in a line to read a reference from, so followed_ stands in that case.
  if (page_.link && !page_.links[*page_.link].see_also) {
    reference = FollowedOf(page_.links[*page_.link].text);
  }
  if (!reference) {
    message_ = "No reference yet: o lists the entries a link or g matches";
    return;
  }
  const std::vector<Choice> choices = references_.Choices(reference->reference, reference->from);
  // A single match is no choice, so the page, the trail and the history stay as they are and only
  // the message changes.
  if (choices.size() < 2) {
    message_ = choices.empty() ? "Nothing found for " + Quoted(reference->reference)
                               : "Only one entry matches " + Quoted(reference->reference);
    return;
  }
  auto made = std::make_shared<MadeList>();
  made->title = std::string(kChooserTitle) + std::string(guide::TrimBlanks(reference->reference));
  std::size_t key_width = 0;
  // The widest key has to be known before the first item is built, since all items share one key
  // column.
  for (const Choice& choice : choices) key_width = std::max(key_width, choice.key.size());
  for (const Choice& choice : choices) {
    made->items.push_back(KeyColumn(choice.key, key_width) + choice.title);
    made->targets.push_back(choice.target);
  }
  // GoUp tries the trail first. Emptied here, it lets GoUp on this list fall through to GoBack,
  // which returns to the page where the list was asked for.
  trail_.clear();
  OpenMade(std::move(made), true);
}

// Keeps the address of the marks, not a copy, so they must outlive the viewer's use of changes_.
// Each call adds another menu.
void Viewer::ShowChanges(const list::ReleaseMarks& marks) {
  changes_ = &marks;
  guide::MappedMenu menu;
  menu.title = std::string(kChangesMenu);
  for (std::size_t at = 0; at < std::size(kChangeStatuses); ++at) {
    menu.prompts.push_back(std::string(kChangeWords[at]) + " (" +
                           std::to_string(marks.count(kChangeStatuses[at])) + ")");
    // A prompt here stands for a list still to be made and not for a record, so it has no offset
    // to open. ListChanges takes the prompt's index instead.
    menu.targets.push_back(guide::layout::kNoOffset);
  }
  menus_.push_back(std::move(menu));
}

// Needs ShowChanges to have run, as changes_ is used without a check. An index past the last
// prompt is cut to the last: 7 becomes 2, the removed entries.
void Viewer::ListChanges(std::size_t prompt) {
  const std::size_t at = std::min(prompt, std::size(kChangeStatuses) - 1);
  const list::EntryStatus status = kChangeStatuses[at];
  auto made = std::make_shared<MadeList>();
  made->title = std::string(kChangeWords[at]) + " since " + changes_->old_title();
  // Only entries of the wanted status count towards the width, so a long key in another list
  // doesn't push these titles to the right.
  std::size_t key_width = 0;
  for (const list::MarkedEntry& entry : changes_->entries())
    if (entry.status == status) key_width = std::max(key_width, entry.key.size());
  for (const list::MarkedEntry& entry : changes_->entries()) {
    if (entry.status != status) continue;
    std::string item = KeyColumn(entry.key, key_width) + entry.title;
    if (entry.changed_lines > 0) item += " (" + textfile::Counted(entry.changed_lines, "line", "lines") + ")";
    // Items and targets grow together, since OpenItem looks up both with the same cursor. The
    // missing offset of a removed entry is what makes OpenItem say that it is gone.
    made->items.push_back(std::move(item));
    // A removed entry is in the old release only.
    made->targets.push_back(
        {status == list::EntryStatus::kRemoved ? guide::layout::kNoOffset : entry.record});
  }
  // Checked before the mode, the trail or the page is touched, so an empty result leaves the
  // viewer where it was.
  if (made->items.empty()) {
    message_ = "No entry " + Lowered(kChangeWords[at]) + " since " + changes_->old_title();
    return;
  }
  mode_ = Mode::kBrowse;
  trail_.clear();
  OpenMade(std::move(made), true);
}

}  // namespace view
