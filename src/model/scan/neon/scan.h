// scan: the byte scans this build uses, NEON's, chosen for every AArch64
// build: the build puts this folder on the include path.
#pragma once

#include "kernels.h"

namespace scan = neonScan;
