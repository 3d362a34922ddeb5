#include "Scv/Edits/NewDocumentDefaults.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "Mensor/File/Fonts/DefaultFontRecords.h"
#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Options/TieOptions.h"
#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/Records/BaselineRecords.h"
#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Records/StandardArticulations.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbRegion.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageFormat.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/BeatStaff.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/Chords/DefaultChordLibrary.h"
#include "Mensor/Graf/Drvr/Notation/LayerLyrics.h"
#include "Mensor/Graf/Dyna/MarkingCategory.h"
#include "Mensor/Graf/Dyna/MarkingCategoryMaintenance.h"
#include "Mensor/Graf/Dyna/TextExpression.h"
#include "Mensor/Play/PlayPacket.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Scv/Edits/StaffLayerSettings.h"
#include "Scv/MeasureEdits/InsertDeleteMeasures.h"

#include <cstring>

namespace {

constexpr int16_t kFirstStaff = 1;
constexpr int16_t kFirstMeasure = 1;
constexpr int16_t kFirstSystem = 1;
constexpr int16_t kFirstPage = 1;
constexpr int16_t kLastBeatStaffMeasure = 0x7FFF;
constexpr uint16_t kDocumentWideCmper = 0;
constexpr int16_t kScoreWide = 0;
constexpr int16_t kLyricBaselineNumbers = 10;
// A new score's narrowest measure, five staff spaces, so that a measure is as wide as its music asks; and a
// quarter of a space between the drawn entries of a dense run.
constexpr int32_t kNewScoreMinimumMeasureWidth = 120;
constexpr int32_t kNewScoreMinimumDistance = 6;
// A tie's ends an eighth of a space off their noteheads, its arc a quarter of a space off the staff lines.
constexpr int16_t kNewScoreTieEndClearance = 3;
constexpr int16_t kNewScoreTieLineClearance = 6;
constexpr int kFirstPlacementOutsideTheHeads = 4;

// The default multimeasure-rest shape: a thick bar and a thin upright stroke at each end, in shape units.
struct RestShapeStroke {
    int32_t x, y, dx, dy, lineWidth;
};
constexpr RestShapeStroke kRestShapeStrokes[] = {
    {-144, 0, 288, 0, 768},
    {-144, -24, 0, 48, 118},
    {144, -24, 0, 48, 118},
};

// Layer attributes of layers 1-4: the rest offset and the flag word (bytes 10-11).
struct LayerDefault {
    int32_t restOffset;
    uint16_t flags;
};
constexpr LayerDefault kLayerDefaults[] = {{6, 0x7F80}, {-6, 0x7B80}, {0, 0x3000}, {0, 0x3000}};
constexpr size_t kLayerFlagsOffset = 10;

// The clef metatools: clef i under the key '1' + i for the first nine clefs, 'A' + (i - 9) after them.
int16_t ClefMetatoolKey(int clef) {
    return static_cast<int16_t>(clef <= 8 ? '1' + clef : 'A' + (clef - 9));
}

void SaveDefaultLayerAttributes() {
    for (int layer = 0; layer < 4; ++layer) {
        LayerAttributes record{};
        std::memcpy(&record, &kLayerDefaults[layer].restOffset, sizeof(int32_t));
        std::memcpy(reinterpret_cast<unsigned char*>(&record) + kLayerFlagsOffset, &kLayerDefaults[layer].flags,
                    sizeof(uint16_t));
        SaveLayerAttributes(record, layer);
    }
}

void SaveClefMetatools() {
    for (int clef = 0; clef < kClefCount; ++clef) {
        int16_t words[kOtherInciWords] = {static_cast<int16_t>(clef)};
        SaveOtherInci(OtherTag::MetaClef, static_cast<uint16_t>(ClefMetatoolKey(clef)), 0, words);
    }
}

// The tablature clefs (rows 16 and 17) from the factory rows, each with the shape of its letters.
void ResetTablatureClefs() {
    for (int clef : {16, 17}) {
        ClefDef row;
        GetFactoryClefDefFull(clef, row);
        GetDocOptions().clefDefs[clef] = row;
    }
}

// The score-wide baselines of lyric numbers 1-10 of each lyric kind: the first half an inch below the staff, each
// next one a lyric line lower.
void WriteLyricBaselines() {
    for (int16_t type : {BaselineType::Verse, BaselineType::Chorus, BaselineType::Section}) {
        BaselineRecord record;
        record.offset = kDefaultLyricBaselineOffset;
        for (int16_t number = 1; number <= kLyricBaselineNumbers; ++number, record.offset += kLyricLineStep) {
            record.lyricNumber = number;
            SaveLyricBaseline(record, type, kScoreWide, kScoreWide, number, false);
        }
    }
}

void SaveScoreBaseline(int16_t type, int32_t offset) {
    BaselineRecord record;
    record.offset = offset;
    SaveBaseline(record, type, kScoreWide, kScoreWide, false);
}

void SaveFirstSystemAndPage() {
    const LayoutPageFormat format = GetCurrentPageFormat();
    StaffSystemSpec system;
    system.InitFromDefaults(kFirstSystem, kFirstMeasure, static_cast<int16_t>(kFirstMeasure + 1), format);
    system.Save(kFirstSystem);
    PageSpec page;
    page.InitFromFormat(kFirstPage, kFirstSystem, format);
    page.Save(kFirstPage);
}

// The dynamics a new document offers in the Dynamics category, in the music font's letters, each with the key
// velocity it plays at (0: an accent, which leaves the level as it is).
struct DefaultDynamic {
    const char16_t* letters;
    int16_t velocity;
};
constexpr DefaultDynamic kDefaultDynamics[] = {
    {u"ppp", 23}, {u"pp", 36},   {u"p", 49}, {u"mp", 62}, {u"mf", 75}, {u"f", 88},
    {u"ff", 101}, {u"fff", 114}, {u"fp", 0}, {u"sf", 0},  {u"sfz", 0}, {u"fz", 0},
};

void CreateDefaultDynamics() {
    const MarkingCategory category(CategoryType::Dynamics);
    for (const DefaultDynamic& dynamic : kDefaultDynamics) {
        TextExpression marking;
        marking.SetCategory(CategoryType::Dynamics, false);
        category.ApplyToTextExpression(marking);
        marking.SetTextFromFont(category.GetMusicFont(), ScvUString(dynamic.letters));
        if (dynamic.velocity > 0) {
            PlaybackSetting level;
            level.kind = PlayPacketKind::PP_KEYVELOCITY;
            level.value = dynamic.velocity;
            marking.SetPlayback(level);
        }
        const int16_t id = TextExprDef::GetFreeId();
        if (id <= 0)
            return;
        marking.Save(id);
    }
}

} // namespace

