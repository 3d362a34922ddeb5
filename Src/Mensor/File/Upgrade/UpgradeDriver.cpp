#include "Mensor/File/Upgrade/UpgradeDriver.h"

#include "Mensor/File/Fonts/DefaultFontRecords.h"
#include "Mensor/File/Fonts/FontReferences.h"
#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Records/SmartLineStyle.h"
#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/File/ScoreFiles/TextBlockImport.h"
#include "Mensor/File/Stores/DataCheckServices.h"
#include "Mensor/File/Stores/DrawingServices.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/LayoutServices.h"
#include "Mensor/File/Stores/MidiFileServices.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/PracticeFileServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Upgrade/ConversionStatusWindow.h"
#include "Mensor/File/Upgrade/DocumentRecordChecks.h"
#include "Mensor/File/Upgrade/UpgradeAudioRecords.h"
#include "Mensor/File/Upgrade/UpgradeChordRecords.h"
#include "Mensor/File/Upgrade/UpgradeChordSuffixes.h"
#include "Mensor/File/Upgrade/UpgradeDetailLayouts.h"
#include "Mensor/File/Upgrade/UpgradeEntryDetails.h"
#include "Mensor/File/Upgrade/UpgradeExpressions.h"
#include "Mensor/File/Upgrade/UpgradeFontEncodings.h"
#include "Mensor/File/Upgrade/UpgradeFontRecords.h"
#include "Mensor/File/Upgrade/UpgradeFrameHolders.h"
#include "Mensor/File/Upgrade/UpgradeGroupRecords.h"
#include "Mensor/File/Upgrade/UpgradeHeaderTexts.h"
#include "Mensor/File/Upgrade/UpgradeLayoutRecords.h"
#include "Mensor/File/Upgrade/UpgradeMeasureItems.h"
#include "Mensor/File/Upgrade/UpgradeNoteExpressions.h"
#include "Mensor/File/Upgrade/UpgradeOldShapes.h"
#include "Mensor/File/Upgrade/UpgradeOptionGroups.h"
#include "Mensor/File/Upgrade/UpgradeOptionRecords.h"
#include "Mensor/File/Upgrade/UpgradeOptionSettings.h"
#include "Mensor/File/Upgrade/UpgradePageRecords.h"
#include "Mensor/File/Upgrade/UpgradePartsAndPresets.h"
#include "Mensor/File/Upgrade/UpgradePatchTables.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/File/Upgrade/UpgradeRepeats.h"
#include "Mensor/File/Upgrade/UpgradeShapeRecords.h"
#include "Mensor/File/Upgrade/UpgradeStaffLists.h"
#include "Mensor/File/Upgrade/UpgradeStaffRecords.h"
#include "Mensor/File/Upgrade/UpgradeSteps2000.h"
#include "Mensor/File/Upgrade/UpgradeSteps2012.h"
#include "Mensor/File/Upgrade/UpgradeTextBlocks.h"
#include "Mensor/File/Upgrade/UpgradeTimeSigs.h"
#include "Mensor/File/Upgrade/UpgradeToolRecords.h"
#include "Mensor/File/Upgrade/UpgradeUnicodeRecords.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorErrors.h"
#include "Mensor/Util/MensorFont.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/UiService.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

