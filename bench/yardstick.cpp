// yardstick: the plainest reading of objcheck's rules, with the standard
// streams: getline, a string stream per line, `>> float`, std::endl per
// report. It is the measure that objcheck's speed is compared with, and an
// independent oracle for its reports in the tests. Never shipped.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace {

void pause() {
#ifdef _WIN32
    // objcheck's pause on Windows: the command interpreter's own.
    std::cout << std::flush;
    // The flush above must come first: the interpreter writes its prompt itself, ahead of any text
    // still held in this stream's buffer.
    std::system("pause");
#else
    std::cout << "Nacisnij dowolny klawisz, aby kontynuowac . . ." << std::flush;
    std::cin.get();
    std::cout << std::endl;
#endif
}

// Decimal digits without leading zeros ("" for zero) compared as numbers.
bool atMost(const std::string& digits, const std::string& limit) {
    // Without leading zeros the longer number is the larger, so "9" is below "10" although it
    // sorts after it as text; at equal lengths text order is numeric order. Comparing text also
    // copes with digit runs too long for 64 bits.
    if (digits.size() != limit.size()) return digits.size() < limit.size();
    return digits <= limit;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc <= 1) {
        std::cout << "Przeciagnij plik by uzyc programu" << std::endl;
        pause();
        return 0;
    }
    std::error_code ignored;
    std::ifstream file;
    // Opening a directory as a stream can succeed on some systems, so it is left closed and gets
    // the same message as a missing file. The error code keeps a failed query from throwing.
    if (!std::filesystem::is_directory(argv[1], ignored)) file.open(argv[1]);
    if (!file.is_open()) {
        std::cout << "Plik jest uszkodzony" << std::endl;
        pause();
        return 0;
    }

    std::vector<std::array<float, 3>> vertices;
    // Numbers, from 1, of the vertex records that could not be read. They are appended in rising
    // order, which the binary search below relies on.
    std::vector<std::uint64_t> malformed;
    std::uint64_t records = 0;
    std::uint64_t faceNumber = 1;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        fields.imbue(std::locale::classic());
        std::string keyword;
        if (!(fields >> keyword)) continue;
        if (keyword == "v") {
            std::array<float, 3> v;
            // Counted before the coordinates are read, so a malformed vertex still takes a number
            // and the later ones keep theirs.
            ++records;
            if (fields >> v[0] >> v[1] >> v[2]) {
                vertices.push_back(v);
            } else {
                malformed.push_back(records);
            }
        } else if (keyword == "f") {
            const std::string limit = records == 0 ? "" : std::to_string(records);
            std::uint64_t count = 0;
            std::string bad;
            bool failed = false;
            std::string field;
            while (fields >> field) {
                std::size_t p = 0;
                bool negative = false;
                if (field[0] == '+' || field[0] == '-') {
                    negative = field[0] == '-';
                    p = 1;
                }
                std::size_t q = p;
                while (q < field.size() && field[q] >= '0' && field[q] <= '9') ++q;
                // A field with no digits ends the face without failing it: "f 1 2 x 3" has two
                // vertices. What follows the digits is ignored, so "7/1/2" is 7.
                if (q == p) break;
                std::string digits = field.substr(p, q - p);
                digits.erase(0, digits.find_first_not_of('0'));
                if (digits.find_first_not_of('0') == std::string::npos) digits.clear();
                std::uint64_t number = 0;
                if (!digits.empty() && atMost(digits, limit)) {
                    const std::uint64_t n = std::stoull(digits);
                    // Here n lies in 1 to records, so the conversion cannot overflow and the
                    // result stays in that range: with 5 records, -1 gives 5 and -5 gives 1.
                    number = negative ? records + 1 - n : n;
                }
                bool defined = number != 0;
                defined =
                    defined && !std::binary_search(malformed.begin(), malformed.end(), number);
                if (!defined) {
                    // The index is reported without leading zeros or a plus sign: "-007" as "-7",
                    // "-0" as "0".
                    bad = digits.empty() ? "0" : (negative ? "-" : "") + digits;
                    failed = true;
                    break;
                }
                ++count;
            }
            if (failed) {
                std::cout << "Wielokat #" << faceNumber
                          << " jest niepoprawny! Wierzcholek o indeksie " << bad
                          << " nie zostal wczesniej poprawnie zdefiniowany!" << std::endl;
            } else {
                std::cout << "Wielokat #" << faceNumber
                          << " jest zdefiniowany poprawnie. Sklada sie z " << count
                          << " wierzcholkow." << std::endl;
            }
            ++faceNumber;
        }
    }
    std::cout << std::endl;
    pause();
    return 0;
}
