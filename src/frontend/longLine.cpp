#include "longLine.h"

#include <cstddef>

#include "lineLoop.h"

namespace {

std::size_t skipWhiteSpace(std::string_view text, std::size_t at) {
    while (at != text.size() && isWhiteSpace(static_cast<unsigned char>(text[at]))) ++at;
    return at;
}

// Past the leading white space: which record the line is, told by the
// first byte of its first field and whether one more follows. Returns where
// the record's fields start, or where the keyword starts while the byte
// after it is still to come.
std::size_t readKeyword(longLine& line, std::string_view text, std::size_t at) {
    at = skipWhiteSpace(text, at);
    if (at == text.size()) return at;
    const char keyword = text[at];
    if (keyword != 'v' && keyword != 'f') {
        line.at = longLine::stage::passOver;
    } else if (at + 1 == text.size()) {
        return at;  // "v" or "f" so far, which the next byte decides
    } else if (!isWhiteSpace(static_cast<unsigned char>(text[at + 1]))) {
        line.at = longLine::stage::passOver;
    } else {
        line.at = keyword == 'v' ? longLine::stage::vertex : longLine::stage::face;
        return at + 1;
    }
    return at;
}

}  // namespace

void continueLongLine(longLine& line, std::string_view piece, bool lineEnds, face& polygon,
                      outputBuffer& report) {
    if (line.at == longLine::stage::none) line.at = longLine::stage::keyword;
    std::string_view text = piece;
    if (!line.held.empty()) {
        line.held.append(piece);
        text = line.held;
    }
    std::size_t at = 0;
    if (line.at == longLine::stage::keyword) {
        if (lineEnds) {
            checkLine(text, polygon, report);
            line = longLine{};
            return;
        }
        at = readKeyword(line, text, 0);
    }
    // The readings take every byte they are given until the record's
    // reading ends.
    bool ended = false;
    if (line.at == longLine::stage::vertex) {
        ended = readVertexPiece(line.vertexReading, text.substr(at), lineEnds);
    } else if (line.at == longLine::stage::face) {
        ended = checkFacePiece(line.faceReading, text.substr(at), lineEnds, polygon, report);
    }
    if (ended) line.at = longLine::stage::passOver;
    if (lineEnds) {
        line = longLine{};
    } else if (line.at == longLine::stage::keyword) {
        line.held.assign(text.substr(at));  // "v" or "f" so far, or nothing
    } else {
        line.held.clear();
    }
}
