// vertexFieldsSweeps: the tests of a vector family's reading of the whole
// vertex line (readVertexFields), for each family that has one: the usual
// lines taken, and generated lines read as the general reading reads them,
// the bytes at the end of an exact-size allocation.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "exactBytes.h"
#include "vertexLines.h"

using vertexKernel = const char* (*)(const char*, vertexValues&);

// The usual lines, and the usual shapes at every place among the 48 bytes
// classified at once, are taken, as the general reading takes them.
inline void expectUsualVertexLinesTaken(vertexKernel kernel) {
    for (const char* const text : vertexLines::usualLines) {
        std::string line(text);
        line.resize(vertexFieldsReach, '7');
        SCOPED_TRACE(testing::PrintToString(line));
        const guardedBytes exact = exactBytes(line, vertexFieldsReach);
        vertex record{};
        const char* const stop = vertexLines::readWithKernel(kernel, exact.get(), record);
        EXPECT_NE(stop, nullptr);
        EXPECT_EQ(vertexLines::disagreement(line, exact.get(), stop, record), "");
    }
}

// On generated lines, whatever the reading takes agrees with the general
// reading of the line alone, and it takes most of them.
inline void expectGeneratedVertexLinesAgree(vertexKernel kernel) {
    vertexLines::random random{48};
    int taken = 0;
    constexpr int lines = 200000;
    for (int round = 0; round < lines; ++round) {
        const std::string line = vertexLines::generatedLine(random, vertexFieldsReach);
        const guardedBytes exact = exactBytes(line, vertexFieldsReach);
        vertex record{};
        const char* const stop = vertexLines::readWithKernel(kernel, exact.get(), record);
        taken += stop != nullptr;
        ASSERT_EQ(
            vertexLines::disagreement(line.substr(0, vertexFieldsReach), exact.get(), stop, record),
            "")
            << testing::PrintToString(line);
    }
    EXPECT_GT(taken, lines / 5);
}
