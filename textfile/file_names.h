// textfile/file_names.h - shaping names by the DOS rules and finding them in the directory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace textfile {

/// Upper case and 8.3 shaping; a refused byte (control bytes, `"+,:;<=>[]|&%^*?`, the
/// blank, "/" and "\") or a name ending in "." is error 64, reported at `failing_operation`.
/// Every name is a plain name of the current directory.
/// `dropped`, when given, tells whether characters past the extension's third were lost.
std::string ShapeName(std::string_view name, std::uint16_t failing_operation, bool* dropped = nullptr);

/// The directory entry a shaped name stands for: the entry of exactly that name,
/// else one equal to it ignoring ASCII letter case, else the shaped name itself;
/// from one listing of the current directory, kept until ForgetDirectoryIndex.
std::string ResolveName(const std::string& shaped);

/// True when the current directory holds a regular file of that name (after the
/// name rules); any failure of the search is false. A refused name is error 64.
bool IsPresent(std::string_view name);

/// Drops what the name index knows; a run starts with it, so nothing carries over.
void ForgetDirectoryIndex();

}  // namespace textfile
