// fifoFeed: a model that is a FIFO, written from a thread of the test while
// objcheck reads it, so that a test decides when the model goes on and sees
// how much of it was taken before the reader left. POSIX only.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

struct fifoFeed {
    std::string path;  // made by startFeed in the test's temporary folder
    std::string head;  // written first, at once
    std::string rest;  // written in pieces once told to go on, or after `pause`
    std::chrono::milliseconds pause{0};

    std::mutex lock;
    std::condition_variable told;
    bool goOn = false;
    std::atomic<bool> wentOn{false};  // the rest is being written
    std::atomic<std::chrono::steady_clock::rep> headWrittenAt{0};
    std::size_t written = 0;  // bytes the reader has taken; read after finishFeed
    bool readerLeft = false;  // a write failed because the reader had gone
    std::thread writer;

    ~fifoFeed();  // tells the writer to go on, waits for it and removes the FIFO
};

// Makes the FIFO `name` and starts writing it. A reader that never comes
// leaves the writer giving up after a while, so that a failing test ends.
void startFeed(fifoFeed& feed, const std::string& name);

void tellToGoOn(fifoFeed& feed);

// Waits for the writer to end: all written, or the reader gone.
void finishFeed(fifoFeed& feed);
