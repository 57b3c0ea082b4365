#include "convert/credits.h"

namespace convert {
void CreditsPass(RunValues& values) { values.credits_page_count = 1; }
}  // namespace convert
