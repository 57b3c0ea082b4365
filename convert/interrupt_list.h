// convert/interrupt_list.h - data files INTERRUP.A, B, ... -> section files.
#pragma once

#include "convert/run.h"

namespace convert {

/// Phase 1: reads the data files as one stream and writes the section files,
/// leaving the section list in `values`. Every file is closed on return.
void InterruptListPass(RunValues& values);

}  // namespace convert
