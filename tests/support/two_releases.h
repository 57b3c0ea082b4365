// tests/support/two_releases.h - two releases of a small list of the tests' own: the newer
// one changes a line of one entry, drops another and adds a third, for the readers that
// mark what is new since the older.
#pragma once

#include <vector>

#include "tests/support/built_list.h"

namespace test_support {

inline const std::vector<ListEntryText> kOlderRelease = {
    {"21",
     "INT 21 - DOS 2+ - \"OPEN\" - OPEN EXISTING FILE",
     {"\tAH = 3Dh", "\tAL = access modes", "Return: AX = handle"}},
    {"21", "INT 21 - DOS 2+ - \"UNLINK\" - DELETE FILE", {"\tAH = 41h", "Return: CF clear"}},
    {"21", "INT 21 - DOS 3.0+ - GET EXTENDED ERROR", {"\tAH = 59h", "Return: AX = code"}},
};

inline const std::vector<ListEntryText> kNewerRelease = {
    {"21",
     "INT 21 - DOS 2+ - \"OPEN\" - OPEN EXISTING FILE",
     {"\tAH = 3Dh", "\tAL = access and sharing modes", "Return: AX = handle"}},
    {"21", "INT 21 - DOS 3.0+ - GET EXTENDED ERROR", {"\tAH = 59h", "Return: AX = code"}},
    {"21",
     "INT 21 - Windows95 - LONG FILENAME - GET VOLUME INFORMATION",
     {"\tAX = 71A0h", "Return: CF clear"}},
};

}  // namespace test_support
