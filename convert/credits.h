// convert/credits.h - INTERRUP.1ST -> the list heading line and the credits pages.
#pragma once

#include <cstdint>
#include <string>

#include "convert/run.h"

namespace convert {

/// Phase 2: keeps the list heading line and copies the credits part into
/// ovcred1, ovcred2, ...; leaves the heading line and the page count in `values`.
/// An empty INTERRUP.1ST is error 62 before any page exists.
void CreditsPass(RunValues& values);

/// "ovcred" and the page number. From page 100000 on the name rules would cut the
/// name to that of an earlier page, which is error 67 instead.
std::string PageFileName(std::int64_t page);

}  // namespace convert
