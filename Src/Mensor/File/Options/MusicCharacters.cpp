#include "Mensor/File/Options/MusicCharacters.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/Util/MensorFont.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

constexpr int32_t kDefaults[kMusicCharacterCount] = {
    207, 250, 119, 87,  110, 98,  35,    186,   220,   78,    65,    97,    140, 129, 110, 98,  35,
    186, 220, 110, 98,  35,  186, 220,   221,   227,   183,   238,   206,   228, 197, 168, 244, 229,
    183, 212, 199, 213, 243, 124, 124,   218,   43,    43,    99,    67,    99,  67,  46,  46,  46,
    195, 215, 219, 96,  217, 126, 61546, 61514, 61554, 61522, 61515, 61679, 0,   0};

using Slot = MusicCharacterSlot;
constexpr Slot kSlots[kMusicCharacterCount] = {
    {20, 0, 1}, {20, 0, 2}, {20, 0, 3}, {20, 0, 4}, {20, 0, 5}, {21, 0, 0}, {21, 0, 1}, {21, 0, 3}, {21, 0, 2},
    {52, 0, 0}, {52, 0, 1}, {52, 0, 2}, {52, 0, 4}, {52, 0, 3}, {25, 0, 0}, {25, 0, 1}, {25, 0, 2}, {25, 0, 3},
    {25, 0, 4}, {60, 0, 0}, {60, 0, 1}, {60, 0, 2}, {60, 0, 3}, {60, 0, 4}, {22, 0, 1}, {22, 0, 2}, {22, 0, 3},
    {22, 0, 4}, {22, 0, 5}, {23, 0, 0}, {23, 0, 1}, {23, 0, 2}, {23, 0, 3}, {24, 0, 3}, {23, 0, 4}, {57, 0, 0},
    {57, 0, 1}, {56, 0, 0}, {56, 0, 1}, {56, 0, 2}, {56, 0, 3}, {56, 0, 4}, {56, 0, 5}, {32, 1, 5}, {33, 0, 4},
    {33, 0, 5}, {32, 2, 0}, {32, 2, 1}, {21, 0, 4}, {37, 0, 2}, {37, 0, 3}, {26, 0, 5}, {25, 0, 5}, {83, 0, 4},
    {83, 0, 5}, {83, 0, 2}, {83, 0, 3}, {21, 0, 5}, {22, 0, 0}, {19, 0, 0}, {19, 0, 1}, {24, 0, 1}, {24, 0, 2},
    {89, 0, 0}, {89, 0, 1}};

// The font kind whose default font draws each entry.
constexpr int8_t kFontKinds[kMusicCharacterCount] = {24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 5,  5,  5,
                                                     5,  5,  1,  1,  1,  1,  1,  22, 22, 22, 22, 22, 22, 22, 22, 22, 22,
                                                     22, 20, 20, 20, 20, 20, 20, 20, 3,  43, 3,  3,  43, 43, 25, 23, 23,
                                                     29, 34, 35, 36, 37, 38, 18, 18, 18, 18, 18, 18, 18, 18};

constexpr int16_t kFullCopyTag = OtherTag::OptionBlock75;
constexpr int kEntriesPerIncident = 3;
constexpr int kFullCopyIncidents = (kMusicCharacterCount + kEntriesPerIncident - 1) / kEntriesPerIncident; // 22

MusicCharacters current = [] {
    MusicCharacters table;
    table.SetDefaults();
    return table;
}();

const GlobalReset musicCharactersReset([] { current.SetDefaults(); });

// What a stored 0 reads as.
int32_t ZeroReadsAs(int index, const MusicCharacters& table) {
    switch (index) {
    case symDefMeasRest:
        return 183;
    case symEightVbDown:
        return kDefaults[symEightVbDown]; // its own default, not that of the octave sign above
    case symOteRest:
        return table[symOteRest];
    case symForRepDot:
    case symBackRepeatDot:
        return table[symDot];
    case symPlusForTimeSig:
        return 43;
    case symTrillChar:
        return 217;
    case symWiggleChar:
        return 126;
    case symFifteenMaUp:
        return 219;
    case symFifteenMbDown:
        return 96;
    default:
        return 0;
    }
}

// Slots in the order of their option records, so that a rule that reads another entry sees it loaded.
bool SlotBefore(int a, int b) {
    const Slot& x = kSlots[a];
    const Slot& y = kSlots[b];
    return x.tag != y.tag ? x.tag < y.tag : x.inci != y.inci ? x.inci < y.inci : x.word < y.word;
}

} // namespace

