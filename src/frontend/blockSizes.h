// blockSizes: how much of the model file is taken at a time, and how much
// output is gathered before it is written.
//
// In one place, so that the tests and fuzz targets that put lines across
// these boundaries stay on them when the sizes are retuned.
#pragma once

#include <cstddef>

// Reads of a file that cannot be mapped: large enough that the system calls
// vanish in the parsing time. The buffer only grows beyond it for a line
// longer than a block.
constexpr std::size_t readBlockSize = std::size_t{1} << 18;

// Mapped windows: large enough that mapping them costs nothing next to
// reading them, small enough to add little to the memory the run holds.
constexpr std::size_t mapWindowSize = std::size_t{1} << 22;

// Reports gathered before a write when standard output is a file or a pipe.
constexpr std::size_t outputBlockSize = std::size_t{1} << 18;

// Reports gathered before a write when standard output is an interactive
// terminal, where a write costs most (a Windows console above all), unless
// the oldest of them has waited its time first (console.cpp).
constexpr std::size_t terminalBlockSize = std::size_t{1} << 15;