namespace {

// The three versions of the saved version block that the steps test.
struct FileVersions {
    uint32_t data = 0;    // the layout the records were written in
    uint32_t build = 0;   // the engine build that saved the file
    uint32_t release = 0; // the program release that saved the file
};

constexpr const char* kRefusedBetaText =
    "Files saved in Scorvo beta versions 2k7.b35 through 2k7.b38 cannot be opened in 2k7.b39 or later.";
constexpr UINT kErrorBoxType = 0x10;
constexpr UINT kQuestionBoxType = 0x24;
constexpr int kAnswerYes = 6;
// The 2001 data check: files of releases before this one are marked as dealt with.
constexpr uint32_t kDataCheckFixedRelease = 0x06010000;
constexpr uint32_t kTextEncodingRecordedBuild = 0x07010302;
// The platform code of the version blocks written on this platform.
constexpr int16_t kThisPlatformCode = 2;
// The default font of text blocks.
constexpr int kBlockTextFontKind = 8;
// The tool settings whose flag word step 27 rewrites.
constexpr uint16_t kToolFlagsCmper = 10;
// Header flags that files before 2010 set and the current layout leaves clear.
constexpr uint8_t kHeaderFlagsOf2009 = 0x08 | 0x10;
// Font kind 30 of the older layouts: the chord symbols' font (kind 4) at a size of its own.
constexpr int kChordSymbolFontKind = 4;
constexpr int kChordSymbolOldFontKind = 30;
constexpr int16_t kChordSymbolOldFontSize = 10;
// The layout from which on note expressions are measure assignments.
constexpr uint32_t kNoteExpressionsConverted = 0x0E000119;
// The cmper of the record that the oldest layouts lacked (Others 128, cmper 1).
constexpr uint16_t kOldLayoutMarkerCmper = 1;

// Bits of the older block format's flags that suppress early steps.
constexpr int kKeepOldShapeLinks = 0x01;
constexpr int kKeepNoteDetailToneCodes = 0x02;

// The block texts of the older layouts begin without their font: they take the block text font.
void AddDefaultFontToTextBlocks(uint32_t dataVersion) {
    Subsystem<TextEngineServices>().AddDefaultFontCarets(TextTag::Block, MENSORFONT::OfKind(kBlockTextFontKind),
                                                         dataVersion);
}

// The tie alterations' texts of both ends under their own tags.
void RetagEntryTextDetailsBothKinds() {
    RetagEntryTextDetails(DetailTag::TieAlterEnd, DetailTag::Tagte);
    RetagEntryTextDetails(DetailTag::TieAlterStart, DetailTag::Tagts);
}

void UpgradeTextBlockTagsStep() {
    UpgradeTextBlockTags();
}

// Steps 4 to 7 of the 3.0 layouts and before; the mark lets a later step know they ran. The older block format's
// flags and the text transport keep the links of the old shapes and the tone codes of the note details as they are.
void RunSteps3_0(const FileVersions& v, int oldFileFlags, bool transport, bool& ranOldBlock) {
    const uint32_t d = v.data;
    if (d >= LayoutVersion::Release3_0)
        return;
    AdvanceUpgradeProgress();
    if (!OtherInciExists(OtherTag::TagCS, kOldLayoutMarkerCmper, 0)) {
        const int16_t zero[kOtherInciWords] = {};
        SaveOtherInci(OtherTag::TagCS, kOldLayoutMarkerCmper, 0, zero);
    }
    MoveOldShapeLists();
    ClearInvalidShapeRefsInDetails();
    UpgradeShapeExpressionDefs();
    AdvanceUpgradeProgress();
    // The older entry records of the block format become entries before anything looks at them.
    ConvertLegacyEntries();
    if (!transport && !(oldFileFlags & kKeepOldShapeLinks)) // 5
        CleanOldShapeLinks();
    if (!transport && !(oldFileFlags & kKeepNoteDetailToneCodes)) // 6
        RecomputeNoteDetailNoteIds();
    ranOldBlock = true; // 7
    CheckEntryFlag200000();
    UpgradeFrameAttributes();
    RebuildOldChannelTable();
    UpgradeTextDefSizePercent();
    ClearDetail1077Word4();
    UpgradeArticDefsOld();
}

// Step 10: ossia headers, frames, staff records and clef lists of the 3.0 layouts and before; two record kinds of
// those layouts have no use any more.
void RunStep10(const FileVersions& v) {
    if (v.data >= LayoutVersion::Release3_0)
        return;
    UpgradeOssiaHeaderFlags();
    RescaleFrameRepeatWidths();
    RepackStaffSpecClefWord();
    Notify<LayoutServices>().ConvertMidMeasureClefLists();
    for (int16_t tag : {OtherTag::TagTM, OtherTag::TagKL})
        DeleteAllOthersOfTag(tag);
}

// Step 12: the records of the 3.0 layouts and before that the document options do not hold.
void RunStep12(const FileVersions& v) {
    if (v.data >= LayoutVersion::Release3_0)
        return;
    ConvertRecords253();
    UpgradeTextExprDefsOld();
    AdvanceUpgradeProgress();
    Subsystem<TextEngineServices>().RespaceCaretCommandsInLyrics();
    ConvertNoteExpressionFlags();
    UpgradeMeasureExpressionFlags();
    UpgradeOldPlaybackLists();
    ResetRecords190();
}

// The deletions and renumberings of step 15.
void RunStep15(const FileVersions& v) {
    if (v.data >= LayoutVersion::Release3_0)
        return;
    AdvanceUpgradeProgress();
    DeleteOtherCmper(OtherTag::TagIP, kOptionBlockCmper);
    AdvanceUpgradeProgress();
    DeleteAllOthersOfTag(OtherTag::TagTO);
    Notify<LayoutServices>().ConvertMeasureNumberRecords();
    RecomputeTextRepeatPositions();
    RenumberSpecialIULists();
    ResaveShapes();
}

// Font kinds of the default-font table take the font of another kind.
void CopyFontKinds(int from, std::initializer_list<int> kinds) {
    MENSORFONT font;
    if (!GetDefaultFont(from, font))
        return;
    for (int kind : kinds)
        StoreDefaultFont(kind, font);
}

// A step that lifts the layout to a version of its own: the converters read the old layout and write the new one,
// and the records have the new layout after it.
template <typename Steps> void ConvertTo(uint32_t version, Steps&& steps) {
    SetConversionTargetVersion(version);
    steps();
    SetDataVersion(version);
}

// Step 23: beam and stem distances of the older layouts were kept in twelfths of their current unit.
void ScaleBeamAndStemOptions() {
    ConvertTupletDefs();
    constexpr int16_t kOldUnitsPerUnit = 12;
    auto scale = [](IncidentWords& o, OptionField field) {
        o[field] = static_cast<int16_t>(o[field] * kOldUnitsPerUnit);
    };
    EditOptionRecord(OldOption::BeamMaxRise.record, [&](IncidentWords& o) {
        for (OptionField field : {OldOption::BeamMaxRise, OldOption::BeamMiddleLineMargin,
                                  OldOption::ShortenedStemLength, OldOption::NormalStemLength})
            scale(o, field);
    });
    EditOptionRecord(OldOption::ReversedStemTipDistance.record,
                     [&](IncidentWords& o) { scale(o, OldOption::ReversedStemTipDistance); });
}

// Step 25: page-format words move to record 16, the stem, enclosure and grace-note options take the values of 3.5b9,
// the flat's lift follows the sharp's; staff records and measures lose flags of the older layouts.
void SetOptionsOf3_5b9() {
    IncidentWords from30;
    LoadOptionRecord(OldOption::PageFormatWords30, from30);
    SaveOptionRecord(OldOption::PageFormatWords16,
                     IncidentWords{{from30[OldOption::PageFormatT30W0], from30[OldOption::PageFormatT30W1],
                                    from30[OldOption::PageFormatT30W2], from30[OldOption::PageFormatT30W3], 0, 0}});
    IncidentWords stems;
    stems[OldOption::StemletBaseLength] = 18;
    stems[OldOption::BrokenBeamLength] = 18;
    SaveOptionRecord(OldOption::StemletBaseLength.record, stems);
    EditOptionField(OldOption::KeyT26W5, 195);
    IncidentWords grace;
    grace[OldOption::EnclosureLineWidth] = 224;
    grace[OldOption::GraceNoteDuration] = 128;
    grace[OldOption::GraceNoteSpacing] = 24;
    SaveOptionRecord(OldOption::GraceNoteSpacing.record, grace);
    EditOptionRecord(OldOption::FlatLift.record,
                     [](IncidentWords& o) { o[OldOption::FlatLift] = o[OldOption::SharpLift]; });
    // The staff records' display bits of the older layouts.
    constexpr int kStaffFlagWord = 5;
    constexpr uint16_t kOldStaffDisplayBits = 0x00C0;
    ForEachOtherIncident(OtherTag::StaffSpec, [](const eOtherKey&, int16_t* w) {
        if (!(w[kStaffFlagWord] & kOldStaffDisplayBits))
            return false;
        w[kStaffFlagWord] = static_cast<int16_t>(w[kStaffFlagWord] & ~kOldStaffDisplayBits);
        return true;
    });
    // The measures' first flag word (bytes 8-9) loses a flag of the older layouts.
    constexpr int kOldWidthFlagWord = 4;
    constexpr uint16_t kOldWidthFlag = 0x4000;
    ForEachMeasureSpecForUpgrade([](int, int16_t* w) {
        if (!(static_cast<uint16_t>(w[kOldWidthFlagWord]) & kOldWidthFlag))
            return false;
        w[kOldWidthFlagWord] = static_cast<int16_t>(w[kOldWidthFlagWord] & ~kOldWidthFlag);
        return true;
    });
}

// Step 27: the staff records from their older list; the older clef records lose a word, and the two older bits of
// the page-layout tool flags become their newer flags.
void ClearOldClefWordsAndToolFlags() {
    Notify<LayoutServices>().UpgradeStaffSpecsFromIA();
    AdvanceUpgradeProgress();
    for (int16_t record = OldOption::FirstOldClef; record <= OldOption::LastOldClef; ++record)
        EditOptionRecord(record, [](IncidentWords& o) { o[OldOption::OldClefT42W1] = 0; });
    constexpr int kPageLayoutFlagsWord = 2;
    constexpr uint16_t kOldFlag0 = 0x1, kOldFlag1 = 0x2, kNewFlagOf0 = 0x8000, kNewFlagsOf1 = 0x0005;
    IncidentWords tool;
    if (LoadOtherInci(OtherTag::ToolSettings, kToolFlagsCmper, 0, tool.w)) {
        const auto old = static_cast<uint16_t>(tool.w[kPageLayoutFlagsWord]);
        tool.w[kPageLayoutFlagsWord] =
            static_cast<int16_t>(((old & kOldFlag0) ? kNewFlagOf0 : 0) | ((old & kOldFlag1) ? kNewFlagsOf1 : 0));
        SaveOtherInci(OtherTag::ToolSettings, kToolFlagsCmper, 0, tool.w);
    }
}

// Step 28: the key signatures' accidental characters from the first note-accidental set, where the file has both of
// its records: otherwise record 60 keeps the current values (the music characters these words hold) instead of
// zeros.
void BuildKeyAccidentalChars() {
    IncidentWords o20, o21;
    if (!LoadOptionRecord(OldOption::AccidentalNaturalChar.record, o20) ||
        !LoadOptionRecord(OldOption::AccidentalFlatChar.record, o21))
        return;
    IncidentWords key;
    key[OldOption::KeyAccidentalNaturalChar] = o20[OldOption::AccidentalNaturalChar];
    key[OldOption::KeyAccidentalFlatChar] = o21[OldOption::AccidentalFlatChar];
    key[OldOption::KeyAccidentalSharpChar] = o21[OldOption::AccidentalSharpChar];
    key[OldOption::KeyAccidentalDoubleFlatChar] = o21[OldOption::AccidentalDoubleFlatChar];
    key[OldOption::KeyAccidentalDoubleSharpChar] = o21[OldOption::AccidentalDoubleSharpChar];
    SaveOptionRecord(OldOption::KeyAccidentalNaturalChar.record, key);
}

// Steps 23 to 54: the layouts of 3.3 to 3.8. The fields gathered for the tie settings are handed back for the
// conversion of the music's tie alterations.
void RunSteps3_3To3_8(const FileVersions& v, GatheredOptionFields& gathered) {
    const uint32_t d = v.data;
    if (d < 0x03300003) // 23
        ScaleBeamAndStemOptions();
    if (d < 0x03500006) // 24
        MoveStaffListsToIULists();
    if (d < 0x03500009) // 25
        SetOptionsOf3_5b9();
    if (d < 0x0350000A) // 26
        ConvertMultimeasureRestOptions();
    if (d < 0x03500202) // 27
        ClearOldClefWordsAndToolFlags();
    if (d < 0x03500206) { // 28
        CopyFontKinds(0, {18, 19, 20, 21, 22, 23, 24, 25, 26, 44, 27});
        BuildKeyAccidentalChars();
    }
    if (d < 0x03500206)
        CopyFontKinds(13, {28, 29});
    if (d < 0x03500208) // 29
        CopyFontKinds(0, {29});
    if (d >= 0x03200200 && d <= 0x03500208) // 30
        MarkFrameAttributesPre98b5();
    if (d < 0x0350020A) // 31
        RescaleStemConnections();
    if (d < 0x03500303) { // 32: font kind 4 is the chord symbols' font
        MENSORFONT chord;
        if (GetDefaultFont(kChordSymbolFontKind, chord))
            StoreDefaultFont(kChordSymbolOldFontKind, MENSORFONT{chord.font, kChordSymbolOldFontSize, 0});
    }
    if (d < 0x03600000) { // 33
        NameUnnamedDefinitions();
        ConvertTextBlocksAndMergeShapes();
        ConvertHeaderFooterTexts();
    }
    if (d < 0x03600002) // 34
        ConvertOldGroupRecords();
    if (d < 0x03600003) // 35
        ConvertStaffNamesToTextBlocks();
    if (d < 0x03600103) { // 36
        Notify<LayoutServices>().MergeOverlappingMeasNumbRegions();
        ConvertPatchTable();
        UpgradeExpressionAssignmentFlags();
        Notify<LayoutServices>().ConvertMeasureNumberingToRegions();
    }
    if (d < 0x03600105) // 37
        ConvertPageSpecs();
    if (d < 0x03600107) { // 38
        UpgradeTextBlockAssignments();
        CopyFontKinds(29, {34, 35, 36, 37, 38});
        CopyFontKinds(4, {14});
        CopyFontKinds(31, {33});
    }
    if (d < 0x03600108) // 39
        ConvertChordCodes();
    if (d < 0x03700203) { // 40
        ForceOptionField(OldOption::MusicCharT20W0, 1);
        UpgradeGroupSpecFlags();
        EditOptionRecord(OldOption::NaturalLift.record,
                         [](IncidentWords& o) { o[OldOption::NaturalLift] = o[OldOption::SharpLift]; });
    }
    if (d < 0x03700204) // 41
        ForceOptionField(OldOption::WholeRestChar, 1);
    if (d < 0x03700205) // 42
        ResavePageTextAssignments();
    if (d < 0x03700206) { // 43
        CopyFontKinds(33, {39});
        ConvertSystemResizeRecords();
    }
    if (d < 0x03700207) { // 44: block texts of these layouts begin without their font
        AdvanceUpgradeProgress();
        AddDefaultFontToTextBlocks(d);
    }
    if (d < 0x0370020A) { // 45
        ConvertNamePositions();
        UpgradeGroupSpecFields();
        UnshareTextBlocks();
    }
    if (d < 0x0370020C) { // 46
        ForceOptionField(OldOption::MusicCharT20W0, 0);
        ForceOptionField(OldOption::WholeRestChar, 0);
    }
    if (d < 0x03800000) // 47
        Notify<LayoutServices>().ConvertMetatoolTables();
    if (d < 0x03800007) // 48
        SpreadOption42();
    if (d < 0x03800102) // 49
        Notify<LayoutServices>().ConvertStaffSystemSpecs();
    if (d < 0x03800104) // 50
        RetagEntryTextDetailsBothKinds();
    if (d < 0x03800202) // 51
        ForceOptionField(OldOption::WholeRestChar, 183);
    if (d < 0x03800205) { // 52
        constexpr int16_t kSlashLift = -24;
        ForceOptionRecord(OldOption::HalfSlashLift.record, [](IncidentWords& o) {
            for (OptionField field : {OldOption::HalfSlashLift, OldOption::WholeSlashLift, OldOption::DwholeSlashLift})
                o[field] = kSlashLift;
        });
        ForceOptionRecord(OldOption::HalfSlashStemLift.record, [](IncidentWords& o) {
            for (OptionField field :
                 {OldOption::HalfSlashStemLift, OldOption::QuartSlashStemLift, OldOption::QuartSlashLift})
                o[field] = static_cast<int16_t>(o[field] + kSlashLift);
        });
    }
    if (d < 0x03800206) { // 53: the tie settings of 3.8b6 from the older records' fields
        gathered = GatherOldOptionFields();
        ApplyGatheredOptionFields(gathered);
        SaveOptionGroupBlock();
    }
    if (d < 0x03800207) // 54
        WidenToolIdTable();
}

// Step 61: five old option words fold into the one word of the beam flags.
void FoldBeamOptionsIntoFlags() {
    AdvanceUpgradeProgress();
    constexpr uint16_t kFlagsOf23W5 = 0x1A, kFlagsWithout23W5 = 0x12, kFlagsOf30W4 = 0x0101, kFlagOf36W0 = 0x0040,
                       kFlagOf36W5 = 0x0002, kFlagOfOldBeamFlags = 0x0004, kFlagsAlwaysSet = 0x00A0;
    IncidentWords o23, o30, o36, o55;
    LoadOptionRecord(OldOption::BeamOptionT23W5.record, o23);
    LoadOptionRecord(OldOption::BeamOptionT30W4.record, o30);
    LoadOptionRecord(OldOption::BeamOptionT36W0.record, o36);
    LoadOptionRecord(OldOption::BeamFlags.record, o55);
    uint16_t x = o23[OldOption::BeamOptionT23W5] != 0 ? kFlagsOf23W5 : kFlagsWithout23W5;
    o23[OldOption::BeamOptionT23W5] = 0;
    if (o30[OldOption::BeamOptionT30W4] != 0)
        x |= kFlagsOf30W4;
    else
        x &= static_cast<uint16_t>(~kFlagsOf30W4);
    o30[OldOption::BeamOptionT30W4] = 0;
    if (o36[OldOption::BeamOptionT36W0] != 0)
        x |= kFlagOf36W0;
    if (o36[OldOption::BeamOptionT36W5] != 0)
        x |= kFlagOf36W5;
    o36[OldOption::BeamOptionT36W0] = o36[OldOption::BeamOptionT36W5] = 0;
    if (o55[OldOption::BeamFlags] != 0)
        x |= kFlagOfOldBeamFlags;
    o55[OldOption::BeamFlags] = static_cast<int16_t>(x | kFlagsAlwaysSet);
    SaveOptionRecord(OldOption::BeamOptionT23W5.record, o23);
    SaveOptionRecord(OldOption::BeamOptionT30W4.record, o30);
    SaveOptionRecord(OldOption::BeamOptionT36W0.record, o36);
    SaveOptionRecord(OldOption::BeamFlags.record, o55);
}

// Steps 56 to 78: the layouts of 4.0 (1998) to 2001.
void RunSteps4_0To2001(const FileVersions& v) {
    const uint32_t d = v.data;
    if (d < 0x04000205) // 56
        UpgradeFrameHoldersPre98b5();
    if (d < 0x04000207) // 57
        RewriteLyricAlignmentRecord();
    if (d < 0x0400020A) { // 58: texts of these layouts begin without their font
        AdvanceUpgradeProgress();
        TextEngineServices& text = Subsystem<TextEngineServices>();
        text.AddDefaultLyricFontCarets(d);
        AddDefaultFontToTextBlocks(d);
        ForceOptionField(OldOption::BeamOptionT36W5, 1);
        ForceOptionField(OldOption::TupletMaxSlope, 0);
    }
    if (d < 0x05000000) // 59
        DeleteShortFrameHolders();
    if (d < 0x05000001) // 60
        WidenBeamDetails();
    if (d < 0x05000002) // 61
        FoldBeamOptionsIntoFlags();
    if (d < 0x05000003) // 62
        ConvertInstrumentUseLists();
    if (d < 0x05000005) { // 63
        ConvertMeasureSpecs2000();
        UpgradeFloatDetails();
    }
    if (d < 0x05000007) // 64
        MoveOldFlagWords2000();
    if (d < 0x0500000C) // 65
        ConvertOldChordsToAssignments();
    if (d < 0x0500000D) { // 66
        AdvanceUpgradeProgress();
        ForceOptionField(OldOption::DisplayT50W1, 0);
    }
    if (d < 0x0500000F) // 67
        Notify<LayoutServices>().ConvertMeasureAttributesToStaffStyles();
    if (d < 0x05000103) // 68
        UpgradeSmartShapes2000();
    if (d < 0x05000104) { // 69
        ResaveStaffGroups();
        ResaveRepeatItems();
    }
    if (d < 0x05000205) { // 70
        UnshareFrames();
        constexpr uint16_t kOldFlagT15W1 = 0x0080;
        ForceOptionRecord(OldOption::FlagT15W1.record, [](IncidentWords& o) {
            o[OldOption::FlagT15W1] = (o[OldOption::FlagT15W1] & kOldFlagT15W1) ? 1 : 0;
        });
    }
    if (v.build < 0x05010209) // 71
        UpgradeGroupedStaffFlags();
    if (d < 0x06000008) // 72
        WriteDefaultClefMetatools();
    if (d < 0x06000009) // 73
        Notify<LayoutServices>().ConvertChordSymbols2001();
    if (d < 0x0600000A) // 74
        ConvertTo(0x0600000A, [] { UpgradeOptionList109(); });
    if (d < 0x06000102) { // 75
        SplitNoteAlterDetails();
        ForceOptionRecord(OldOption::RestLineExtensionLeft.record, [](IncidentWords& o) {
            o[OldOption::RestLineExtensionLeft] = o[OldOption::RestLineExtensionRight] = 3;
        });
    }
    if (d < 0x06000103) { // 76
        ConvertPageFormatOptions();
        ConvertPageFormatRecord91();
        ConvertTextAccidentalRecord92();
        if (d < 0x06000002)
            ConvertSystemTopMargins();
        else
            WarnPageFormatOfBetaFile();
    }
    if (d < 0x06000107) // 77
        ResaveMultimeasureRests();
    if (d < 0x06000202 && v.release < 0x06000202) { // 78
        // The measures' spaces come from the option variables; the default-font table that the steps keep goes to
        // its record first, so that loading them keeps it.
        SaveDefaultFontTable();
        LoadDocumentOptions();
        Notify<LayoutServices>().ConvertMeasureTextPositions();
    }
}

// Steps 79 to 110: the layouts of 2002 to 2006.
void RunSteps2002To2006(const FileVersions& v, int16_t platform) {
    const uint32_t d = v.data;
    if (d < 0x07000103) { // 79
        BracketFlaggedExpressionTexts();
        MoveOption73Field();
    }
    if (d < 0x07000106) { // 80
        SetLayerAttributeBits3000();
        Notify<LayoutServices>().UpgradeOldStaffStyles();
    }
    if (d < 0x07000107) // 81
        SetOptions65And67();
    if (d < 0x07000108) { // 82
        UpgradeEntryNoteFlags();
        ScaleBeamDetailValues();
    }
    if (d < 0x07000203) { // 83
        ConvertChordSuffixChars(platform);
        UpgradeStaffSystemFlags();
        SetSmartShapeOption();
    }
    if (d < 0x07000204) { // 84
        DeleteEmptyExpressionAssignments();
        RenumberToolIds();
    }
    if (d < 0x07000208) // 85
        WidenDetail1047();
    if (d < 0x0700020F) // 86
        ClearLayerAttributeBit4000();
    if (d < 0x07000210) { // 87
        AddOption55Incident2();
        AddOption67Incident1();
    }
    if (d < 0x08000002) { // 88
        CopyOption67Incident();
        ResaveFretInstruments();
        Notify<LayoutServices>().UpgradeMirrorAndTabStaves();
    }
    if (d < 0x08000106) // 89
        UpgradeOptionList109Entries16And17();
    if (d < 0x08000202) // 90
        ExtendOption40();
    if (d < 0x08000205) // 91
        UpgradeMidMeasureClefs();
    if (d < 0x09000001) // 92
        EditOptionField(OldOption::StaffT28W3, -12);
    if (d < 0x0900000A) // 93
        RetagTextBlocks();
    if (v.build < 0x0900023A) // 94: names of blocks that builds before this one left behind
        CheckNameTextBlocks();
    if (d < 0x0900000A) // 95
        ConvertTo(0x0900000A, [] { UpgradeTextExpressionsPre2K4v10(); });
    if (d < 0x0900000D) // 96
        SetMeasureFlag8000();
    if (d < 0x0900000E) // 97
        UpgradeFrameHoldersPre2K4v14();
    if (d < 0x09000102) { // 98
        ResaveTextExprDefs();
        Notify<LayoutServices>().ReadLyricOptionFlags2004();
    }
    if (d < 0x09000103) // 99
        ConvertTo(0x09000103, [] {
            ResaveShapeExprDefs();
            AddDetails1011And1012();
        });
    if (d < 0x09000206) { // 100
        UpgradeSmartShapes2004();
        UpgradeSmartShapeOptions();
        ResetOption112();
        SetOptions2004a();
    }
    if (d < 0x0900020B) // 101
        SeparateSharedExpressionDefs();
    if (d < 0x09000216) { // 102
        SetOptions2004b();
        ClearExprDefPlaybackFields();
        ResetPlaybackStyleRecord();
    }
    if (d < 0x0A000002) // 103
        EditOptionField(OldOption::EndingNumberPeriod, 0);
    if (d < 0x0A000003) // 104
        UpgradeTextRepeatDefinitions();
    if (d < 0x0A000004) { // 105
        ExtendOption108();
        EditOptionField(OldOption::PlaybackT34W3, 20);
        EditOptionField(OldOption::TupletMaxSlope, 100);
        ClearEntryNoteFlag80();
    }
    if (d < 0x0A000109) // 106
        UpgradeRepeatItemsForParts();
    if (d < 0x0A00010A) { // 107
        ClearRepeatItemFields();
        UpgradeTuplets2005();
    }
    if (d < 0x0B000007) { // 108
        Notify<PlaybackServices>().ConvertPlaybackLists();
        MoveChannelPatches();
    }
    if (d < 0x0B000008) // 109
        ResetRecord190Word2();
    if (d < 0x0B00000A) { // 110
        MarkRecords162WithDetails();
        UpgradeStaffSpecFlag1000();
    }
    if (d < 0x0B00000E) // 111
        ConvertAllTextsToStyledText();
    if (d < 0x0B000104) // 112
        ResetChannelRecords();
    if (d < 0x0B000106) { // 113: the block tags; the beat staff's record
        UpgradeTextBlockTagsStep();
        Notify<LayoutServices>().SetUpBeatStaff();
    }
    if (d < 0x0B000201) // 114
        RemapLyricShapeTags();
}

// Steps 115 to 136: the layouts of 2006 to 2009.
void RunSteps2006To2009(const FileVersions& v, int16_t platform, SCOREFILEHEADER* header) {
    const uint32_t d = v.data;
    if (d < 0x0B00020D) { // 115
        ResaveSecondaryInstrumentUseLists();
        ClearInvalidLyricShapeRefs();
        // Files of the other platform counted this value from 0.
        if (platform != kThisPlatformCode)
            EditOptionRecord(OldOption::PlaybackEndMeasure.record, [](IncidentWords& o) {
                int16_t& end = o[OldOption::PlaybackEndMeasure];
                if (end != 0 && end != PlaybackRange::kToTheEnd)
                    ++end;
            });
        EditOptionRecord(OldOption::PlaybackPositions, [](IncidentWords& o) { o = IncidentWords{}; });
    }
    if (v.build < 0x0B020204) { // 116: the staff spec of the default staff, word 11
        constexpr uint16_t kDefaultStaffSpec = 0x7FFF;
        constexpr int16_t kWord11Incident = 1, kWord11 = 5;
        IncidentWords spec;
        if (LoadOtherInci(OtherTag::StaffSpec, kDefaultStaffSpec, kWord11Incident, spec.w)) {
            spec.w[kWord11] = static_cast<int16_t>(spec.w[kWord11] | 0x0400);
            SaveOtherInci(OtherTag::StaffSpec, kDefaultStaffSpec, kWord11Incident, spec.w);
        }
    }
    if (d < 0x0C000120) // 117
        WidenDetail1009();
    if (d < 0x0C000126) // 118
        ClearPageFlagBit0();
    if (d < 0x0C00020B) { // 119
        ConvertPageOssiaAssignments();
        ClearSeparatePositionFields();
    }
    if (d < 0x0C00020F) // 120
        RetagDetailPairs();
    if (d < 0x0C000215) // 121
        UnhideMeasNumbRegions();
    if (d < 0x0C000218) // 122
        WriteViewStateRecord();
    if (d < 0x0C000228) // 123
        UpgradeNoteDetail1037();
    if (d < 0x0C00022E) { // 124
        AdvanceUpgradeProgress();
        Notify<LayoutServices>().CreateScorePartDefinition();
        CopyOptionValues2007();
        ResaveRecords160();
    }
    if (d < 0x0C000244) { // 125
        AdvanceUpgradeProgress();
        EditOptionRecord(OldOption::PlaybackT61W4.record, [](IncidentWords& o) {
            for (OptionField field : {OldOption::PlaybackT61W4, OldOption::PlaybackT61W5})
                if (o[field] == 0)
                    o[field] = 1;
        });
        EditOptionField(OldOption::MixerT107W5, 1);
        ClearOptionFlag2007();
        if (platform == kThisPlatformCode)
            SwapBytesOfRecords275();
        // The staves count from 1: a record of staff 0 goes (it names no other record).
        DeleteOtherCmper(OtherTag::StaffSpec, 0);
    }
    if (v.build < 0x0C01021B) // 126
        ClearEntryFlag800000();
    if (d < 0x0D000003) { // 127
        UpgradeStaffSpecFlag4();
        if (header) {
            AdvanceUpgradeProgress();
            header->StoreAsFileInfoTexts();
        }
        SplitExpressionAssignmentFlags();
    }
    if (v.build < 0x0D010242) { // 128
        RemoveMisorderedTempoChanges();
        SetEntrySmartShapeLinkFlag();
    }
    if (d < 0x0E000001) // 129
        CheckStaffFlag2000();
    if (d < 0x0E000204) // 130
        Notify<LayoutServices>().ConvertExpressionAssignmentsToParts();
    if (d < kNoteExpressionsConverted) { // 131, 132 (a newer file keeps its layout version)
        SetDataVersion(0x0E000001);
        ConvertTo(kNoteExpressionsConverted, [] { Notify<LayoutServices>().ConvertNoteExpressions(); });
    }
    if (d < 0x0E00000B) // 133
        UpgradeExpressionCategoryKinds();
    if (d < 0x0E00020B) { // 134
        UpdatePartSpecs2009();
        UpgradeStaffNotationKinds();
    }
    if (d < 0x0E010245) // 135
        Notify<LayoutServices>().UpgradeCategoryStaffLists();
    if (d < 0x0F000001) // 136
        UpgradeStaffSpecFields2010();
    if (d < 0x0F000001 && header) { // 136: two header flags of the older layouts (the header is kept by the document)
        AdvanceUpgradeProgress();
        header->fields.flags[0] = static_cast<uint8_t>(header->fields.flags[0] & ~kHeaderFlagsOf2009);
    }
    if (d < 0x0F00000B) // 137
        Notify<LayoutServices>().ConvertEntryChords();
}

// Steps 143 and 144: the measure-number regions in the layout of 2010b23, which the layout's last pass reads.
void RunSteps2010(const FileVersions& v) {
    if (v.data < 0x0F000207) // 138
        Notify<LayoutServices>().UpgradeChordAssignmentsPerPart();
    if (v.data < 0x0F000213) // 139
        MoveVirtualInstrumentPresets();
    // 140 to 143: the layout of 2010b23 (a newer file keeps its layout version)
    if (v.data < 0x0F000217)
        ConvertTo(0x0F000217, [&] {
            if (v.data < 0x0F000038) { // 142
                AdvanceUpgradeProgress();
                Notify<MidiFileServices>().ConvertOldPercussionMaps();
            }
            Notify<LayoutServices>().ConvertMeasNumbRegionsToScv2010b23();
        });
    if (v.data >= 0x0F000217 && v.data <= 0x0F000230)
        Notify<LayoutServices>().FixMeasNumbRegionBitsScv2010b23();
}

// The entries that carry older smart-shape links, found by their links, given the newer ones.
void ConvertAllEntrySmartShapeLinks() {
    AdvanceUpgradeProgress();
    std::vector<int32_t> entries;
    ForEachDetailIncident(DetailTag::OldSmartShapeEntryMark, [&](const eDetailKey& key, int16_t*) {
        const int32_t entry = EntryOfKey(key);
        if (entries.empty() || entries.back() != entry)
            entries.push_back(entry);
        return false;
    });
    for (int32_t entry : entries)
        ConvertEntrySmartShapeLinks(entry);
}

// The steps of the 2011 layouts that are built: the lyric assignments and the lyric tags of smart shapes, the option
// word of 2011b2, the entries' smart-shape links, the order of the parts' staff lists, the note expressions left
// over, the measures' chord flags.
void RunUpgradeSteps2011(const FileVersions& v) {
    const uint32_t d = v.data;
    if (d < 0x10000005) // 1
        ConvertTo(0x10000005, [] { Notify<LayoutServices>().ConvertSystemStaffLists2011(); });
    if (d < 0x1000000A) { // 2
        CopyLyricAssignmentsToParts();
        ResetSmartShapeFields2011();
    }
    if (d < 0x10000102) // 3 (a file without the record takes the current defaults)
        EditOptionField(OldOption::LyricTextMeasuring, 1);
    if (d < 0x10000108) // 4
        ConvertTo(0x10000108, [] { Notify<LayoutServices>().ConvertGroups2011(); });
    if (d < 0x10000113) // 5
        ConvertTo(0x10000113, [] { Notify<LayoutServices>().ConvertStaffSpecs2011(); });
    if (d < 0x10000209) // 6
        ConvertTo(0x10000209, ConvertAllEntrySmartShapeLinks);
    if (d < 0x10000212) // 7
        Notify<LayoutServices>().VisitAllParts();
    if (d < 0x1000021E) // 8: what step 132 did not reach
        ClearDanglingNoteExpressions();
    if (d < 0x1000022A) // 9
        SyncMeasureChordFlags();
}

// Texts that the file held as 8-bit text, read in the system code page, are stored as UTF-8, as the current layout
// holds them. The texts of a file from the other platform are re-encoded after the open, by the text-encoding
// decision that the header records.
void ConvertAllTextEncodings() {
    AdvanceUpgradeProgress();
    for (int16_t tag = kFirstTextTag; tag <= kLastTextTag; ++tag) {
        const uint16_t t = static_cast<uint16_t>(tag);
        for (uint16_t number = GetAdjacentTextNumber(t, 0, true); number != 0;
             number = GetAdjacentTextNumber(t, number, true)) {
            ScvString text;
            LoadText(t, number, text);
            SaveText(t, number, text.GetText(), text.GetLength());
        }
    }
}

// A step of the 2012 layouts: it runs for the files of the layouts before its own version, which its converters
// write, and the records have that layout after it.
template <typename Steps> void Step2012(uint32_t dataVersion, uint32_t version, Steps&& steps) {
    if (dataVersion < version)
        ConvertTo(version, std::forward<Steps>(steps));
}

// The steps of the 2012 layouts in the order of their versions: the font encodings and staff fonts, the bookmark
// names, the note shape tables, the texts in UTF-8, the symbol tables and option records, the measure-number
// regions, the repeat texts and channels, the staff records and styles, the percussion entries, the names of the
// definitions and libraries, the text blocks and the channels' sounds.
void RunUpgradeSteps2012(const FileVersions& v) {
    const uint32_t d = v.data;
    Step2012(d, 0x11000001, ConvertFontEncodings2012);
    Step2012(d, 0x1100000C, [] { Notify<LayoutServices>().UpgradeStaffFonts2012(); });
    Step2012(d, 0x1100003F, [] {
        ConvertBookmarkNames();
        WidenRecords121();
    });
    Step2012(d, 0x11000219, [] { Notify<LayoutServices>().ConvertDetails1062And1063(); });
    Step2012(d, kLastEightBitTextVersion + 1, ConvertAllTextEncodings);
    Step2012(d, 0x11000220, WidenSymbolOptionTables);
    Step2012(d, 0x11000222, [] {
        AdvanceUpgradeProgress();
        ConvertOptionRecord109();
    });
    Step2012(d, 0x11000225, [] {
        RegroupRecords125();
        AdvanceUpgradeProgress();
        UpgradeClefDefsToUnicode();
        ConvertSymbolCharactersToUnicode();
    });
    Step2012(d, 0x11000227, [] {
        WidenRecords222();
        ConvertRecord140CharsToUnicode();
    });
    Step2012(d, 0x1100022B, [] {
        AdvanceUpgradeProgress();
        Notify<LayoutServices>().ConvertMeasNumbRegionsToCurrent();
    });
    // A file without the record keeps the current default.
    Step2012(d, 0x11000230, [] { EditOptionField(OldOption::ScoreManagerT71W5, -1); });
    Step2012(d, 0x11000239, ConvertRepeatTextsToUnicode);
    Step2012(d, 0x1100023B, ExtendChannelRecords);
    Step2012(d, 0x1100023C, ConvertChannelNamesToUnicode);
    // The staff records and styles of the older layouts are read by their size until these write them anew.
    Step2012(d, 0x11000240, [] {
        AdvanceUpgradeProgress();
        Notify<LayoutServices>().ConvertStaffSpecs2012();
        Notify<LayoutServices>().AssignInstrumentIdentifiers();
    });
    Step2012(d, 0x11000241, [] {
        ConvertTextExprDefNames();
        ConvertShapeExprDefNames();
    });
    Step2012(d, 0x11000242, ConvertRecords302Names);
    Step2012(d, 0x11000247, ConvertFretGroups);
    // A file of 0x11000248 holds the older entries too, as their readers take them: it is converted with the others.
    Step2012(d, 0x11000249, [] {
        AdvanceUpgradeProgress();
        Notify<LayoutServices>().ConvertOldPercNoteInfo();
    });
    Step2012(d, 0x1100024B, [] {
        AdvanceUpgradeProgress();
        Notify<LayoutServices>().ConvertStaffStyles2012();
    });
    Step2012(d, 0x11000257, ConvertRecords131Names);
    Step2012(d, 0x1100025E, [] { Notify<LayoutServices>().ConvertStaffStyleAssignments2012(); });
    Step2012(d, 0x1100026A, CheckShapeIds);
    Step2012(d, 0x11000270, [] {
        UpgradeOptionText71();
        ConvertTextBlockTexts2012();
    });
    // The files from 0x11000270 on keep their channels' sounds.
    if (d < 0x11000270)
        ConvertTo(0x11000292, ReassignChannelSounds);
}

// Steps 149 to 156 (before the text-encoding decision): the document-wide font and line-style checks of the older
// layouts and faulty builds, over the option variables loaded from the converted records.
void RunClosingSteps(const FileVersions& v, const GatheredOptionFields& gathered) {
    const uint32_t d = v.data;
    if (v.build < 0x0301030F || (d >= 0x03200200 && d <= 0x032FFFFF)) { // 149
        AdvanceUpgradeProgress();
        LoadDocumentOptions();
        CheckFontsInUse();
        SaveDocumentOptions();
    }
    if (v.build < 0x03800202) { // 150
        LoadDocumentOptions();
        Notify<LayoutServices>().ResaveFramesOfWholeDocument();
        SaveDocumentOptions();
    }
    if (d < 0x03800206) // 151: the tie settings gathered in step 53 applied to the music's tie alterations
        Notify<DrawingServices>().ApplyGatheredOptionFieldsToMusic(gathered.w,
                                                                   gathered.w[GatheredOptionFields::kInsetModeWord]);
    if (v.build < 0x04030102) { // 152
        LoadDocumentOptions();
        MergeDuplicateFonts();
        SaveDocumentOptions();
    }
    if (d < 0x05000000) { // 153
        LoadDocumentOptions();
        LoadOptionRecord106();
        ConvertOptionRecord106Pre2000(GetDataVersion());
        SaveOptionRecord106();
    }
    if (d < 0x08000101) { // 154
        LoadOptionRecord106();
        ConvertOptionRecord106Pre2003(GetDataVersion());
        SaveOptionRecord106();
    }
    if (d < 0x06000000) { // 155: music-font descriptions without a size or effects get size 1
        LoadDocumentOptions();
        ReplaceFontDescriptions(MENSORFONT{0, 0, 0}, MENSORFONT{0, 1, 0});
        SaveDocumentOptions();
    }
    if (v.build < kTextEncodingRecordedBuild) { // 156
        LoadDocumentOptions();
        RecheckFontNames();
        SaveDocumentOptions();
    }
}

// The platform code of a version block as a character set: 1 the other platform's, 0 this one's, -1 unknown.
int BlockCharacterSet(const SCOREFILEHEADER& header, int block) {
    const int code = header.GetPlatform(block);
    return code == 1 ? 1 : code == 2 ? 0 : -1;
}

// The header's texts read differently as the other platform's: 1, else 0.
int DetectedTextEncoding(const SCOREFILEHEADER& header, uint32_t dataVersion) {
    SCOREFILEHEADER counted = header;
    return Subsystem<TextEngineServices>().CountTextsNeedingConversion(counted, dataVersion) ==
                   TextConversionCount::NoneWouldChange
               ? 0
               : 1;
}

// Which character set the file's 8-bit texts are in (step 156): 1 the other platform's, 0 this platform's.
int DecideTextEncoding(const SCOREFILEHEADER& header, uint32_t dataVersion, HWND statusWindow, const WCHAR* name,
                       bool detectionAllowed) {
    const int created = BlockCharacterSet(header, kCreatedBlock), saved = BlockCharacterSet(header, kSavedBlock);
    if (created == saved && created != -1)
        return saved;
    if (detectionAllowed && created == 1 && saved == 0)
        return 0;
    // Created here and saved on the other platform: its texts are this platform's when none reads differently.
    if (detectionAllowed && created == 0 && saved == 1)
        return DetectedTextEncoding(header, dataVersion);
    return AlertBox(statusWindow, kQuestionBoxType, LibraryString::TextEncodingQuestion, name ? name : u"") ==
                   kAnswerYes
               ? 0
               : 1;
}

bool SavedByThisProduct(const SCOREFILEHEADER& header) {
    const char* code = header.fields.blocks[kSavedBlock].productCode;
    const char product[] = "SCV";
    for (int i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(code[i])) != product[i])
            return false;
    return true;
}