void CreateDefaultArticulations() {
    for (const StandardArticulation& articulation : StandardArticulations()) {
        const int16_t number = FreeArticDefNumber();
        if (number <= 0 || !MakeStandardArticDef(articulation).Save(number))
            return;
        int16_t words[kOtherInciWords] = {number};
        SaveOtherInci(OtherTag::MetaArtic, articulation.metatoolKey, 0, words);
    }
}

void SetDefaultChordBaseline() {
    SaveScoreBaseline(BaselineType::Chord, kDefaultItemBaselineOffset);
}

void SetDefaultExpressionBaselines() {
    SaveScoreBaseline(BaselineType::ExpressionAbove, kDefaultItemBaselineOffset);
    SaveScoreBaseline(BaselineType::ExpressionBelow, -kDefaultItemBaselineOffset);
}

void CreateDefaultRestShape() {
    MultimeasureRest rest;
    rest.SetDefaults();
    Shape shape;
    for (const RestShapeStroke& s : kRestShapeStrokes) {
        shape.AppendStart(ShapeOp::StartObject, s.x, s.y, 0, 0);
        shape.AppendInts(ShapeOp::LineWidth, {s.lineWidth});
        shape.AppendCoordinates(ShapeOp::RelLine, {double(s.dx), double(s.dy)});
        shape.AppendOp(ShapeOp::Stroke);
    }
    const uint16_t number = shape.Save(Shape::GetFreeNumber());
    if (number != 0)
        rest.shape = static_cast<int16_t>(number);
    static_assert(sizeof(GetDocOptions().multimeasureRest) == sizeof(MultimeasureRestData));
    std::memcpy(GetDocOptions().multimeasureRest, static_cast<const MultimeasureRestData*>(&rest),
                sizeof(MultimeasureRestData));
}

