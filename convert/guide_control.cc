#include "convert/guide_control.h"

namespace convert {
void WriteCreditScreen(RunValues&) {}
void WriteCreditsMenu(const RunValues&) {}
void WriteBuildBatchFile(const RunValues&) {}
void WriteInterruptMenu(const RunValues&) {}
void WriteLinkControlFile(const RunValues&) {}
}  // namespace convert