// Files of the releases from this one until the 2001 data check was fixed are checked when they are read.
constexpr uint32_t kDataCheckFirstRelease = 0x06000109;

// The 2001 data check: files of the releases that could damage their entry chains are checked when they are read,
// its report shown when it finds something; files of older releases are marked as dealt with. A file that such a
// release created and a later one saved is checked, its report shown in any case, when the user agrees (or agreed
// once for all); the file then counts as dealt with.
void SettleDataCheck(SCOREFILEHEADER& header, const FileVersions& v, MENSORFILE& file) {
    if (!SavedByThisProduct(header))
        return;
    uint8_t& flags = header.fields.flags[0];
    if (v.release < kDataCheckFirstRelease) {
        flags |= kHeaderDataCheckSettled;
    } else if (v.release < kDataCheckFixedRelease) {
        Notify<DataCheckServices>().CheckFileAfterOpen(file.GetFileName(), false);
        flags |= kHeaderDataCheckSettled;
    } else if (v.release > kDataCheckFixedRelease &&
               header.fields.blocks[kCreatedBlock].releaseVersion <= kDataCheckFirstRelease &&
               !(flags & kHeaderDataCheckSettled) &&
               Notify<DataCheckServices>().AskScv2K1DataCheck(file.GetFileName()) == 0) {
        Notify<DataCheckServices>().CheckFileAfterOpen(file.GetFileName(), true);
        flags |= kHeaderDataCheckSettled;
    }
}

