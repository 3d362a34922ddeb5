// The page records and page texts, and the small fixed records of multimeasure rests, instrument groups, name
// positions, percussion notes, playback dumps, repeat enclosures, separate placements and staff lists that the
// converter exchanges.

#include "Scv/MusicXml/OtherCopies.h"

namespace xmlbridge {
namespace {

using F = OtherField;
using C = OtherClass;
using namespace OtherKindFlag;

constexpr OtherCell kPageSpec[] = {
    I32(0, F::PageSpec_height),      I32(4, F::PageSpec_width),      I16(8, F::PageSpec_stavestr),
    I16(10, F::PageSpec_pageflag),   I16(12, F::PageSpec_margTop),   I16(14, F::PageSpec_margLeft),
    I16(16, F::PageSpec_margBottom), I16(18, F::PageSpec_margRight), I16(20, F::PageSpec_percent)};
constexpr OtherCell kPageText[] = {I16(0, F::PageText_block),         I16(2, F::PageText_xdisp),
                                   I16(4, F::PageText_ydisp),         I16(6, F::PageText_startPage),
                                   I16(8, F::PageText_endPage),       I16(10, F::PageText_flag),
                                   I16(12, F::PageText_rightpgXdisp), I16(14, F::PageText_rightpgYdisp)};
constexpr OtherCell kMultimeasureRest[] = {I16(0, F::MultimeasureRest_measureWidth),
                                           I16(2, F::MultimeasureRest_stopBefore),
                                           I16(4, F::MultimeasureRest_vertNumberAdjust),
                                           I16(6, F::MultimeasureRest_shape),
                                           I16(8, F::MultimeasureRest_startNumbering),
                                           I16(10, F::MultimeasureRest_symbolMeasures),
                                           I16(12, F::MultimeasureRest_spaceBetween),
                                           I16(14, F::MultimeasureRest_horizNumberAdjust),
                                           I16(16, F::MultimeasureRest_adjustStartPoint),
                                           I16(18, F::MultimeasureRest_adjustEndPoint),
                                           I16(22, F::MultimeasureRest_flag)};
constexpr OtherCell kInstrumentGroup[] = {
    I16(0, F::MultiStaffInstGroup_staffNum1), I16(2, F::MultiStaffInstGroup_staffNum2),
    I16(4, F::MultiStaffInstGroup_staffNum3), I16(6, F::MultiStaffInstGroup_staffGroupID)};
constexpr OtherCell kRepeatEnclosure[] = {Nested(0, F::RepeatEnclosure_enclosure, C::Enclosure, kEnclosureCells)};

SCV_OTHER_ONE_LAYOUT(kPageSpec, 0x534F5053, 22);
SCV_OTHER_ONE_LAYOUT(kPageText, 0x4F027054, 24);
SCV_OTHER_ONE_LAYOUT(kMultimeasureRest, 0x4F025849, 24);
SCV_OTHER_ONE_LAYOUT(kInstrumentGroup, 0x6F744D47, 12);
SCV_OTHER_ONE_LAYOUT(kRepeatEnclosure, 0x6F745278, 12);

// The kinds that serve several tags store each record under the tag that chose the kind.
constexpr OtherCell kNamePos[] = {I16(0, F::NamePos_horizAdjust), I16(2, F::NamePos_vertAdjust),
                                  I16(10, F::NamePos_flag)};
constexpr uint32_t kNamePosTags[] = {0x6F744E53, 0x6F744E59, 0x6F744E79, 0x6F746E73};
constexpr OtherLayout kNamePosLayouts[] = {Layout(0, 0, kBridgeVersion, 12, kNamePos)};
constexpr OtherCell kPlayDump[] = {I16(0, F::PlayDump_dataItems), I16s(2, F::PlayDump_data, 5)};
constexpr uint32_t kPlayDumpTags[] = {0x6F745044, 0x6F745064};
constexpr OtherLayout kPlayDumpLayouts[] = {Layout(0, 0, kBridgeVersion, 12, kPlayDump)};
constexpr OtherCell kSeparatePlacement[] = {I16(0, F::SeparatePlacement_instno), I16(2, F::SeparatePlacement_measure),
                                            I16(4, F::SeparatePlacement_x1add),  I16(6, F::SeparatePlacement_y1add),
                                            I16(8, F::SeparatePlacement_x2add),  I16(10, F::SeparatePlacement_y2add)};
constexpr uint32_t kSeparatePlacementTags[] = {0x6F744449, 0x6F744C49, 0x6F745249, 0x6F744249, 0x6F744549};
constexpr OtherLayout kSeparatePlacementLayouts[] = {Layout(0, 0, kBridgeVersion, 12, kSeparatePlacement)};
constexpr OtherCell kStaffList[] = {I16s(0, F::StaffList_staves, 6)};
constexpr uint32_t kStaffListTags[] = {0x6F744443, 0x6F74494F, 0x6F746463, 0x6F74696F};
constexpr OtherLayout kStaffListLayouts[] = {Layout(0, 0, kBridgeVersion, 12, kStaffList)};
SCV_OTHER_CHECK(kNamePos, 12);
SCV_OTHER_CHECK(kPlayDump, 12);
SCV_OTHER_CHECK(kSeparatePlacement, 12);
SCV_OTHER_CHECK(kStaffList, 12);

// Percussion notes: 32-bit note-head characters in the newer record, 16-bit ones in the older.
constexpr OtherCell kPercussionNoteCells[] = {
    I16(0, F::PercussionNoteDef2010_percNoteType),   I16(2, F::PercussionNoteDef2010_hLev),
    I32(4, F::PercussionNoteDef2010_closedNoteHead), I32(8, F::PercussionNoteDef2010_halfNoteHead),
    I32(12, F::PercussionNoteDef2010_wholeNoteHead), I32(16, F::PercussionNoteDef2010_dWholeNoteHead)};
constexpr OtherCell kPercussionNote2011[] = {
    I16(0, F::PercussionNoteDef2010_percNoteType),         I16(2, F::PercussionNoteDef2010_hLev),
    I16(4, F::PercussionNoteDef2010_closedNoteHeadNative), I16(6, F::PercussionNoteDef2010_halfNoteHeadNative),
    I16(8, F::PercussionNoteDef2010_wholeNoteHeadNative),  I16(10, F::PercussionNoteDef2010_dWholeNoteHeadNative)};
SCV_OTHER_CHECK(kPercussionNoteCells, 20);
SCV_OTHER_CHECK(kPercussionNote2011, 12);
constexpr uint32_t kPercussionNoteTags[] = {0x534F4469, 0x6F744469};
constexpr OtherLayout kPercussionNoteLayouts[] = {
    Layout(kBridgeVersion, 0x534F4469, kBridgeVersion, 20, kPercussionNoteCells),
    Layout(0, 0x6F744469, kVersion8BitText, 12, kPercussionNote2011)};

constexpr OtherKind kPageKinds[] = {
    // The host makes a page record of its own defaults: the create sends no values.
    {kPageSpecTags, kPageSpecLayouts, EmptyCreate},
    {kPageTextTags, kPageTextLayouts, 0},
    {kMultimeasureRestTags, kMultimeasureRestLayouts, 0},
    {kInstrumentGroupTags, kInstrumentGroupLayouts, 0},
    {kRepeatEnclosureTags, kRepeatEnclosureLayouts, 0},
    {kNamePosTags, kNamePosLayouts, 0},
    {kPlayDumpTags, kPlayDumpLayouts, 0},
    {kSeparatePlacementTags, kSeparatePlacementLayouts, 0},
    {kStaffListTags, kStaffListLayouts, 0},
    {kPercussionNoteTags, kPercussionNoteLayouts, OwnDelete},
};

const OtherKindsRegistration kPageRegistration(kPageKinds);

} // namespace
} // namespace xmlbridge
