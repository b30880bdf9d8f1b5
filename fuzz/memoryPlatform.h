// memoryPlatform: the platform layer of the fuzz targets. The model file is a
// piece of memory cut into small read blocks and reads of varying size, so
// that read blocks and short reads end at every possible place in the
// lines, or, for half the seeds, into small mapped windows as a regular file
// is read; standard output is collected in memory, and the pause does
// nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform.h"

// A model file over `size` bytes at `data` (not copied; they must outlive
// it). `readSizes` seeds the sequence of read sizes, whether the file is
// mapped instead, and the sizes of the windows and read blocks the line
// loop cuts it into: the same seed gives the same pieces. Close it with
// closeModelFile.
modelFile* openMemoryModel(const std::uint8_t* data, std::size_t size, std::uint32_t readSizes);

// Everything written to standard output since the last call, which empties it.
std::string takeStandardOutput();
