#pragma once
// The host records the drum-groove plug-in shares between its dialog, placement and slash notation: their codes,
// layout versions and sizes, and the word accessors and keyed calls over them.

#include "Scv/PlugIns/Notation/GrooveMaker/GrooveMaker.h"
#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/Support/PdkRecords.h"

#include <cstdint>
#include <cstring>

namespace groove {

// Frame holders in the older 12-byte form, which carries the clef and the four layers' frame numbers itself.
inline constexpr uint32_t kFrameHolderTag = pdk::FourCC('S', 'D', 'G', 'F');
inline constexpr uint32_t kFrameHolderVersion = 0x08000000;
inline constexpr int32_t kFrameHolderBytes = 12;
inline constexpr uint32_t kStaffTag = pdk::FourCC('S', 'O', 'I', 'S');
inline constexpr uint32_t kPlaySpecTag = 0x4F02504C;
inline constexpr uint32_t kPlaySpecVersion = 0x0A010000;
inline constexpr int32_t kPlaySpecBytes = 24;
inline constexpr uint32_t kInstrumentTag = pdk::FourCC('o', 't', 'O', 'C');
inline constexpr int32_t kInstrumentBytes = 12;

inline int16_t Word(const uint8_t* record, int at) {
    int16_t word;
    std::memcpy(&word, record + at, sizeof word);
    return word;
}

inline void SetWord(uint8_t* record, int at, int16_t value) {
    std::memcpy(record + at, &value, sizeof value);
}

inline bool LoadRecord(uint32_t tag, int16_t k0, int16_t k1, void* buffer, int32_t size, uint32_t version = kVersion) {
    int16_t key[4] = {k0, k1, 0, 0};
    int32_t count = size;
    return pdk::SX_LoadEData(tag, key, buffer, &count, version) != 0;
}

inline bool SaveRecord(uint32_t tag, int16_t k0, int16_t k1, const void* buffer, int32_t size,
                       uint32_t version = kVersion) {
    int16_t key[4] = {k0, k1, 0, 0};
    return pdk::SX_SaveEData(tag, key, buffer, size, version) != 0;
}

} // namespace groove
