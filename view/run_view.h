// view/run_view.h - `loomwright-ng view`: the viewer on the terminal.
#pragma once

#include <string>

namespace view {

/// The exit status when the terminal cannot take a full screen.
inline constexpr int kNoScreenStatus = 2;
/// The exit status when the place to open at leads nowhere.
inline constexpr int kNotFoundStatus = 1;

struct ViewOptions {
  std::string start;  // where to open (Viewer::StartAt); empty: the guide's start
  std::string since;  // an older release to mark what is new since; empty: none
};

/// Shows the guide at `path` on the whole screen until the reader quits, and returns 0.
/// A file that is no guide, and an older release that cannot be compared, end with Fail()
/// before the screen is taken; a start that finds nothing returns kNotFoundStatus, and a
/// terminal that cannot take the screen kNoScreenStatus, with `refusal` saying why.
/// Writes no file.
int RunView(const std::string& path, const ViewOptions& options, std::string& refusal);

}  // namespace view
