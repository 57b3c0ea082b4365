// tests/support/expected_output.h - the converter's output bytes that several tests expect, written out once.
#pragma once

#include <string>

#include "tests/support/test_support.h"

namespace test_support {

/// The last lines of INTERRUP.BAT, after the sections and the credits pages.
inline const std::string kFixedBatchLines =
    Lines({"NGC ovcred", "NGC inmaster", "NGC inASCII", "NGC LINES", "NGC CREDIT", "ngml INTER"});

/// CREDIT for the three fields cut from a heading line.
inline std::string CreditScreenBytes(const std::string& title, const std::string& release,
                                     const std::string& last_change) {
  return Lines({
      "                        " + title,
      "        " + release + "  " + last_change,
      "                Interrupt List compiled by ^bOrens^b",
      "                Norton Guide Formatting done by",
      "                       ^b^rTomas Ferrold^r^b",
      "                   ^b^rKelmworth Data Services^r^b",
  });
}

/// INTER for the three fields cut from a heading line.
inline std::string LinkControlBytes(const std::string& title, const std::string& release,
                                    const std::string& last_change) {
  return Lines({
      "!name: Interrupt List",
      "!credits:",
      "                        " + title,
      "        " + release + "  " + last_change,
      "                   Interrupt List compiled by ^bOrens^b",
      "                Norton Guide Formatting done by",
      "            ^b^rTomas Ferrold - Kelmworth Data Services^r^b",
      "",
      "!menu  Interrupts",
      "       Interrupts                        inmaster.ngo",
      "!menu  Tables",
      "       ASCII Chart                       inascii.ngo",
      "       Box Characters                    lines.ngo",
      "       NG Credits                        credit.ngo",
      "       OV Credits                        ovcred.ngo",
  });
}

}  // namespace test_support
