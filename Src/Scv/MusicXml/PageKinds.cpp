// The page records and page texts, and the small fixed records of multimeasure rests, instrument groups, name
// positions, percussion notes, playback dumps, repeat enclosures, separate placements and staff lists that the
// converter exchanges.

#include "Scv/MusicXml/OtherCopies.h"

namespace xmlbridge {
namespace {

using C = OtherClass;
using namespace OtherKindFlag;

// Each cell pairs a byte offset with the Java field it fills. The two 32-bit sizes come first, at
// 0 and 4, and seven 16-bit words follow from 8. The last starts at 20 and ends at 22, the record
// size given below.
constexpr OtherCell kPageSpec[] = {
    I32(0, Field::PageSpec::height),      I32(4, Field::PageSpec::width),      I16(8, Field::PageSpec::stavestr),
    I16(10, Field::PageSpec::pageflag),   I16(12, Field::PageSpec::margTop),   I16(14, Field::PageSpec::margLeft),
    I16(16, Field::PageSpec::margBottom), I16(18, Field::PageSpec::margRight), I16(20, Field::PageSpec::percent)};
// The cells end at byte 16 of a 24-byte record, so the last eight bytes reach no Java field.
constexpr OtherCell kPageText[] = {I16(0, Field::PageText::block),         I16(2, Field::PageText::xdisp),
                                   I16(4, Field::PageText::ydisp),         I16(6, Field::PageText::startPage),
                                   I16(8, Field::PageText::endPage),       I16(10, Field::PageText::flag),
                                   I16(12, Field::PageText::rightpgXdisp), I16(14, Field::PageText::rightpgYdisp)};
// The offsets jump from 18 to 22: the word at 20 has no Java field. Closing the gap would make
// flag read the wrong word.
constexpr OtherCell kMultimeasureRest[] = {I16(0, Field::MultimeasureRest::measureWidth),
                                           I16(2, Field::MultimeasureRest::stopBefore),
                                           I16(4, Field::MultimeasureRest::vertNumberAdjust),
                                           I16(6, Field::MultimeasureRest::shape),
                                           I16(8, Field::MultimeasureRest::startNumbering),
                                           I16(10, Field::MultimeasureRest::symbolMeasures),
                                           I16(12, Field::MultimeasureRest::spaceBetween),
                                           I16(14, Field::MultimeasureRest::horizNumberAdjust),
                                           I16(16, Field::MultimeasureRest::adjustStartPoint),
                                           I16(18, Field::MultimeasureRest::adjustEndPoint),
                                           I16(22, Field::MultimeasureRest::flag)};
// Four words fill the first 8 of 12 bytes; the rest has no field.
constexpr OtherCell kInstrumentGroup[] = {
    I16(0, Field::MultiStaffInstGroup::staffNum1), I16(2, Field::MultiStaffInstGroup::staffNum2),
    I16(4, Field::MultiStaffInstGroup::staffNum3), I16(6, Field::MultiStaffInstGroup::staffGroupID)};
// The record's content is a Java object of its own, so one nested cell applies the shared
// enclosure cells from offset 0.
constexpr OtherCell kRepeatEnclosure[] = {Nested(0, Field::RepeatEnclosure::enclosure, C::Enclosure, kEnclosureCells)};

// Each line ties a cell table to its one tag and its record size in bytes. The Tags and Layouts
// arrays that kPageKinds names for these five kinds come from here, so a renamed table must be
// renamed there too.
SCV_OTHER_ONE_LAYOUT(kPageSpec, 0x534F5053, 22);
SCV_OTHER_ONE_LAYOUT(kPageText, 0x4F027054, 24);
SCV_OTHER_ONE_LAYOUT(kMultimeasureRest, 0x4F025849, 24);
SCV_OTHER_ONE_LAYOUT(kInstrumentGroup, 0x6F744D47, 12);
SCV_OTHER_ONE_LAYOUT(kRepeatEnclosure, 0x6F745278, 12);

// The kinds that serve several tags store each record under the tag that chose the kind.
constexpr OtherCell kNamePos[] = {I16(0, Field::NamePos::horizAdjust), I16(2, Field::NamePos::vertAdjust),
                                  I16(10, Field::NamePos::flag)};
constexpr uint32_t kNamePosTags[] = {0x6F744E53, 0x6F744E59, 0x6F744E79, 0x6F746E73};
// The second argument is 0 because no single tag belongs to this layout; compare the percussion
// layouts, which each name theirs.
constexpr OtherLayout kNamePosLayouts[] = {Layout(0, 0, kBridgeVersion, 12, kNamePos)};
// A count word, then five data words from offset 2: 2 + 5 * 2 = 12 bytes, the whole record.
constexpr OtherCell kPlayDump[] = {I16(0, Field::PlayDump::dataItems), I16s(2, Field::PlayDump::data, 5)};
constexpr uint32_t kPlayDumpTags[] = {0x6F745044, 0x6F745064};
constexpr OtherLayout kPlayDumpLayouts[] = {Layout(0, 0, kBridgeVersion, 12, kPlayDump)};
constexpr OtherCell kSeparatePlacement[] = {
    I16(0, Field::SeparatePlacement::instno), I16(2, Field::SeparatePlacement::measure),
    I16(4, Field::SeparatePlacement::x1add),  I16(6, Field::SeparatePlacement::y1add),
    I16(8, Field::SeparatePlacement::x2add),  I16(10, Field::SeparatePlacement::y2add)};
constexpr uint32_t kSeparatePlacementTags[] = {0x6F744449, 0x6F744C49, 0x6F745249, 0x6F744249, 0x6F744549};
constexpr OtherLayout kSeparatePlacementLayouts[] = {Layout(0, 0, kBridgeVersion, 12, kSeparatePlacement)};
// Six staff words fill the 12 bytes, with no count beside them.
constexpr OtherCell kStaffList[] = {I16s(0, Field::StaffList::staves, 6)};
constexpr uint32_t kStaffListTags[] = {0x6F744443, 0x6F74494F, 0x6F746463, 0x6F74696F};
constexpr OtherLayout kStaffListLayouts[] = {Layout(0, 0, kBridgeVersion, 12, kStaffList)};
// The kinds with hand-written tag and layout arrays state their record size here as well as in the
// layout. Change both together.
SCV_OTHER_CHECK(kNamePos, 12);
SCV_OTHER_CHECK(kPlayDump, 12);
SCV_OTHER_CHECK(kSeparatePlacement, 12);
SCV_OTHER_CHECK(kStaffList, 12);

// Percussion notes: 32-bit note-head characters in the newer record, 16-bit ones in the older.
constexpr OtherCell kPercussionNoteCells[] = {
    I16(0, Field::PercussionNoteDef2010::percNoteType),   I16(2, Field::PercussionNoteDef2010::hLev),
    I32(4, Field::PercussionNoteDef2010::closedNoteHead), I32(8, Field::PercussionNoteDef2010::halfNoteHead),
    I32(12, Field::PercussionNoteDef2010::wholeNoteHead), I32(16, Field::PercussionNoteDef2010::dWholeNoteHead)};
// The first two words match the newer record, but the note heads sit 2 bytes apart instead of 4
// and go to separate Native fields, so a 16-bit character never lands in a 32-bit Java field.
constexpr OtherCell kPercussionNote2011[] = {I16(0, Field::PercussionNoteDef2010::percNoteType),
                                             I16(2, Field::PercussionNoteDef2010::hLev),
                                             I16(4, Field::PercussionNoteDef2010::closedNoteHeadNative),
                                             I16(6, Field::PercussionNoteDef2010::halfNoteHeadNative),
                                             I16(8, Field::PercussionNoteDef2010::wholeNoteHeadNative),
                                             I16(10, Field::PercussionNoteDef2010::dWholeNoteHeadNative)};
SCV_OTHER_CHECK(kPercussionNoteCells, 20);
SCV_OTHER_CHECK(kPercussionNote2011, 12);
constexpr uint32_t kPercussionNoteTags[] = {0x534F4469, 0x6F744469};
// The newer layout comes first and serves from kBridgeVersion on; the one starting at 0 takes the
// converters below that. Each layout has its own tag, so here the layout decides the tag a record
// is stored under.
constexpr OtherLayout kPercussionNoteLayouts[] = {
    Layout(kBridgeVersion, 0x534F4469, kBridgeVersion, 20, kPercussionNoteCells),
    Layout(0, 0x6F744469, kVersion8BitText, 12, kPercussionNote2011)};

// A row joins a kind's tags, its layouts and its flags, with 0 for a kind that needs no special
// treatment. A table above has no effect until it has a row here.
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

// Constructing this namespace-scope object hands the table over during static initialisation, so
// no other code here has to call it.
const OtherKindsRegistration kPageRegistration(kPageKinds);

} // namespace
} // namespace xmlbridge