void SetNewScoreMusicSpacing() {
    MusicSpacingOptions& options = GetMusicSpacingOptions();
    options.minimumWidth = kNewScoreMinimumMeasureWidth;
    options.minimumDistance = kNewScoreMinimumDistance;
}

void SetNewScoreTieShapes() {
    TieOptions::SetWord(TieOpt::AvoidLines, TieLineAvoidance::StayInSpace);
    TieOptions::SetWord(TieOpt::LineClearance, kNewScoreTieLineClearance);
    // The ends over or under a notehead (placements 4-11) just clear of it.
    for (int placement = kFirstPlacementOutsideTheHeads; placement < kTiePlacements; ++placement) {
        TiePlacementOffset offset = TieOptions::Placement(placement);
        offset.y = static_cast<int16_t>(offset.y < 0 ? -kNewScoreTieEndClearance : kNewScoreTieEndClearance);
        TieOptions::SetPlacement(placement, offset);
    }
}

void CreateDefaultMeasureNumberRegion() {
    MeasNumbRegion region;
    region.InitDefault();
    for (bool score : {true, false}) {
        MeasNumbScorePartData data = region.GetData();
        data.flags = MeasNumbScorePartData::kAtSystemStart | MeasNumbScorePartData::kNotFirstMeasure |
                     MeasNumbScorePartData::kTopStaff | MeasNumbScorePartData::kOnlyChosenStaves;
        region.SetData(data, score);
    }
    MeasNumbRegionListEditor list;
    list.AppendRegion(region);
    list.Save();
}

void InitNewDocumentRecords() {
    UndoRecordingScope building(kUndoRecordingBulk);
    ResetDocumentOptions();
    GetDocOptions().pageLayoutFlags = static_cast<int16_t>(PageLayoutFlag::NewDocument);

    StaffSpec().Save(kFirstStaff);
    INSTUSED use;
    use.inst = kFirstStaff;
    IULIST(kScoreIUList).AppendStaff(use);
    // The new staff plays on a route and channel of its own.
    AssignDefaultRoutes(kScoreIUList);
    StaffLayerSettings chosen{};
    chosen.values[0] = kFirstStaff;
    SaveStaffLayerSettings(chosen, kDocumentWideCmper);

    MSPEC measure;
    measure.ResetToDefaults();
    measure.Append();
    StaffSpec::SaveBeatStaff(false);
    RebuildBeatStaff(kFirstMeasure, kLastBeatStaffMeasure);
    RebuildPartnerList(kScoreIUList);

    WriteLyricBaselines();
    SetDefaultChordBaseline();
    SetDefaultExpressionBaselines();

    CreateDefaultRestShape();
    SetNewScoreMusicSpacing();
    SetNewScoreTieShapes();
    CreateDefaultDurationAllotment();
    SaveDefaultLayerAttributes();
    SaveFirstSystemAndPage();
    LoadDefaultFontsFromSettings();
    // After the default fonts: the numbers take the measure-number font.
    CreateDefaultMeasureNumberRegion();
    SaveClefMetatools();
    ResetTablatureClefs();
    // The chord tool's fretboards: the standard style and instrument, both the defaults.
    InitStandardChordAndFretDefaults();
    SVPartDefinition().CreateScoreDefinition(u"", false);
    // The categories' staff lists show their markings on the top staff, in the score and in the parts.
    CreateDefaultCategoryStaffLists();
    // After the default fonts: the built-in marking categories follow the music font.
    InitMarkingCategories();
    // After the categories: the dynamics take the Dynamics category's music font and placement.
    CreateDefaultDynamics();
    // After the default fonts: the articulations take the music font.
    CreateDefaultArticulations();
    // After the default fonts: the suffixes take the chord font.
    CreateDefaultChordLibrary();

    SaveDocumentOptions();
    SetDocumentDirty(kDocumentUnchanged);
}
