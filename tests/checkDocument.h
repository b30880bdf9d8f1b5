// checkDocument: the reports of a whole in-memory model, line by line
// through the program's own per-line dispatch, from a fresh vertex list and
// polygon count. Shared by the unit tests and the fuzz targets.
#pragma once

#include <string>
#include <string_view>

#include "face.h"
#include "lineLoop.h"

inline std::string checkDocument(std::string_view document) {
    startModel();
    face polygon;
    outputBuffer report;
    while (!document.empty()) {
        const std::size_t end = document.find('\n');
        checkLine(document.substr(0, end), polygon, report);
        document.remove_prefix(end == std::string_view::npos ? document.size() : end + 1);
    }
    return std::string(textOf(report));
}
