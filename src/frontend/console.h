// console: the text the run writes to standard output.
//
// Reports are collected and written in large blocks, so that a run redirected
// to a file or a pipe costs a few system calls, not one per polygon; on an
// interactive terminal each line is written as soon as it is complete. All of
// it is out before the pause.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "blockSizes.h"

struct console {
    std::string pending;  // whole lines only
    // How much pending text is written at once: a line on an interactive
    // terminal, a block otherwise. One comparison per line decides it.
    std::size_t flushAt = outputBlockSize;
};

console openConsole();

void flushConsole(console& out);

// Writes what is pending if the terminal wants it now or a block is full.
inline void flushIfDue(console& out) {
    if (out.pending.size() >= out.flushAt) flushConsole(out);
}

// Writes what is pending, then `text` and a line break. Allocates nothing,
// so it still works once memory has run out.
void printLine(console& out, std::string_view text);
