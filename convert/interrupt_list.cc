#include "convert/interrupt_list.h"

namespace convert {
void InterruptListPass(RunValues&) {}
}  // namespace convert