void MusicCharacters::SetDefaults() {
    std::memcpy(entries, kDefaults, sizeof entries);
}

void MusicCharacters::FromFontCodes() {
    TextEngineServices& text = Subsystem<TextEngineServices>();
    for (int i = 0; i < kMusicCharacterCount; ++i)
        if (entries[i] > 0 && entries[i] <= UINT8_MAX)
            entries[i] = static_cast<int32_t>(
                text.FontCharToUnicode(static_cast<uint8_t>(entries[i]), MENSORFONT::OfKind(kFontKinds[i]).font));
}

void MusicCharacters::ToFontCodes() {
    TextEngineServices& text = Subsystem<TextEngineServices>();
    for (int i = 0; i < kMusicCharacterCount; ++i)
        if (entries[i] != 0)
            entries[i] =
                text.UnicodeToFontChar(static_cast<uint32_t>(entries[i]), MENSORFONT::OfKind(kFontKinds[i]).font);
}

MusicCharacters& GetMusicCharacters() {
    return current;
}

void ResetMusicCharacters(MusicCharacters& destination) {
    MusicCharacters fresh;
    fresh.SetDefaults();
    destination = fresh;
}

void SaveMusicCharacters() {
    for (int k = 1; k <= kFullCopyIncidents; ++k) {
        int16_t words[kOtherInciWords] = {};
        for (int j = 0; j < kEntriesPerIncident; ++j) {
            int index = kEntriesPerIncident * (k - 1) + j;
            if (index >= kMusicCharacterCount)
                break;
            uint32_t value = static_cast<uint32_t>(current[index]);
            words[2 * j] = static_cast<int16_t>(value & 0xFFFF); // low word first
            words[2 * j + 1] = static_cast<int16_t>(value >> 16);
        }
        SaveOtherInci(kFullCopyTag, kOptionBlockCmper, static_cast<int16_t>(k), words);
    }
}

const MusicCharacterSlot& GetMusicCharacterSlot(int index) {
    return kSlots[index];
}

int FindMusicCharacterSlot(int16_t tag, int16_t inci, int16_t word) {
    for (int index = 0; index < kMusicCharacterCount; ++index)
        if (kSlots[index].tag == tag && kSlots[index].inci == inci && kSlots[index].word == word)
            return index;
    return -1;
}

void PutMusicCharacterSlots(int16_t tag, int16_t inci, int16_t* words) {
    for (int index = 0; index < kMusicCharacterCount; ++index)
        if (kSlots[index].tag == tag && kSlots[index].inci == inci)
            words[kSlots[index].word] = static_cast<int16_t>(current[index]);
}

void SaveMusicCharacterSlots() {
    for (int index = 0; index < kMusicCharacterCount; ++index) {
        const Slot& slot = kSlots[index];
        int16_t words[kOtherInciWords] = {};
        LoadOtherInci(slot.tag, kOptionBlockCmper, slot.inci, words);
        words[slot.word] = static_cast<int16_t>(current[index]);
        SaveOtherInci(slot.tag, kOptionBlockCmper, slot.inci, words);
    }
}

void LoadMusicCharacters() {
    int order[kMusicCharacterCount];
    for (int i = 0; i < kMusicCharacterCount; ++i)
        order[i] = i;
    std::sort(std::begin(order), std::end(order), SlotBefore);
    for (int index : order) {
        const Slot& slot = kSlots[index];
        int16_t words[kOtherInciWords];
        if (!LoadOtherInci(slot.tag, kOptionBlockCmper, slot.inci, words))
            continue;
        int16_t stored = words[slot.word];
        current[index] = stored != 0 ? stored : ZeroReadsAs(index, current);
    }
    for (int k = 1; k <= kFullCopyIncidents; ++k) {
        int16_t words[kOtherInciWords];
        if (!LoadOtherInci(kFullCopyTag, kOptionBlockCmper, static_cast<int16_t>(k), words))
            continue;
        for (int j = 0; j < kEntriesPerIncident; ++j) {
            int index = kEntriesPerIncident * (k - 1) + j;
            if (index < kMusicCharacterCount)
                current[index] =
                    static_cast<int32_t>(static_cast<uint16_t>(words[2 * j]) |
                                         (static_cast<uint32_t>(static_cast<uint16_t>(words[2 * j + 1])) << 16));
        }
    }
}

MusicCharacters ReadDocumentMusicCharacters() {
    MusicCharacters& program = GetMusicCharacters();
    const MusicCharacters kept = program;
    ResetMusicCharacters(program);
    LoadMusicCharacters();
    const MusicCharacters read = program;
    program = kept;
    return read;
}
