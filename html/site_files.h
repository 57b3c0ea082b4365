// html/site_files.h - the site's directory: files and directories it makes itself, and
// only those, all removed again unless the site is complete.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "guide/byte_file.h"

namespace html {

class SiteFiles {
 public:
  /// Takes `root` for the site: made when it does not exist, else it must be an empty
  /// directory. Anything else ends with Fail(). From then on an interrupt is noted, and
  /// the next Open() throws guide::Interrupted, so the destructor takes the site back.
  explicit SiteFiles(std::string root);
  /// Unless Keep() was called: removes every file and directory made, the root too when
  /// it was made here. Failures to remove are not reported (an error is on its way).
  ~SiteFiles();
  SiteFiles(const SiteFiles&) = delete;
  SiteFiles& operator=(const SiteFiles&) = delete;

  /// A new directory `relative` to the root ("int/21"), its parent made before.
  void MakeDirectory(std::string_view relative);

  /// Starts the new file `relative`; the one before must be closed.
  void Open(std::string_view relative);
  /// The open file's bytes not yet written; append to it, then call Spill().
  std::string& text() { return file_->text(); }
  /// Writes out what text() holds once it has grown past the buffer's size.
  void Spill() { file_->Spill(); }
  void Close();
  /// The site is complete: the destructor leaves it.
  void Keep() { kept_ = true; }

 private:
  std::string PathOf(std::string_view relative) const;

  std::string root_;
  bool made_root_ = false;
  bool kept_ = false;
  std::vector<std::string> files_;        // full paths, in the order made
  std::vector<std::string> directories_;  // the same
  std::optional<guide::NewFile> file_;
};

}  // namespace html
