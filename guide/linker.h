// guide/linker.h - a menu link control file and the objects it reaches into a guide.
#pragma once

#include <string>

#include "guide/names.h"

namespace guide {

/// Links the link file `name` of `directory` (found ignoring letter case) with the
/// objects of that directory into `<base name>.ng` beside it; returns the guide's path.
/// `file` and `line` name the place that asked for it, for the error when it is missing.
std::string LinkGuide(DirectoryIndex& directory, const std::string& name, const std::string& file, long line);

}  // namespace guide
