// textfile/failure_words.h - a platform failure in the words the system's own tools use.
#pragma once

#include <string_view>

#include "textfile/platform.h"

namespace textfile {

/// "No such file or directory", "Permission denied", ...: the reason an error line gives.
std::string_view FailureWords(platform::Failure failure);

}  // namespace textfile
