// scan: the byte scans this build uses, chosen when it is configured (the
// folder of this file is on the include path): the portable ones, for
// processors without SSE2 or a build configured with OBJCHECK_PORTABLE.
#pragma once

#include "../../scanPortable.h"

namespace scan = portableScan;
