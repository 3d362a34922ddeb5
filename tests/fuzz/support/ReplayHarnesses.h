#pragma once

#include <cstddef>
#include <cstdint>

// A harness of the replayer: its name (its source file's and corpus folder's) and its entry.
struct ReplayHarness {
    const char* name;
    int (*entry)(const uint8_t* data, size_t size);
};

// Ends with a row whose name is null.
extern const ReplayHarness kReplayHarnesses[];
