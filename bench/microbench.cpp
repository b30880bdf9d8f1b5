// microbench: the hot pieces of a check, timed on lines held in memory, so
// that a change to one of them can be judged without the noise of reading
// a file. Lines have the shapes of the benchmark's models: coordinates with
// six decimals up to +-1000, triangles in the v//vn form. Not part of the
// product.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "blockSizes.h"
#include "face.h"
#include "lineLoop.h"
#include "lineReader.h"
#include "splitMix.h"
#include "vertex.h"

namespace {

constexpr std::size_t lineCount = 100000;

// The text of the lines, one after another, and where each one is.
struct lines {
    std::string text;
    std::vector<std::string_view> each;
};

void cut(lines& model) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < model.text.size(); ++i) {
        if (model.text[i] != '\n') continue;
        model.each.emplace_back(model.text.data() + start, i - start);
        start = i + 1;
    }
}

void putCoordinate(std::string& text, splitMix& random) {
    const std::int64_t millionths =
        static_cast<std::int64_t>(random.below(2000000001)) - 1000000000;
    char number[32];
    const std::uint64_t magnitude =
        static_cast<std::uint64_t>(millionths < 0 ? -millionths : millionths);
    std::snprintf(number, sizeof number, " %s%llu.%06llu", millionths < 0 ? "-" : "",
                  static_cast<unsigned long long>(magnitude / 1000000),
                  static_cast<unsigned long long>(magnitude % 1000000));
    text += number;
}

const lines& vertexLines() {
    static const lines model = [] {
        lines made;
        splitMix random{1};
        for (std::size_t i = 0; i < lineCount; ++i) {
            made.text += "v";
            for (int k = 0; k < 3; ++k) putCoordinate(made.text, random);
            made.text += "\n";
        }
        cut(made);
        return made;
    }();
    return model;
}

// Triangles over neighbouring vertices of the list the benchmark sets up.
const lines& faceLines() {
    static const lines model = [] {
        lines made;
        for (std::size_t i = 0; i < lineCount; ++i) {
            const std::uint64_t base = 1 + i * 3 / 2;
            made.text += "f";
            for (std::uint64_t k = 0; k < 3; ++k) {
                const std::string index = std::to_string(base + k);
                made.text += " " + index + "//" + index;
            }
            made.text += "\n";
        }
        cut(made);
        return made;
    }();
    return model;
}

void vertexRecords(benchmark::State& state) {
    const lines& model = vertexLines();
    face polygon;
    outputBuffer report;
    for (auto _ : state) {
        startModel();
        for (std::string_view line : model.each) checkLine(line, polygon, report);
        benchmark::DoNotOptimize(vertices.total);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lineCount));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * model.text.size()));
}
BENCHMARK(vertexRecords);

void coordinates(benchmark::State& state) {
    const lines& model = vertexLines();
    for (auto _ : state) {
        for (std::string_view line : model.each) {
            lineReader reader = makeLineReader(line);
            reader.position = 1;
            float x, y, z;
            readFloat(reader, x);
            readFloat(reader, y);
            readFloat(reader, z);
            benchmark::DoNotOptimize(x);
            benchmark::DoNotOptimize(y);
            benchmark::DoNotOptimize(z);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lineCount * 3));
}
BENCHMARK(coordinates);

// The same coordinates with their starts known beforehand: how much of the
// time above is the wait of one coordinate on the end of the one before.
void coordinatesApart(benchmark::State& state) {
    const lines& model = vertexLines();
    std::vector<std::size_t> starts;
    for (std::string_view line : model.each) {
        lineReader reader = makeLineReader(line);
        reader.position = 1;
        float value;
        for (int k = 0; k < 3; ++k) {
            starts.push_back(reader.position);
            readFloat(reader, value);
        }
    }
    for (auto _ : state) {
        const std::size_t* start = starts.data();
        for (std::string_view line : model.each) {
            lineReader x = makeLineReader(line), y = x, z = x;
            x.position = start[0];
            y.position = start[1];
            z.position = start[2];
            start += 3;
            float a, b, c;
            readFloat(x, a);
            readFloat(y, b);
            readFloat(z, c);
            benchmark::DoNotOptimize(a);
            benchmark::DoNotOptimize(b);
            benchmark::DoNotOptimize(c);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lineCount * 3));
}
BENCHMARK(coordinatesApart);

void faceRecords(benchmark::State& state) {
    const lines& model = faceLines();
    face polygon;
    outputBuffer report;
    makeRoom(report, 2 * outputBlockSize);
    startModel();
    vertices.total = lineCount * 2;  // every reference defined
    for (auto _ : state) {
        for (std::string_view line : model.each) {
            checkLine(line, polygon, report);
            if (report.size >= outputBlockSize) report.size = 0;
        }
        benchmark::DoNotOptimize(report.data.get());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lineCount));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * model.text.size()));
}
BENCHMARK(faceRecords);

}  // namespace

BENCHMARK_MAIN();
