// report: the two report lines of a polygon record, appended to the report
// text as whole lines.
//
// "Wielokat #<n> jest zdefiniowany poprawnie. Sklada sie z <k> wierzcholkow."
// "Wielokat #<n> jest niepoprawny! Wierzcholek o indeksie <i> nie zostal
// wczesniej poprawnie zdefiniowany!"
// The numbers are unsigned decimals without leading zeros, except that a
// failing relative index keeps its minus sign. Nothing else is printed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "outputBuffer.h"

namespace reportDetail {

constexpr std::string_view start = "Wielokat #";
constexpr std::string_view validMiddle = " jest zdefiniowany poprawnie. Sklada sie z ";
constexpr std::string_view validEnd = " wierzcholkow.";
constexpr std::size_t maxDecimalDigits = 20;  // of a 64-bit number
constexpr std::size_t maxLineBreak = 2;       // CR LF
constexpr std::size_t headWidth = start.size() + maxDecimalDigits;
constexpr std::size_t validTailWidth =
    validMiddle.size() + maxDecimalDigits + validEnd.size() + maxLineBreak;
constexpr std::size_t validWidth = headWidth + validTailWidth;

}  // namespace reportDetail

// The text of the last report, kept for the next one: "Wielokat #<n>", then
// the rest of a valid report for the last vertex count. The number nearly
// always goes up by one, which is a carry through its last digits instead of
// a division per digit, and in a mesh the count seldom changes, so the usual
// report is one copy of text that is already there. The number stands
// right-aligned, so that a carry out of its first digit only moves the start.
struct reportText {
    std::uint64_t number = 0;
    std::size_t start = reportDetail::headWidth;  // where the text begins; none yet
    std::size_t tailCount = 0;                    // the vertex count the tail names
    std::size_t tailLength = 0;                   // none yet
    std::string_view lineBreak = "\n";            // ends every report line
    // Room to copy a valid report's full width from any start: a copy of a
    // size known when compiling, without a call.
    char text[reportDetail::headWidth + reportDetail::validWidth] = {};
};

// Brings the kept text to the valid report of polygon `number`, with
// `vertexTotal` vertices.
void updateValidReport(reportText& kept, std::uint64_t number, std::size_t vertexTotal);

// Puts the valid report of polygon `number`, with `vertexTotal` vertices,
// at the end of `out`. Inline for the usual report, the one after the last
// with as many vertices, whose number differs in its last digit only.
inline void reportValid(reportText& kept, std::uint64_t number, std::size_t vertexTotal,
                        outputBuffer& out) {
    using namespace reportDetail;
    char& lastDigit = kept.text[headWidth - 1];
    if (kept.number + 1 == number && lastDigit != '9' && kept.tailCount == vertexTotal &&
        kept.tailLength != 0) {
        ++lastDigit;
        kept.number = number;
    } else {
        updateValidReport(kept, number, vertexTotal);
    }
    char* const line = makeRoom(out, validWidth);
    std::memcpy(line, kept.text + kept.start, validWidth);
    out.size += headWidth - kept.start + kept.tailLength;
}

// Puts the invalid report of polygon `number` at the end of `out`, naming
// the index whose decimal `digits` (leading zeros included, any number of
// them) are given; `negative` for a relative index.
void reportInvalid(reportText& kept, std::uint64_t number, bool negative, std::string_view digits,
                   outputBuffer& out);
