// Fuzz target: the vector byte scans the target has, SSE2's or NEON's,
// against the portable ones on any bytes. For every start in the input,
// read as a line of its own and as the rest of a longer one, each vector
// scan must give exactly what its portable namesake gives. The input ends
// where an inaccessible page begins, so that a read past its end faults.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "exactBytes.h"
#include "scan/portable/kernels.h"

// NEON's where fuzz/CMakeLists.txt says the target has them, else SSE2's.
#if OBJCHECK_NEON_SCANS
#include "scan/neon/kernels.h"
namespace vectorScan = neonScan;
#else
#include "scan/sse2/kernels.h"
namespace vectorScan = sse2Scan;
#endif

namespace {

[[noreturn]] void differ(const char* scan, std::size_t start) {
    std::fprintf(stderr, "%s differs from the portable scan at byte %zu\n", scan, start);
    std::abort();
}

void compareFrom(const char* begin, const char* p, const char* end) {
    const shortDecimal vectorDecimal = vectorScan::readShortDecimal(begin, p, end);
    const shortDecimal portableDecimal = portableScan::readShortDecimal(begin, p, end);
    // The significand counts, not how it is split in two.
    const auto significand = [](const shortDecimal& d) {
        return std::uint64_t{d.high} * 100000000u + d.low;
    };
    if (vectorDecimal.stop != portableDecimal.stop ||
        (vectorDecimal.stop != nullptr &&
         (significand(vectorDecimal) != significand(portableDecimal) ||
          vectorDecimal.high >= 100000000u || vectorDecimal.low >= 1000000000u ||
          vectorDecimal.fractionDigits != portableDecimal.fractionDigits))) {
        differ("readShortDecimal", static_cast<std::size_t>(p - begin));
    }
    const shortIndex vectorIndex = vectorScan::readShortIndex(begin, p, end);
    const shortIndex portableIndex = portableScan::readShortIndex(begin, p, end);
    if (vectorIndex.fieldEnd != portableIndex.fieldEnd ||
        (vectorIndex.fieldEnd != nullptr && vectorIndex.value != portableIndex.value)) {
        differ("readShortIndex", static_cast<std::size_t>(p - begin));
    }
    if (p != end &&
        vectorScan::findWhiteSpace(begin, p, end) != portableScan::findWhiteSpace(begin, p, end)) {
        differ("findWhiteSpace", static_cast<std::size_t>(p - begin));
    }
    if (vectorScan::findLineFeed(p, end) != portableScan::findLineFeed(p, end)) {
        differ("findLineFeed", static_cast<std::size_t>(p - begin));
    }
    if (end - p >= spaceBitsBytes && vectorScan::spaceBits(p) != portableScan::spaceBits(p)) {
        differ("spaceBits", static_cast<std::size_t>(p - begin));
    }
    if (end - p >= indexUnboundedReach) {
        const unboundedIndex vectorUnbounded = vectorScan::readIndexUnbounded(p);
        const unboundedIndex portableUnbounded = portableScan::readIndexUnbounded(p);
        if (vectorUnbounded.digits != portableUnbounded.digits ||
            vectorUnbounded.fieldLength != portableUnbounded.fieldLength ||
            (vectorUnbounded.digits - 1 < 7 && vectorUnbounded.value != portableUnbounded.value)) {
            differ("readIndexUnbounded", static_cast<std::size_t>(p - begin));
        }
    }
    if (end - p > lineStartMarksBytes) {
        const lineStartMarks vectorMarks = vectorScan::markLineStarts(p);
        const lineStartMarks portableMarks = portableScan::markLineStarts(p);
        if (vectorMarks.feeds != portableMarks.feeds ||
            vectorMarks.mayBeRecord != portableMarks.mayBeRecord) {
            differ("markLineStarts", static_cast<std::size_t>(p - begin));
        }
    }
    if (end - p >= fieldMasksBytes) {
        const fieldMasks vectorMasks = vectorScan::maskFields(p);
        const fieldMasks portableMasks = portableScan::maskFields(p);
        if (vectorMasks.digits != portableMasks.digits ||
            vectorMasks.controls != portableMasks.controls) {
            differ("maskFields", static_cast<std::size_t>(p - begin));
        }
    }
    if (end - p >= nearSpaceBitsBytes &&
        vectorScan::nearSpaceBits(p) != portableScan::nearSpaceBits(p)) {
        differ("nearSpaceBits", static_cast<std::size_t>(p - begin));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const guardedBytes copy =
        exactBytes(std::string_view(reinterpret_cast<const char*>(data), size), size);
    const char* const begin = copy.get();
    const char* const end = begin + size;
    for (const char* p = begin; p <= end; ++p) {
        compareFrom(begin, p, end);  // the rest of a line that started earlier
        compareFrom(p, p, end);      // a line of its own
    }
    return 0;
}
