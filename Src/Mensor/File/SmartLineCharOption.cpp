#include "Mensor/File/SmartLineCharOption.h"

#include "Platform/Win32/GlobalResets.h"

namespace {

constexpr uint32_t kDefaultSmartLineChar = '~';
int16_t smartLineChar = 0;

void ResetSmartLineChar() {
    smartLineChar = 0;
}
const GlobalReset smartLineCharReset(ResetSmartLineChar);

} // namespace

int16_t& SmartLineCharOption() {
    return smartLineChar;
}

uint32_t GetSmartLineChar() {
    return smartLineChar ? static_cast<uint16_t>(smartLineChar) : kDefaultSmartLineChar;
}