// The status bar shows the steps' progress while they run, and what it showed before comes back after them.
class UpgradeStatusBar {
public:
    UpgradeStatusBar() : saved(GetUiService().GetStatusBar()) {
        active = true;
        Show(0, LibraryString::UpgradeStartedStatus);
    }
    ~UpgradeStatusBar() {
        active = false;
        GetUiService().SetStatusBar(saved);
    }
    UpgradeStatusBar(const UpgradeStatusBar&) = delete;
    UpgradeStatusBar& operator=(const UpgradeStatusBar&) = delete;
    void Finish() { Show(kUpgradeProgressRange, LibraryString::UpgradeDoneStatus); }
    static void Step() {
        if (!active)
            return;
        UiService::StatusBarState status = GetUiService().GetStatusBar();
        status.progressPosition = std::min(UpgradeDriverState::progress, kUpgradeProgressRange);
        GetUiService().SetStatusBar(status);
    }

private:
    static void Show(int32_t position, UINT text) {
        UiService::StatusBarState status;
        status.progressRange = kUpgradeProgressRange;
        status.progressPosition = position;
        status.text = CachedStringResource(text);
        status.idle = false;
        GetUiService().SetStatusBar(status);
    }
    static inline bool active = false;
    UiService::StatusBarState saved;
};

} // namespace

