// console: the text the run writes to standard output.
//
// Reports are gathered and written in blocks. To a file or a pipe a block is
// large, so that a big model costs a few system calls, not one per polygon.
// On an interactive terminal, where every write is slow (a Windows console
// slower still), a block goes out when it holds some tens of KiB or when its
// oldest report has waited about 30 ms, whichever comes first: to a person
// the reports still appear as they are made. All of it is out before the
// pause. The first write that fails ends the output: nothing more is
// written, and the run is to end (`outcome` says how).
#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

#include "../model/outputBuffer.h"
#include "blockSizes.h"
#include "platform.h"

struct console {
    outputBuffer pending;  // whole lines only
    // The pending size at which flushIfDue acts: a block to a file or a
    // pipe; on a terminal, the next look at the clock.
    std::size_t flushAt = outputBlockSize;
    bool terminal = false;
    bool timing = false;  // on a terminal: reports are pending since `oldest`
    std::chrono::steady_clock::time_point oldest;
    writeOutcome outcome = writeOutcome::written;  // the first failure, once there is one
};

console openConsole();

// Writes what is pending; false once a write has failed.
bool flushConsole(console& out);

// flushIfDue when pending has reached flushAt.
bool serveConsole(console& out);

// After each line: one comparison in the usual case. False once a write
// has failed.
inline bool flushIfDue(console& out) { return out.pending.size < out.flushAt || serveConsole(out); }

// Where a read block or a mapped window ends: on a terminal, writes the
// reports that have waited their time even while no new report comes.
bool flushIfLate(console& out);

// Writes what is pending, then `text` and a line break. Allocates nothing,
// so it still works once memory has run out. False once a write has failed.
bool printLine(console& out, std::string_view text);
