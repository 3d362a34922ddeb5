// The Others record kinds the converter exchanges, each as its tags and its layouts of cells; the routines of
// OtherCopies.cpp copy every kind by its table.

#include "Scv/MusicXml/OtherCopies.h"

namespace xmlbridge {
namespace {

using C = OtherClass;
using namespace OtherKindFlag;

// ---- Fixed layouts of one version.

constexpr OtherCell kStaffStyleAssign[] = {
    I16(0, Field::StaffStyleAssign::style), I16(12, Field::StaffStyleAssign::startMeas),
    I32(14, Field::StaffStyleAssign::startMdur), I16(18, Field::StaffStyleAssign::endMeas),
    I32(20, Field::StaffStyleAssign::endMdur)};
// The two 32-bit values end at byte 8 and the two 16-bit ones take bytes 8 to 11, so the
// twelve-byte record is full. Offsets are written by hand: widening one cell means moving those
// behind it and raising the size given further down.
constexpr OtherCell kTempo[] = {I32(0, Field::Tempo::eldur), I32(4, Field::Tempo::ratio), I16(8, Field::Tempo::unit),
                                I16(10, Field::Tempo::flag)};
// Thirteen 16-bit cells follow each other without a gap, so the last one ends at 24 + 2 = 26, the
// size declared for the record. insetHi with insetLo and stdLineHi with stdLineLo are separate
// halves, the Hi one at the lower offset. Exchanging two such offsets would swap the halves and
// leave the size unchanged, so a size comparison would not show it.
constexpr OtherCell kTextBlock[] = {
    I16(0, Field::TextBlock::textID),   I16(2, Field::TextBlock::width),       I16(4, Field::TextBlock::height),
    I16(6, Field::TextBlock::shapeID),  I16(8, Field::TextBlock::lineSpacing), I16(10, Field::TextBlock::xadd),
    I16(12, Field::TextBlock::yadd),    I16(14, Field::TextBlock::flag),       I16(16, Field::TextBlock::insetHi),
    I16(18, Field::TextBlock::insetLo), I16(20, Field::TextBlock::stdLineHi),  I16(22, Field::TextBlock::stdLineLo),
    I16(24, Field::TextBlock::textTag)};
// The single nested cell starts at byte 0 and takes its own cells from kEnclosureCells. A change
// to that table therefore changes this record too, while the size of 12 stays fixed by the layout
// line below.
constexpr OtherCell kTextExpEnclosure[] = {
    Nested(0, Field::TextExpEnclosure::enclosure, C::Enclosure, kEnclosureCells)};
// One array cell stands for six consecutive 16-bit values, 6 * 2 = 12 bytes, which is the whole
// record. The count is part of the stored format, not a number of entries in use.
constexpr OtherCell kAcciAmount[] = {I16s(0, Field::AcciAmount::amount, 6)};
constexpr OtherCell kAcciOrder[] = {I16s(0, Field::AcciOrder::acci, 6)};
// Level and save flags alternate in steps of four bytes: volume at 0 and 2, pan at 4 and 6, reverb
// at 8 and 10. A pair has to move as a whole to keep this pattern.
constexpr OtherCell kChannelPlayData[] = {
    I16(0, Field::ChannelPlayData::volControlLevel), I16(2, Field::ChannelPlayData::volControlSaveFlags),
    I16(4, Field::ChannelPlayData::panControlLevel), I16(6, Field::ChannelPlayData::panControlSaveFlags),
    I16(8, Field::ChannelPlayData::revControlLevel), I16(10, Field::ChannelPlayData::revControlSaveFlags)};
// Bytes 4 and 5 belong to no cell: clefMdur is 16 bits wide and ends at 4, yet percent starts at
// 6. Closing the gap would shift percent and offset away from where existing records hold them.
constexpr OtherCell kClefElement[] = {I16(0, Field::ClefElement::clef), I16(2, Field::ClefElement::clefMdur),
                                      I16(6, Field::ClefElement::percent), I16(8, Field::ClefElement::offset)};
// Five 16-bit cells end at byte 10, but the record is still 12 bytes long. The last two bytes have
// no field behind them.
constexpr OtherCell kFrozenSplit[] = {
    I16(0, Field::FrozenSplit::preSplitMeas), I16(2, Field::FrozenSplit::preSplitWidth),
    I16(4, Field::FrozenSplit::postSplitMeas), I16(6, Field::FrozenSplit::postSplitStart),
    I16(8, Field::FrozenSplit::postSplitWidth)};
// The playback settings record: only its style travels, every other setting is written 0.
constexpr OtherCell kVivenzaPlayback[] = {I16(12, Field::VivenzaPlayback::style)};
// The two cells cover bytes 0 to 3 of a twelve-byte record. The size is given separately from the
// cells, so it must not be worked out from where the last cell ends.
constexpr OtherCell kKeyFormat[] = {I16(0, Field::KeyFormat::semiTones), I16(2, Field::KeyFormat::scaleTones)};
// Three 32-bit values, 3 * 4 = 12 bytes, fill the record in one array cell.
constexpr OtherCell kKeyMap[] = {I32s(0, Field::KeyMap::keych, 3)};
constexpr OtherCell kKeySigAttrib[] = {
    I16(0, Field::KeySigAttrib::harmRefer),   I16(2, Field::KeySigAttrib::middleCKey),
    I16(4, Field::KeySigAttrib::aFontSym),    I16(6, Field::KeySigAttrib::aGoToKey),
    I16(8, Field::KeySigAttrib::aSymbolList), I16(10, Field::KeySigAttrib::flags)};
// The widths differ within one set of values: topAdd and leftAdd take four bytes, rightAdd and
// centerPull two, giving 4 + 4 + 2 + 2 = 12. Four 32-bit cells would need 16 bytes and overrun the
// record.
constexpr OtherCell kOssiaBounds[] = {I32(0, Field::OssiaBounds::topAdd), I32(4, Field::OssiaBounds::leftAdd),
                                      I16(8, Field::OssiaBounds::rightAdd), I16(10, Field::OssiaBounds::centerPull)};
constexpr OtherCell kOssiaHeader[] = {I16(0, Field::OssiaHeader::clef),  I16(2, Field::OssiaHeader::key),
                                      I16(4, Field::OssiaHeader::beats), I16(6, Field::OssiaHeader::divBeat),
                                      I16(8, Field::OssiaHeader::group), I16(10, Field::OssiaHeader::flag)};
// The 16-bit part ends at 76 + 2 = 78, and bytes 78 to 83 have no cell. The two texts then close
// the record exactly: name runs from 84 to 84 + 48 = 132, where fretNumText begins, and that ends
// at 132 + 24 = 156. Lengthening a text would push into its neighbour or past the end. The Hi and
// Lo fields are stored as separate halves, Hi first.
constexpr OtherCell kFretStyle[] = {
    Flag16(0, Field::FretStyle::showLastFret),    Flag16(2, Field::FretStyle::rotate),
    Flag16(4, Field::FretStyle::fingNumWhite),    I16(6, Field::FretStyle::fingStrShapeID),
    I16(8, Field::FretStyle::openStrShapeID),     I16(10, Field::FretStyle::muteStrShapeID),
    I16(12, Field::FretStyle::barreShapeID),      I16(14, Field::FretStyle::customShapeID),
    I16(16, Field::FretStyle::defNumFrets),       I16(18, Field::FretStyle::stringGapHi),
    I16(20, Field::FretStyle::stringGapLo),       I16(22, Field::FretStyle::fretGapHi),
    I16(24, Field::FretStyle::fretGapLo),         I16(26, Field::FretStyle::stringWidthHi),
    I16(28, Field::FretStyle::stringWidthLo),     I16(30, Field::FretStyle::fretWidthHi),
    I16(32, Field::FretStyle::fretWidthLo),       I16(34, Field::FretStyle::nutWidthHi),
    I16(36, Field::FretStyle::nutWidthLo),        I16(38, Field::FretStyle::vertTextOffHi),
    I16(40, Field::FretStyle::vertTextOffLo),     I16(42, Field::FretStyle::horzTextOffHi),
    I16(44, Field::FretStyle::horzTextOffLo),     I16(46, Field::FretStyle::horzHandleOffHi),
    I16(48, Field::FretStyle::horzHandleOffLo),   I16(50, Field::FretStyle::vertHandleOffHi),
    I16(52, Field::FretStyle::vertHandleOffLo),   I16(54, Field::FretStyle::whiteoutHi),
    I16(56, Field::FretStyle::whiteoutLo),        I16(58, Field::FretStyle::fretNumFontID),
    I16(60, Field::FretStyle::fretNumFontSize),   I16(62, Field::FretStyle::fretNumFontEfx),
    I16(64, Field::FretStyle::fingNumFontID),     I16(66, Field::FretStyle::fingNumFontSize),
    I16(68, Field::FretStyle::fingNumFontEfx),    I16(70, Field::FretStyle::horzFingNumOffHi),
    I16(72, Field::FretStyle::horzFingNumOffLo),  I16(74, Field::FretStyle::vertFingNumOffHi),
    I16(76, Field::FretStyle::vertFingNumOffLo),  Text8(84, Field::FretStyle::name, 48),
    Text8(132, Field::FretStyle::fretNumText, 24)};

// ---- Measures and staff lists.

#define SCV_MEASURE_VALUES                                                                                             \
    I16(0, Field::MeasureSpec::measpace), I16(2, Field::MeasureSpec::key), I16(4, Field::MeasureSpec::beats),          \
        I16(6, Field::MeasureSpec::divBeat), I16(8, Field::MeasureSpec::auxflag), I16(10, Field::MeasureSpec::meflag), \
        I16(12, Field::MeasureSpec::dispBeats), I16(14, Field::MeasureSpec::dispDivBeat),                              \
        I16(16, Field::MeasureSpec::newflag), I16(18, Field::MeasureSpec::customBarShape),                             \
        I16(20, Field::MeasureSpec::customLeftBarShape)
// The shared values are eleven 16-bit cells ending at byte 22, so the two extra spaces go to 22
// and 24 and the record ends at 26. Because the macro also feeds the older layout, a cell added to
// it changes both formats.
constexpr OtherCell kMeasureSpec[] = {SCV_MEASURE_VALUES, I16(22, Field::MeasureSpec::frontSpaceExtra),
                                      I16(24, Field::MeasureSpec::backSpaceExtra)};
// The older measure has no room for the extra spaces: a load clears them.
constexpr OtherCell kMeasureSpecOld[] = {SCV_MEASURE_VALUES, LoadZero16(Field::MeasureSpec::frontSpaceExtra),
                                         LoadZero16(Field::MeasureSpec::backSpaceExtra)};
// Bytes 2 to 7 have no cell. The 32-bit startMdur sits at 14, which is not a multiple of four, so
// these offsets cannot be taken from a struct with natural padding. The end is 20 + 4 = 24.
constexpr OtherCell kInstrumentUsed[] = {
    I16(0, Field::InstrumentUsed::inst),       I32(8, Field::InstrumentUsed::separ),
    I16(12, Field::InstrumentUsed::startMeas), I32(14, Field::InstrumentUsed::startMdur),
    I16(18, Field::InstrumentUsed::endMeas),   I32(20, Field::InstrumentUsed::endMdur)};

// These checks pair a cell table with its record size. The number has to match the size in the
// layout of the same table, here 156 again in the one-layout line below, so a change of format
// touches both lines.
SCV_OTHER_CHECK(kFretStyle, 156);
SCV_OTHER_CHECK(kMeasureSpec, 26);
// The single cell of this table ends at byte 14 while the record is 36 bytes long, so the size
// checked is that of the whole record and not the end of its last cell.
SCV_OTHER_CHECK(kVivenzaPlayback, 36);
SCV_OTHER_CHECK(kStaffStyleAssign, 24);
SCV_OTHER_CHECK(kInstrumentUsed, 24);

// For a kind with one tag and one layout, the macro supplies the two arrays that the table at the
// end names, here kStaffStyleAssignTags and kStaffStyleAssignLayouts, built from the first
// argument. Renaming a cell table therefore means renaming its row there as well. The other
// arguments are the record's tag and its size in bytes.
SCV_OTHER_ONE_LAYOUT(kStaffStyleAssign, 0x4F025379, 24);
SCV_OTHER_ONE_LAYOUT(kTempo, 0x6F744143, 12);
SCV_OTHER_ONE_LAYOUT(kTextBlock, 0x534F5458, 26);
SCV_OTHER_ONE_LAYOUT(kTextExpEnclosure, 0x6F744465, 12);
SCV_OTHER_ONE_LAYOUT(kAcciAmount, 0x6F744170, 12);
SCV_OTHER_ONE_LAYOUT(kAcciOrder, 0x6F744F70, 12);
SCV_OTHER_ONE_LAYOUT(kChannelPlayData, 0x6F744350, 12);
SCV_OTHER_ONE_LAYOUT(kClefElement, 0x6F744345, 12);
SCV_OTHER_ONE_LAYOUT(kFrozenSplit, 0x6F744673, 12);
// Tags are plain numbers that select a kind, so a mistyped digit still compiles but gives the
// record a different identity. They must stay unchanged for as long as the records they name are
// exchanged.
SCV_OTHER_ONE_LAYOUT(kVivenzaPlayback, 0x4F036870, 36);
SCV_OTHER_ONE_LAYOUT(kKeyFormat, 0x6F744B46, 12);
SCV_OTHER_ONE_LAYOUT(kKeyMap, 0x6F744B4D, 12);
SCV_OTHER_ONE_LAYOUT(kKeySigAttrib, 0x6F744B41, 12);
SCV_OTHER_ONE_LAYOUT(kOssiaBounds, 0x6F744142, 12);
SCV_OTHER_ONE_LAYOUT(kOssiaHeader, 0x6F744148, 12);
SCV_OTHER_ONE_LAYOUT(kFretStyle, 0x4F0D6674, 156);
SCV_OTHER_ONE_LAYOUT(kInstrumentUsed, 0x534F4975, 24);

// Both measure layouts use this one tag, so the tag finds the kind and the version has to decide
// between 26 and 24 bytes.
constexpr uint32_t kMeasureSpecTags[] = {0x534F4D53};
// The rows run from the newest format to the oldest, and their first argument is the version at
// which a layout begins. The last row begins at 0, so versions before kVersion2005 still find a
// layout. Keep the newer row in front when adding another.
constexpr OtherLayout kMeasureSpecLayouts[] = {Layout(kVersion2005, 0x534F4D53, kBridgeVersion, 26, kMeasureSpec),
                                               Layout(0, 0x534F4D53, kVersion2004, 24, kMeasureSpecOld)};
// The shared values end at byte 22 and the two clearing cells have no offset, so bytes 22 and 23
// of the older record carry nothing.
SCV_OTHER_CHECK(kMeasureSpecOld, 24);

// ---- Repeats, articulations, chord suffixes and marking categories.

constexpr OtherCell kBackwardRepeat[] = {
    LoadZero16(Field::BackwardRepeat::current), I16(0, Field::BackwardRepeat::actuate),
    I16(2, Field::BackwardRepeat::target),      I16(4, Field::BackwardRepeat::pos1),
    I16(6, Field::BackwardRepeat::line1),       I16(8, Field::BackwardRepeat::flag),
    I16(10, Field::BackwardRepeat::staffList),  I16(12, Field::BackwardRepeat::pos2),
    I16(14, Field::BackwardRepeat::line2)};
// The older record starts with current, which moves actuate to flag two bytes up: target is at 4
// here and at 2 in the newer one. Bytes 12 to 17 have no cell, so pos2 lies at 18 instead of 12.
// It has no staff list, and a load sets that field to 0 rather than keeping a stale value. In the
// newer layout it is current that gets cleared.
constexpr OtherCell kBackwardRepeatOld[] = {
    I16(0, Field::BackwardRepeat::current),       I16(2, Field::BackwardRepeat::actuate),
    I16(4, Field::BackwardRepeat::target),        I16(6, Field::BackwardRepeat::pos1),
    I16(8, Field::BackwardRepeat::line1),         I16(10, Field::BackwardRepeat::flag),
    LoadZero16(Field::BackwardRepeat::staffList), I16(18, Field::BackwardRepeat::pos2),
    I16(20, Field::BackwardRepeat::line2)};
constexpr uint32_t kBackwardRepeatTags[] = {0x4F024252};
constexpr OtherLayout kBackwardRepeatLayouts[] = {Layout(kVersion2005, 0x4F024252, kBridgeVersion, 16, kBackwardRepeat),
                                                  Layout(0, 0x4F024252, kVersion2004, 24, kBackwardRepeatOld)};
// The last cell ends at 14 + 2 = 16, so the newer record is full. The older one below ends its
// cells at 22 and keeps two bytes of tail.
SCV_OTHER_CHECK(kBackwardRepeat, 16);
SCV_OTHER_CHECK(kBackwardRepeatOld, 24);

// The newer articulation carries 32-bit characters and whole font triples, the older 16-bit symbols and combined
// size and effect words; a field the layout lacks is left as it is.
constexpr OtherCell kArticulation[] = {
    I32(0, Field::ArticulationDefinition::charMain),      I16(4, Field::ArticulationDefinition::fontMain),
    I16(6, Field::ArticulationDefinition::sizeMain),      I16(8, Field::ArticulationDefinition::efxMain),
    I16(10, Field::ArticulationDefinition::flag1),        I32(12, Field::ArticulationDefinition::charAlt),
    I16(16, Field::ArticulationDefinition::fontAlt),      I16(18, Field::ArticulationDefinition::xOffsetMain),
    I16(20, Field::ArticulationDefinition::yOffsetMain),  I16(22, Field::ArticulationDefinition::defVertPos),
    I16(24, Field::ArticulationDefinition::flag2),        I16(26, Field::ArticulationDefinition::sizeAlt),
    I16(28, Field::ArticulationDefinition::efxAlt),       I16(30, Field::ArticulationDefinition::xOffsetAlt),
    I16(32, Field::ArticulationDefinition::yOffsetAlt),   I16(34, Field::ArticulationDefinition::mainShape),
    I16(36, Field::ArticulationDefinition::flipShape),    I16(38, Field::ArticulationDefinition::startTopNote),
    I16(40, Field::ArticulationDefinition::startBotNote), I16(42, Field::ArticulationDefinition::durTopNote),
    I16(44, Field::ArticulationDefinition::durBotNote),   I16(46, Field::ArticulationDefinition::ampTopNote),
    I16(48, Field::ArticulationDefinition::ampBotNote)};
// Bytes 4 to 7 and 24 to 27 have no cell. flag1 is at 10 in both layouts, but from xOffsetMain on
// the fields shared with the newer layout lie two bytes lower here, for example ampBotNote at 46
// instead of 48. hhock exists only in this layout. A field moved in one table must not be moved by
// reflex in the other.
constexpr OtherCell kArticulationOld[] = {I16(0, Field::ArticulationDefinition::efxSymbolMain),
                                          I16(2, Field::ArticulationDefinition::sizeFontMain),
                                          I16(8, Field::ArticulationDefinition::hhock),
                                          I16(10, Field::ArticulationDefinition::flag1),
                                          I16(12, Field::ArticulationDefinition::efxSymbolFlipped),
                                          I16(14, Field::ArticulationDefinition::sizeFontFlipped),
                                          I16(16, Field::ArticulationDefinition::xOffsetMain),
                                          I16(18, Field::ArticulationDefinition::yOffsetMain),
                                          I16(20, Field::ArticulationDefinition::defVertPos),
                                          I16(22, Field::ArticulationDefinition::flag2),
                                          I16(28, Field::ArticulationDefinition::xOffsetAlt),
                                          I16(30, Field::ArticulationDefinition::yOffsetAlt),
                                          I16(32, Field::ArticulationDefinition::mainShape),
                                          I16(34, Field::ArticulationDefinition::flipShape),
                                          I16(36, Field::ArticulationDefinition::startTopNote),
                                          I16(38, Field::ArticulationDefinition::startBotNote),
                                          I16(40, Field::ArticulationDefinition::durTopNote),
                                          I16(42, Field::ArticulationDefinition::durBotNote),
                                          I16(44, Field::ArticulationDefinition::ampTopNote),
                                          I16(46, Field::ArticulationDefinition::ampBotNote)};
constexpr uint32_t kArticulationTags[] = {0x4F044958};
// The division here is at kBridgeVersion and not at 2005 as for measures and repeats, because what
// changed is the width of the characters. The row starting at 0 takes the records with 16-bit
// symbols.
constexpr OtherLayout kArticulationLayouts[] = {Layout(kBridgeVersion, 0x4F044958, kBridgeVersion, 60, kArticulation),
                                                Layout(0, 0x4F044958, kVersion8BitText, 48, kArticulationOld)};
// The cells end at 48 + 2 = 50, and the remaining ten bytes up to 60 belong to the record without
// a field. The older layout below is filled to its last byte, 46 + 2 = 48.
SCV_OTHER_CHECK(kArticulation, 60);
SCV_OTHER_CHECK(kArticulationOld, 48);

// The 32-bit symbol is followed by six 16-bit values, 4 + 6 * 2 = 16 bytes. Font and size have a
// cell each here.
constexpr OtherCell kChordSuffix[] = {I32(0, Field::ChordSuffix::symbol), I16(4, Field::ChordSuffix::xdisp),
                                      I16(6, Field::ChordSuffix::ydisp),  I16(8, Field::ChordSuffix::font),
                                      I16(10, Field::ChordSuffix::size),  I16(12, Field::ChordSuffix::efx),
                                      I16(14, Field::ChordSuffix::flag)};
// The older suffix holds a 16-bit symbol and puts size and font together in one word, so six cells
// make 12 bytes. Both go to fields of their own, symbolNative and sizeFont, and are not written
// into symbol, font or size by this table. Whoever uses the fields has to know which layout filled
// them.
constexpr OtherCell kChordSuffixOld[] = {I16(0, Field::ChordSuffix::symbolNative), I16(2, Field::ChordSuffix::xdisp),
                                         I16(4, Field::ChordSuffix::ydisp),        I16(6, Field::ChordSuffix::sizeFont),
                                         I16(8, Field::ChordSuffix::efx),          I16(10, Field::ChordSuffix::flag)};
constexpr uint32_t kChordSuffixTags[] = {0x534F4956};
// One tag serves both sizes, so reading with the wrong row would not fail on the tag: xdisp would
// be taken from byte 4 instead of 2, and everything behind it would be off too.
constexpr OtherLayout kChordSuffixLayouts[] = {Layout(kBridgeVersion, 0x534F4956, kBridgeVersion, 16, kChordSuffix),
                                               Layout(0, 0x534F4956, kVersion8BitText, 12, kChordSuffixOld)};
SCV_OTHER_CHECK(kChordSuffix, 16);
SCV_OTHER_CHECK(kChordSuffixOld, 12);

// A category's name: 128 UTF-16 units in the newer layout, 64 bytes in the older one.
#define SCV_CATEGORY_FIELDS(base)                                                                                      \
    I16(base + 0, Field::MarkingCategory::categoryType), I16(base + 2, Field::MarkingCategory::textFont),              \
        I16(base + 4, Field::MarkingCategory::textFontSize), I16(base + 6, Field::MarkingCategory::textFontEfx),       \
        I16(base + 8, Field::MarkingCategory::musicFont), I16(base + 10, Field::MarkingCategory::musicFontSize),       \
        I16(base + 12, Field::MarkingCategory::musicFontEfx), I16(base + 14, Field::MarkingCategory::numberFont),      \
        I16(base + 16, Field::MarkingCategory::numberFontSize), I16(base + 18, Field::MarkingCategory::numberFontEfx), \
        I16(base + 20, Field::MarkingCategory::justification), I16(base + 22, Field::MarkingCategory::horzAlign),      \
        I16(base + 24, Field::MarkingCategory::horzOffset), I16(base + 26, Field::MarkingCategory::vertAlign),         \
        I16(base + 28, Field::MarkingCategory::vertOffsetEntry),                                                       \
        I16(base + 30, Field::MarkingCategory::vertOffsetBaseline),                                                    \
        I16(base + 32, Field::MarkingCategory::enclosureDef), I16(base + 34, Field::MarkingCategory::staffList),       \
        I16(base + 36, Field::MarkingCategory::flags)
// The name takes 128 * 2 = 256 bytes from offset 2, so the shared fields start at 2 + 256 = 258.
// The last of them, flags, lies at 258 + 36 = 294 and ends the record at 296. The base given to
// the macro must follow any change of the name's length.
constexpr OtherCell kMarkingCategory[] = {I16(0, Field::MarkingCategory::catID),
                                          Text16(2, Field::MarkingCategory::name, 128), SCV_CATEGORY_FIELDS(258)};
// With one byte per character the name ends at 2 + 64 = 66, which becomes the base of the same
// fields. flags is then at 66 + 36 = 102 and the record ends at 104. The older name has room for
// half as many units, so a long name from the newer layout may not fit.
constexpr OtherCell kMarkingCategoryOld[] = {I16(0, Field::MarkingCategory::catID),
                                             Text8(2, Field::MarkingCategory::name, 64), SCV_CATEGORY_FIELDS(66)};
constexpr uint32_t kMarkingCategoryTags[] = {0x534F4D43};
// The sizes differ by 296 - 104 = 192 bytes, which is just the difference between the two names,
// 256 - 64. If another field were added to the shared macro, both sizes and both checks would have
// to grow by its width.
constexpr OtherLayout kMarkingCategoryLayouts[] = {
    Layout(kBridgeVersion, 0x534F4D43, kBridgeVersion, 296, kMarkingCategory),
    Layout(0, 0x534F4D43, kVersion8BitText, 104, kMarkingCategoryOld)};
SCV_OTHER_CHECK(kMarkingCategory, 296);
SCV_OTHER_CHECK(kMarkingCategoryOld, 104);

// ---- Twelve-byte records, bookmarks and drum staves.

constexpr OtherCell kFieldInfo[] = {I16s(0, Field::FieldInfo::values, 6)};
// A single 16-bit value in a twelve-byte record; bytes 2 to 11 have no cell.
constexpr OtherCell kAllotment[] = {I16(0, Field::Allotment::value)};
// One 32-bit duration, three 16-bit positions and a flag fill the record: 4 + 3 * 2 + 2 = 12. The
// flag occupies a full 16-bit word, not a byte.
constexpr OtherCell kBeatChart[] = {I32(0, Field::BeatChart::dura), I16(4, Field::BeatChart::posi),
                                    I16(6, Field::BeatChart::nextPosi), I16(8, Field::BeatChart::minPos),
                                    Flag16(10, Field::BeatChart::inciZero)};
constexpr OtherCell kChordPlayback[] = {I16s(0, Field::ChordPlayback::keys, 6)};
// Three pairs of value and flag, four bytes apart, fill the record. The upper part below needs a
// fraction for each value, so it has room for just two groups of six bytes. An index into one of
// the two therefore cannot be turned into an offset for the other.
constexpr OtherCell kCompositeTimeLower[] = {
    I16(0, Field::CompositeTimeLower::main1), Flag16(2, Field::CompositeTimeLower::chainstart1),
    I16(4, Field::CompositeTimeLower::main2), Flag16(6, Field::CompositeTimeLower::chainstart2),
    I16(8, Field::CompositeTimeLower::main3), Flag16(10, Field::CompositeTimeLower::chainstart3)};
constexpr OtherCell kCompositeTimeUpper[] = {
    I16(0, Field::CompositeTimeUpper::main1),          I16(2, Field::CompositeTimeUpper::fraction1),
    Flag16(4, Field::CompositeTimeUpper::chainstart1), I16(6, Field::CompositeTimeUpper::main2),
    I16(8, Field::CompositeTimeUpper::fraction2),      Flag16(10, Field::CompositeTimeUpper::chainstart2)};
constexpr OtherCell kExecutableShapeDef[] = {
    I16(0, Field::ExecutableShapeDef::shapeID),     I16(2, Field::ExecutableShapeDef::timeScale),
    I16(4, Field::ExecutableShapeDef::levelScale),  I16(6, Field::ExecutableShapeDef::sampleRate),
    I16(8, Field::ExecutableShapeDef::repeatCount), I16(10, Field::ExecutableShapeDef::flag)};
// The six values are fields with names of their own, so they need six cells. An array cell, as
// used for the chord playback keys, would cover the same twelve bytes but needs an array field.
constexpr OtherCell kExecutableShapeSamples[] = {
    I16(0, Field::ExecutableShapeSamples::value1), I16(2, Field::ExecutableShapeSamples::value2),
    I16(4, Field::ExecutableShapeSamples::value3), I16(6, Field::ExecutableShapeSamples::value4),
    I16(8, Field::ExecutableShapeSamples::value5), I16(10, Field::ExecutableShapeSamples::value6)};
// Two cells use four bytes, and the other eight have no field.
constexpr OtherCell kFreezeMeasures[] = {I16(0, Field::FreezeMeasures::measure), I16(2, Field::FreezeMeasures::mode)};

// These kinds share the size of 12 whatever their cells cover: kFreezeMeasures uses 4 bytes and
// kBeatChart all of them. The size describes the stored record, so it must not be cut down to the
// cells.
SCV_OTHER_ONE_LAYOUT(kFieldInfo, 0x6F744649, 12);
SCV_OTHER_ONE_LAYOUT(kAllotment, 0x6F744441, 12);
SCV_OTHER_ONE_LAYOUT(kBeatChart, 0x6F744243, 12);
SCV_OTHER_ONE_LAYOUT(kChordPlayback, 0x6F74494B, 12);
SCV_OTHER_ONE_LAYOUT(kCompositeTimeLower, 0x6F74544C, 12);
SCV_OTHER_ONE_LAYOUT(kCompositeTimeUpper, 0x6F745455, 12);
SCV_OTHER_ONE_LAYOUT(kExecutableShapeDef, 0x6F745853, 12);
SCV_OTHER_ONE_LAYOUT(kExecutableShapeSamples, 0x6F74584C, 12);
SCV_OTHER_ONE_LAYOUT(kFreezeMeasures, 0x6F74464D, 12);

// Both of a bookmark's tags store it under the older one.
constexpr OtherCell kBookmark[] = {Text8(0, Field::Bookmark::name, 48),       I16(48, Field::Bookmark::view),
                                   I16(50, Field::Bookmark::viewPercent),     I16(52, Field::Bookmark::scaleView),
                                   I16(60, Field::Bookmark::pageMeas),        I16(62, Field::Bookmark::horizPosInst),
                                   I16(64, Field::Bookmark::vertPosStaffset), I16(66, Field::Bookmark::flag)};
// Either tag leads to this kind, but the single layout below names just the first. A record asked
// for by the second tag is therefore handled with the first, so the two do not form separate sets
// of bookmarks.
constexpr uint32_t kBookmarkTags[] = {0x4F06424B, 0x534F424B};
constexpr OtherLayout kBookmarkLayouts[] = {Layout(0, 0x4F06424B, kBridgeVersion, 72, kBookmark)};
// The name ends at 48, where view begins. Bytes 54 to 59 have no cell, and the last cell ends at
// 66 + 2 = 68, leaving four bytes of tail.
SCV_OTHER_CHECK(kBookmark, 72);

// A drum staff's record goes under the tag that chose the kind.
constexpr OtherCell kDrumStaff2010[] = {I16(0, Field::DrumStaffData2010::whichDrumLib)};
constexpr uint32_t kDrumStaff2010Tags[] = {0x6F744453, 0x6F744659};
// The 0 in the tag's place is not a tag: it marks that the layout does not fix one. With two tags
// in the list, a fixed one here would merge the records of both, as happens on purpose for
// bookmarks.
constexpr OtherLayout kDrumStaff2010Layouts[] = {Layout(0, 0, kBridgeVersion, 12, kDrumStaff2010)};
// percMap takes two bytes and the play map 8 * 2 = 16, so the cells end at 18 of 24. The map is a
// fixed array of eight words and has no count beside it.
constexpr OtherCell kDrumStaff[] = {I16(0, Field::DrumStaffData::percMap),
                                    I16s(2, Field::DrumStaffData::rawPlayMap, 8)};
// These tags differ from those of the 2010 drum staff, so the two are separate kinds with rows of
// their own and not two layouts of one kind. No conversion between percMap and whichDrumLib takes
// place in these tables.
constexpr uint32_t kDrumStaffTags[] = {0x4F024453, 0x4F024659};
// The version argument is kVersion2009 although this is the only layout of the kind, so these
// records do not carry the newest version as those of the other drum staff do.
constexpr OtherLayout kDrumStaffLayouts[] = {Layout(0, 0, kVersion2009, 24, kDrumStaff)};
SCV_OTHER_CHECK(kDrumStaff, 24);

// ---- Staff systems, text repeats and fret groups, whose tag changed with their layout.

constexpr OtherCell kStaffSystem[] = {I16(0, Field::StaffSystemSpec::top),
                                      I16(2, Field::StaffSystemSpec::left),
                                      I16(4, Field::StaffSystemSpec::right),
                                      I16(6, Field::StaffSystemSpec::bottom),
                                      I16(8, Field::StaffSystemSpec::mestart),
                                      I16(10, Field::StaffSystemSpec::staveflag),
                                      I16(12, Field::StaffSystemSpec::mend),
                                      I32(14, Field::StaffSystemSpec::horzPercent),
                                      I16(18, Field::StaffSystemSpec::ssysPercent),
                                      I16(20, Field::StaffSystemSpec::betweenSystems),
                                      I16(22, Field::StaffSystemSpec::staffHeight),
                                      I16(24, Field::StaffSystemSpec::extraStartSystemSpace),
                                      I16(26, Field::StaffSystemSpec::extraEndSystemSpace)};
// Here horzPercent has 16 bits at offset 16, where the newest and the oldest layout have 32, so it
// needs the cell that converts between the two widths. Bytes 14 and 15 have no cell. From
// ssysPercent on the offsets agree with the newest layout, since 16 + 2 equals 14 + 4. The two
// extra spaces are neither stored nor cleared.
constexpr OtherCell kStaffSystem2004[] = {
    I16(0, Field::StaffSystemSpec::top),          I16(2, Field::StaffSystemSpec::left),
    I16(4, Field::StaffSystemSpec::right),        I16(6, Field::StaffSystemSpec::bottom),
    I16(8, Field::StaffSystemSpec::mestart),      I16(10, Field::StaffSystemSpec::staveflag),
    I16(12, Field::StaffSystemSpec::mend),        I16FromInt(16, Field::StaffSystemSpec::horzPercent),
    I16(18, Field::StaffSystemSpec::ssysPercent), I16(20, Field::StaffSystemSpec::betweenSystems),
    I16(22, Field::StaffSystemSpec::staffHeight)};
// The order differs from the later layouts, not just the offsets: mend comes at 10, where the
// others have staveflag, and staveflag comes at 18 behind the percentages. staffHeight and the two
// extra spaces have no cell and no clearing cell, so a load leaves them as they were.
constexpr OtherCell kStaffSystemOldest[] = {
    I16(0, Field::StaffSystemSpec::top),          I16(2, Field::StaffSystemSpec::left),
    I16(4, Field::StaffSystemSpec::right),        I16(6, Field::StaffSystemSpec::bottom),
    I16(8, Field::StaffSystemSpec::mestart),      I16(10, Field::StaffSystemSpec::mend),
    I32(12, Field::StaffSystemSpec::horzPercent), I16(16, Field::StaffSystemSpec::ssysPercent),
    I16(18, Field::StaffSystemSpec::staveflag),   I16(20, Field::StaffSystemSpec::betweenSystems)};
SCV_OTHER_CHECK(kStaffSystem, 28);
SCV_OTHER_CHECK(kStaffSystem2004, 24);
SCV_OTHER_CHECK(kStaffSystemOldest, 22);
// The two tags do not stand for two formats. The second is used by the newest and by the oldest
// layout, and the first by the one between them, so the tag alone cannot tell how long a record
// is.
constexpr uint32_t kStaffSystemTags[] = {0x4F025353, 0x534F5353};
// Three ranges begin at kVersion2005, kVersion2001 and 0. For the tag shared by the first and last
// row, the version decides between 28 bytes with staveflag at 10 and 22 bytes with mend there, so
// these bounds must not overlap or change order.
constexpr OtherLayout kStaffSystemLayouts[] = {Layout(kVersion2005, 0x534F5353, kBridgeVersion, 28, kStaffSystem),
                                               Layout(kVersion2001, 0x4F025353, kVersion2004, 24, kStaffSystem2004),
                                               Layout(0, 0x534F5353, kVersionOldest, 22, kStaffSystemOldest)};

// Seven 16-bit cells make 14 bytes. horzPos took the place at byte 0 that current has in the older
// record, so reading an old record with this table would take current for a position.
constexpr OtherCell kTextRepeat[] = {LoadZero16(Field::TextRepeat::current), I16(0, Field::TextRepeat::horzPos),
                                     I16(2, Field::TextRepeat::actuate),     I16(4, Field::TextRepeat::target),
                                     I16(6, Field::TextRepeat::repnum),      I16(8, Field::TextRepeat::vertPos),
                                     I16(10, Field::TextRepeat::flag),       I16(12, Field::TextRepeat::staffList)};
// The position and staff list fields do not exist in this format, so a load sets them to 0. Bytes
// 8 and 9 have no cell. actuate, target, repnum and flag keep the offsets they have in the newer
// layout.
constexpr OtherCell kTextRepeat2004[] = {
    I16(0, Field::TextRepeat::current),     I16(2, Field::TextRepeat::actuate),
    I16(4, Field::TextRepeat::target),      I16(6, Field::TextRepeat::repnum),
    I16(10, Field::TextRepeat::flag),       LoadZero16(Field::TextRepeat::horzPos),
    LoadZero16(Field::TextRepeat::vertPos), LoadZero16(Field::TextRepeat::staffList)};
SCV_OTHER_CHECK(kTextRepeat, 14);
SCV_OTHER_CHECK(kTextRepeat2004, 12);
constexpr uint32_t kTextRepeatTags[] = {0x6F745255, 0x534F5255};
// Unlike the measures, the two formats have a tag each, so the version chosen for a record also
// changes the tag it is exchanged under. Tag and size must be altered together within a row.
constexpr OtherLayout kTextRepeatLayouts[] = {Layout(kVersion2005, 0x534F5255, kBridgeVersion, 14, kTextRepeat),
                                              Layout(0, 0x6F745255, kVersion2004, 12, kTextRepeat2004)};

// The name starts at 12, although fretInstID ends at 2; the ten bytes between them have no cell.
// 96 units of two bytes end at 12 + 192 = 204.
constexpr OtherCell kFretGroup[] = {I16(0, Field::FretGroup::fretInstID), Text16(12, Field::FretGroup::name, 96)};
// The offset of the name is the same as in the newer layout, but it holds 48 single bytes and ends
// at 12 + 48 = 60. That is half the number of units the newer name has.
constexpr OtherCell kFretGroup2011[] = {I16(0, Field::FretGroup::fretInstID), Text8(12, Field::FretGroup::name, 48)};
SCV_OTHER_CHECK(kFretGroup, 204);
SCV_OTHER_CHECK(kFretGroup2011, 60);
constexpr uint32_t kFretGroupTags[] = {0x4F056667, 0x534F6667};
// The older group is saved with the newer version.
constexpr OtherLayout kFretGroupLayouts[] = {
    Layout(kBridgeVersion, 0x534F6667, kBridgeVersion, 204, kFretGroup),
    Layout(0, 0x4F056667, kVersion8BitText, 60, kFretGroup2011, 0, kBridgeVersion)};

// ---- Endings and repeat text styles: a fixed part and the list of passes on which they are taken.

constexpr OtherCell kEnding[] = {LoadZero16(Field::EndingRepeat::current),
                                 I16(0, Field::EndingRepeat::staffList),
                                 I16(2, Field::EndingRepeat::nextEnd),
                                 I16(4, Field::EndingRepeat::textPos),
                                 I16(6, Field::EndingRepeat::pos),
                                 I16(8, Field::EndingRepeat::line),
                                 I16(10, Field::EndingRepeat::flag),
                                 I16(12, Field::EndingRepeat::endLine),
                                 I16(14, Field::EndingRepeat::textLine),
                                 I16(16, Field::EndingRepeat::pos2),
                                 I16(18, Field::EndingRepeat::line2),
                                 PassCount(20, Field::EndingRepeat::numTotalPasses),
                                 Passes(22, Field::EndingRepeat::multiTotalPasses)};
// Bytes 12 and 13 as well as 22 and 23 have no cell, so endLine is at 14 against 12 in the newer
// layout and the count at 24 against 20. The older ending has no staff list and a load clears it,
// while current is stored here and cleared there. The pass list must remain the last cell, since
// nothing with a fixed offset can follow it.
constexpr OtherCell kEnding2004[] = {I16(0, Field::EndingRepeat::current),
                                     LoadZero16(Field::EndingRepeat::staffList),
                                     I16(2, Field::EndingRepeat::nextEnd),
                                     I16(4, Field::EndingRepeat::textPos),
                                     I16(6, Field::EndingRepeat::pos),
                                     I16(8, Field::EndingRepeat::line),
                                     I16(10, Field::EndingRepeat::flag),
                                     I16(14, Field::EndingRepeat::endLine),
                                     I16(16, Field::EndingRepeat::textLine),
                                     I16(18, Field::EndingRepeat::pos2),
                                     I16(20, Field::EndingRepeat::line2),
                                     PassCount(24, Field::EndingRepeat::numTotalPasses),
                                     Passes(26, Field::EndingRepeat::multiTotalPasses)};
// The sizes of endings cover the fixed part alone. The count at 20 ends at 22, and that is where
// the passes begin, so a real record is longer than 22 bytes as soon as it has a pass. The older
// layout works the same way: 24 + 2 = 26.
SCV_OTHER_CHECK(kEnding, 22);
SCV_OTHER_CHECK(kEnding2004, 26);
constexpr uint32_t kEndingTags[] = {0x534F4553};
constexpr OtherLayout kEndingLayouts[] = {Layout(kVersion2005, 0x534F4553, kBridgeVersion, 22, kEnding),
                                          Layout(0, 0x534F4553, kVersion2004, 26, kEnding2004)};

// The values start at byte 4 because the first four bytes belong to posadd and lineadd, which just
// the older layout reads. Count and passes close the list, so the macro has to come last in a
// table that uses it.
#define SCV_REPEAT_STYLE_VALUES                                                                                        \
    I16(4, Field::TextRepeatStyle::font), I16(6, Field::TextRepeatStyle::size), I16(8, Field::TextRepeatStyle::efx),   \
        I16(10, Field::TextRepeatStyle::flag), PassCount(12, Field::TextRepeatStyle::numTotalPasses),                  \
        Passes(14, Field::TextRepeatStyle::multiTotalPasses)
// Bytes 0 to 3 remain part of the newer record but have no cell. Both fields that used to be there
// are set to 0 by a load, so they hold a defined value whichever layout was used.
constexpr OtherCell kRepeatStyle[] = {LoadZero16(Field::TextRepeatStyle::posadd),
                                      LoadZero16(Field::TextRepeatStyle::lineadd), SCV_REPEAT_STYLE_VALUES};
constexpr OtherCell kRepeatStyle2004[] = {I16(0, Field::TextRepeatStyle::posadd),
                                          I16(2, Field::TextRepeatStyle::lineadd), SCV_REPEAT_STYLE_VALUES};
SCV_OTHER_CHECK(kRepeatStyle, 14);
SCV_OTHER_CHECK(kRepeatStyle2004, 14);
constexpr uint32_t kRepeatStyleTags[] = {0x534F5253};
// Tag and fixed size, 14 bytes, are the same in both rows. The version is the sole difference a
// record shows, and it decides whether the first four bytes count as posadd and lineadd or are
// passed over.
constexpr OtherLayout kRepeatStyleLayouts[] = {Layout(kVersion2005, 0x534F5253, kBridgeVersion, 14, kRepeatStyle),
                                               Layout(0, 0x534F5253, kVersion2004, 14, kRepeatStyle2004)};

// A row joins the tags, the layouts and the flags of one kind. The arrays have the same element
// types for all kinds, so pairing the tags of one with the layouts of another can compile and has
// to be checked by eye. PassList belongs to the kinds whose layouts end in a pass list, and adding
// such a cell to another kind means adding the flag as well. Flags are combined with |, and 0
// means that none applies.
constexpr OtherKind kOtherFamilyKinds[] = {
    {kStaffStyleAssignTags, kStaffStyleAssignLayouts, 0},
    {kTempoTags, kTempoLayouts, 0},
    {kTextBlockTags, kTextBlockLayouts, OwnDelete},
    {kTextExpEnclosureTags, kTextExpEnclosureLayouts, 0},
    {kAcciAmountTags, kAcciAmountLayouts, 0},
    {kAcciOrderTags, kAcciOrderLayouts, 0},
    {kChannelPlayDataTags, kChannelPlayDataLayouts, 0},
    {kClefElementTags, kClefElementLayouts, 0},
    {kFrozenSplitTags, kFrozenSplitLayouts, 0},
    {kVivenzaPlaybackTags, kVivenzaPlaybackLayouts, 0},
    {kKeyFormatTags, kKeyFormatLayouts, 0},
    {kKeyMapTags, kKeyMapLayouts, 0},
    {kKeySigAttribTags, kKeySigAttribLayouts, 0},
    {kOssiaBoundsTags, kOssiaBoundsLayouts, 0},
    {kOssiaHeaderTags, kOssiaHeaderLayouts, 0},
    {kFretStyleTags, kFretStyleLayouts, 0},
    {kMeasureSpecTags, kMeasureSpecLayouts, OwnDelete | EmptyCreate},
    {kInstrumentUsedTags, kInstrumentUsedLayouts, EmptyCreate},
    {kBackwardRepeatTags, kBackwardRepeatLayouts, OwnDelete},
    {kArticulationTags, kArticulationLayouts, OwnDelete},
    {kChordSuffixTags, kChordSuffixLayouts, 0},
    // Categories are the program's own: a converter reads and changes them but never makes one.
    {kMarkingCategoryTags, kMarkingCategoryLayouts, NoCreate},
    {kFieldInfoTags, kFieldInfoLayouts, 0},
    {kAllotmentTags, kAllotmentLayouts, 0},
    {kBeatChartTags, kBeatChartLayouts, 0},
    {kChordPlaybackTags, kChordPlaybackLayouts, 0},
    {kCompositeTimeLowerTags, kCompositeTimeLowerLayouts, 0},
    {kCompositeTimeUpperTags, kCompositeTimeUpperLayouts, 0},
    {kExecutableShapeDefTags, kExecutableShapeDefLayouts, 0},
    {kExecutableShapeSamplesTags, kExecutableShapeSamplesLayouts, 0},
    {kFreezeMeasuresTags, kFreezeMeasuresLayouts, 0},
    {kBookmarkTags, kBookmarkLayouts, 0},
    {kDrumStaff2010Tags, kDrumStaff2010Layouts, 0},
    {kDrumStaffTags, kDrumStaffLayouts, 0},
    // A staff system is made by the host with its own values.
    {kStaffSystemTags, kStaffSystemLayouts, OwnDelete | EmptyCreate},
    {kTextRepeatTags, kTextRepeatLayouts, OwnDelete},
    {kFretGroupTags, kFretGroupLayouts, OwnDelete},
    {kEndingTags, kEndingLayouts, OwnDelete | PassList},
    {kRepeatStyleTags, kRepeatStyleLayouts, OwnDelete | PassList},
};

// Constructing this object hands over the table, and nothing else here refers to it. A new kind
// thus needs its row above, not just its arrays. The object has internal linkage, so no other
// source file can name it: when the code is linked from a static library, its object file must be
// pulled in by other means. The order of construction against objects of other source files is not
// fixed, so their initializers should not count on these kinds.
const OtherKindsRegistration kOtherFamilyRegistration(kOtherFamilyKinds);

} // namespace
} // namespace xmlbridge
