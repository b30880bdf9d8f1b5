// console: the text the run writes to standard output.
//
// Reports are gathered and written in blocks. To a file or a pipe a block is
// large, so that a big model costs a few system calls, not one per polygon.
// On an interactive terminal, where every write is slow (a Windows console
// slower still), a block goes out when it holds some tens of KiB or when its
// oldest report has waited about 30 ms, whichever comes first: to a person
// the reports still appear as they are made. All of it is out before the
// pause. The first write that fails ends the output: nothing more is
// written, and the run is to end (outcomeOf says how).
//
// What the caller owes, so that the 30 ms hold:
// - every report line goes into reportsOf(out), whole, and flushIfDue
//   follows each line (one comparison in the usual case);
// - flushIfLate follows the end of every read block and mapped window,
//   where a long stretch without a report may have left one waiting;
// - flushBeforeRead comes before every read that may wait (a pipe, a
//   device), so that the reports so far are on a terminal meanwhile;
// - flushConsole ends the reports, before the last line and the pause.
// Each answers false once a write has failed; the caller then stops.
#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

#include "../model/outputBuffer.h"
#include "blockSizes.h"
#include "platform.h"

struct console {
    outputBuffer pending;  // whole lines only
    // The pending size at which flushIfDue next looks whether a block is
    // due: a whole block to a file or a pipe; on a terminal, some reports
    // on, for a look at the clock too.
    std::size_t nextLook = outputBlockSize;
    bool terminal = false;
    bool timing = false;  // on a terminal: reports are pending since `oldest`
    std::chrono::steady_clock::time_point oldest;
    writeOutcome outcome = writeOutcome::written;  // the first failure, once there is one
};

console openConsole();

// Where the report lines go.
inline outputBuffer& reportsOf(console& out) { return out.pending; }

// written until a write fails, then how it failed.
inline writeOutcome outcomeOf(const console& out) { return out.outcome; }

// Writes what is pending; false once a write has failed.
bool flushConsole(console& out);

// flushIfDue's look, once pending has reached nextLook.
bool serveConsole(console& out);

// After each report line: one comparison in the usual case.
inline bool flushIfDue(console& out) {
    return out.pending.size < out.nextLook || serveConsole(out);
}

// Where a read block or a mapped window ends: on a terminal, writes the
// reports that have waited their time even while no new report comes.
bool flushIfLate(console& out);

// Before a read that may wait: on a terminal, what is pending goes out now.
inline bool flushBeforeRead(console& out) {
    return out.terminal ? flushConsole(out) : out.outcome == writeOutcome::written;
}

// Writes what is pending, then `text` and a line break. Allocates nothing,
// so it still works once memory has run out. False once a write has failed.
bool printLine(console& out, std::string_view text);
