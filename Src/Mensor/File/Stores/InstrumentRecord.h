#pragma once
// What the instrument database holds of one instrument, as a staff or a staff style takes it over.

#include "Mensor/Util/Uuid.h"

#include <cstdint>
#include <string>

enum class InstrumentNotation : int16_t { Standard = 1, Percussion = 2, Tablature = 3 };

struct InstrumentRecord {
    static constexpr int kMaxStaves = 3;
    // No transposed clef of its own: the first clef is shown.
    static constexpr int16_t kNoClef = -1;

    int32_t id = 0;
    UuidBytes uuid{};
    std::u16string fullName;
    std::u16string abbrvName;
    // The clef of each staff of the instrument (1-3 staves).
    int16_t staffCount = 1;
    int16_t clefs[kMaxStaves] = {};
    int16_t transposedClef = kNoClef;
    uint16_t transposition = 0;
    bool usesKeySignatures = true;
    InstrumentNotation notation = InstrumentNotation::Standard;
    // The staff style "single": one staff line.
    bool singleLineStaff = false;
    std::u16string fretInstrumentName;
    bool tablatureAttribute = false;
    // The first family the instrument belongs to (0: none), and that family's wish for barlines through the group
    // of an instrument's staves.
    int32_t familyId = 0;
    bool familyGroupBarlines = false;
    std::u16string percussionLayout;
    std::u16string percussionNoteNames;

    // How staves of the instrument are numbered where a score holds several: 0 arabic, 1 roman, ... (the
    // catalogue's number styles); -1 not numbered.
    int16_t numberStyle = -1;

    bool HasSecondClef() const { return staffCount > 1; }
};
