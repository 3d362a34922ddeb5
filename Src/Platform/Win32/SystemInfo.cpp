#include "Platform/Win32/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <thread>

namespace {

// The value of "key=value" or "key : value" lines; quotes around the value dropped.
std::string ValueOf(const std::string& line, size_t at) {
    std::string value = line.substr(at);
    while (!value.empty() &&
           (value.front() == ' ' || value.front() == '\t' || value.front() == ':' || value.front() == '='))
        value.erase(value.begin());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return value;
}

} // namespace

SystemDescription DescribeSystem() {
    SystemDescription d;
    std::ifstream release("/etc/os-release");
    for (std::string line; std::getline(release, line);)
        if (line.rfind("PRETTY_NAME=", 0) == 0)
            d.distribution = ValueOf(line, 11);
    utsname names{};
    if (uname(&names) == 0) {
        d.kernel = std::string(names.sysname) + " " + names.release;
        d.machine = names.machine;
    }
    std::ifstream cpu("/proc/cpuinfo");
    for (std::string line; std::getline(cpu, line);) {
        if (d.processorName.empty() && line.rfind("model name", 0) == 0)
            d.processorName = ValueOf(line, 10);
        if (d.processorVendor.empty() && line.rfind("vendor_id", 0) == 0)
            d.processorVendor = ValueOf(line, 9);
    }
    const unsigned count = std::thread::hardware_concurrency();
    d.processors = count > 0 ? int(count) : 1;
    return d;
}

uint64_t PhysicalMemoryBytes(int kind) {
    const long page = sysconf(_SC_PAGESIZE);
    const long pages = kind == 0 ? sysconf(_SC_PHYS_PAGES) : kind == 1 ? sysconf(_SC_AVPHYS_PAGES) : -1;
    return page > 0 && pages > 0 ? uint64_t(page) * uint64_t(pages) : 0;
}
