// view/run_view.h - `loomwright-ng view`: the viewer on the terminal.
#pragma once

#include <string>

namespace view {

/// The exit status when the terminal cannot take a full screen.
inline constexpr int kNoScreenStatus = 2;
/// The exit status when the place to open at leads nowhere.
inline constexpr int kNotFoundStatus = 1;

/// Shows the guide at `path` on the whole screen until the reader quits, and returns 0;
/// `start`, when not empty, is where it opens (Viewer::StartAt). A file that is no guide
/// ends with Fail() before anything else; a `start` that finds nothing returns
/// kNotFoundStatus, and a terminal that cannot take the screen kNoScreenStatus, with
/// `refusal` saying why. Writes no file.
int RunView(const std::string& path, const std::string& start, std::string& refusal);

}  // namespace view
