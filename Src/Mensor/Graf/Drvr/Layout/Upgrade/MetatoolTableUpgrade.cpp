#include "Mensor/Graf/Drvr/Layout/Upgrade/MetatoolTableUpgrade.h"

#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The keys '1' to '9': the metatool of entry k is number 49 + k.
constexpr int kKeys = 9;
constexpr uint16_t kFirstKeyNumber = '1';

// The tables (cmper of the old record) and the bytes of one entry.
constexpr uint16_t kRepeatTable = 1, kExpressionTable = 2, kArticulationTable = 3, kChordTable = 4, kTupletTable = 5,
                   kKeySigTable = 7, kTimeSigTable = 8;
constexpr int kWordEntry = 2, kPairEntry = 4, kChordEntry = 12, kTupletEntry = 30, kTimeSigEntry = 6;
static_assert(sizeof(TimeSig) == kTimeSigEntry);

// The stored metatools: one incident of an id and zero words; the chord one holds the first 24 bytes of its chord
// assignment.
constexpr int kChordMetatoolBytes = 24;
// The key-signature metatool: key word, transposition option, transpose-later flag, simplify flag.
constexpr int16_t kSimplifyTransposedKeys = 1;

// A chord of the one-incident layout (five words) as the entry chords of 3.x hold it, then as an assignment: the
// older layout kept bit 14 of its first word inverted, its position 12 lower, and showed font fretboards.
constexpr uint16_t kOldChordInvertedBit = 0x4000;
constexpr int16_t kOldChordPosaddOffset = 12;
constexpr int16_t kOldChordFbPosadd = 12;
constexpr uint16_t kFontFretboard = 0x8000;
// A metatool chord has no position of its own.
constexpr int32_t kMetatoolChordPosition = -1;

std::vector<uint8_t> LoadTable(uint16_t table, int entryBytes) {
    std::vector<uint8_t> bytes(static_cast<size_t>(entryBytes) * kKeys, 0);
    LoadOtherMultiInci(OtherTag::ToolSettings, table, 0, bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

int16_t WordAt(const std::vector<uint8_t>& table, int entryBytes, int key, int word) {
    int16_t w;
    std::memcpy(&w, table.data() + key * entryBytes + word * 2, sizeof w);
    return w;
}

uint16_t NumberOf(int key) {
    return static_cast<uint16_t>(kFirstKeyNumber + key);
}

void SaveMetatool(int16_t tag, int key, const void* record, int bytes) {
    SaveOtherMultiInci(tag, NumberOf(key), 0, record, bytes);
}

void SaveIdMetatool(int16_t tag, int key, int16_t id, int16_t second = 0) {
    const int16_t w[kOtherInciWords] = {id, second};
    SaveMetatool(tag, key, w, sizeof w);
}

ChordAssign ChordOfOldEntry(const int16_t* e) {
    ChordAssign chord;
    chord.showPlay = static_cast<uint16_t>(static_cast<uint16_t>(e[0]) ^ kOldChordInvertedBit);
    chord.altBass = static_cast<uint16_t>(e[1]);
    chord.suffix = e[2];
    chord.posadd = static_cast<int16_t>(e[3] + kOldChordPosaddOffset);
    chord.lineadd = e[4];
    chord.capoData = 0;
    chord.fbPosadd = kOldChordFbPosadd;
    chord.fbLineadd = 0;
    chord.fbStyleID = 0;
    chord.fbData = kFontFretboard;
    chord.horzEdu = kMetatoolChordPosition;
    return chord;
}

} // namespace

void ConvertMetatoolTables() {
    AdvanceUpgradeProgress();
    const auto repeats = LoadTable(kRepeatTable, kWordEntry);
    for (int k = 0; k < kKeys; ++k)
        if (int16_t id = WordAt(repeats, kWordEntry, k, 0))
            SaveIdMetatool(OtherTag::MetaRepeat, k, id);
    DeleteOtherCmper(OtherTag::ToolSettings, kRepeatTable);

    // The expression's kind: 1 a text expression, 0 a shape expression.
    const auto expressions = LoadTable(kExpressionTable, kPairEntry);
    for (int k = 0; k < kKeys; ++k)
        if (int16_t id = WordAt(expressions, kPairEntry, k, 0))
            SaveIdMetatool(OtherTag::MetaDynam, k, id, WordAt(expressions, kPairEntry, k, 1) != 0 ? 1 : 0);
    DeleteOtherCmper(OtherTag::ToolSettings, kExpressionTable);

    const auto articulations = LoadTable(kArticulationTable, kPairEntry);
    for (int k = 0; k < kKeys; ++k)
        if (int16_t id = WordAt(articulations, kPairEntry, k, 0))
            SaveIdMetatool(OtherTag::MetaArtic, k, id);
    DeleteOtherCmper(OtherTag::ToolSettings, kArticulationTable);

    const auto chords = LoadTable(kChordTable, kChordEntry);
    for (int k = 0; k < kKeys; ++k) {
        int16_t entry[kChordEntry / 2];
        std::memcpy(entry, chords.data() + k * kChordEntry, sizeof entry);
        const ChordAssign chord = ChordOfOldEntry(entry);
        SaveMetatool(OtherTag::MetaChord, k, &chord, kChordMetatoolBytes);
    }
    DeleteOtherCmper(OtherTag::ToolSettings, kChordTable);

    const auto tuplets = LoadTable(kTupletTable, kTupletEntry);
    for (int k = 0; k < kKeys; ++k) {
        const uint8_t* entry = tuplets.data() + k * kTupletEntry;
        if (std::any_of(entry, entry + kTupletEntry, [](uint8_t b) { return b != 0; }))
            SaveMetatool(OtherTag::MetaTuplet, k, entry, kTupletEntry);
    }
    DeleteOtherCmper(OtherTag::ToolSettings, kTupletTable);

    const auto keys = LoadTable(kKeySigTable, kWordEntry);
    for (int k = 0; k < kKeys; ++k) {
        const int16_t w[kOtherInciWords] = {WordAt(keys, kWordEntry, k, 0), 0, 0, kSimplifyTransposedKeys};
        SaveMetatool(OtherTag::MetaKeySig, k, w, sizeof w);
    }
    DeleteOtherCmper(OtherTag::ToolSettings, kKeySigTable);

    // The displayed half equals the time signature (the older layout had none), with composite records of its own:
    // a displayed half of its own default would show another meter.
    const auto times = LoadTable(kTimeSigTable, kTimeSigEntry);
    for (int k = 0; k < kKeys; ++k) {
        TimeSig old;
        old.beats = WordAt(times, kTimeSigEntry, k, 0);
        if (old.beats == 0)
            continue;
        old.beatDuration = WordAt(times, kTimeSigEntry, k, 1);
        old.flags = static_cast<uint16_t>(WordAt(times, kTimeSigEntry, k, 2));
        TimeSig halves[2];
        halves[0].DuplicateCompositeRecords(old);
        halves[1].DuplicateCompositeRecords(old);
        SaveMetatool(OtherTag::MetaTimeSig, k, halves, sizeof halves);
    }
    DeleteOtherCmper(OtherTag::ToolSettings, kTimeSigTable);
}
