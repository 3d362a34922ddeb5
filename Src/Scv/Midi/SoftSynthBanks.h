#pragma once
// The software synthesizer's answer for one bank: a block of NUL-terminated names in the system code page, the
// bank's name first, then one per program ("N/A" for a program it lacks).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// At most count names, and only what the block holds: a name cut by the block's end ends there.
std::vector<std::string> SplitBankNames(const char* block, size_t size, int32_t count);
// Asks the synthesizer (started for the request when it is not running) for the bank; false when it has none.
bool RequestSoftSynthBank(int32_t bank, std::vector<std::string>& names);
