/*
 * Ties the presence bits of an entry to the detail tags behind them, and uses that table to tell
 * whether an entry has a detail of a row and whether a caller's row selection covers a tag.
 */
#include "Mensor/Edit/Entr/EntryDetailKinds.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"

namespace {
namespace D = DetailTag;
} // namespace

// Tag slots not listed are zero. The masks 0x40 and 0x1000 each stand in two rows, so a mask alone
// does not identify a row.
const EntryDetailKind EntryDetailTable[kEntryDetailKindRows + 1] = {
    {0x400000, 0, {D::EntrySize, D::NoteAlter, D::AcciAlter, D::StringAssign, D::NoteCode}},
    {0x200000, 0, {D::ArticAssign}},
    {0x100000, 0, {D::ChorusLyricAssign, D::SectionLyricAssign, D::VerseLyricAssign, D::LyricEntryInfo}},
    {0x4000, 0, {D::BeamExtensionDown, D::BeamExtensionUp}},
    {0x400, 0, {D::TagsB}},
    {0x80,
     0,
     {D::PrimaryBeamAlterUp, D::PrimaryBeamAlterDown, D::SecondaryBeamAlterUp, D::SecondaryBeamAlterDown, D::Tagsl,
      D::StemAlter, D::TagSU, D::Tagub, D::StemEndOffsets}},
    {0x40, 0, {D::CrossStaff}},
    {0x40, 0, {}},
    {0x20000, 0, {D::NotePerformance}},
    {0x1000, 0, {D::DotOffset}},
    {0x80000, 0, {D::TupletDef}},
    {0, 0x0001, {D::NoteExpression}},
    {0, 0x0020, {D::SmartShapeEntryMark}},
    {0x1000, 0, {D::TieAlterStart, D::TieAlterEnd}},
    {0, 0, {}},
};

bool EntryHasDetailOfKind(int row, int32_t entry) {
    if (row < 0 || row >= kEntryDetailKindRows)
        return false;
    for (int16_t tag : EntryDetailTable[row].tags) {
        if (tag == kNoTag)
            break;
        // Asks the stored details, not the entry's flags; a row without tags, such as the second
        // 0x40 row, gives false.
        if (EntryDetailInciExists(tag, entry, 0))
            return true;
    }
    return false;
}

bool IsDetailTagSelected(const uint8_t* selected, int16_t tag) {
    for (int row = 0; row <= kEntryDetailKindRows; ++row)
        for (int16_t listed : EntryDetailTable[row].tags) {
            // The end row has no tags, so the loop leaves it at once and its byte in selected is
            // not read.
            if (listed == 0)
                break;
            if (listed == tag)
                return selected[row] != 0;
        }
    return true;
}
