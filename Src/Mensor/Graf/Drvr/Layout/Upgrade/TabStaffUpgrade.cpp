#include "Mensor/Graf/Drvr/Layout/Upgrade/TabStaffUpgrade.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Records/NoteAlterations.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasPoint.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

#include <vector>

namespace {

// The staff record's flag word (byte 10): a tablature-like staff has 0x200 without the percussion bit 0x2000.
constexpr int kTabUpgradeFlagWord = 5;
constexpr uint16_t kTabUpgradeTablature = StaffFlag::Tablature, kTabUpgradePercussion = StaffFlag::Percussion;
// The staff records of the older layout: their staff numbers stop below the default record.
constexpr uint16_t kTabUpgradeLastStaff = 0x7FFE;
// A staff style of the 132-byte layout asks for the conversion with bit 2 of its byte 72.
constexpr int kTabUpgradeStyleWords = 66;
constexpr int kTabUpgradeStyleMarkWord = 36;
constexpr uint16_t kTabUpgradeStyleMark = 0x0004;
// The older frame holder (14 bytes, two incidents): frames of layers 1-4 in words 2-5.
constexpr int kTabUpgradeFirstFrame = 2;
constexpr int kTabUpgradeLayers = 4;
// The notehead change: its character (words 3 and 9) and its own font (bit 0 of word 4) go.
constexpr uint16_t kTabUpgradeOwnFont = kAlterOwnFont;

bool IsTablatureLikeFlags(uint16_t flags) {
    return (flags & kTabUpgradeTablature) && !(flags & kTabUpgradePercussion);
}

uint16_t OlderStaffFlags(uint16_t staff) {
    IncidentWords w;
    LoadOtherInci(OtherTag::StaffSpec, staff, 0, w.w);
    return static_cast<uint16_t>(w.w[kTabUpgradeFlagWord]);
}

// Whether some staff is assigned a tablature-like style that asks for the conversion.
bool AnyMarkedTabStyleAssigned() {
    bool found = false;
    OtherTagCursor cursor(OtherTag::StaffStyleAssign);
    while (!found && cursor.Next()) {
        int16_t assign[kOtherInciWords];
        if (cursor.key.inci % 2 != 0 || !cursor.Load(assign) || assign[0] <= 0)
            continue;
        int16_t style[kTabUpgradeStyleWords];
        if (LoadOtherWords(OtherTag::StaffStyle, static_cast<uint16_t>(assign[0]), style, kTabUpgradeStyleWords) == 0)
            continue;
        found = IsTablatureLikeFlags(static_cast<uint16_t>(style[kTabUpgradeFlagWord])) &&
                (static_cast<uint16_t>(style[kTabUpgradeStyleMarkWord]) & kTabUpgradeStyleMark);
    }
    return found;
}

void ClearTabNoteheads(int16_t staff, int16_t measure, const TGRAF& graph) {
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        const TENTRY& entry = *graph.GetEntry(i);
        if (!entry.IsValid() || !entry.IsNote() || !StaffSpec(staff, MeasPoint{measure, entry.elldur}).IsTablature())
            continue;
        for (int n = 0; n < entry.numNotes && n < kMaxEntryNotes; ++n) {
            NOTEALTER alter;
            const int slot = FindNoteAlteration(alter, entry.entnum, static_cast<int16_t>(entry.notes[n].GetNoteID()));
            if (slot < 0)
                continue;
            alter.fontCharLow = alter.fontCharHigh = 0;
            alter.flag &= static_cast<uint16_t>(~kTabUpgradeOwnFont);
            SaveNoteAlterAt(alter, entry.entnum, slot, false);
        }
    }
}

} // namespace

void UpgradeMirrorAndTabStaves() {
    AdvanceUpgradeProgress();
    std::vector<uint16_t> staves;
    for (uint16_t staff : OtherCmpersOf(OtherTag::StaffSpec))
        if (staff >= 1 && staff <= kTabUpgradeLastStaff)
            staves.push_back(staff);
    const bool everyStaff = AnyMarkedTabStyleAssigned();
    const int measures = MSPEC::CountMeasures();
    for (uint16_t staff : staves) {
        const uint16_t flags = OlderStaffFlags(staff);
        if (!everyStaff && !IsTablatureLikeFlags(flags))
            continue;
        const auto s = static_cast<int16_t>(staff);
        for (int m = 1; m <= measures; ++m) {
            const auto measure = static_cast<int16_t>(m);
            int16_t holder[2 * kDetailInciWords] = {};
            if (LoadDetailIncis(DetailTag::FrameHolder, staff, static_cast<uint16_t>(m), 0, 2, holder) < 2)
                continue;
            for (int layer = 0; layer < kTabUpgradeLayers; ++layer) {
                TGRAF graph;
                const int16_t frame = holder[kTabUpgradeFirstFrame + layer];
                if (frame != 0 &&
                    graph.LoadFrameNumber(s, measure, frame, (flags & kTabUpgradePercussion) != 0, false, nullptr))
                    ClearTabNoteheads(s, measure, graph);
            }
        }
    }
}
