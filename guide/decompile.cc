// guide/decompile.cc - a guide back into its sources.
#include "guide/decompile.h"

#include "guide/error.h"

namespace guide {

void DecompileGuide(const std::string& guide_path, const std::string&) {
  Fail(guide_path, 0, "decompile is not built yet");
}

}  // namespace guide