void AdvanceUpgradeProgress() {
    ++UpgradeDriverState::progress;
    UpgradeStatusBar::Step();
}

int16_t UpgradeDocument(HWND parent, MENSORFILE& file, SCOREFILEHEADER* header, int16_t platform, int oldFileFlags,
                        const char* savedBy, bool transport, bool showStatus, bool wait) {
    FileVersions v;
    if (header) {
        const SCOREVERSIONBLOCK& saved = header->fields.blocks[kSavedBlock];
        v = {saved.dataVersion, saved.buildVersion, saved.releaseVersion};
    }
    const uint32_t release = v.release & ~LayoutVersion::RefusedBetaIgnoredBit;
    if (release >= LayoutVersion::FirstRefusedBeta && release <= LayoutVersion::LastRefusedBeta) {
        AlertBoxA(nullptr, kErrorBoxType, 0, kRefusedBetaText);
        return static_cast<int16_t>(MensorError::NewerVersion);
    }
    SetConvertingDocument(true);
    SetConversionTargetVersion(v.data);
    SetDataVersion(v.data);
    UpgradeDriverState::progress = 0;
    if (v.data < kCurrentLayoutVersion || v.build < kCurrentLayoutVersion) {
        UpgradeStatusBar statusBar;
        int closed = 0;
        HWND statusWindow = showStatus && v.data < kCurrentLayoutVersion
                                ? OpenConversionStatusWindow(parent, file, savedBy, &closed)
                                : nullptr;
        MoveOldDetailTags(v.data);
        if (v.data < 0x03200208) // 2
            RebuildFontInfoRecords();
        // The program's faces are looked up in this document's font list before any step takes their numbers.
        RefreshFontData(); // 3
        bool ranOldBlock = false;
        RunSteps3_0(v, oldFileFlags, transport, ranOldBlock);
        if (v.data < 0x03000211) // 8
            RenumberCompositeTimeSigs(v.data);
        // Files of 3.0 before this build lack the beat charts' header too.
        if (v.data < 0x03000210) // 9
            InsertBeatChartHeaders();
        RunStep10(v);
        ConvertOldDocumentOptions(v.data);
        // A document without its table takes the built-in one, never the table of the document before.
        if (!LoadDefaultFontTable())
            ResetDefaultFonts();
        RunStep12(v);
        if (v.data < 0x03000211) // 13
            ConvertOldToolTables(v.data);
        if (v.data < 0x03000210) // 14
            ResetRecords160();
        RunStep15(v);
        if (v.data < 0x03000214) { // 16
            SplitRepeatRecords();
            ClearDetail1066Word4();
        }
        if (v.data < 0x03000215) // 17
            FlipChordDetailBits();
        if (v.data < 0x03200207) { // 18
            AdvanceUpgradeProgress();
            DeleteAllOthersOfTag(OtherTag::TagEN);
            MarkCommonTimeMeasures();
            ConvertOldMeasureShapes();
        }
        if (v.build < 0x0301030E || v.data == 0x03200207) // 19: the fretboard font of the older builds
            StoreProgramFretboardFont();
        if (v.build < 0x0301030F) { // 20: details a faulty build left on cmper 514
            AdvanceUpgradeProgress();
            constexpr uint16_t kStrayCmper = 514;
            for (int16_t tag : {DetailTag::TagPlusS, DetailTag::TagPlusP, DetailTag::TagPlusp, DetailTag::TagPlusF,
                                DetailTag::TagPlusf})
                DeleteAllDetailsOfCmp1(tag, kStrayCmper);
        }
        if (v.data < LayoutVersion::Release3_3) { // 21
            UpgradeArticDefs33();
            if (v.data >= LayoutVersion::Release3_0)
                Notify<LayoutServices>().FixEntryNoteCounts();
            SplitTimeSigCompositeRecords();
            EditOptionRecord(OldOption::DisplayT50W2.record,
                             [](IncidentWords& o) { o[OldOption::DisplayT50W2] = o[OldOption::DisplayT50W3]; });
        }
        if (v.data < 0x03300002) { // 22
            SplitIUListIncidents();
            DeleteExpressionsFlag8000();
        }
        // The older tie settings that step 53 gathers, which the music's tie alterations are converted with.
        GatheredOptionFields gathered;
        RunSteps3_3To3_8(v, gathered);
        if (ranOldBlock) // 55
            FixOldMusicFontSize();
        RunSteps4_0To2001(v);
        RunSteps2002To2006(v, platform);
        RunSteps2006To2009(v, platform, header);
        RunSteps2010(v);
        RunUpgradeSteps2011(v); // 145
        RunUpgradeSteps2012(v); // 146
        SaveDefaultFontTable(); // 148
        // Last: until then the layout's records are read in the layout of the file's data version.
        Notify<LayoutServices>().UpgradeLayoutRecords();
        // The records are in the current layout from here on.
        SetConversionTargetVersion(kCurrentLayoutVersion);
        // The practice-file settings keep their texts in the system code page until they are written anew here.
        if (v.data <= kLastEightBitTextVersion)
            Notify<PracticeFileServices>().ConvertPracticeFileTexts();
        SetDataVersion(kCurrentLayoutVersion);
        // 147: after the layout's records, whose measures it reads; the assignments are in their two-incident
        // layout since step 130
        if (v.data < LayoutVersion::Release3_0)
            Notify<LayoutServices>().ConvertExpressionOffsetsToMDUR();
        RunClosingSteps(v, gathered);
        if (header && v.build < kTextEncodingRecordedBuild) // 156
            header->SetRecordedTextEncoding(
                DecideTextEncoding(*header, v.data, statusWindow, file.GetFileName().c_str(), true));
        statusBar.Finish();
        CloseConversionStatusWindow(parent, &closed, statusWindow, wait);
    }
    if (header)
        SettleDataCheck(*header, v, file);
    SetConversionTargetVersion(kCurrentLayoutVersion);
    SetDataVersion(kCurrentLayoutVersion);
    SetConvertingDocument(false);
    return 0;
}

int AskTextEncodingOfFile(HWND parent, const SCOREFILEHEADER* header, const WCHAR* fileName, bool detectionAllowed) {
    return header ? DecideTextEncoding(*header, GetDataVersion(), parent, fileName, detectionAllowed) : 0;
}
