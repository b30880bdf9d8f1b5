// The fast polygon checks, straight from the bytes of a line that may run
// on past it: the references of the usual polygon line read side by side
// from masks of its bytes, or, where a family's masks cost more than they
// save, one after another. Every other line goes to checkFace once its line
// feed is found.

#include "face.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "digits.h"
#include "eightBytes.h"
#include "scan.h"
#include "vertex.h"

// The multipliers of the digits' valuing, for the families that read them
// from memory once a line. Volatile, so that no compiler takes them for the
// constants they are and builds them anew for each reference, however much
// of the program it sees at once (an optimisation at link time would see
// that nothing else writes them).
volatile digitDetail::eightWeights faceDigitWeights = digitDetail::usualEightWeights;

namespace {

// The polygon line that the usual check does not take, checked as a whole
// once its line feed is found.
const char* checkOtherFace(const char* const line, const char* const available, face& polygon,
                           outputBuffer& report) {
    const char* const feed = scan::findLineFeed(line, available);
    if (feed == nullptr) return nullptr;
    lineReader whole =
        makeLineReader(std::string_view(line, static_cast<std::size_t>(feed - line)));
    whole.position = 1;
    checkFace(whole, polygon, report);
    return feed;
}

// The bytes the masks' reading needs from where the masks start: the masks'
// own, and an eight-byte load of the digits of a field that starts in the
// last of them.
constexpr std::ptrdiff_t maskedReach = fieldMasksBytes + 8;

// The digits' value from the eight bytes at `first`, of which the first
// `count` (1 to 7) are digits: shifted up, they read as an eight-digit
// number with leading zeros.
inline std::uint32_t valueOfDigits(const char* const first, const unsigned count,
                                   const digitDetail::eightWeights weights) {
    using namespace eightBytes;
    const std::uint64_t values = load(first) ^ (everyByte * '0');
    // 64 - 8 * count, as a shift by a negative count is taken: the same for 1
    // to 7, a step shorter.
    return static_cast<std::uint32_t>(
        digitDetail::valueOfEight(values << ((0u - 8 * count) & 63), weights));
}

// Where a fast check writes the references of its line: by position in
// the polygon's storage, from its start up to its capacity, whatever its
// length; the length is set once, to their number, when the line ends
// (endOfFace), or by the general check that the line is handed to.
struct referenceFill {
    vertexNumber* next;
    vertexNumber* limit;
};

inline referenceFill startFill(face& polygon) {
    vertexNumber* const first = polygon.indices.data();
    return {first, first + polygon.indices.capacity()};
}

// Room for `more` references after those written up to `next`, which stay.
referenceFill makeRoom(face& polygon, vertexNumber* const next, const std::size_t more) {
    auto& list = polygon.indices;
    const auto kept = static_cast<std::size_t>(next - list.data());
    list.resize(kept);
    list.reserve(std::max({std::size_t{64}, 2 * list.capacity(), kept + more}));
    return {list.data() + kept, list.data() + list.capacity()};
}

// The end of a polygon line at `fieldEnd`, just past its last reference
// field, where no space follows: its line feed, with the list cut to the
// references written and the report made; or null, with nothing changed
// but the list, where the line goes on some other way.
inline const char* endOfFace(const char* const fieldEnd, face& polygon, const referenceFill& fill,
                             outputBuffer& report) {
    // CR is white space to every field: a CR LF ends the line as a LF.
    const char* const feed = fieldEnd + (*fieldEnd == '\r');
    if (*feed != '\n') return nullptr;
    const auto count = static_cast<std::size_t>(fill.next - polygon.indices.data());
    polygon.indices.resize(count);
    reportValid(faceReports, faceNumber, count, report);
    ++faceNumber;
    return feed;
}

// The references one after another, each read by readIndexUnbounded: for
// the families whose masks of 64 bytes take more instructions than the
// loads of the fields they replace.
const char* checkFaceByFields(const char* const line, const char* const available, face& polygon,
                              outputBuffer& report) {
    const auto other = [&]() -> const char* {
        return checkOtherFace(line, available, polygon, report);
    };
    referenceFill fill = startFill(polygon);
    // Where a relative index counts back from: one past the last record.
    const vertexNumber afterLast = vertexCount(vertices) + 1;
    // Looked at once: the list cannot change while a polygon is checked. A
    // reference past the records that are all correctly defined goes the
    // general way, which looks it up among the malformed.
    const vertexNumber surelyDefined = definedRun(vertices);
    const char* p = line + 2;
    // Every field's start has a sign and the digits' reach after it, and
    // each reference takes two bytes or more: before `stop` both hold.
    constexpr std::ptrdiff_t reach = 1 + indexUnboundedReach;
    const auto stopFrom = [&] {
        return available - p > reach
                   ? p + std::min(available - p - reach, 2 * (fill.limit - fill.next))
                   : p;
    };
    const char* stop = stopFrom();
    for (;;) {
        if (p >= stop) {
            if (available - p <= reach) return other();
            fill = makeRoom(polygon, fill.next, 1);
            stop = stopFrom();
        }
        const char sign = *p;
        const bool negative = sign == '-';
        p += negative || sign == '+';
        const unboundedIndex index = scan::readIndexUnbounded(p);
        // One test for both refusals: no digit or too many, and no field
        // end within the reach (its bit is above shortDigitsMost).
        static_assert(indexUnboundedReach > shortDigitsMost &&
                      (indexUnboundedReach & (indexUnboundedReach - 1)) == 0);
        if (((index.digits - 1) | (index.fieldLength & indexUnboundedReach)) >= shortDigitsMost) {
            return other();
        }
        // A relative index beyond the first record wraps to a number above
        // every record's: no test of its own.
        const vertexNumber number = negative ? afterLast - index.value : index.value;
        // Zero wraps to above every record too.
        if (number - 1 >= surelyDefined) return other();
        *fill.next++ = number;
        const char* const fieldEnd = p + index.fieldLength;
        if (*fieldEnd == ' ') {
            p = fieldEnd + 1;
            continue;
        }
        const char* const feed = endOfFace(fieldEnd, polygon, fill, report);
        return feed != nullptr ? feed : other();
    }
}

}  // namespace

