/*
 * Converts backward repeats, endings and text-repeat assignments from two older flag layouts and
 * clears fields that have moved or lapsed. The exported steps walk the records of each kind and
 * pass their words to small converters, which change them in place. ForEachRepeatRecord loads
 * backward repeats and endings as a pair of incidents and saves them when the converter answers
 * true. In all three kinds the jump mode ends up in bits 4-6 of the flag word, and the target word
 * is changed together with it. The flag converters also invalidate playback data when bits that
 * playback follows change.
 */
#include "Mensor/File/Upgrade/UpgradeRepeats.h"

#include "Mensor/File/Stores/LayoutServices.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"

namespace {

namespace BackWord = OldWord::RepeatBack;
namespace EndingWord = OldWord::RepeatEnding;
namespace TextAssignWord = OldWord::TextRepeatAssign;
constexpr uint16_t kModeMask = 0x0070;
constexpr int kModeShift = 4;
constexpr uint16_t kOldModeField = 0x0C00;
constexpr int kOldModeShift = 10;
constexpr uint16_t kOldSetBit = 0x1000;
// The older "not set" value of a repeat's target word (an ending's next ending).
constexpr int16_t kUnsetTarget = -1;

// Bits outside 4-6 pass through: flags 0x0075 with mode 2 give 0x0025.
uint16_t WithMode(uint16_t flags, int mode) {
    return static_cast<uint16_t>((flags & ~kModeMask) | ((mode << kModeShift) & kModeMask));
}

void InvalidatePlayback() {
    Notify<PlaybackServices>().InvalidatePlaybackData(true, false);
}

// The two incidents of a backward repeat or an ending, changed and saved: whole when the record is rewritten in
// its current layout, else as many incidents as it had.
template <typename Change> void ForEachRepeatRecord(int16_t tag, bool whole, Change&& change) {
    for (uint16_t measure : OtherCmpersOf(tag)) {
        // A record with one incident leaves the second zero-filled, so converters may always read
        // and write both.
        IncidentWords w[2];
        const int read = LoadOtherIncis(tag, measure, 0, 2, w);
        if (change(w[0].w, w[1].w))
            SaveOtherIncis(tag, measure, 0, static_cast<int16_t>(whole ? 2 : read), w);
    }
}

// The older mode field mapped (0, 1, 2, 1) and the mode it leaves: 4 and the target unset for field 3.
struct OldMode {
    int field, mode;
};
OldMode MapOldMode(uint16_t flags, int16_t& target) {
    const int field = (flags & kOldModeField) >> kOldModeShift;
    // Field 2 with the set bit (0x1800) stays field 2 and gives mode 2; field 3 (0x0C00) becomes
    // field 1 with mode 4. The target is the caller's own word and is overwritten, so its old
    // value must be kept beforehand if it is needed.
    OldMode m{field == 3 ? 1 : field, (flags & kOldSetBit) ? 2 : 1};
    if (field == 3) {
        target = kUnsetTarget;
        m.mode = 4;
    }
    return m;
}

} // namespace

void ConvertOldBackRepeatLayout(int16_t* w, int16_t*) {
    const auto flags = static_cast<uint16_t>(w[BackWord::Flags]);
    int mode = 3;
    // Bit 10 wins over bit 8. With target 5, flags 0x1100 select mode 2 and end as 0x1020: bits 8,
    // 10 and 11 are cleared once the mode has been read from them, and the set bit stays.
    if ((flags & kOldSetBit) || w[BackWord::Target] != kUnsetTarget)
        mode = (flags & 0x0400) ? 0 : (flags & 0x0100) ? 2 : 1;
    else
        w[BackWord::Target] = 0;
    w[BackWord::Flags] = static_cast<int16_t>(WithMode(flags & ~0x0D00, mode));
}

void ConvertOldEndingLayout(int16_t* w, int16_t* second) {
    const auto flags = static_cast<uint16_t>(w[EndingWord::Flags]);
    int mode = 1;
    // A next ending of -1 counts as unset only while the set bit is clear; it then becomes 0 with
    // mode 3. Otherwise the word is left alone and the mode is 1.
    if (!(flags & kOldSetBit) && w[EndingWord::NextEnding] == kUnsetTarget) {
        w[EndingWord::NextEnding] = 0;
        mode = 3;
    }
    w[EndingWord::Flags] = static_cast<int16_t>(WithMode(flags, mode));
    second[EndingWord::SecondIncidentEndLine] = second[EndingWord::SecondIncidentLine2];
}

