// convert/credits.h - INTERRUP.1ST -> the list heading line and the credits pages.
#pragma once

#include "convert/run.h"

namespace convert {

/// Phase 2: keeps the list heading line and copies the credits part into
/// ovcred1, ovcred2, ...; leaves the heading line and the page count in `values`.
/// An empty INTERRUP.1ST is error 62 before any page exists.
void CreditsPass(RunValues& values);

}  // namespace convert
