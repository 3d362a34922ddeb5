// The Others record kinds the converter exchanges, each as its tags and its layouts of cells; the routines of
// OtherCopies.cpp copy every kind by its table.

#include "Scv/MusicXml/BridgeHost.h"
#include "Scv/MusicXml/OtherCopies.h"

namespace xmlbridge {
namespace {

using F = OtherField;
using C = OtherClass;
using namespace OtherKindFlag;

// Every cell lies inside its record.
constexpr bool Fits(std::span<const OtherCell> cells, uint16_t size) {
    for (const OtherCell& cell : cells) {
        int bytes = 2;
        switch (cell.type) {
        case CellType::Int32:
            bytes = 4;
            break;
        case CellType::Int16s:
        case CellType::Text16:
            bytes = 2 * cell.count;
            break;
        case CellType::Int32s:
            bytes = 4 * cell.count;
            break;
        case CellType::Text8:
            bytes = cell.count;
            break;
        case CellType::Nested:
            if (!Fits(cell.nested, static_cast<uint16_t>(size - cell.offset)))
                return false;
            bytes = 0;
            break;
        case CellType::LoadZero16:
        case CellType::LoadZero32:
            bytes = 0;
            break;
        default:
            break;
        }
        if (cell.offset + bytes > size || size > kLargestOtherRecord)
            return false;
    }
    return true;
}
#define SCV_LAYOUT(lowest, tag, version, size, cells)                                                                  \
    OtherLayout {                                                                                                      \
        lowest, tag, version, size, cells                                                                              \
    }
#define SCV_CHECK(cells, size) static_assert(Fits(cells, size))

// ---- Fixed layouts of one version.

constexpr OtherCell kStaffStyleAssign[] = {I16(0, F::StaffStyleAssign_style), I16(12, F::StaffStyleAssign_startMeas),
                                           I32(14, F::StaffStyleAssign_startMdur), I16(18, F::StaffStyleAssign_endMeas),
                                           I32(20, F::StaffStyleAssign_endMdur)};
constexpr OtherCell kTempo[] = {I32(0, F::Tempo_eldur), I32(4, F::Tempo_ratio), I16(8, F::Tempo_unit),
                                I16(10, F::Tempo_flag)};
constexpr OtherCell kTextBlock[] = {
    I16(0, F::TextBlock_textID),   I16(2, F::TextBlock_width),       I16(4, F::TextBlock_height),
    I16(6, F::TextBlock_shapeID),  I16(8, F::TextBlock_lineSpacing), I16(10, F::TextBlock_xadd),
    I16(12, F::TextBlock_yadd),    I16(14, F::TextBlock_flag),       I16(16, F::TextBlock_insetHi),
    I16(18, F::TextBlock_insetLo), I16(20, F::TextBlock_stdLineHi),  I16(22, F::TextBlock_stdLineLo),
    I16(24, F::TextBlock_textTag)};
constexpr OtherCell kEnclosure[] = {I16(0, F::Enclosure_xAdd),      I16(2, F::Enclosure_yAdd),
                                    I16(4, F::Enclosure_xMargin),   I16(6, F::Enclosure_yMargin),
                                    I16(8, F::Enclosure_lineWidth), I16(10, F::Enclosure_flag)};
constexpr OtherCell kTextExpEnclosure[] = {Nested(0, F::TextExpEnclosure_enclosure, C::Enclosure, kEnclosure)};
constexpr OtherCell kAcciAmount[] = {I16s(0, F::AcciAmount_amount, 6)};
constexpr OtherCell kAcciOrder[] = {I16s(0, F::AcciOrder_acci, 6)};
constexpr OtherCell kChannelPlayData[] = {
    I16(0, F::ChannelPlayData_volControlLevel), I16(2, F::ChannelPlayData_volControlSaveFlags),
    I16(4, F::ChannelPlayData_panControlLevel), I16(6, F::ChannelPlayData_panControlSaveFlags),
    I16(8, F::ChannelPlayData_revControlLevel), I16(10, F::ChannelPlayData_revControlSaveFlags)};
constexpr OtherCell kClefElement[] = {I16(0, F::ClefElement_clef), I16(2, F::ClefElement_clefMdur),
                                      I16(6, F::ClefElement_percent), I16(8, F::ClefElement_offset)};
constexpr OtherCell kFrozenSplit[] = {I16(0, F::FrozenSplit_preSplitMeas), I16(2, F::FrozenSplit_preSplitWidth),
                                      I16(4, F::FrozenSplit_postSplitMeas), I16(6, F::FrozenSplit_postSplitStart),
                                      I16(8, F::FrozenSplit_postSplitWidth)};
// The playback settings record: only its style travels, every other setting is written 0.
constexpr OtherCell kVivenzaPlayback[] = {I16(12, F::VivenzaPlayback_style)};
constexpr OtherCell kKeyFormat[] = {I16(0, F::KeyFormat_semiTones), I16(2, F::KeyFormat_scaleTones)};
constexpr OtherCell kKeyMap[] = {I32s(0, F::KeyMap_keych, 3)};
constexpr OtherCell kKeySigAttrib[] = {I16(0, F::KeySigAttrib_harmRefer), I16(2, F::KeySigAttrib_middleCKey),
                                       I16(4, F::KeySigAttrib_aFontSym), I16(6, F::KeySigAttrib_aGoToKey),
                                       I16(8, F::KeySigAttrib_aSymbolList)};
constexpr OtherCell kOssiaBounds[] = {I32(0, F::OssiaBounds_topAdd), I32(4, F::OssiaBounds_leftAdd),
                                      I16(8, F::OssiaBounds_rightAdd), I16(10, F::OssiaBounds_centerPull)};
constexpr OtherCell kOssiaHeader[] = {I16(0, F::OssiaHeader_clef),  I16(2, F::OssiaHeader_key),
                                      I16(4, F::OssiaHeader_beats), I16(6, F::OssiaHeader_divBeat),
                                      I16(8, F::OssiaHeader_group), I16(10, F::OssiaHeader_flag)};
constexpr OtherCell kFretStyle[] = {Flag16(0, F::FretStyle_showLastFret),    Flag16(2, F::FretStyle_rotate),
                                    Flag16(4, F::FretStyle_fingNumWhite),    I16(6, F::FretStyle_fingStrShapeID),
                                    I16(8, F::FretStyle_openStrShapeID),     I16(10, F::FretStyle_muteStrShapeID),
                                    I16(12, F::FretStyle_barreShapeID),      I16(14, F::FretStyle_customShapeID),
                                    I16(16, F::FretStyle_defNumFrets),       I16(18, F::FretStyle_stringGapHi),
                                    I16(20, F::FretStyle_stringGapLo),       I16(22, F::FretStyle_fretGapHi),
                                    I16(24, F::FretStyle_fretGapLo),         I16(26, F::FretStyle_stringWidthHi),
                                    I16(28, F::FretStyle_stringWidthLo),     I16(30, F::FretStyle_fretWidthHi),
                                    I16(32, F::FretStyle_fretWidthLo),       I16(34, F::FretStyle_nutWidthHi),
                                    I16(36, F::FretStyle_nutWidthLo),        I16(38, F::FretStyle_vertTextOffHi),
                                    I16(40, F::FretStyle_vertTextOffLo),     I16(42, F::FretStyle_horzTextOffHi),
                                    I16(44, F::FretStyle_horzTextOffLo),     I16(46, F::FretStyle_horzHandleOffHi),
                                    I16(48, F::FretStyle_horzHandleOffLo),   I16(50, F::FretStyle_vertHandleOffHi),
                                    I16(52, F::FretStyle_vertHandleOffLo),   I16(54, F::FretStyle_whiteoutHi),
                                    I16(56, F::FretStyle_whiteoutLo),        I16(58, F::FretStyle_fretNumFontID),
                                    I16(60, F::FretStyle_fretNumFontSize),   I16(62, F::FretStyle_fretNumFontEfx),
                                    I16(64, F::FretStyle_fingNumFontID),     I16(66, F::FretStyle_fingNumFontSize),
                                    I16(68, F::FretStyle_fingNumFontEfx),    I16(70, F::FretStyle_horzFingNumOffHi),
                                    I16(72, F::FretStyle_horzFingNumOffLo),  I16(74, F::FretStyle_vertFingNumOffHi),
                                    I16(76, F::FretStyle_vertFingNumOffLo),  Text8(84, F::FretStyle_name, 48),
                                    Text8(132, F::FretStyle_fretNumText, 24)};

// ---- Measures and staff lists.

constexpr OtherCell kMeasureSpec[] = {I16(0, F::MeasureSpec_measpace),
                                      I16(2, F::MeasureSpec_key),
                                      I16(4, F::MeasureSpec_beats),
                                      I16(6, F::MeasureSpec_divBeat),
                                      I16(8, F::MeasureSpec_auxflag),
                                      I16(10, F::MeasureSpec_meflag),
                                      I16(12, F::MeasureSpec_dispBeats),
                                      I16(14, F::MeasureSpec_dispDivBeat),
                                      I16(16, F::MeasureSpec_newflag),
                                      I16(18, F::MeasureSpec_customBarShape),
                                      I16(20, F::MeasureSpec_customLeftBarShape),
                                      I16(22, F::MeasureSpec_frontSpaceExtra),
                                      I16(24, F::MeasureSpec_backSpaceExtra)};
// The older measure has no room for the extra spaces: a load clears them.
constexpr OtherCell kMeasureSpecOld[] = {I16(0, F::MeasureSpec_measpace),
                                         I16(2, F::MeasureSpec_key),
                                         I16(4, F::MeasureSpec_beats),
                                         I16(6, F::MeasureSpec_divBeat),
                                         I16(8, F::MeasureSpec_auxflag),
                                         I16(10, F::MeasureSpec_meflag),
                                         I16(12, F::MeasureSpec_dispBeats),
                                         I16(14, F::MeasureSpec_dispDivBeat),
                                         I16(16, F::MeasureSpec_newflag),
                                         I16(18, F::MeasureSpec_customBarShape),
                                         I16(20, F::MeasureSpec_customLeftBarShape),
                                         LoadZero16(F::MeasureSpec_frontSpaceExtra),
                                         LoadZero16(F::MeasureSpec_backSpaceExtra)};
constexpr OtherCell kInstrumentUsed[] = {I16(0, F::InstrumentUsed_inst),       I32(8, F::InstrumentUsed_separ),
                                         I16(12, F::InstrumentUsed_startMeas), I32(14, F::InstrumentUsed_startMdur),
                                         I16(18, F::InstrumentUsed_endMeas),   I32(20, F::InstrumentUsed_endMdur)};

SCV_CHECK(kFretStyle, 156);
SCV_CHECK(kMeasureSpec, 26);
SCV_CHECK(kVivenzaPlayback, 36);
SCV_CHECK(kStaffStyleAssign, 24);
SCV_CHECK(kInstrumentUsed, 24);

// One layout of the bridge's version under the kind's own tag.
#define SCV_ONE(name, tag, size)                                                                                       \
    constexpr uint32_t name##Tags[] = {tag};                                                                           \
    constexpr OtherLayout name##Layouts[] = {SCV_LAYOUT(0, tag, kBridgeVersion, size, name)};                          \
    SCV_CHECK(name, size)

SCV_ONE(kStaffStyleAssign, 0x4F025379, 24);
SCV_ONE(kTempo, 0x6F744143, 12);
SCV_ONE(kTextBlock, 0x534F5458, 26);
SCV_ONE(kTextExpEnclosure, 0x6F744465, 12);
SCV_ONE(kAcciAmount, 0x6F744170, 12);
SCV_ONE(kAcciOrder, 0x6F744F70, 12);
SCV_ONE(kChannelPlayData, 0x6F744350, 12);
SCV_ONE(kClefElement, 0x6F744345, 12);
SCV_ONE(kFrozenSplit, 0x6F744673, 12);
SCV_ONE(kVivenzaPlayback, 0x4F036870, 36);
SCV_ONE(kKeyFormat, 0x6F744B46, 12);
SCV_ONE(kKeyMap, 0x6F744B4D, 12);
SCV_ONE(kKeySigAttrib, 0x6F744B41, 12);
SCV_ONE(kOssiaBounds, 0x6F744142, 12);
SCV_ONE(kOssiaHeader, 0x6F744148, 12);
SCV_ONE(kFretStyle, 0x4F0D6674, 156);
SCV_ONE(kInstrumentUsed, 0x534F4975, 24);

constexpr uint32_t kMeasureSpecTags[] = {0x534F4D53};
constexpr OtherLayout kMeasureSpecLayouts[] = {SCV_LAYOUT(kVersion2005, 0x534F4D53, kBridgeVersion, 26, kMeasureSpec),
                                               SCV_LAYOUT(0, 0x534F4D53, kVersion2004, 24, kMeasureSpecOld)};
SCV_CHECK(kMeasureSpecOld, 24);

// ---- Repeats, articulations, chord suffixes and marking categories.

constexpr OtherCell kBackwardRepeat[] = {
    LoadZero16(F::BackwardRepeat_current), I16(0, F::BackwardRepeat_actuate), I16(2, F::BackwardRepeat_target),
    I16(4, F::BackwardRepeat_pos1),        I16(6, F::BackwardRepeat_line1),   I16(8, F::BackwardRepeat_flag),
    I16(10, F::BackwardRepeat_staffList),  I16(12, F::BackwardRepeat_pos2),   I16(14, F::BackwardRepeat_line2)};
constexpr OtherCell kBackwardRepeatOld[] = {
    I16(0, F::BackwardRepeat_current),       I16(2, F::BackwardRepeat_actuate), I16(4, F::BackwardRepeat_target),
    I16(6, F::BackwardRepeat_pos1),          I16(8, F::BackwardRepeat_line1),   I16(10, F::BackwardRepeat_flag),
    LoadZero16(F::BackwardRepeat_staffList), I16(18, F::BackwardRepeat_pos2),   I16(20, F::BackwardRepeat_line2)};
constexpr uint32_t kBackwardRepeatTags[] = {0x4F024252};
constexpr OtherLayout kBackwardRepeatLayouts[] = {
    SCV_LAYOUT(kVersion2005, 0x4F024252, kBridgeVersion, 16, kBackwardRepeat),
    SCV_LAYOUT(0, 0x4F024252, kVersion2004, 24, kBackwardRepeatOld)};
SCV_CHECK(kBackwardRepeat, 16);
SCV_CHECK(kBackwardRepeatOld, 24);

// The newer articulation carries 32-bit characters and whole font triples, the older 16-bit symbols and combined
// size and effect words; a field the layout lacks is left as it is.
constexpr OtherCell kArticulation[] = {
    I32(0, F::ArticulationDefinition_charMain),      I16(4, F::ArticulationDefinition_fontMain),
    I16(6, F::ArticulationDefinition_sizeMain),      I16(8, F::ArticulationDefinition_efxMain),
    I16(10, F::ArticulationDefinition_flag1),        I32(12, F::ArticulationDefinition_charAlt),
    I16(16, F::ArticulationDefinition_fontAlt),      I16(18, F::ArticulationDefinition_xOffsetMain),
    I16(20, F::ArticulationDefinition_yOffsetMain),  I16(22, F::ArticulationDefinition_defVertPos),
    I16(24, F::ArticulationDefinition_flag2),        I16(26, F::ArticulationDefinition_sizeAlt),
    I16(28, F::ArticulationDefinition_efxAlt),       I16(30, F::ArticulationDefinition_xOffsetAlt),
    I16(32, F::ArticulationDefinition_yOffsetAlt),   I16(34, F::ArticulationDefinition_mainShape),
    I16(36, F::ArticulationDefinition_flipShape),    I16(38, F::ArticulationDefinition_startTopNote),
    I16(40, F::ArticulationDefinition_startBotNote), I16(42, F::ArticulationDefinition_durTopNote),
    I16(44, F::ArticulationDefinition_durBotNote),   I16(46, F::ArticulationDefinition_ampTopNote),
    I16(48, F::ArticulationDefinition_ampBotNote)};
constexpr OtherCell kArticulationOld[] = {I16(0, F::ArticulationDefinition_efxSymbolMain),
                                          I16(2, F::ArticulationDefinition_sizeFontMain),
                                          I16(8, F::ArticulationDefinition_hhock),
                                          I16(10, F::ArticulationDefinition_flag1),
                                          I16(12, F::ArticulationDefinition_efxSymbolFlipped),
                                          I16(14, F::ArticulationDefinition_sizeFontFlipped),
                                          I16(16, F::ArticulationDefinition_xOffsetMain),
                                          I16(18, F::ArticulationDefinition_yOffsetMain),
                                          I16(20, F::ArticulationDefinition_defVertPos),
                                          I16(22, F::ArticulationDefinition_flag2),
                                          I16(28, F::ArticulationDefinition_xOffsetAlt),
                                          I16(30, F::ArticulationDefinition_yOffsetAlt),
                                          I16(32, F::ArticulationDefinition_mainShape),
                                          I16(34, F::ArticulationDefinition_flipShape),
                                          I16(36, F::ArticulationDefinition_startTopNote),
                                          I16(38, F::ArticulationDefinition_startBotNote),
                                          I16(40, F::ArticulationDefinition_durTopNote),
                                          I16(42, F::ArticulationDefinition_durBotNote),
                                          I16(44, F::ArticulationDefinition_ampTopNote),
                                          I16(46, F::ArticulationDefinition_ampBotNote)};
constexpr uint32_t kArticulationTags[] = {0x4F044958};
constexpr OtherLayout kArticulationLayouts[] = {
    SCV_LAYOUT(kBridgeVersion, 0x4F044958, kBridgeVersion, 60, kArticulation),
    SCV_LAYOUT(0, 0x4F044958, kVersion8BitText, 48, kArticulationOld)};
SCV_CHECK(kArticulation, 60);
SCV_CHECK(kArticulationOld, 48);

constexpr OtherCell kChordSuffix[] = {I32(0, F::ChordSuffix_symbol), I16(4, F::ChordSuffix_xdisp),
                                      I16(6, F::ChordSuffix_ydisp),  I16(8, F::ChordSuffix_font),
                                      I16(10, F::ChordSuffix_size),  I16(12, F::ChordSuffix_efx),
                                      I16(14, F::ChordSuffix_flag)};
constexpr OtherCell kChordSuffixOld[] = {I16(0, F::ChordSuffix_symbolNative), I16(2, F::ChordSuffix_xdisp),
                                         I16(4, F::ChordSuffix_ydisp),        I16(6, F::ChordSuffix_sizeFont),
                                         I16(8, F::ChordSuffix_efx),          I16(10, F::ChordSuffix_flag)};
constexpr uint32_t kChordSuffixTags[] = {0x534F4956};
constexpr OtherLayout kChordSuffixLayouts[] = {SCV_LAYOUT(kBridgeVersion, 0x534F4956, kBridgeVersion, 16, kChordSuffix),
                                               SCV_LAYOUT(0, 0x534F4956, kVersion8BitText, 12, kChordSuffixOld)};
SCV_CHECK(kChordSuffix, 16);
SCV_CHECK(kChordSuffixOld, 12);

// A category's name: 128 UTF-16 units in the newer layout, 64 bytes in the older one.
#define SCV_CATEGORY_FIELDS(base)                                                                                      \
    I16(base + 0, F::MarkingCategory_categoryType), I16(base + 2, F::MarkingCategory_textFont),                        \
        I16(base + 4, F::MarkingCategory_textFontSize), I16(base + 6, F::MarkingCategory_textFontEfx),                 \
        I16(base + 8, F::MarkingCategory_musicFont), I16(base + 10, F::MarkingCategory_musicFontSize),                 \
        I16(base + 12, F::MarkingCategory_musicFontEfx), I16(base + 14, F::MarkingCategory_numberFont),                \
        I16(base + 16, F::MarkingCategory_numberFontSize), I16(base + 18, F::MarkingCategory_numberFontEfx),           \
        I16(base + 20, F::MarkingCategory_justification), I16(base + 22, F::MarkingCategory_horzAlign),                \
        I16(base + 24, F::MarkingCategory_horzOffset), I16(base + 26, F::MarkingCategory_vertAlign),                   \
        I16(base + 28, F::MarkingCategory_vertOffsetEntry), I16(base + 30, F::MarkingCategory_vertOffsetBaseline),     \
        I16(base + 32, F::MarkingCategory_enclosureDef), I16(base + 34, F::MarkingCategory_staffList),                 \
        I16(base + 36, F::MarkingCategory_flags)
constexpr OtherCell kMarkingCategory[] = {I16(0, F::MarkingCategory_catID), Text16(2, F::MarkingCategory_name, 128),
                                          SCV_CATEGORY_FIELDS(258)};
constexpr OtherCell kMarkingCategoryOld[] = {I16(0, F::MarkingCategory_catID), Text8(2, F::MarkingCategory_name, 64),
                                             SCV_CATEGORY_FIELDS(66)};
constexpr uint32_t kMarkingCategoryTags[] = {0x534F4D43};
constexpr OtherLayout kMarkingCategoryLayouts[] = {
    SCV_LAYOUT(kBridgeVersion, 0x534F4D43, kBridgeVersion, 296, kMarkingCategory),
    SCV_LAYOUT(0, 0x534F4D43, kVersion8BitText, 104, kMarkingCategoryOld)};
SCV_CHECK(kMarkingCategory, 296);
SCV_CHECK(kMarkingCategoryOld, 104);

constexpr OtherKind kKinds[] = {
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
};

const OtherKindsRegistration kRegistration(kKinds);

} // namespace
} // namespace xmlbridge
