// convert/guide_control.h - the files that bind the guide: credit screen, menus,
// build batch file and menu link control file.
//
// Each phase closes every open file first and writes its one file through file
// number 1. The credit screen, the menus and the batch file close it again when
// done; the link control file stays open until the next phase's close.
#pragma once

#include <string_view>

#include "convert/run.h"

namespace convert {

/// Every phase from the credit screen on writes its one file through this number.
inline constexpr int kControlFileNumber = 1;

/// Closes every open file, then creates `name` as file kControlFileNumber.
void CreateControlFile(std::string_view name);

/// Phase 3: "CREDIT"; cuts the title, release and last-change fields into `values`.
/// A heading line without "R" or without "Last" leaves that field empty.
void WriteCreditScreen(RunValues& values);

/// Phase 4: "ovcred", two lines per credits page.
void WriteCreditsMenu(const RunValues& values);

/// Phase 5: "interrup.bat", compiling every source file and linking the guide.
void WriteBuildBatchFile(const RunValues& values);

/// Phase 6: "inmaster", two lines per section file.
void WriteInterruptMenu(const RunValues& values);

/// Phase 7: "inter", the menu link control file, with the fields the credit screen cut.
void WriteLinkControlFile(const RunValues& values);

}  // namespace convert
