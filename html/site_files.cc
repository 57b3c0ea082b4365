// html/site_files.cc - the site written beside its directory and renamed into place.
//
// A run takes a numbered slot beside the site's directory: a lock file, created and held
// as the toolchain's temporary files are (the system drops the hold however the run ends),
// and a temporary directory of the same number that only the holder of that lock makes.
// The site is written there and renamed over the new or empty directory, or swapped with
// the old site, which is then removed. A run that finds a slot whose lock no one holds
// removes it: its directories when they are empty or hold the site marker, then the lock.
#include "html/site_files.h"

#include <algorithm>

#include "guide/byte_file.h"
#include "guide/error.h"
#include "guide/names.h"
#include "textfile/ascii.h"

namespace html {

namespace platform = textfile::platform;
using platform::Failure;

namespace {

// Slot names: the prefix, a number, and what the entry is. Short, whatever the site's
// name, and hidden; only runs alive at the same time beside one directory take numbers.
constexpr std::string_view kSlotPrefix = ".~lwng-site";
constexpr std::string_view kLockSuffix = ".lock";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::string_view kAsideSuffix = ".old";  // the old site, where it cannot be swapped
constexpr int kSlotAttempts = 1000;

// The marker's first line is what says a site is ours; the rest is for whoever opens it.
constexpr std::string_view kMarkerFirstLine = "loomwright-ng html site\n";
constexpr std::string_view kMarkerText =
    "loomwright-ng html site\n"
    "This directory is a web edition that loomwright-ng html wrote whole.\n"
    "'loomwright-ng html --replace GUIDE DIR' replaces it, with everything in it.\n";

constexpr char kChangedMeanwhile[] =
    "the directory was changed while the site was written, and is left as it was; run again";

std::string SlotName(const std::string& parent, std::string_view number, std::string_view suffix) {
  std::string name(kSlotPrefix);
  name += number;
  name += suffix;
  return guide::JoinPath(parent, name);
}

// "site/" is "site"; a root directory keeps its separator.
std::string WithoutTrailingSeparators(std::string path) {
  while (path.size() > 1 && platform::IsPathSeparator(path.back())) path.pop_back();
  return path;
}

enum class MarkerText { kWhole, kBegun };

// kBegun also takes a marker that a killed run had not finished writing.
bool HoldsMarker(const std::string& directory, MarkerText wanted) {
  const std::string path = guide::JoinPath(directory, kSiteMarker);
  const platform::EntryInfo info = platform::Inspect(path);
  if (info.kind != platform::EntryKind::kRegular || info.is_link) return false;
  Failure failure = Failure::kNone;
  const platform::FileHandle file = platform::OpenRead(path, failure);
  if (file == platform::kNoFile) return false;
  std::string text(kMarkerFirstLine.size(), '\0');
  const long got = platform::Read(file, text.data(), text.size(), failure);
  platform::CloseFile(file, failure);
  if (got < 0) return false;
  text.resize(static_cast<std::size_t>(got));
  if (text == kMarkerFirstLine) return true;
  return wanted == MarkerText::kBegun && kMarkerFirstLine.starts_with(text);
}

// A slot's directory is removed only when this program made it: empty, or marked.
bool IsOwnTemporary(const std::string& path) {
  const platform::EntryInfo info = platform::Inspect(path);
  if (info.is_link || info.kind != platform::EntryKind::kDirectory) return false;
  std::vector<std::string> names;
  if (!platform::ListDirectory(path, names)) return false;
  return names.empty() || HoldsMarker(path, MarkerText::kBegun);
}

bool ClearSlot(const std::string& parent, std::string_view number) {
  for (const std::string_view suffix : {kTemporarySuffix, kAsideSuffix}) {
    const std::string path = SlotName(parent, number, suffix);
    if (!platform::EntryExists(path)) continue;
    Failure failure = Failure::kNone;
    if (!IsOwnTemporary(path) || !platform::RemoveTree(path, kSiteMarker, failure)) return false;
  }
  return true;
}

// The number of a slot's lock file, or empty for any other name.
std::string_view LockNumber(std::string_view name) {
  if (!name.starts_with(kSlotPrefix) || !name.ends_with(kLockSuffix)) return {};
  const std::string_view number =
      name.substr(kSlotPrefix.size(), name.size() - kSlotPrefix.size() - kLockSuffix.size());
  const bool digits = !number.empty() && std::all_of(number.begin(), number.end(), textfile::IsAsciiDigit);
  return digits ? number : std::string_view();
}

// Every slot that a killed run left in `parent`; one held by a live run stays.
void RemoveAbandonedSlots(const std::string& parent) {
  std::vector<std::string> names;
  if (!platform::ListDirectory(parent, names)) return;
  for (const std::string& name : names) {
    const std::string_view number = LockNumber(name);
    if (number.empty()) continue;
    const std::string lock = guide::JoinPath(parent, name);
    const platform::FileHandle hold = platform::HoldAbandonedFile(lock);
    if (hold == platform::kNoFile) continue;
    Failure ignored = Failure::kNone;
    // A slot whose directory is not ours keeps its lock: no run takes that number.
    if (ClearSlot(parent, number)) platform::RemoveEntry(lock, ignored);
    platform::CloseFile(hold, ignored);
  }
}

}  // namespace

SiteFiles::SiteFiles(std::string root, OldSite old_site) : root_(std::move(root)) {
  FindPlace();
  CheckWhatIsThere(old_site);
  // Until interrupts are noted they end the run at once: a slot left half removed here is
  // the next run's to remove.
  RemoveAbandonedSlots(parent_);
  platform::NoteInterrupts();
  TakeTemporary();
  try {
    Open(kSiteMarker);
    text() += kMarkerText;
    Close();
  } catch (...) {
    Discard();
    throw;
  }
}

void SiteFiles::FindPlace() {
  place_ = WithoutTrailingSeparators(root_);
  const platform::EntryInfo info = platform::Inspect(place_);
  // A link, ".", or ".." names no entry that a rename could replace: where it leads does.
  const std::string given_name = guide::LastNameOf(place_);
  if (info.kind != platform::EntryKind::kMissing &&
      (info.is_link || given_name.empty() || given_name == "." || given_name == "..") &&
      !platform::ResolvedPath(place_, place_))
    guide::Fail(root_, 0, "cannot find where the directory is");
  parent_ = guide::DirectoryOf(place_);
  const std::string name = guide::LastNameOf(place_);
  if (name.empty() || name == "." || name == "..")
    guide::Fail(root_, 0,
                "the site is written beside its directory and renamed into place, so not in a root");
}

void SiteFiles::CheckWhatIsThere(OldSite old_site) {
  const platform::EntryInfo info = platform::Inspect(place_);
  if (info.kind == platform::EntryKind::kMissing) {
    if (platform::EntryExists(place_)) guide::Fail(root_, 0, "cannot make the directory: File exists");
    found_ = Found::kNothing;
    return;
  }
  if (info.kind != platform::EntryKind::kDirectory)
    guide::Fail(root_, 0, "not a directory: the site goes into a new directory or an empty one");
  std::vector<std::string> names;
  if (!platform::ListDirectory(place_, names)) guide::Fail(root_, 0, "cannot read the directory");
  if (names.empty()) {
    found_ = Found::kEmptyDirectory;
    return;
  }
  const bool old = HoldsMarker(place_, MarkerText::kWhole);
  if (old && old_site == OldSite::kReplaced) {
    found_ = Found::kOldSite;
    old_identity_ = info.identity;
    return;
  }
  if (old) guide::Fail(root_, 0, "the directory holds a site written before: --replace replaces it");
  guide::Fail(
      root_, 0,
      old_site == OldSite::kReplaced
          ? "the directory is not empty and holds no site written before: --replace replaces only those"
          : "the directory is not empty: the site goes into a new directory or an empty one");
}

SiteFiles::~SiteFiles() { Discard(); }

void SiteFiles::Discard() {
  writer_.reset();  // what it has not written is dropped: an error is on its way
  if (committed_) return;
  Failure ignored = Failure::kNone;
  // A temporary that cannot be removed keeps its lock, for the next run to try again.
  const bool removed = !temporary_made_ || platform::RemoveTree(temporary_, kSiteMarker, ignored);
  temporary_made_ = false;
  ReleaseTemporary(removed);
}

void SiteFiles::TakeTemporary() {
  const char* const what =
      found_ == Found::kNothing ? "cannot make the directory" : "cannot make a temporary directory beside it";
  for (int number = 1; number <= kSlotAttempts; ++number) {
    const std::string digits = std::to_string(number);
    Failure failure = Failure::kNone;
    platform::FileHandle hold = platform::kNoFile;
    const platform::FileHandle lock =
        platform::CreateHeldFile(SlotName(parent_, digits, kLockSuffix), hold, failure);
    if (lock == platform::kNoFile) {
      if (failure == Failure::kExists) continue;  // a live run's, or one that is not ours
      guide::Fail(root_, 0, guide::FailureText(what, failure));
    }
    Failure ignored = Failure::kNone;
    platform::CloseFile(lock, ignored);  // the hold is a handle of its own
    lock_ = SlotName(parent_, digits, kLockSuffix);
    hold_ = hold;
    lock_made_ = true;
    temporary_ = SlotName(parent_, digits, kTemporarySuffix);
    aside_ = SlotName(parent_, digits, kAsideSuffix);
    if (platform::EntryExists(aside_)) {
      failure = Failure::kExists;
    } else if (platform::MakeNewDirectory(temporary_, failure)) {
      temporary_made_ = true;
      return;
    }
    ReleaseTemporary(true);
    if (failure != Failure::kExists) guide::Fail(root_, 0, guide::FailureText(what, failure));
  }
  guide::Fail(root_, 0, std::string(what) + ": every name is taken");
}

void SiteFiles::ReleaseTemporary(bool remove_lock) {
  Failure ignored = Failure::kNone;
  // Removed while held, so that no other run takes it for abandoned in between.
  if (lock_made_ && remove_lock) platform::RemoveEntry(lock_, ignored);
  if (hold_ != platform::kNoFile) platform::CloseFile(hold_, ignored);
  hold_ = platform::kNoFile;
  lock_made_ = false;
}

std::string SiteFiles::PathOf(std::string_view relative) const {
  return temporary_ + '/' + std::string(relative);
}

void SiteFiles::FailInSite(const guide::GuideError& error) const {
  // The error names the file where it will be, not where it is written.
  std::string file = error.file();
  if (file.starts_with(temporary_)) file = root_ + file.substr(temporary_.size());
  throw guide::GuideError(file, error.line(), error.message());
}

void SiteFiles::MakeDirectory(std::string_view relative) {
  Failure failure = Failure::kNone;
  if (!platform::MakeNewDirectory(PathOf(relative), failure))
    guide::Fail(guide::JoinPath(root_, std::string(relative)), 0,
                guide::FailureText("cannot make the directory", failure));
}

void SiteFiles::Open(std::string_view relative) {
  // An interrupt takes the site back before the run ends: the temporary goes whole.
  if (platform::NotedInterrupt() != 0) throw guide::Interrupted();
  if (!writer_) writer_.emplace();
  text_.clear();
  try {
    writer_->Open(PathOf(relative));
  } catch (const guide::GuideError& error) {
    FailInSite(error);
  }
}

void SiteFiles::Spill() {
  if (text_.size() < kSpilledBytes) return;
  try {
    writer_->Write(text_);
  } catch (const guide::GuideError& error) {
    FailInSite(error);
  }
}

void SiteFiles::Close() {
  try {
    writer_->Close(text_);
  } catch (const guide::GuideError& error) {
    FailInSite(error);
  }
}

void SiteFiles::FailToPlace(Failure failure) const {
  if (failure == Failure::kExists)
    guide::Fail(root_, 0, "the directory is not empty: the site goes into a new directory or an empty one");
  std::string text = guide::FailureText("cannot put the site in place", failure);
  // Windows renames no directory that a program works in, a shell's current one included.
  if (failure == Failure::kLocked) text += " (a program has it open, or works in it)";
  guide::Fail(root_, 0, text);
}

void SiteFiles::Commit() {
  if (platform::NotedInterrupt() != 0) throw guide::Interrupted();
  try {
    if (writer_) writer_->Finish();
  } catch (const guide::GuideError& error) {
    FailInSite(error);
  }
  writer_.reset();
  std::string old_at;
  if (found_ == Found::kOldSite) {
    old_at = SwapWithOldSite();
  } else {
    Failure failure = Failure::kNone;
    // The empty directory's rights stay with the name: a shared web root stays shared.
    if (found_ == Found::kEmptyDirectory) platform::CopyPermissions(place_, temporary_, failure);
    if (!platform::RenameDirectory(temporary_, place_, failure)) FailToPlace(failure);
  }
  committed_ = true;
  temporary_made_ = false;
  Failure ignored = Failure::kNone;
  // An old site that cannot be removed is left to the next run, which finds its lock free.
  ReleaseTemporary(old_at.empty() || platform::RemoveTree(old_at, kSiteMarker, ignored));
}

std::string SiteFiles::SwapWithOldSite() {
  // Only the directory that was checked is ever replaced, and so removed.
  const platform::EntryInfo now = platform::Inspect(place_);
  if (now.kind != platform::EntryKind::kDirectory || now.is_link || !(now.identity == old_identity_) ||
      !HoldsMarker(place_, MarkerText::kWhole))
    guide::Fail(root_, 0, kChangedMeanwhile);
  bool supported = false;
  Failure failure = Failure::kNone;
  if (platform::ExchangeEntries(temporary_, place_, supported, failure)) {
    const platform::EntryInfo old = platform::Inspect(temporary_);
    if (old.kind == platform::EntryKind::kDirectory && !old.is_link && old.identity == old_identity_)
      return temporary_;
    // Another run's swap came between the check and this one: its site goes back.
    if (!platform::ExchangeEntries(temporary_, place_, supported, failure))
      temporary_made_ = false;  // what the temporary name holds now is not ours to remove
    guide::Fail(root_, 0, kChangedMeanwhile);
  }
  if (supported) FailToPlace(failure);
  // No swap here: the old site is renamed aside, then the new one in. For that moment
  // the directory is missing, and a reader finds no site rather than a mixed one.
  if (!platform::RenameDirectory(place_, aside_, failure)) FailToPlace(failure);
  if (!platform::RenameDirectory(temporary_, place_, failure)) {
    Failure ignored = Failure::kNone;
    if (!platform::RenameDirectory(aside_, place_, ignored))
      guide::Fail(root_, 0,
                  guide::FailureText("cannot put the site in place", failure) + "; the old site is left at " +
                      aside_);
    FailToPlace(failure);
  }
  return aside_;
}

}  // namespace html
