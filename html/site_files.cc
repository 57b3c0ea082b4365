// html/site_files.cc - making the site's files, and taking them back on failure.
#include "html/site_files.h"

#include "guide/byte_file.h"
#include "guide/error.h"

namespace html {

namespace platform = textfile::platform;

SiteFiles::SiteFiles(std::string root) : root_(std::move(root)) {
  platform::NoteInterrupts();
  platform::Failure failure = platform::Failure::kNone;
  const platform::EntryInfo info = platform::Inspect(root_);
  if (info.kind == platform::EntryKind::kMissing) {
    if (!platform::MakeNewDirectory(root_, failure))
      guide::Fail(root_, 0, guide::FailureText("cannot make the directory", failure));
    made_root_ = true;
  } else if (info.kind != platform::EntryKind::kDirectory) {
    guide::Fail(root_, 0, "not a directory: the site goes into a new directory or an empty one");
  } else {
    std::vector<std::string> names;
    if (!platform::ListDirectory(root_, names)) guide::Fail(root_, 0, "cannot read the directory");
    if (!names.empty())
      guide::Fail(root_, 0, "the directory is not empty: the site goes into a new directory or an empty one");
  }
}

SiteFiles::~SiteFiles() {
  file_.reset();  // closed without a word: an error is on its way
  if (kept_) return;
  platform::Failure ignored = platform::Failure::kNone;
  for (auto file = files_.rbegin(); file != files_.rend(); ++file) platform::RemoveEntry(*file, ignored);
  for (auto directory = directories_.rbegin(); directory != directories_.rend(); ++directory)
    platform::RemoveEmptyDirectory(*directory, ignored);
  if (made_root_) platform::RemoveEmptyDirectory(root_, ignored);
}

std::string SiteFiles::PathOf(std::string_view relative) const { return root_ + '/' + std::string(relative); }

void SiteFiles::MakeDirectory(std::string_view relative) {
  const std::string path = PathOf(relative);
  platform::Failure failure = platform::Failure::kNone;
  if (!platform::MakeNewDirectory(path, failure))
    guide::Fail(path, 0, guide::FailureText("cannot make the directory", failure));
  directories_.push_back(path);
}

void SiteFiles::Open(std::string_view relative) {
  // An interrupt takes the site back before the run ends, page by page.
  if (platform::NotedInterrupt() != 0) throw guide::Interrupted();
  // Recorded once made: a name that was taken is never removed.
  std::string path = PathOf(relative);
  file_.emplace(path);
  files_.push_back(std::move(path));
}

void SiteFiles::Close() {
  file_->Close();
  file_.reset();
}

}  // namespace html
