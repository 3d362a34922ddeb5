/*
 * Fills two constant tables from the same index-to-id mapping, so one index stands for the same
 * type id in both. Each table is a function-local static, built on its first use and then shared
 * read-only. A lookup scans the type rows for the id in word 0, stops at the first match and
 * merges that row with the parameter row at the same index into one record.
 */
#include "audio/PitchRecInstrument.h"

#include <algorithm>

namespace {

// The id sets do not overlap, so the order of the tests does not matter. An id in none of them,
// such as 41, comes out as melodic; no id is rejected here.
int32_t ClassOf(int32_t id) {
    auto in = [id](std::initializer_list<int32_t> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    if (in({0, 44, 46, 47, 48, 79, 128, 129, 130, 214}))
        return kInstrumentUnpitched;
    if ((id >= 20 && id <= 28) || in({35, 36, 38}))
        return kInstrumentVoice;
    if ((id >= 29 && id <= 34) || in({37, 39, 40}))
        return kInstrumentVoice2;
    if (id >= 49 && id <= 53)
        return kInstrumentStrings;
    if (in({45, 70, 73}))
        return kInstrumentMallets;
    if (in({64, 71, 72}) || (id >= 200 && id <= 213))
        return kInstrumentPercussion;
    if (in({58, 59}))
        return kInstrumentClass6;
    if (id == 57)
        return kInstrumentClapping;
    return kInstrumentMelodic;
}

// Words 6-15: five (lowest, highest) note pairs; instruments without a quoted range take the whole keyboard.
InstrumentTypeRow MakeRow(int32_t id) {
    InstrumentTypeRow row = {id, id, ClassOf(id), 0, 0, 3, 0, 127, 0, 127, 0, 127, 0, 127, 0, 127, 3, 60, 0};
    // A quoted row replaces the default whole, class included, so its word 2 must agree with
    // ClassOf, which MakeParameters asks instead of reading the row. Type 20 also differs in word
    // 1, with 36 as its base type.
    switch (id) {
    case 1:
        row = {1, 1, 0, 0, 0, 3, 74, 108, 74, 103, 76, 98, 74, 110, 74, 103, 4, 67, 2};
        break;
    case 20:
        row = {20, 36, 1, 0, 0, 3, 0, 127, 0, 127, 0, 127, 0, 127, 0, 127, 3, 65, 0};
        break;
    case 64:
        row = {64, 64, 5, 4, 0, -3, 0, 127, 0, 127, 0, 127, 0, 127, 0, 127, 3, 60, 71};
        break;
    default:
        break;
    }
    return row;
}

InstrumentParameterRow MakeParameters(int32_t id) {
    constexpr InstrumentParameterRow common = {370, 370, 370, 0,    0,    0,    150, 150, 150,
                                               40,  40,  40,  1000, 1000, 1000, 10,  10,  10};
    constexpr InstrumentParameterRow unpitched = {370, 370, 370, 0,    0,    0,    150, 150, 150,
                                                  40,  40,  40,  1000, 1000, 1000, 0,   0,   0};
    constexpr InstrumentParameterRow percussive = {300, 300, 300, 0,    0,    0,    150, 150, 150,
                                                   40,  40,  40,  1000, 1000, 1000, 0,   0,   0};
    int32_t cls = ClassOf(id);
    if (cls == kInstrumentPercussion || cls == kInstrumentClapping)
        return percussive;
    if (cls == kInstrumentUnpitched)
        return unpitched;
    return common;
}

// Takes 0 to 145 only. Index 131 gives last[3], which is 200, and index 145 gives last[17], which
// is 214, so the list must hold kInstrumentRows - 128 ids.
int32_t RowId(int index) {
    if (index < 80)
        return index;
    if (index < 128)
        return 79; // repeats of type 79 that the search never reaches
    constexpr int32_t last[] = {128, 129, 130, 200, 201, 202, 203, 204, 205,
                                206, 207, 208, 209, 210, 211, 212, 213, 214};
    return last[index - 128];
}

} // namespace

const std::array<InstrumentTypeRow, kInstrumentRows>& InstrumentTypeTable() {
    static const auto table = [] {
        std::array<InstrumentTypeRow, kInstrumentRows> rows{};
        for (int i = 0; i < kInstrumentRows; ++i)
            rows[size_t(i)] = MakeRow(RowId(i));
        return rows;
    }();
    return table;
}

const std::array<InstrumentParameterRow, kInstrumentRows>& InstrumentParameterTable() {
    static const auto table = [] {
        std::array<InstrumentParameterRow, kInstrumentRows> rows{};
        for (int i = 0; i < kInstrumentRows; ++i)
            rows[size_t(i)] = MakeParameters(RowId(i));
        return rows;
    }();
    return table;
}

bool BuildPitchRecInstrument(int32_t typeId, PitchRecInstrument& out) {
    const auto& rows = InstrumentTypeTable();
    for (size_t i = 0; i < rows.size(); ++i) {
        const InstrumentTypeRow& row = rows[i];
        if (row[0] != typeId)
            continue;
        PitchRecInstrument made;
        made.typeId = row[0];
        made.baseTypeId = row[1];
        made.instrumentClass = row[2];
        made.word3 = row[3];
        made.word4 = row[4];
        made.word16 = row[16];
        made.word5 = row[5];
        // Words 6 to 15, the end being exclusive; type 1 gets 74 and 108 as its first pair.
        std::copy(row.begin() + 6, row.begin() + 16, made.noteRanges);
        made.word17 = row[17];
        made.word18 = row[18];
        const InstrumentParameterRow& parameters = InstrumentParameterTable()[i];
        std::copy(parameters.begin(), parameters.end(), made.parameters);
        // The whole record is replaced, so fields that no table fills, such as name and extra,
        // return to their defaults.
        out = made;
        return true;
    }
    return false;
}