bool ConvertOldBackRepeatFlags(int16_t* w, int16_t* second) {
    const auto old = static_cast<uint16_t>(w[BackWord::Flags]);
    int16_t& staffList = second[BackWord::SecondIncidentStaffList];
    // Kept before MapOldMode runs, which may already change the target, so that the answer at the
    // end compares against the stored values.
    const int16_t oldTarget = w[BackWord::Target], oldStaffList = staffList;
    const OldMode m = MapOldMode(old, w[BackWord::Target]);
    uint16_t flags = old & ~kOldSetBit;
    flags = static_cast<uint16_t>((flags & ~kOldModeField) | (m.field << kOldModeShift));
    flags = WithMode(flags, m.mode);
    // Bit 6 must come from the old flags, since WithMode has just reused it for the mode. Old
    // flags 0x1C40 thus end as 0x0444: field 1, mode 4 and bit 2 carried over from the old bit 6.
    flags = static_cast<uint16_t>((flags & ~0x0006) | ((old & 0x0040) ? 0x0004 : 0));
    staffList = 0;
    // The mode fields and bit 2 are what playback follows.
    if (((flags ^ old) & (kOldModeField | kModeMask | 0x0004)) != 0)
        InvalidatePlayback();
    w[BackWord::Flags] = static_cast<int16_t>(flags);
    // An unchanged record answers false and is not saved.
    return flags != old || w[BackWord::Target] != oldTarget || staffList != oldStaffList;
}

bool ConvertOldEndingFlags(int16_t* w, int16_t*) {
    const auto old = static_cast<uint16_t>(w[EndingWord::Flags]);
    const int16_t oldStaffList = w[EndingWord::StaffList], oldNextEnding = w[EndingWord::NextEnding];
    int mode = 1;
    // The old field alone decides the mode except for field 1, where the set bit chooses between 2
    // and 1. The field itself is then written as 1 in every case, so the difference survives only
    // in the mode.
    switch ((old & kOldModeField) >> kOldModeShift) {
    case 0:
        mode = 2;
        break;
    case 1:
        mode = (old & kOldSetBit) ? 2 : 1;
        break;
    case 2:
        break;
    default:
        mode = 4;
        w[EndingWord::NextEnding] = kUnsetTarget;
    }
    // Flags 0x140A lose the set bit and bits 3 and 1, and with mode 2 they end as 0x0420.
    uint16_t flags = old & ~(kOldSetBit | 0x0008 | 0x0002);
    flags = static_cast<uint16_t>((flags & ~kOldModeField) | (1 << kOldModeShift));
    flags = WithMode(flags, mode);
    w[EndingWord::StaffList] = 0;
    if (((flags ^ old) & (kOldModeField | kModeMask)) != 0)
        InvalidatePlayback();
    w[EndingWord::Flags] = static_cast<int16_t>(flags);
    return flags != old || w[EndingWord::StaffList] != oldStaffList || w[EndingWord::NextEnding] != oldNextEnding;
}

void ResaveRepeatItems() {
    AdvanceUpgradeProgress();
    // Saved as two incidents whatever was read, so a record that had only one gains its second
    // here.
    ForEachRepeatRecord(OtherTag::RepeatBack, true, [](int16_t* w, int16_t* second) {
        ConvertOldBackRepeatLayout(w, second);
        return true;
    });
    ForEachRepeatRecord(OtherTag::RepeatEndingStart, true, [](int16_t* w, int16_t* second) {
        ConvertOldEndingLayout(w, second);
        return true;
    });
    ForEachOtherIncident(OtherTag::TextRepeatAssign, [](const eOtherKey&, int16_t* w) {
        const auto flags = static_cast<uint16_t>(w[TextAssignWord::Flags]);
        // Clears the mode bits 4-6 and the old bits 8, 10 and 11. The mode then follows the same
        // rules as for a backward repeat: bit 10 leaves 0, bit 8 gives 2, neither gives 1, and an
        // unset target gives 3. Flags 0x0100 with target 7 become 0x0020.
        uint16_t kept = flags & 0xF28F;
        if (!(flags & kOldSetBit) && w[TextAssignWord::Target] == kUnsetTarget) {
            w[TextAssignWord::Target] = 0;
            kept |= 0x30;
        } else if (!(flags & 0x0400)) {
            kept |= (flags & 0x0100) ? 0x20 : 0x10;
        }
        w[TextAssignWord::Flags] = static_cast<int16_t>(kept);
        return true;
    });
}

