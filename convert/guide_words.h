// convert/guide_words.h - the names, mark-up and limits that more than one phase uses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace convert {

/// The list's files: the introduction file and the data files INTERRUP.A to INTERRUP.Z.
inline constexpr std::string_view kIntroductionFileName = "INTERRUP.1ST";
inline constexpr std::string_view kDataFilePrefix = "INTERRUP.";
inline constexpr char kFirstDataLetter = 'A';
inline constexpr char kLastDataLetter = 'Z';

inline std::string DataFileName(char letter) { return std::string(kDataFilePrefix) + letter; }

/// A line that begins with this starts a short entry of a section file.
inline constexpr std::string_view kShortLinePrefix = "!short ";

/// Around the part number of an entry's later parts and of a section's continuations.
inline constexpr std::string_view kPartMarkerOpen = " (Part";
inline constexpr std::string_view kPartMarkerClose = ")";

/// No part of an entry and no credits page reaches this many bytes: the line that
/// would bring it there starts the next one.
inline constexpr std::int64_t kPartLimit = 12288;

/// The credits pages are this name and the page number; the credits menu is the name alone.
inline constexpr std::string_view kPageBaseName = "ovcred";

/// A menu line that opens an object file, and the extension NGC gives an object file.
inline constexpr std::string_view kFileLink = "!file:";
inline constexpr std::string_view kObjectExtension = ".ngo";

}  // namespace convert
