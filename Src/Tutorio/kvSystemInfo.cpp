#include "Tutorio/kvSystemInfo.h"

#include "Platform/Win32/SystemInfo.h"
#include "Tutorio/kvClock.h"

namespace kvLib {

namespace {
constexpr int32_t kMegahertzPerGigahertz = 1000;
constexpr const char* kUnknownProcessor = "Intel";
} // namespace

CharString GetOSDescription() {
    const SystemDescription d = DescribeSystem();
    if (d.kernel.empty())
        return CharString();
    std::string text = "Linux ";
    if (!d.distribution.empty())
        text += d.distribution + " ";
    text += "(Kernel " + d.kernel.substr(d.kernel.find(' ') + 1) + ") ";
    return CharString(text.c_str());
}

CharString CPUClockText(int32_t m) {
    if (m >= kMegahertzPerGigahertz)
        return CharString::Format(" at %.1lf GHz", double((m + 50) / 100) / 10.0);
    return CharString::Format(" at %d MHz", int(m));
}

CharString GetCPUDescription() {
    const SystemDescription d = DescribeSystem();
    CharString text(!d.processorName.empty()     ? d.processorName.c_str()
                    : !d.processorVendor.empty() ? d.processorVendor.c_str()
                                                 : kUnknownProcessor);
    text.Append(CPUClockText(GetCPUMegahertz()));
    if (d.processors > 1)
        text.Append(CharString::Format(" (x%d)", d.processors));
    return text;
}

int32_t GetCPUMegahertz() {
    return int32_t(GetProcessorMHz());
}

} // namespace kvLib
