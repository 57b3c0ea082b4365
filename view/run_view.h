// view/run_view.h - `loomwright-ng view`: the viewer on the terminal.
#pragma once

#include <string>

namespace view {

/// The exit status when the terminal cannot take a full screen.
inline constexpr int kNoScreenStatus = 2;

/// Shows the guide at `path` on the whole screen until the reader quits, and returns 0.
/// Where the screen cannot be taken it returns kNoScreenStatus with `refusal` saying why;
/// a file that is no guide ends with Fail() before the screen is taken. Writes no file.
int RunView(const std::string& path, std::string& refusal);

}  // namespace view