void ApplyDefinitionPosition(int16_t* definition, uint16_t number) {
    namespace Def = OldWord::OldTextRepeatDef;
    // Read out before the words are cleared. The assignments' own positions are replaced, not
    // added to, so a second run on a saved definition would set them to 0.
    const int16_t horizontal = definition[Def::HorizontalPosition], vertical = definition[Def::VerticalPosition];
    // The position now lives in the assignments alone: kept in the definition too it would count twice.
    definition[Def::HorizontalPosition] = 0;
    definition[Def::VerticalPosition] = 0;
    ForEachOtherIncident(OtherTag::TextRepeatAssign, [&](const eOtherKey&, int16_t* w) {
        if (static_cast<uint16_t>(w[TextAssignWord::Definition]) != number)
            return false;
        w[TextAssignWord::HorizontalPosition] = horizontal;
        w[TextAssignWord::VerticalPosition] = vertical;
        return true;
    });
}

void UpgradeTextRepeatDefinitions() {
    AdvanceUpgradeProgress();
    for (uint16_t definition : OtherCmpersOf(OtherTag::TextRepeatDef)) {
        IncidentWords d;
        LoadOtherInci(OtherTag::TextRepeatDef, definition, 0, d.w);
        ApplyDefinitionPosition(d.w, definition);
        // Saved after the call, which has cleared the position in these words; later incidents of
        // the definition are not touched.
        SaveOtherInci(OtherTag::TextRepeatDef, definition, 0, d.w);
    }
}

void UpgradeRepeatItemsForParts() {
    AdvanceUpgradeProgress();
    // Only the incidents that were read are saved, so record lengths stay the same in this step.
    ForEachRepeatRecord(OtherTag::RepeatBack, false, ConvertOldBackRepeatFlags);
    ForEachRepeatRecord(OtherTag::RepeatEndingStart, false, ConvertOldEndingFlags);
    ForEachOtherIncident(OtherTag::TextRepeatAssign, [](const eOtherKey&, int16_t* w) {
        const auto old = static_cast<uint16_t>(w[TextAssignWord::Flags]);
        const OldMode m = MapOldMode(old, w[TextAssignWord::Target]);
        // Bit 9 overrides the mapped mode, though a field of 3 has still unset the target by then.
        const int mode = (old & 0x0200) ? 3 : m.mode;
        // Old flags 0x1A05 keep 0x0005, take field 2 as 0x0800 and mode 3 as 0x0030, and end as
        // 0x0835.
        w[TextAssignWord::Flags] =
            static_cast<int16_t>((mode << kModeShift) | (((old & 0xA17F) | (m.field << kOldModeShift)) & 0xFF8F));
        return true;
    });
}

void ClearRepeatItemFields() {
    AdvanceUpgradeProgress();
    Subsystem<LayoutServices>().RewriteTextRepeatAssignments();
    ForEachRepeatRecord(OtherTag::RepeatBack, false, [](int16_t*, int16_t* second) {
        // A backward repeat has its staff list in the second incident, an ending in the first.
        // Records whose list is already 0 are not saved again.
        if (second[BackWord::SecondIncidentStaffList] == 0)
            return false;
        second[BackWord::SecondIncidentStaffList] = 0;
        return true;
    });
    ForEachRepeatRecord(OtherTag::RepeatEndingStart, false, [](int16_t* w, int16_t*) {
        if (w[EndingWord::StaffList] == 0)
            return false;
        w[EndingWord::StaffList] = 0;
        return true;
    });
}

void ClearSeparatePositionFields() {
    AdvanceUpgradeProgress();
    // The word to clear depends on the kind: word 5 for dynamics and text repeats, word 1 for
    // backward repeats and both ending kinds.
    const struct {
        int16_t tag;
        int word;
    } kinds[] = {{OtherTag::SeparatesDynamic, 5},
                 {OtherTag::SeparatesTextRepeat, 5},
                 {OtherTag::SeparatesRepeatBack, 1},
                 {OtherTag::SeparatesEndingLine, 1},
                 {OtherTag::SeparatesEndingText, 1}};
    for (const auto& kind : kinds)
        ForEachOtherIncident(kind.tag, [&](const eOtherKey&, int16_t* w) {
            w[kind.word] = 0;
            return true;
        });
}
