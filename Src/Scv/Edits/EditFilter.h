#pragma once
// The edit filter: which items a region operation touches (the detail kinds of entries, the measure attributes and
// items, the entries themselves with a transposition, a rebeam or a percussion remapping, music spacing and measure
// widths), and the two filters the program keeps: the user's and a full one.

#include "Mensor/Edit/Entr/EntryDetailKinds.h"
#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionTranspose.h"
#include "Scv/MeasureEdits/MassEditMeasures.h"

#include <cstdint>

// A step and alteration of a pitch; 255 is no step.
struct PitchStep {
    static constexpr uint8_t kNone = 255;
    PitchStep() = default;
    PitchStep(uint8_t step, int16_t alteration) : step(step), alteration(alteration) {}
    uint8_t step = kNone;
    int16_t alteration = 0;
};

inline constexpr int kEditFilterKindFlags = 24;
inline constexpr int kMeasureItemKinds = 12;
inline constexpr int kSecondListKinds = 8;

// The options byte of the entry part that asks for a rebeam, and the one of the transposition dialog.
inline constexpr int kEntryOptionTransposition = 0;
inline constexpr int kEntryOptionRebeam = 6;
inline constexpr int kEntryOptionCount = 7;

struct EditFilterEntryPart {
    uint8_t entriesOn = 0;
    // Steps (7 = an octave) and the packed chromatic interval of the transposition dialog.
    int16_t diatonicAmount = 0;
    int16_t chromaticAmount = 0;
    // Owned unless detached.
    PercussionTransposeInfo* percussionMap = nullptr;
    uint8_t options[kEntryOptionCount] = {};
    // Beats 0: each measure's own.
    TimeSig rebeamTimeSig{};
    // What a paste does with clefs (PasteClefMode); the full filter's is ChangedStart.
    int32_t clefMode = 0;
};

namespace PasteClefMode {
// The destination keeps its clefs.
inline constexpr int32_t Keep = 0;
// The clip's clefs, its first one only where the clip began with a clef change.
inline constexpr int32_t ChangedStart = 1;
// The clip's clefs, its first one included.
inline constexpr int32_t Clip = 2;
} // namespace PasteClefMode

// Staff routing of the pass: the music goes into new staves or into one staff.
namespace EditFilterRouting {
inline constexpr int32_t OneNewStaff = 1;
inline constexpr int32_t NewStaves = 1;
inline constexpr int32_t IntoStaff = 2;
} // namespace EditFilterRouting

// The spacing request of a pass: kind 1 and 2 the two music-spacing methods, 3 the measure widths.
namespace SpacingRequestKind {
inline constexpr int32_t None = 0;
inline constexpr int32_t FirstMethod = 1;
inline constexpr int32_t SecondMethod = 2;
inline constexpr int32_t MeasureWidths = 3;
} // namespace SpacingRequestKind

struct SpacingRequest {
    int32_t kind = SpacingRequestKind::None;
    int32_t minimumWidth = 0;
    int32_t maximumWidth = 0;
    MusicSpacingOptions options{};
    // Bit 15 asks the measure-width pass for the layer update, which also runs when the trailing value is not 1.
    uint16_t flags = 0;
    int32_t trailing = 1;
};
inline constexpr uint16_t kSpacingLayerUpdateBit = 0x8000;

class EditFilter {
public:
    EditFilter();
    EditFilter(const EditFilter& other);
    EditFilter& operator=(const EditFilter& other);
    ~EditFilter();

    // Every detail kind, the entries, the usual measure attributes and items, and the clearing of measures.
    void SetFull();
    // The three lists from the flags.
    void BuildKindLists();
    bool SelectsEntryItems() const;
    // The percussion map is the caller's again: the filter no longer frees it.
    PercussionTransposeInfo* DetachPercussionMap();

    uint8_t detailKinds[kEditFilterKindFlags] = {};
    EditFilterEntryPart entries;
    uint8_t measureItemKinds[kEditFilterKindFlags] = {};
    uint8_t secondListKinds[kEditFilterKindFlags] = {};
    uint8_t clearMeasures = 0;
    uint8_t detailStep = 0;
    uint8_t rebuild = 0;
    uint8_t preStep = 0;
    uint8_t confirm = 0;
    int32_t routingA = 0;
    int32_t routingB = 0;
    int16_t staffCount = 0;
    int16_t slotValue = 0;
    uint8_t listStep = 0;
    const uint8_t* listStepList = nullptr;
    uint8_t listStepExtra = 0;
    SpacingRequest spacing;
    uint8_t spacingExtra = 0;
    // Built by BuildKindLists: the chosen entry-detail rows (ended by a zeroed row) and the chosen measure
    // attributes and items (ended by kind kMassEditOptionEnd).
    EntryDetailKind detailRows[kEntryDetailKindRows + 1] = {};
    MassEditOption measureItemList[kMeasureItemKinds + 1] = {};
    MassEditOption secondList[kSecondListKinds + 1] = {};
};

// The user's filter is used when the use-filter flag is set, else a full one.
bool GetUseEditFilter();
void SetUseEditFilter(bool use);
EditFilter* GetEditFilterInUse();
// What a paste takes: the user's filter while it is used, else none, which takes everything.
EditFilter* GetCurrentEditFilter();
void SetEditFilter(const EditFilter* filter);
// The user's filter, used or not.
const EditFilter& GetUserEditFilter();
// The full filter that clearing uses when it is given none, made on first use.
EditFilter& GetFullEditFilter();