// The fields are read from masks of the fieldMasksBytes bytes from where
// they start: a field's start then waits only on the end of the one
// before, found in a register, not on a load of its bytes. Every other line
// is handed on from where the usual check gives up: a call, as a last step,
// that needs nothing kept after it, where the usual check tried first and
// the other called after it measured more instructions a polygon line.
const char* checkFaceUnbounded(const char* const line, const char* const available, face& polygon,
                               outputBuffer& report) {
    // A plain test, folded away: the reading not taken stays compiled, and
    // no build finds it unused.
    if (!scan::readsFieldsByMasks) {
        return checkFaceByFields(line, available, polygon, report);
    }
    const auto other = [&]() -> const char* {
        return checkOtherFace(line, available, polygon, report);
    };
    referenceFill fill = startFill(polygon);
    const vertexNumber defined = vertexCount(vertices);
    // Looked at once: the list cannot change while a polygon is checked. A
    // reference past the records that are all correctly defined goes the
    // general way, which looks it up among the malformed.
    const vertexNumber surelyDefined = definedRun(vertices);
    const char* p = line + 2;  // the field's start
    const char* masked = p;    // where the masks start
    if (available - masked < maskedReach) return other();
    // The fields of one set of masks take two bytes or more each: room for
    // as many as they may hold is made with each set.
    constexpr std::ptrdiff_t fieldsPerMasks = fieldMasksBytes / 2;
    if (fill.limit - fill.next < fieldsPerMasks) {
        fill = makeRoom(polygon, fill.next, fieldsPerMasks);
    }
    fieldMasks masks = scan::maskFields(masked);
    const digitDetail::eightWeights weights =
        scan::readsDigitWeightsFromMemory
            ? digitDetail::eightWeights{faceDigitWeights.odd, faceDigitWeights.even}
            : digitDetail::usualEightWeights;
    // The bytes below '!' from the field's start on: the lowest is its end,
    // and the next field's is the one after it, a step that waits on
    // nothing else.
    maskWord ends = masks.controls;
    for (;;) {
        if (ends == 0) {
            // The field's end lies past the masks: new ones from its start,
            // and a field longer than they are goes the general way.
            if (p == masked || available - p < maskedReach) return other();
            masked = p;
            if (fill.limit - fill.next < fieldsPerMasks) {
                fill = makeRoom(polygon, fill.next, fieldsPerMasks);
            }
            masks = scan::maskFields(masked);
            ends = masks.controls;
            continue;
        }
        const auto at = static_cast<unsigned>(p - masked);  // below fieldMasksBytes
        const unsigned sign = *p == '-' || *p == '+';
        const bool negative = *p == '-';
        // The field's end is a byte below '!' within the masks, so its
        // digits end there too: their count is exact.
        const unsigned digits = lowestBit(~(masks.digits >> (at + sign)));
        if (digits - 1 >= shortDigitsMost) return other();
        const std::uint32_t value = valueOfDigits(p + sign, digits, weights);
        // A relative index beyond the first record wraps to a number above
        // every record's: no test of its own.
        const vertexNumber number = negative ? defined + 1 - value : value;
        // Zero wraps to above every record too.
        if (number - 1 >= surelyDefined) return other();
        *fill.next++ = number;
        const char* const fieldEnd = masked + lowestBit(ends);
        if (*fieldEnd == ' ') {
            p = fieldEnd + 1;
            ends &= ends - 1;
            continue;
        }
        const char* const feed = endOfFace(fieldEnd, polygon, fill, report);
        return feed != nullptr ? feed : other();
    }
}
