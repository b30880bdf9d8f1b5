// reports: the two report lines of a polygon, built from their numbers, so
// that tests state expected output by outcome rather than by copied text.
#pragma once

#include <cstdint>
#include <string>

inline std::string valid(std::uint64_t number, std::uint64_t vertexTotal) {
    return "Wielokat #" + std::to_string(number) + " jest zdefiniowany poprawnie. Sklada sie z " +
           std::to_string(vertexTotal) + " wierzcholkow.\n";
}

inline std::string invalid(std::uint64_t number, const std::string& index) {
    return "Wielokat #" + std::to_string(number) + " jest niepoprawny! Wierzcholek o indeksie " +
           index + " nie zostal wczesniej poprawnie zdefiniowany!\n";
}
