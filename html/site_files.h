// html/site_files.h - the site's directory, written under a hidden temporary name beside
// it and put in place once complete: a site appears whole or not at all.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "guide/byte_file.h"
#include "guide/error.h"
#include "html/file_writer.h"
#include "textfile/platform.h"

namespace html {

/// What may stand where the site goes besides a new or an empty directory.
enum class OldSite {
  kRefused,   // nothing
  kReplaced,  // a site written here before (one that holds kSiteMarker), replaced whole
};

/// The file every site holds at its root to say that html wrote it; --replace replaces
/// no directory without it.
inline constexpr char kSiteMarker[] = ".loomwright-site";

class SiteFiles {
 public:
  /// Takes `root` for the site: a new directory, an empty one, or as `old_site` allows.
  /// Anything else ends with Fail(). Removes the temporaries that runs which were killed
  /// left beside it, then makes its own; from then on an interrupt is noted, and the next
  /// Open() throws guide::Interrupted.
  SiteFiles(std::string root, OldSite old_site);
  /// Unless Commit() put the site in place: removes the temporary directory, and with it
  /// every file written. Failures are not reported (an error is on its way).
  ~SiteFiles();
  SiteFiles(const SiteFiles&) = delete;
  SiteFiles& operator=(const SiteFiles&) = delete;

  /// A new directory `relative` to the root ("int/21"), its parent made before.
  void MakeDirectory(std::string_view relative);

  /// Starts the new file `relative`; the one before must be closed. Files are written on
  /// the writer's thread (FileWriter), in the order they are opened; a failure to write
  /// one ends a later Open(), Spill(), Close() or Commit() with Fail().
  void Open(std::string_view relative);
  /// The open file's bytes not yet handed to the writer; append to it, then call Spill().
  std::string& text() { return text_; }
  /// Hands what text() holds to the writer once it has grown past kSpilledBytes.
  void Spill();
  void Close();

  /// The site is complete: puts it in place of the root in one rename (or swaps it with
  /// the old site, which is then removed). Ends with Fail() when the root has changed
  /// meanwhile so that it cannot, and with guide::Interrupted after a noted interrupt.
  void Commit();

 private:
  enum class Found { kNothing, kEmptyDirectory, kOldSite };

  void FindPlace();
  void CheckWhatIsThere(OldSite old_site);
  void TakeTemporary();
  void ReleaseTemporary(bool remove_lock);
  void Discard();
  // Returns where the old site is now, to be removed.
  std::string SwapWithOldSite();
  [[noreturn]] void FailToPlace(textfile::platform::Failure failure) const;
  [[noreturn]] void FailInSite(const guide::GuideError& error) const;
  std::string PathOf(std::string_view relative) const;

  std::string root_;    // as given, for messages
  std::string place_;   // the entry the site is renamed to: root_, or where it leads
  std::string parent_;  // place_'s directory, where the temporaries go
  Found found_ = Found::kNothing;
  textfile::platform::FileIdentity old_identity_;
  std::string lock_, temporary_, aside_;
  textfile::platform::FileHandle hold_ = textfile::platform::kNoFile;
  bool lock_made_ = false;
  bool temporary_made_ = false;
  bool committed_ = false;
  static constexpr std::size_t kSpilledBytes = 64 * 1024;
  std::string text_;
  std::optional<FileWriter> writer_;
};

}  // namespace html
