// tests/support/guide_bytes.h - the guide bytes that several end-to-end tests expect, written out once.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace test_support {

using Files = std::map<std::string, std::string>;

/// Each line followed by CR LF.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

/// The fatal report's screen bytes.
inline std::string Report(const std::string& message, const std::string& address) {
  return "\r\n" + message + " in module CONVERT  at address " + address + "\r\n";
}

/// `files` with `more` added, `more` winning where both name a file.
inline Files Merged(Files files, const Files& more) {
  for (const auto& [name, bytes] : more) files[name] = bytes;
  return files;
}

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
