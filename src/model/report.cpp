/*
 * Keeps a report's head and valid tail as text in `kept` and rewrites only what has changed.
 * updateHead brings the number up to date for both kinds of report; its digits end right at
 * headWidth, where the tail begins, so head and tail read as one text from `kept.start`. An
 * invalid report takes only the head and writes its own ending into `out`, which leaves the kept
 * tail for the next valid one.
 */
#include "report.h"

#include <cstring>

#include "digits.h"

using namespace reportDetail;

namespace {

constexpr std::string_view invalidMiddle = " jest niepoprawny! Wierzcholek o indeksie ";
constexpr std::string_view invalidEnd = " nie zostal wczesniej poprawnie zdefiniowany!";

// Writes the digits backwards from `end` and gives where they begin; zero still gets one digit.
char* formatDecimal(std::uint64_t value, char* end) {
    char* p = end;
    do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return p;
}

char* put(char* p, std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

char* putDecimal(char* p, std::uint64_t value) {
    char digits[maxDecimalDigits];
    char* const end = digits + maxDecimalDigits;
    const char* const begin = formatDecimal(value, end);
    return put(p, std::string_view(begin, static_cast<std::size_t>(end - begin)));
}

// Brings "Wielokat #<n>" up to `number`.
void updateHead(reportText& kept, std::uint64_t number) {
    constexpr std::size_t last = headWidth - 1;
    const std::size_t firstDigit = kept.start + start.size();
    // A start of headWidth means no text yet: number 1 would otherwise pass for the successor of 0
    // and count up bytes that hold no digits.
    if (kept.number + 1 == number && kept.start != headWidth) {
        // 1299 becomes 1200 with `i` on the 2, then 1300.
        std::size_t i = last;
        while (kept.text[i] == '9' && i > firstDigit) kept.text[i--] = '0';
        if (kept.text[i] != '9') {
            ++kept.text[i];
        } else {  // all nines: 999 becomes 1000, which needs a digit more
            kept.text[i] = '0';
            // The '1' lands on the '#', so the words before the number are laid down again one
            // byte earlier.
            kept.text[firstDigit - 1] = '1';
            --kept.start;
            std::memcpy(kept.text + kept.start, start.data(), start.size());
        }
    } else if (kept.number != number || kept.start == headWidth) {
        char* const digits = formatDecimal(number, kept.text + headWidth);
        kept.start = static_cast<std::size_t>(digits - kept.text) - start.size();
        std::memcpy(kept.text + kept.start, start.data(), start.size());
    }
    kept.number = number;
}

}  // namespace

void updateValidReport(reportText& kept, std::uint64_t number, std::size_t vertexTotal) {
    updateHead(kept, number);
    // The length is tested too, since a count of 0 equals the initial tailCount before there is a
    // tail.
    if (kept.tailLength == 0 || kept.tailCount != vertexTotal) {
        char* const tail = kept.text + headWidth;
        char* p = put(tail, validMiddle);
        p = putDecimal(p, vertexTotal);
        p = put(p, validEnd);
        p = put(p, kept.lineBreak);
        kept.tailCount = vertexTotal;
        kept.tailLength = static_cast<std::size_t>(p - tail);
    }
}

void reportInvalid(reportText& kept, std::uint64_t number, bool negative, std::string_view digits,
                   outputBuffer& out) {
    updateHead(kept, number);
    const std::string_view index = significantDigits(digits);
    const std::size_t most = headWidth + invalidMiddle.size() + 1 + index.size() +
                             invalidEnd.size() + kept.lineBreak.size();
    char* const line = makeRoom(out, most);
    // A copy of fixed width: for number 7 the head is 11 of the 30 bytes, and the ending
    // overwrites the rest.
    std::memcpy(line, kept.text + kept.start, headWidth);
    char* p = put(line + (headWidth - kept.start), invalidMiddle);
    if (index.empty()) {
        *p++ = '0';
    } else {
        if (negative) *p++ = '-';
        p = put(p, index);
    }
    p = put(p, invalidEnd);
    p = put(p, kept.lineBreak);
    out.size = static_cast<std::size_t>(p - out.data.get());
}
