// guide/compile.h - one data source file into one object file.
#pragma once

#include <string>

#include "guide/names.h"

namespace guide {

/// Compiles the data source file `name` of `directory` (found ignoring letter case) into
/// its object beside it, and returns the object's path. `file` and `line` name the
/// place that asked for it, for the error when the source is missing.
std::string CompileSource(DirectoryIndex& directory, const std::string& name, const std::string& file,
                          long line);

}  // namespace guide
