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
        // A field that goes on for long is read again only once it has
        // doubled, so that reading it costs what its bytes cost.
        if (!lineEnds && line.held.size() < 2 * line.heldRead) return;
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
    pieceReading reading{0, false};  // a keyword that may go on is held
    if (line.at == longLine::stage::vertex) {
        reading = readVertexPiece(line.vertexReading, text.substr(at), lineEnds);
    } else if (line.at == longLine::stage::face) {
        reading = checkFacePiece(line.faceReading, text.substr(at), lineEnds, polygon, report);
    }
    at += reading.used;
    if (reading.ended) line.at = longLine::stage::passOver;
    if (lineEnds) {
        line = longLine{};
    } else if (line.at == longLine::stage::passOver) {
        line.held.clear();
    } else if (text.data() == line.held.data()) {
        line.held.erase(0, at);
    } else {
        line.held.assign(text.substr(at));
    }
    line.heldRead = line.held.size();
}
