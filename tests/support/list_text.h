// tests/support/list_text.h - the list lines that several tests build their lists from.
#pragma once

#include <string>

#include "tests/support/test_support.h"

namespace test_support {

/// The first line of INTERRUP.1ST, and an introduction file of that line alone.
inline const std::string kHeading = "Interrupt List Release 61  Last change 16jul00";
inline const std::string kIntroduction = Lines({kHeading});

/// The entry header that ends the preamble of INTERRUP.A, and one that ends a data file.
inline const std::string kFirstHeader = "--------C-00----";
inline const std::string kEndHeader = "--------!-------";

/// An entry header of interrupt `number`.
inline std::string Header(const std::string& number) { return "--------D-" + number + "----"; }

}  // namespace test_support
