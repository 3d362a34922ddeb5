#pragma once
// What the system says about itself, in place of the version, system-information and memory-status calls: the
// distribution's name and the kernel release, the processor's name and count, the physical memory.

#include <cstdint>
#include <string>

struct SystemDescription {
    std::string distribution;  // the os-release PRETTY_NAME ("Debian GNU/Linux 12 (bookworm)"), empty when unknown
    std::string kernel;        // the kernel's name and release ("Linux 6.1.0-18-amd64")
    std::string machine;       // "x86_64"
    std::string processorName; // /proc/cpuinfo's "model name", empty when unknown
    std::string processorVendor;
    int processors = 1;
};

SystemDescription DescribeSystem();
// 0 total, 1 available physical memory in bytes; 0 for any other kind.
uint64_t PhysicalMemoryBytes(int kind);
