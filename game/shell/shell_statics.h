// For tests only: puts the shell's run-long statics back to their values at process start,
// so that many worlds in one test process each begin as a fresh launch.
#pragma once

namespace hw {

void resetShellStatics();

}  // namespace hw
