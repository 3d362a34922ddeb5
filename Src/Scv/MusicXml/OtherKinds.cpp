// The Others record kinds the converter exchanges, each as its tags and its layouts of cells; the routines of
// OtherCopies.cpp copy every kind by its table.

#include "Scv/MusicXml/OtherCopies.h"

namespace xmlbridge {
namespace {

using F = OtherField;
using C = OtherClass;
using namespace OtherKindFlag;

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
constexpr OtherCell kTextExpEnclosure[] = {Nested(0, F::TextExpEnclosure_enclosure, C::Enclosure, kEnclosureCells)};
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
constexpr OtherCell kKeySigAttrib[] = {I16(0, F::KeySigAttrib_harmRefer),   I16(2, F::KeySigAttrib_middleCKey),
                                       I16(4, F::KeySigAttrib_aFontSym),    I16(6, F::KeySigAttrib_aGoToKey),
                                       I16(8, F::KeySigAttrib_aSymbolList), I16(10, F::KeySigAttrib_flags)};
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

#define SCV_MEASURE_VALUES                                                                                             \
    I16(0, F::MeasureSpec_measpace), I16(2, F::MeasureSpec_key), I16(4, F::MeasureSpec_beats),                         \
        I16(6, F::MeasureSpec_divBeat), I16(8, F::MeasureSpec_auxflag), I16(10, F::MeasureSpec_meflag),                \
        I16(12, F::MeasureSpec_dispBeats), I16(14, F::MeasureSpec_dispDivBeat), I16(16, F::MeasureSpec_newflag),       \
        I16(18, F::MeasureSpec_customBarShape), I16(20, F::MeasureSpec_customLeftBarShape)
constexpr OtherCell kMeasureSpec[] = {SCV_MEASURE_VALUES, I16(22, F::MeasureSpec_frontSpaceExtra),
                                      I16(24, F::MeasureSpec_backSpaceExtra)};
// The older measure has no room for the extra spaces: a load clears them.
constexpr OtherCell kMeasureSpecOld[] = {SCV_MEASURE_VALUES, LoadZero16(F::MeasureSpec_frontSpaceExtra),
                                         LoadZero16(F::MeasureSpec_backSpaceExtra)};
constexpr OtherCell kInstrumentUsed[] = {I16(0, F::InstrumentUsed_inst),       I32(8, F::InstrumentUsed_separ),
                                         I16(12, F::InstrumentUsed_startMeas), I32(14, F::InstrumentUsed_startMdur),
                                         I16(18, F::InstrumentUsed_endMeas),   I32(20, F::InstrumentUsed_endMdur)};

SCV_OTHER_CHECK(kFretStyle, 156);
SCV_OTHER_CHECK(kMeasureSpec, 26);
SCV_OTHER_CHECK(kVivenzaPlayback, 36);
SCV_OTHER_CHECK(kStaffStyleAssign, 24);
SCV_OTHER_CHECK(kInstrumentUsed, 24);

SCV_OTHER_ONE_LAYOUT(kStaffStyleAssign, 0x4F025379, 24);
SCV_OTHER_ONE_LAYOUT(kTempo, 0x6F744143, 12);
SCV_OTHER_ONE_LAYOUT(kTextBlock, 0x534F5458, 26);
SCV_OTHER_ONE_LAYOUT(kTextExpEnclosure, 0x6F744465, 12);
SCV_OTHER_ONE_LAYOUT(kAcciAmount, 0x6F744170, 12);
SCV_OTHER_ONE_LAYOUT(kAcciOrder, 0x6F744F70, 12);
SCV_OTHER_ONE_LAYOUT(kChannelPlayData, 0x6F744350, 12);
SCV_OTHER_ONE_LAYOUT(kClefElement, 0x6F744345, 12);
SCV_OTHER_ONE_LAYOUT(kFrozenSplit, 0x6F744673, 12);
SCV_OTHER_ONE_LAYOUT(kVivenzaPlayback, 0x4F036870, 36);
SCV_OTHER_ONE_LAYOUT(kKeyFormat, 0x6F744B46, 12);
SCV_OTHER_ONE_LAYOUT(kKeyMap, 0x6F744B4D, 12);
SCV_OTHER_ONE_LAYOUT(kKeySigAttrib, 0x6F744B41, 12);
SCV_OTHER_ONE_LAYOUT(kOssiaBounds, 0x6F744142, 12);
SCV_OTHER_ONE_LAYOUT(kOssiaHeader, 0x6F744148, 12);
SCV_OTHER_ONE_LAYOUT(kFretStyle, 0x4F0D6674, 156);
SCV_OTHER_ONE_LAYOUT(kInstrumentUsed, 0x534F4975, 24);

constexpr uint32_t kMeasureSpecTags[] = {0x534F4D53};
constexpr OtherLayout kMeasureSpecLayouts[] = {Layout(kVersion2005, 0x534F4D53, kBridgeVersion, 26, kMeasureSpec),
                                               Layout(0, 0x534F4D53, kVersion2004, 24, kMeasureSpecOld)};
SCV_OTHER_CHECK(kMeasureSpecOld, 24);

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
constexpr OtherLayout kBackwardRepeatLayouts[] = {Layout(kVersion2005, 0x4F024252, kBridgeVersion, 16, kBackwardRepeat),
                                                  Layout(0, 0x4F024252, kVersion2004, 24, kBackwardRepeatOld)};
SCV_OTHER_CHECK(kBackwardRepeat, 16);
SCV_OTHER_CHECK(kBackwardRepeatOld, 24);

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
constexpr OtherLayout kArticulationLayouts[] = {Layout(kBridgeVersion, 0x4F044958, kBridgeVersion, 60, kArticulation),
                                                Layout(0, 0x4F044958, kVersion8BitText, 48, kArticulationOld)};
SCV_OTHER_CHECK(kArticulation, 60);
SCV_OTHER_CHECK(kArticulationOld, 48);

constexpr OtherCell kChordSuffix[] = {I32(0, F::ChordSuffix_symbol), I16(4, F::ChordSuffix_xdisp),
                                      I16(6, F::ChordSuffix_ydisp),  I16(8, F::ChordSuffix_font),
                                      I16(10, F::ChordSuffix_size),  I16(12, F::ChordSuffix_efx),
                                      I16(14, F::ChordSuffix_flag)};
constexpr OtherCell kChordSuffixOld[] = {I16(0, F::ChordSuffix_symbolNative), I16(2, F::ChordSuffix_xdisp),
                                         I16(4, F::ChordSuffix_ydisp),        I16(6, F::ChordSuffix_sizeFont),
                                         I16(8, F::ChordSuffix_efx),          I16(10, F::ChordSuffix_flag)};
constexpr uint32_t kChordSuffixTags[] = {0x534F4956};
constexpr OtherLayout kChordSuffixLayouts[] = {Layout(kBridgeVersion, 0x534F4956, kBridgeVersion, 16, kChordSuffix),
                                               Layout(0, 0x534F4956, kVersion8BitText, 12, kChordSuffixOld)};
SCV_OTHER_CHECK(kChordSuffix, 16);
SCV_OTHER_CHECK(kChordSuffixOld, 12);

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
    Layout(kBridgeVersion, 0x534F4D43, kBridgeVersion, 296, kMarkingCategory),
    Layout(0, 0x534F4D43, kVersion8BitText, 104, kMarkingCategoryOld)};
SCV_OTHER_CHECK(kMarkingCategory, 296);
SCV_OTHER_CHECK(kMarkingCategoryOld, 104);

// ---- Twelve-byte records, bookmarks and drum staves.

constexpr OtherCell kFieldInfo[] = {I16s(0, F::FieldInfo_values, 6)};
constexpr OtherCell kAllotment[] = {I16(0, F::Allotment_value)};
constexpr OtherCell kBeatChart[] = {I32(0, F::BeatChart_dura), I16(4, F::BeatChart_posi), I16(6, F::BeatChart_nextPosi),
                                    I16(8, F::BeatChart_minPos), Flag16(10, F::BeatChart_inciZero)};
constexpr OtherCell kChordPlayback[] = {I16s(0, F::ChordPlayback_keys, 6)};
constexpr OtherCell kCompositeTimeLower[] = {
    I16(0, F::CompositeTimeLower_main1), Flag16(2, F::CompositeTimeLower_chainstart1),
    I16(4, F::CompositeTimeLower_main2), Flag16(6, F::CompositeTimeLower_chainstart2),
    I16(8, F::CompositeTimeLower_main3), Flag16(10, F::CompositeTimeLower_chainstart3)};
constexpr OtherCell kCompositeTimeUpper[] = {
    I16(0, F::CompositeTimeUpper_main1),          I16(2, F::CompositeTimeUpper_fraction1),
    Flag16(4, F::CompositeTimeUpper_chainstart1), I16(6, F::CompositeTimeUpper_main2),
    I16(8, F::CompositeTimeUpper_fraction2),      Flag16(10, F::CompositeTimeUpper_chainstart2)};
constexpr OtherCell kExecutableShapeDef[] = {
    I16(0, F::ExecutableShapeDef_shapeID),     I16(2, F::ExecutableShapeDef_timeScale),
    I16(4, F::ExecutableShapeDef_levelScale),  I16(6, F::ExecutableShapeDef_sampleRate),
    I16(8, F::ExecutableShapeDef_repeatCount), I16(10, F::ExecutableShapeDef_flag)};
constexpr OtherCell kExecutableShapeSamples[] = {
    I16(0, F::ExecutableShapeSamples_value1), I16(2, F::ExecutableShapeSamples_value2),
    I16(4, F::ExecutableShapeSamples_value3), I16(6, F::ExecutableShapeSamples_value4),
    I16(8, F::ExecutableShapeSamples_value5), I16(10, F::ExecutableShapeSamples_value6)};
constexpr OtherCell kFreezeMeasures[] = {I16(0, F::FreezeMeasures_measure), I16(2, F::FreezeMeasures_mode)};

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
constexpr OtherCell kBookmark[] = {Text8(0, F::Bookmark_name, 48),       I16(48, F::Bookmark_view),
                                   I16(50, F::Bookmark_viewPercent),     I16(52, F::Bookmark_scaleView),
                                   I16(60, F::Bookmark_pageMeas),        I16(62, F::Bookmark_horizPosInst),
                                   I16(64, F::Bookmark_vertPosStaffset), I16(66, F::Bookmark_flag)};
constexpr uint32_t kBookmarkTags[] = {0x4F06424B, 0x534F424B};
constexpr OtherLayout kBookmarkLayouts[] = {Layout(0, 0x4F06424B, kBridgeVersion, 72, kBookmark)};
SCV_OTHER_CHECK(kBookmark, 72);

// A drum staff's record goes under the tag that chose the kind.
constexpr OtherCell kDrumStaff2010[] = {I16(0, F::DrumStaffData2010_whichDrumLib)};
constexpr uint32_t kDrumStaff2010Tags[] = {0x6F744453, 0x6F744659};
constexpr OtherLayout kDrumStaff2010Layouts[] = {Layout(0, 0, kBridgeVersion, 12, kDrumStaff2010)};
constexpr OtherCell kDrumStaff[] = {I16(0, F::DrumStaffData_percMap), I16s(2, F::DrumStaffData_rawPlayMap, 8)};
constexpr uint32_t kDrumStaffTags[] = {0x4F024453, 0x4F024659};
constexpr OtherLayout kDrumStaffLayouts[] = {Layout(0, 0, kVersion2009, 24, kDrumStaff)};
SCV_OTHER_CHECK(kDrumStaff, 24);

// ---- Staff systems, text repeats and fret groups, whose tag changed with their layout.

constexpr OtherCell kStaffSystem[] = {I16(0, F::StaffSystemSpec_top),
                                      I16(2, F::StaffSystemSpec_left),
                                      I16(4, F::StaffSystemSpec_right),
                                      I16(6, F::StaffSystemSpec_bottom),
                                      I16(8, F::StaffSystemSpec_mestart),
                                      I16(10, F::StaffSystemSpec_staveflag),
                                      I16(12, F::StaffSystemSpec_mend),
                                      I32(14, F::StaffSystemSpec_horzPercent),
                                      I16(18, F::StaffSystemSpec_ssysPercent),
                                      I16(20, F::StaffSystemSpec_betweenSystems),
                                      I16(22, F::StaffSystemSpec_staffHeight),
                                      I16(24, F::StaffSystemSpec_extraStartSystemSpace),
                                      I16(26, F::StaffSystemSpec_extraEndSystemSpace)};
constexpr OtherCell kStaffSystem2004[] = {
    I16(0, F::StaffSystemSpec_top),          I16(2, F::StaffSystemSpec_left),
    I16(4, F::StaffSystemSpec_right),        I16(6, F::StaffSystemSpec_bottom),
    I16(8, F::StaffSystemSpec_mestart),      I16(10, F::StaffSystemSpec_staveflag),
    I16(12, F::StaffSystemSpec_mend),        I16FromInt(16, F::StaffSystemSpec_horzPercent),
    I16(18, F::StaffSystemSpec_ssysPercent), I16(20, F::StaffSystemSpec_betweenSystems),
    I16(22, F::StaffSystemSpec_staffHeight)};
constexpr OtherCell kStaffSystemOldest[] = {
    I16(0, F::StaffSystemSpec_top),          I16(2, F::StaffSystemSpec_left),
    I16(4, F::StaffSystemSpec_right),        I16(6, F::StaffSystemSpec_bottom),
    I16(8, F::StaffSystemSpec_mestart),      I16(10, F::StaffSystemSpec_mend),
    I32(12, F::StaffSystemSpec_horzPercent), I16(16, F::StaffSystemSpec_ssysPercent),
    I16(18, F::StaffSystemSpec_staveflag),   I16(20, F::StaffSystemSpec_betweenSystems)};
SCV_OTHER_CHECK(kStaffSystem, 28);
SCV_OTHER_CHECK(kStaffSystem2004, 24);
SCV_OTHER_CHECK(kStaffSystemOldest, 22);
constexpr uint32_t kStaffSystemTags[] = {0x4F025353, 0x534F5353};
constexpr OtherLayout kStaffSystemLayouts[] = {Layout(kVersion2005, 0x534F5353, kBridgeVersion, 28, kStaffSystem),
                                               Layout(kVersion2001, 0x4F025353, kVersion2004, 24, kStaffSystem2004),
                                               Layout(0, 0x534F5353, kVersionOldest, 22, kStaffSystemOldest)};

constexpr OtherCell kTextRepeat[] = {LoadZero16(F::TextRepeat_current), I16(0, F::TextRepeat_horzPos),
                                     I16(2, F::TextRepeat_actuate),     I16(4, F::TextRepeat_target),
                                     I16(6, F::TextRepeat_repnum),      I16(8, F::TextRepeat_vertPos),
                                     I16(10, F::TextRepeat_flag),       I16(12, F::TextRepeat_staffList)};
constexpr OtherCell kTextRepeat2004[] = {I16(0, F::TextRepeat_current),     I16(2, F::TextRepeat_actuate),
                                         I16(4, F::TextRepeat_target),      I16(6, F::TextRepeat_repnum),
                                         I16(10, F::TextRepeat_flag),       LoadZero16(F::TextRepeat_horzPos),
                                         LoadZero16(F::TextRepeat_vertPos), LoadZero16(F::TextRepeat_staffList)};
SCV_OTHER_CHECK(kTextRepeat, 14);
SCV_OTHER_CHECK(kTextRepeat2004, 12);
constexpr uint32_t kTextRepeatTags[] = {0x6F745255, 0x534F5255};
constexpr OtherLayout kTextRepeatLayouts[] = {Layout(kVersion2005, 0x534F5255, kBridgeVersion, 14, kTextRepeat),
                                              Layout(0, 0x6F745255, kVersion2004, 12, kTextRepeat2004)};

constexpr OtherCell kFretGroup[] = {I16(0, F::FretGroup_fretInstID), Text16(12, F::FretGroup_name, 96)};
constexpr OtherCell kFretGroup2011[] = {I16(0, F::FretGroup_fretInstID), Text8(12, F::FretGroup_name, 48)};
SCV_OTHER_CHECK(kFretGroup, 204);
SCV_OTHER_CHECK(kFretGroup2011, 60);
constexpr uint32_t kFretGroupTags[] = {0x4F056667, 0x534F6667};
// The older group is saved with the newer version.
constexpr OtherLayout kFretGroupLayouts[] = {
    Layout(kBridgeVersion, 0x534F6667, kBridgeVersion, 204, kFretGroup),
    Layout(0, 0x4F056667, kVersion8BitText, 60, kFretGroup2011, 0, kBridgeVersion)};

// ---- Endings and repeat text styles: a fixed part and the list of passes on which they are taken.

constexpr OtherCell kEnding[] = {LoadZero16(F::EndingRepeat_current),
                                 I16(0, F::EndingRepeat_staffList),
                                 I16(2, F::EndingRepeat_nextEnd),
                                 I16(4, F::EndingRepeat_textPos),
                                 I16(6, F::EndingRepeat_pos),
                                 I16(8, F::EndingRepeat_line),
                                 I16(10, F::EndingRepeat_flag),
                                 I16(12, F::EndingRepeat_endLine),
                                 I16(14, F::EndingRepeat_textLine),
                                 I16(16, F::EndingRepeat_pos2),
                                 I16(18, F::EndingRepeat_line2),
                                 PassCount(20, F::EndingRepeat_numTotalPasses),
                                 Passes(22, F::EndingRepeat_multiTotalPasses)};
constexpr OtherCell kEnding2004[] = {I16(0, F::EndingRepeat_current),
                                     LoadZero16(F::EndingRepeat_staffList),
                                     I16(2, F::EndingRepeat_nextEnd),
                                     I16(4, F::EndingRepeat_textPos),
                                     I16(6, F::EndingRepeat_pos),
                                     I16(8, F::EndingRepeat_line),
                                     I16(10, F::EndingRepeat_flag),
                                     I16(14, F::EndingRepeat_endLine),
                                     I16(16, F::EndingRepeat_textLine),
                                     I16(18, F::EndingRepeat_pos2),
                                     I16(20, F::EndingRepeat_line2),
                                     PassCount(24, F::EndingRepeat_numTotalPasses),
                                     Passes(26, F::EndingRepeat_multiTotalPasses)};
SCV_OTHER_CHECK(kEnding, 22);
SCV_OTHER_CHECK(kEnding2004, 26);
constexpr uint32_t kEndingTags[] = {0x534F4553};
constexpr OtherLayout kEndingLayouts[] = {Layout(kVersion2005, 0x534F4553, kBridgeVersion, 22, kEnding),
                                          Layout(0, 0x534F4553, kVersion2004, 26, kEnding2004)};

#define SCV_REPEAT_STYLE_VALUES                                                                                        \
    I16(4, F::TextRepeatStyle_font), I16(6, F::TextRepeatStyle_size), I16(8, F::TextRepeatStyle_efx),                  \
        I16(10, F::TextRepeatStyle_flag), PassCount(12, F::TextRepeatStyle_numTotalPasses),                            \
        Passes(14, F::TextRepeatStyle_multiTotalPasses)
constexpr OtherCell kRepeatStyle[] = {LoadZero16(F::TextRepeatStyle_posadd), LoadZero16(F::TextRepeatStyle_lineadd),
                                      SCV_REPEAT_STYLE_VALUES};
constexpr OtherCell kRepeatStyle2004[] = {I16(0, F::TextRepeatStyle_posadd), I16(2, F::TextRepeatStyle_lineadd),
                                          SCV_REPEAT_STYLE_VALUES};
SCV_OTHER_CHECK(kRepeatStyle, 14);
SCV_OTHER_CHECK(kRepeatStyle2004, 14);
constexpr uint32_t kRepeatStyleTags[] = {0x534F5253};
constexpr OtherLayout kRepeatStyleLayouts[] = {Layout(kVersion2005, 0x534F5253, kBridgeVersion, 14, kRepeatStyle),
                                               Layout(0, 0x534F5253, kVersion2004, 14, kRepeatStyle2004)};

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

const OtherKindsRegistration kOtherFamilyRegistration(kOtherFamilyKinds);

} // namespace
} // namespace xmlbridge
