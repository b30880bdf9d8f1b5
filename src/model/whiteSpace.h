// whiteSpace: the six white-space characters of the file format (space,
// tab, line feed, vertical tab, form feed, carriage return). Every other
// byte, NUL and bytes above 127 included, is an ordinary character.
#pragma once

inline bool isWhiteSpace(unsigned char c) {
    return c == ' ' || static_cast<unsigned char>(c - '\t') < 5;
}
