/*
 * Fetches one bank's block of text from the synthesizer, copies its names into strings and frees
 * the block again.
 */
#include "Scv/Midi/SoftSynthBanks.h"

#include "Mensor/MidiDriver/SoftSynthSlot.h"
#include "Platform/Win32/GlobalMemory.h"

#include <cstring>

namespace {

constexpr int32_t kBankSlot = 0;
constexpr int32_t kSuccess = 1;

} // namespace

std::vector<std::string> SplitBankNames(const char* block, size_t size, int32_t count) {
    std::vector<std::string> names;
    size_t at = 0;
    while (block && static_cast<int32_t>(names.size()) < count && at < size) {
        // With the 4 bytes A, B, NUL, C and a count of 5, the first pass takes AB and moves to 3;
        // the next finds no NUL, takes C alone and ends the loop at 5.
        const void* end = std::memchr(block + at, 0, size - at);
        const size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - (block + at)) : size - at;
        names.emplace_back(block + at, length);
        at += length + 1;
    }
    return names;
}

bool RequestSoftSynthBank(int32_t bank, std::vector<std::string>& names) {
    int32_t count = 0;
    void* memory = nullptr;
    if (GetSoftSynthBankInfo(kBankSlot, bank, &count, &memory) != kSuccess || !memory)
        return false;
    const auto* bytes = static_cast<const char*>(GlobalLock(memory));
    names = bytes ? SplitBankNames(bytes, GlobalSize(memory), count) : std::vector<std::string>();
    GlobalUnlock(memory);
    // The names are copies, so none of them points into the block once it goes.
    GlobalFree(memory);
    return !names.empty();
}
