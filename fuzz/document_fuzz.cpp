// Fuzz target: the reports for a whole document against a second, much
// plainer reading of the same rules written only for this comparison: the
// line split at '\n', fields split at white space, coordinates read with a
// string stream, indices compared with the vertex count as decimal strings.
// Any difference in the report text is a finding.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "checkDocument.h"
#include "face.h"
#include "lineLoop.h"

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Splits a line at runs of white space. A field is added only once a character of it is found, so
// none is empty and callers may read its first character; a blank line gives an empty list.
std::vector<std::string> fieldsOf(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t p = 0;
    for (;;) {
        while (p < line.size() && isSpace(line[p])) ++p;
        if (p == line.size()) return fields;
        const std::size_t start = p;
        while (p < line.size() && !isSpace(line[p])) ++p;
        fields.emplace_back(line.substr(start, p - start));
    }
}

// State carried from line to line. Lines must be fed in document order, because a polygon is
// judged by the vertex records counted so far and a negative index counts back from the latest of
// them.
struct plainModel {
    std::uint64_t records = 0;
    std::vector<std::uint64_t> malformed;
    std::uint64_t polygons = 0;
    std::string report;

    void vertexLine(std::string_view afterKeyword) {
        ++records;
        std::istringstream in{std::string(afterKeyword)};
        in.imbue(std::locale::classic());
        float x, y, z;
        // A record that fails keeps its number and is only listed here, so later vertices are not
        // renumbered. Text after the third coordinate is not looked at.
        if (!(in >> x >> y >> z)) malformed.push_back(records);
    }

    // Whether `digits` (no leading zeros, "" for zero) names a number no
    // larger than the count of vertex records.
    bool withinRecords(const std::string& digits) const {
        // With no records the count is "0", and digits that are not empty start at "1" or above,
        // so every index is refused.
        const std::string count = std::to_string(records);
        if (digits.size() != count.size()) return digits.size() < count.size();
        return digits <= count;
    }

    // Takes the fields with the keyword still first, hence the start at 1. Adds exactly one
    // report: the first bad index ends the line, otherwise the references are counted.
    void polygonLine(const std::vector<std::string>& fields) {
        ++polygons;
        std::uint64_t references = 0;
        for (std::size_t i = 1; i < fields.size(); ++i) {
            const std::string& field = fields[i];
            const bool signed_ = field[0] == '+' || field[0] == '-';
            const bool negative = field[0] == '-';
            std::size_t end = signed_ ? 1 : 0;
            while (end < field.size() && field[end] >= '0' && field[end] <= '9') ++end;
            std::string digits = field.substr(signed_ ? 1 : 0, end - (signed_ ? 1 : 0));
            // A field such as "x" or "-" stops the reading but leaves the polygon valid with the
            // references before it.
            if (digits.empty()) break;
            // For all zeros the search finds nothing and returns the largest size, which the
            // minimum cuts to the length, so "000" becomes empty, the form for zero.
            digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
            std::uint64_t number = 0;
            if (!digits.empty() && withinRecords(digits)) {
                const std::uint64_t n = std::stoull(digits);
                // Index -1 names the latest record: with 3 records, 3 + 1 - 1 is 3. As n is from 1
                // to records, the result never falls to 0.
                number = negative ? records + 1 - n : n;
            }
            if (number == 0 ||
                std::find(malformed.begin(), malformed.end(), number) != malformed.end()) {
                const std::string name = digits.empty() ? "0" : (negative ? "-" : "") + digits;
                report += "Wielokat #" + std::to_string(polygons) +
                          " jest niepoprawny! Wierzcholek o indeksie " + name +
                          " nie zostal wczesniej poprawnie zdefiniowany!\n";
                return;
            }
            ++references;
        }
        report += "Wielokat #" + std::to_string(polygons) +
                  " jest zdefiniowany poprawnie. Sklada sie z " + std::to_string(references) +
                  " wierzcholkow.\n";
    }

    void line(std::string_view text) {
        const std::vector<std::string> fields = fieldsOf(text);
        if (fields.empty()) return;
        if (fields[0] == "v") {
            // The first field is exactly "v", so only white space can precede this match and the
            // rest of the line holds the coordinates.
            const std::size_t keyword = text.find('v');
            vertexLine(text.substr(keyword + 1));
        } else if (fields[0] == "f") {
            polygonLine(fields);
        }
    }
};

template <typename lineHandler>
void forEachLine(std::string_view document, lineHandler handle) {
    while (!document.empty()) {
        const std::size_t end = document.find('\n');
        handle(document.substr(0, end));
        // Without a line feed the rest of the document is the last line. A final line feed adds no
        // empty line after it.
        document.remove_prefix(end == std::string_view::npos ? document.size() : end + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view document(reinterpret_cast<const char*>(data), size);

    plainModel plain;
    forEachLine(document, [&](std::string_view line) { plain.line(line); });

    const std::string report = checkDocument(document);

    if (report != plain.report) {
        std::fprintf(stderr, "objcheck:\n%s\nplain reading:\n%s\n", report.c_str(),
                     plain.report.c_str());
        // Aborting is what makes the fuzzer record this input as a finding.
        std::abort();
    }
    return 0;
}
