#include "convert/reference_charts.h"

namespace convert {
void WriteAsciiChart() {}
void WriteBoxChart() {}
}  // namespace convert
