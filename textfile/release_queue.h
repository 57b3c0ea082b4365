// textfile/release_queue.h - closing the held handles of replaced files off the main path.
#pragma once

#include "textfile/platform.h"

namespace textfile {

/// Closes `held` on a small helper thread. Closing the last handle of a removed
/// file frees its blocks, which on a disk that discards freed blocks waits for
/// the disk; the run goes on meanwhile. kNoFile is passed over.
void ReleaseLater(platform::FileHandle held);

/// Closes every handle still waiting and joins the helper; run before the run ends.
void FinishReleases();

}  // namespace textfile
