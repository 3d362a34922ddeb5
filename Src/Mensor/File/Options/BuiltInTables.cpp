/*
 * Defines the constant table that ties entry flag bits to detail tags, with the search that goes
 * from a tag to its row, and the accidental order of the key signatures. The search relies on the
 * all-zero last row to stop. The two accidental arrays are put together by Entry from a few shared
 * displacement patterns.
 */
#include "Mensor/File/Options/BuiltInTables.h"

#include "Mensor/File/Stores/RecordTags.h"

namespace {

constexpr uint32_t kInAlterFlag = 0x400000;
constexpr uint32_t kArticulationFlag = 0x200000;
constexpr uint32_t kLyricFlag = 0x100000;
constexpr uint32_t kBeamExtensionFlag = 0x4000;
constexpr uint32_t kSecondaryBreakFlag = 0x400;
constexpr uint32_t kStemAlterFlag = 0x80;
constexpr uint32_t kCrossStaffFlag = 0x40;
constexpr uint32_t kPerformanceFlag = 0x20000;
constexpr uint32_t kDotAndTieFlag = 0x1000;
constexpr uint32_t kTupletFlag = 0x80000;
constexpr uint16_t kExpressionFlag2 = 0x0001;
constexpr uint16_t kSmartShapeFlag2 = 0x0020;

using Pattern = int16_t[kKeySigClefSlots];
// The pattern is taken as a reference to an array of kKeySigClefSlots values, so an array of
// another length does not compile.
constexpr KeySigOrderEntry Entry(const Pattern& p, int16_t step, int16_t alteration) {
    KeySigOrderEntry e{};
    for (int i = 0; i < kKeySigClefSlots; ++i)
        e.displacement[i] = p[i];
    e.step = step;
    e.alteration = alteration;
    return e;
}
constexpr Pattern kNone = {};
// kP1 and kP2 differ only in the third slot, -1 against 0.
constexpr Pattern kP1 = {1, 0, -1, -1, 1, 0, -2, -1, 1, -1, 0, 0, 1, 2, 0, 1, 1, 1};
constexpr Pattern kP2 = {1, 0, 0, -1, 1, 0, -2, -1, 1, -1, 0, 0, 1, 2, 0, 1, 1, 1};
constexpr Pattern kP3 = {0, -1, -1, -2, 0, -1, -3, -1, 0, -1, 0, 0, 0, 1, -1, 0, 0, 0};
// The values count from 0, which gives the numbering KeySigOrderEntry::step needs: F is 3 and B is
// 6.
enum Step : int16_t { C, D, E, F, G, A, B };
constexpr int16_t kSharp = 1;
constexpr int16_t kFlat = -1;

} // namespace

// A flag may stand on more than one row: kDotAndTieFlag has one row for the dot tag and another
// for the tie tags. Code that goes from a flag to its tags must therefore read all rows. Rows with
// 0 in the first column use the second flag word, and new rows belong before the all-zero one.
const EntryDetailFlagRow EntryDetailFlagTable[kEntryDetailFlagRows] = {
    {kInAlterFlag,
     0,
     {DetailTag::EntrySize, DetailTag::NoteAlter, DetailTag::AcciAlter, DetailTag::StringAssign, DetailTag::NoteCode}},
    {kArticulationFlag, 0, {DetailTag::ArticAssign}},
    {kLyricFlag,
     0,
     {DetailTag::ChorusLyricAssign, DetailTag::SectionLyricAssign, DetailTag::VerseLyricAssign,
      DetailTag::LyricEntryInfo}},
    {kBeamExtensionFlag, 0, {DetailTag::BeamExtensionDown, DetailTag::BeamExtensionUp}},
    {kSecondaryBreakFlag, 0, {DetailTag::TagsB}},
    {kStemAlterFlag,
     0,
     {DetailTag::PrimaryBeamAlterUp, DetailTag::PrimaryBeamAlterDown, DetailTag::SecondaryBeamAlterUp,
      DetailTag::SecondaryBeamAlterDown, DetailTag::Tagsl, DetailTag::StemAlter, DetailTag::TagSU, DetailTag::Tagub,
      DetailTag::StemEndOffsets}},
    {kCrossStaffFlag, 0, {DetailTag::CrossStaff}},
    {kCrossStaffFlag, 0, {}},
    {kPerformanceFlag, 0, {DetailTag::NotePerformance}},
    {kDotAndTieFlag, 0, {DetailTag::DotOffset}},
    {kTupletFlag, 0, {DetailTag::TupletDef}},
    {0, kExpressionFlag2, {DetailTag::NoteExpression}},
    {0, kSmartShapeFlag2, {DetailTag::SmartShapeEntryMark}},
    {kDotAndTieFlag, 0, {DetailTag::TieAlterStart, DetailTag::TieAlterEnd}},
    {0, 0, {}},
};

// Rows are tried from the top, so DotOffset gives row 9 and TieAlterStart row 13, although both
// carry the same flag.
int FindEntryDetailFlagRow(int16_t tag) {
    if (tag == kNoTag)
        return -1;
    for (int row = 0; !IsEntryDetailFlagTerminator(EntryDetailFlagTable[row]); ++row)
        for (int16_t t : EntryDetailFlagTable[row].tags) {
            // A 0 ends a short tag list; a row with all ten slots filled ends with the array
            // instead.
            if (t == 0)
                break;
            if (t == tag)
                return row;
        }
    return -1;
}

// Entry 0 has the step of entry 7 but no displacements. A signature of two sharps uses entries 1
// and 2, F and C.
const KeySigOrderEntry KeySigSharpOrder[kKeySigOrderEntries] = {
    Entry(kNone, B, kSharp), Entry(kP1, F, kSharp), Entry(kP2, C, kSharp), Entry(kP1, G, kSharp),
    Entry(kP2, D, kSharp),   Entry(kP3, A, kSharp), Entry(kP2, E, kSharp), Entry(kP3, B, kSharp),
};

// Flats take the steps of the sharps in reverse, from B to F, so two flats are B and E.
const KeySigOrderEntry KeySigFlatOrder[kKeySigOrderEntries] = {
    Entry(kNone, F, kFlat), Entry(kP3, B, kFlat), Entry(kP2, E, kFlat), Entry(kP3, A, kFlat),
    Entry(kP2, D, kFlat),   Entry(kP3, G, kFlat), Entry(kP2, C, kFlat), Entry(kP3, F, kFlat),
};
