// byteScansFieldMasks: maskFields of a vector family against its reference,
// the portable family's plain byte loop, over the same fieldMasksBytes
// bytes; apart from byteScans.h, which holds the other scans' references.
// Shared by the tests of the SSE2 and the NEON scans.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "byteScans.h"
#include "scan/portable/fieldMasks.h"
#include "exactBytes.h"
#include "scan/scanShared.h"

namespace byteScans {

// maskFields reads fieldMasksBytes bytes: every byte value in every one of
// them, over a few backgrounds at every start, in an allocation of exactly
// that many, against the reference.
template <typename mark>
void expectFieldMasksLikeReference(const char* helper, mark maskFields) {
    for (const char* background :
         {"f 1//1 22/3/4 -5 +678\t9\r\n", "0123456789/:!", "\x80\xff\xb0\xb9 \x01\x1f\x20\x21"}) {
        SCOPED_TRACE(background);
        const std::size_t length = fieldMasksBytes;
        const guardedBytes buffer = guardedBuffer(length);
        char* const begin = buffer.get();
        const std::size_t backgroundLength = std::string_view(background).size();
        for (std::size_t start = 0; start < backgroundLength; ++start) {
            for (std::size_t i = 0; i < length; ++i) {
                begin[i] = background[(start + i) % backgroundLength];
            }
            for (std::size_t at = 0; at < length; ++at) {
                const char kept = begin[at];
                for (unsigned value = 0; value < 256; ++value) {
                    begin[at] = static_cast<char>(value);
                    const fieldMasks expected = portableScan::maskFields(begin);
                    const fieldMasks found = maskFields(begin);
                    if (found.digits != expected.digits || found.controls != expected.controls) {
                        ADD_FAILURE()
                            << helper << ": " << std::hex << found.digits << ", " << found.controls
                            << " instead of " << expected.digits << ", " << expected.controls
                            << "\n  bytes:" << shown(begin, begin + length);
                        return;
                    }
                }
                begin[at] = kept;
            }
        }
    }
}

}  // namespace byteScans
