#include "Scv/Clipboard/ClipPaste.h"

#include "Mensor/Edit/Entr/CompositeMeter.h"
#include "Mensor/Edit/Entr/EntryDetailKinds.h"
#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/Records/ExprDefCopies.h"
#include "Mensor/File/Records/OssiaRecords.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DrawingServices.h"
#include "Mensor/File/Stores/GraphicList.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Upgrade/UpgradeExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordLibrary.h"
#include "Mensor/Graf/Drvr/Layout/Chords/FretStyleLib.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricsModel.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbIndivPos.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasPoint.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureFloats.h"
#include "Mensor/Graf/Drvr/Layout/Measures/RepeatRecords.h"
#include "Mensor/Graf/Drvr/Layout/Measures/TextRepeats.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapLib.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapUpkeep.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMaps.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeyFormatLib.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/BeatStaff.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyleLibrary.h"
#include "Mensor/Graf/Drvr/Notation/BeamLayout.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/GraphicRecords.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Notation/Measures/BarlineDraw.h"
#include "Mensor/Graf/Drvr/Notation/Measures/OssiaCreation.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Graf/Dyna/MarkingCategoryLib.h"
#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "Mensor/Graf/Dyna/TextExprDef.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Output/FileReference.h"
#include "Mensor/Play/MeasureEvents.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/UserInterface.h"
#include "Scv/Clipboard/InsertedTimeShifts.h"
#include "Scv/Edits/EditFilter.h"
#include "Scv/Edits/MassEditShapes.h"
#include "Scv/Edits/MassEditState.h"
#include "Scv/Edits/NotationStyleNotes.h"
#include "Scv/Edits/RegionEdits.h"
#include "Scv/Edits/RegionEntryOperations.h"
#include "Scv/Edits/RegionFrameWalk.h"
#include "Scv/Edits/RegionTieCuts.h"
#include "Scv/Edits/SpinWaitCursor.h"
#include "Scv/MeasureEdits/InsertDeleteMeasures.h"
#include "Scv/MeasureEdits/Rebarring.h"
#include "Scv/Views/ScvRegion.h"
#include "Scv/Win/Prefs/ProgramOptions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// The most bytes of text a pasted lyric may bring; the mark of a lyric left out for being longer.
constexpr size_t kMaxPastedLyricBytes = 16382;
constexpr int16_t kLyricLeftOut = -1;
// The centre record of a measure whose segment the user has not adjusted.
constexpr CenterShape kUnadjustedCenter{};

} // namespace

std::optional<NOTEALTER> MergedNoteAlteration(const NOTEALTER& pasted, const NOTEALTER& current, bool selected,
                                              bool entries) {
    if (selected && entries)
        return pasted;
    if (!selected && !entries)
        return std::nullopt;
    NOTEALTER merged = selected ? pasted : current;
    const NOTEALTER& flagFrom = entries ? pasted : current;
    merged.noteID = pasted.noteID;
    merged.flag = static_cast<uint16_t>((merged.flag & ~kNoteAlterPartFlag) | (flagFrom.flag & kNoteAlterPartFlag));
    return merged;
}

namespace {

// The definition's category as this document numbers it; its flags stay.
void MapExprDefCategory(TEXTEXPRLIB& definition, const std::map<int16_t, int16_t>& categories) {
    // The packet's fields begin with the definition's second word.
    int16_t& word = definition.fields[kExprDefCategoryWord - 1];
    const auto found = categories.find(static_cast<int16_t>(static_cast<uint16_t>(word) & ExprCategoryWord::IdMask));
    if (found != categories.end())
        word = static_cast<int16_t>((static_cast<uint16_t>(word) & ~ExprCategoryWord::IdMask) |
                                    (static_cast<uint16_t>(found->second) & ExprCategoryWord::IdMask));
}

PasteClefSetter& ClefSetter() {
    static PasteClefSetter setter = nullptr;
    return setter;
}

PastedShapeHandler& ShapeHandler() {
    static PastedShapeHandler handler = nullptr;
    return handler;
}

// What a paste takes of the clip, from the edit filter (none: everything).
class PasteChoice {
public:
    explicit PasteChoice(const EditFilter* filter)
        : keySignatures(AttributeChosen(filter, MeasureAttribute::Key)),
          timeSignatures(AttributeChosen(filter, MeasureAttribute::Time)),
          repeats(AttributeChosen(filter, MeasureAttribute::Repeats)),
          tempoChanges(AttributeChosen(filter, MeasureAttribute::Tempo)),
          measureSmartShapes(ItemChosen(filter, MeasureItem::SmartShapes)),
          midiExpressions(ItemChosen(filter, MeasureItem::PlaybackData)),
          measureNumberSettings(ItemChosen(filter, MeasureItem::NumberPositions)),
          measureRecords221(AttributeChosen(filter, MeasureAttribute::Splitting)),
          measureWidth(AttributeChosen(filter, MeasureAttribute::Width)),
          measureSpacing(AttributeChosen(filter, MeasureAttribute::Positioning)),
          measureFlag9Bit11(AttributeChosen(filter, MeasureAttribute::NewPage)),
          measureFlag6Bit15(AttributeChosen(filter, MeasureAttribute::NewSystem)),
          measureWords12And13(AttributeChosen(filter, MeasureAttribute::ExtraSpace)),
          barlineStyles(AttributeChosen(filter, MeasureAttribute::NewMeasureBits)), filter(filter) {
        for (int row = 0; row < kEntryDetailKindRows; ++row) {
            const EntryDetailKind& kind = EntryDetailKinds[row];
            presenceFlags |= kind.entryMask;
            // Rows that share their bit with others keep it.
            if (!RowChosen(row) && (kind.entryMask & kSharedDetailBit) == 0) {
                droppedFlags |= kind.entryMask;
                droppedExtraFlags = static_cast<uint16_t>(droppedExtraFlags | kind.extraMask);
            }
        }
    }

    bool Everything() const { return filter == nullptr; }
    bool Entries() const { return !filter || filter->entries.entriesOn != 0; }
    int32_t ClefMode() const { return filter ? filter->entries.clefMode : PasteClefMode::ChangedStart; }
    bool RowChosen(int row) const { return !filter || (row < kEditFilterKindFlags && filter->detailKinds[row] != 0); }
    // A tag in no row of the detail kinds counts as chosen.
    bool DetailChosen(int16_t tag) const {
        for (int row = 0; row < kEntryDetailKindRows; ++row)
            for (int16_t listed : EntryDetailKinds[row].tags) {
                if (listed == kNoTag)
                    break;
                if (listed == tag)
                    return RowChosen(row);
            }
        return true;
    }
    // A measure item kind (MeasureItem) chosen in the filter's item list, a measure attribute (MeasureAttribute) in
    // its attribute list.
    bool ItemChosen(int32_t kind) const { return ItemChosen(filter, kind); }
    bool AttributeChosen(int32_t kind) const { return AttributeChosen(filter, kind); }
    // The flag of each row of the entry detail kinds.
    bool entryDetailGroups(int row) const { return RowChosen(row); }
    const EntryDetailKind* ChosenRows() const { return filter ? filter->detailRows : nullptr; }
    // The entry's bits that tell which detail kinds it carries, and those of the kinds left out.
    uint32_t presenceFlags = 0;
    uint32_t droppedFlags = 0;
    uint16_t droppedExtraFlags = 0;
    // The filter's choices by the names the paste steps know them by.
    const bool keySignatures;
    const bool timeSignatures;
    const bool repeats;
    const bool tempoChanges;
    const bool measureSmartShapes;
    const bool midiExpressions;
    const bool measureNumberSettings;
    const bool measureRecords221;
    // The whole measure's width, its music's positioning, whether it begins a page or a system, its extra space
    // before and after the music, and its barlines.
    const bool measureWidth;
    const bool measureSpacing;
    const bool measureFlag9Bit11;
    const bool measureFlag6Bit15;
    const bool measureWords12And13;
    const bool barlineStyles;

private:
    static bool ItemChosen(const EditFilter* filter, int32_t kind) {
        return !filter || filter->secondListKinds[kind] != 0;
    }
    static bool AttributeChosen(const EditFilter* filter, int32_t kind) {
        return !filter || filter->measureItemKinds[kind] != 0;
    }
    static constexpr uint32_t kSharedDetailBit = 0x1000;
    const EditFilter* filter;
};

// A pasted entry: the clip's entry made a new entry of the document (its number comes with the save), without the
// presence bits of the detail kinds the paste leaves out.
TENTRY EntryOf(const ENTRYDATA& data, const PasteChoice& choice) {
    ENTRYREC record{};
    record.wordA = data.duration;
    record.wordB = data.entryWord;
    record.flags = data.flags & ~choice.droppedFlags;
    // Entry marks of smart shapes come with the pasted shapes.
    record.wordC = static_cast<int16_t>(data.extraFlags & ~(ExtraFlag::SmartShapes | choice.droppedExtraFlags));
    record.count = data.noteCount;
    for (int n = 0; n < data.noteCount && n < kMaxEntryNotes; ++n)
        std::memcpy(&record.notes[n], &data.notes[n], sizeof record.notes[n]);
    return TENTRY(record);
}

// The composite halves of a time signature: the record tag, the flag and the id word of each.
struct CompositeHalf {
    int16_t tag;
    uint16_t flag;
    int16_t TimeSig::*id;
    uint16_t (*newId)();
};
constexpr CompositeHalf kCompositeHalves[] = {
    {OtherTag::CompositeTimeUpper, TimeSig::kCompositeBeats, &TimeSig::beats, NewCompositeUpperId},
    {OtherTag::CompositeTimeLower, TimeSig::kCompositeBeat, &TimeSig::beatDuration, NewCompositeLowerId}};

bool IsCompositeOf(const OTLIB& incident, const CompositeHalf& half, const TimeSig& time) {
    return incident.type == half.tag && incident.cmper == static_cast<uint16_t>(time.*half.id);
}

// Whether the clip carries the records of every composite half of the time signature.
bool CarriesComposites(const ClipMeasure& source, const TimeSig& time) {
    return std::all_of(std::begin(kCompositeHalves), std::end(kCompositeHalves), [&](const CompositeHalf& half) {
        return (time.flags & half.flag) == 0 ||
               std::any_of(source.composites.begin(), source.composites.end(),
                           [&](const OTLIB& incident) { return IsCompositeOf(incident, half, time); });
    });
}

// The time signature with its composite halves' records stored under new ids of this document; a half that finds
// no free id becomes plain.
TimeSig ReadOthersForPaste(const ClipMeasure& source, TimeSig time) {
    for (const CompositeHalf& half : kCompositeHalves) {
        if ((time.flags & half.flag) == 0)
            continue;
        const TimeSig plain;
        const uint16_t id = half.newId();
        for (const OTLIB& incident : source.composites)
            if (id != 0 && IsCompositeOf(incident, half, time))
                AppendOtherInci(half.tag, id, incident.data);
        time.*half.id = id != 0 ? static_cast<int16_t>(id) : plain.*half.id;
        if (id == 0)
            time.flags &= static_cast<uint16_t>(~half.flag);
    }
    return time;
}

// The measure's packets of a staff-and-measure Details tag, incident by incident, by source staff.
std::map<int16_t, std::vector<const RECORDLIB*>> StaffIncidents(const ClipMeasure& source, int16_t tag) {
    std::map<int16_t, std::vector<const RECORDLIB*>> incidents;
    for (const RECORDLIB& item : source.items)
        if (item.type == tag)
            incidents[static_cast<int16_t>(item.cmper1)].push_back(&item);
    return incidents;
}

// The font the clip names for the entry's alteration whose first incident is at the index; none when it names none.
const FONTNAMELIB* AlterationFont(const ClipEntry& source, size_t index) {
    const auto found = source.fonts.find(index);
    return found == source.fonts.end() ? nullptr : &found->second;
}

// An alteration drawn in a font of its own takes this document's font of the name the clip gave; one whose font
// cannot be had is drawn in the default font of its kind.
template <class Alteration> void MapAlterationFont(Alteration& record, const FONTNAMELIB* font) {
    if ((record.flag & kAlterOwnFont) == 0 || !font)
        return;
    if (int16_t number = 0; MapFontName(*font, number))
        record.fontID = number;
    else
        record.flag = static_cast<uint16_t>(record.flag & ~kAlterOwnFont);
}

// The entry shows that a note of it carries details.
void MarkNoteDetails(int32_t entry) {
    ENTRYREC record;
    if (LoadEntry(entry, record) && (record.flags & EntryFlag::NoteDetails) == 0) {
        record.flags |= EntryFlag::NoteDetails;
        SaveEntry(record);
    }
}

// The length of a source measure's part inside the clip region.
// The four sides of a beam an alteration adjusts: primary or secondary, up or down.
bool IsBeamAlterationTag(int16_t tag) {
    return tag == DetailTag::PrimaryBeamAlterDown || tag == DetailTag::PrimaryBeamAlterUp ||
           tag == DetailTag::SecondaryBeamAlterDown || tag == DetailTag::SecondaryBeamAlterUp;
}

int32_t SpanInMeasure(const SCVREGION& source, int16_t measure, int32_t duration) {
    // The region is packed: its positions are read by value.
    const int32_t first = source.start.duraPos, last = source.end.duraPos;
    int32_t from = 0, to = duration;
    if (measure == source.start.meas)
        from = std::max(first, GetMeasureStartPos(measure));
    if (measure == source.end.meas && last != kEndOfMeasure)
        to = std::min(duration, last + 1);
    return std::max(to - from, 0);
}

// A measure's clef as its frame holder keeps it: the clef (or the first of its changes), size, clef flags and the
// changes within the measure.
struct ClefChange {
    int16_t staff = 0;
    int16_t measure = 0;
    int16_t clef = 0;
    uint16_t percent = 0;
    uint16_t flags = 0;
    std::vector<CLEFENUM> list;
};
constexpr uint16_t kMeasurePositioningBits = MeasureAuxFlag::PositioningMode | MeasureAuxFlag::PositioningFlag;
constexpr uint16_t kHolderClefBits = HolderFlag::ClefChange | HolderFlag::ClefModeMask | HolderFlag::ClefList;

class ClipPlacer {
public:
    ClipPlacer(const ClipContents& clip, SCVREGION& destination, bool paste, const EditFilter* filter)
        : clip(clip), destination(destination), paste(paste), choice(filter) {}

    bool Place();

private:
    bool PlaceWholeMeasures(int16_t lastSlot);
    // A whole measure of the clip over the destination measure to: its staves' frames and clefs, its items, key
    // and time signature, barlines, repeats, tempo changes, staff settings, ossias and graphics.
    void PasteMeasure(const ClipMeasure& contents, int16_t measure, int16_t to);
    // What belongs to a measure of a partial paste rather than to its entries: its split points, expressions,
    // repeats, tempo changes, beat chart, chord symbols and texts, moved with the span (the entries and clefs are
    // laid in over the whole span first, in measures that took the clip's key and time signatures). False when the
    // user stopped the paste with Esc or Ctrl+C.
    bool PasteMeasureInRegion(const ClipMeasure& contents, int16_t measure);
    // Each clip measure's key and time signature on its destination measure of a span; the last measure whose
    // time signature changed (0 when none did).
    int16_t PasteSpanSignatures();
    // What the paste takes leaves the destination first.
    bool ClearRegionByFilter(const SCVREGION& region);
    // Without the entries: the clip's entries of the layer find the destination's at the same places, which take
    // their details.
    void MergeLayer(const std::vector<ClipEntry>& from, int16_t staff, int16_t measure, int layer, int32_t first,
                    int32_t shift);
    void PasteEntryDetails(const ClipEntry& source, int32_t entry, int16_t staff);
    bool PlaceSpan(int16_t lastSlot);
    // The clip's entries of a source staff and layer over the span, each measure's shortfall made up with rests;
    // empty when the clip has no entries there.
    std::vector<const ClipEntry*> SpanEntries(int16_t sourceStaff, int layer, std::vector<int32_t>& restsBefore,
                                              int32_t& restsAfter) const;
    void PasteLayerSpan(int16_t sourceStaff, int16_t staff, int layer, const ScvRegion& filled);
    // The clip's clefs on the staves of a span, as the filter's clef mode asks.
    void PlaceSpanClefs(const SCVREGION& filled);
    // The clef from the point to the span's end when it changes the clef there or is forced; whether it was set.
    bool SetSpanClef(int16_t sourceStaff, const MeasPoint& from, const SCVREGION& filled, int16_t clef, int kind,
                     int16_t percent, bool shown);
    // The destination of an item at a position of a source measure: moved by the distance between the two
    // regions' starts, across barlines.
    MeasPoint ShiftedPoint(int16_t sourceMeasure, int32_t position) const;
    // A repeat's list of the staves it shows on, as the clip carries it: its staves made those they were pasted
    // on, then an equal list of this document or a new one. 0 when the clip carries no such list or none of its
    // staves was pasted.
    int16_t PasteStaffList(int16_t list) const;
    int16_t DestinationStaff(int16_t sourceStaff) const {
        const auto at = staves.find(sourceStaff);
        return at == staves.end() ? int16_t{0} : at->second;
    }
    int16_t DestinationMeasure(int16_t sourceMeasure) const {
        return static_cast<int16_t>(firstMeasure + sourceMeasure - clip.header.region.start.meas);
    }
    void MapLyrics();
    // A lyric text of the clip: shared with an equal one of this document, else stored under its number or a new
    // one; a text longer than a lyric holds is told once (told) and left out.
    void PasteLyricText(const LYRCLIP& lyric, bool& told);
    // How each destination staff takes the music of its clip staff: a percussion staff's map gains the note types
    // the music brings, string assignments stay only on tablature of an equal instrument.
    void PrepareStaffNotations();
    void BringPercussionNotes(int16_t sourceStaff, int16_t staff, const SRCSTAFFINFO& source);
    // The pitches of a new entry's notes as the clip has them, so that the notes can be made again for the
    // destination staff's notation.
    void KeepNotePitches(const ClipEntry& source, int32_t entry);
    // The pasted notes made again for the notation of the staves they now stand on; tablature fretted again where
    // the strings did not come along.
    void ChangeNotesForStaffNotations();
    void PlaceStaffMeasure(const ClipStaffMeasure& source, int16_t staff, int16_t measure);
    void PasteLayerFrame(const std::vector<ClipEntry>& entries, int16_t staff, int16_t measure, int layer);
    void PasteEntryDetail(const RECORDLIB& detail, int32_t entry, int incident);
    // A note shown on another staff is shown on that staff's copy, as many slots from its own as in the clip; false
    // when that staff was not copied (the detail stays behind).
    bool PasteCrossStaff(RECORDLIB& detail) const;
    // A lyric syllable's assignment names this document's lyric of the text; an articulation this document's copy
    // of its definition; a custom stem this document's copy of its shape (without the shape in the clip it keeps
    // its number).
    void PasteLyricAssignment(RECORDLIB& detail);
    bool LyricLeftOut(const RECORDLIB& detail) const;
    // A note's alteration from the clip over the destination note's own, as the filter and the entries flag merge
    // them.
    void PasteNoteAlterations(const NOTEALTER& pasted, int32_t entry);
    // An accidental's alteration from the clip into the note's slot, drawn in this document's copy of its font.
    void PasteAccidentalAlterations(ACCIALTER pasted, const FONTNAMELIB* font, int32_t entry);
    void PasteArticulation(RECORDLIB& detail);
    // A note expression shows this document's copy of its definition.
    void PasteNoteExpression(RECORDLIB& detail);
    // A beam alteration is appended to the entry as a whole pair; syllable entry information, performance data and
    // tuplets are appended as the clip has them; a percussion note's code also marks the entry as carrying note
    // details.
    void PasteBeamAlterations(int16_t tag, const BeamAlt& alteration, int32_t entry);
    void PasteLyricEntryInfo(const RECORDLIB& detail, int32_t entry);
    void PastePerformanceData(const RECORDLIB& detail, int32_t entry);
    void PasteTupletDefs(const RECORDLIB& detail, int32_t entry);
    void PasteNoteCodes(const RECORDLIB& detail, int32_t entry);
    void PasteShapedDetail(RECORDLIB& detail);
    void PlaceHolderClef(const ClipStaffMeasure& source, int16_t staff, int16_t measure);
    // A measure's clef, or its list of clef changes, in the staff's frame holder.
    static void SetHolderClef(const ClefChange& change);
    // The clefs of the destination staves' measures in the region, to be laid back when the paste keeps them.
    std::vector<ClefChange> RecordClefChanges(const SCVREGION& region) const;
    static void ApplyClefChanges(const std::vector<ClefChange>& changes);
    // The measure's expressions, each at its place moved with the music.
    void PasteMeasureExpressions(const ClipMeasure& source, int16_t sourceMeasure);
    // What hangs on single staves of the measure: texts, graphics, ossias, MIDI data, the staves' own key and time
    // signatures, measure-number adjustments and chord symbols (graphics, ossias, staff settings and adjustments
    // with whole measures only).
    void PasteStaffMeasureItems(const ClipMeasure& source, int16_t sourceMeasure, bool wholeMeasure);
    void PasteMeasureTexts(const ClipMeasure& source, int16_t sourceMeasure);
    void PasteMidiExpressions(const ClipMeasure& source, int16_t sourceMeasure);
    // Chord symbols name this document's copies of their suffixes and fretboard styles.
    void PasteChords(const ClipMeasure& source, int16_t sourceMeasure);
    // A whole measure takes the source measure's key, time signature, barline and forward repeat (its width comes
    // with the respacing); a measure of a span its key and time signature alone. Whether the time signature changed.
    bool PasteMeasureSpec(const ClipMeasure& source, int16_t measure, bool wholeMeasure);
    // The measure's record saved; whether its time signature differs from before (its beat staff made again).
    static bool SaveMeasureSpec(MSPEC& spec, const TimeSig& before);
    // The clip measure's key (in this document's copy of its format) and time signature (with its composite
    // meters) into the destination's record, as the filter chooses.
    void PasteKeySignature(const MSPEC& from, MSPEC& spec);
    void PasteTimeSignature(const ClipMeasure& source, const MSPEC& from, MSPEC& spec);
    // The staves' own key and time signatures, on destination staves whose staff record uses them.
    void PasteStaffFloats(const ClipMeasure& source, int16_t measure);
    // The ossias above the staves, each under a new number; one whose shown staff this document lacks stays behind.
    void PasteMeasureOssias(const ClipMeasure& source, int16_t measure);
    void PasteMeasureGraphics(const ClipMeasure& source, int16_t measure);
    // The staves' adjustments of the measure numbers.
    void PasteMeasureNumberPositions(const ClipMeasure& source, int16_t measure);
    // The clip's staff-style assignments laid over the destination from the same place in the music, each as long
    // as it was.
    void PlaceStaffStyles();
    // The document's number of a staff style of the clip, stored (or found equal) once per paste; 0 when the clip
    // does not carry it.
    int16_t MergeStaffStyle(int16_t sourceStyle);
    // The key word in this document: a key of another format than major and minor names the copy of its format
    // (stored, or found equal, once per paste); none when the clip does not carry the format.
    std::optional<int16_t> PastedKey(int16_t key);
    // The document's number of a shape of the clip (a barline's or a custom stem's), stored (or found equal) once
    // per paste; 0 when the clip does not carry it.
    int16_t MergeShape(int16_t sourceShape);
    // The document's number of a chord's fretboard style of the clip, stored (or found equal) once per paste; the
    // clip's own number when the clip does not carry it.
    int16_t FretStyleNumber(int16_t sourceStyle);
    // The document's number of a line style of the clip, stored (or found equal) once per paste; the clip's own
    // number when the clip does not carry it (an older clip).
    int16_t PasteLineStyle(int16_t sourceStyle);
    // A text or shape expression definition of the clip, with its category mapped, stored (or found equal) under the
    // number its clip number now stands for.
    void PasteExpressionDef(TextExpressionGroup group, const std::map<int16_t, int16_t>& categories);
    void PasteExpressionDef(ShapeExpressionGroup group, const std::map<int16_t, int16_t>& categories);
    // The adjustments of the segments of a shape just pasted under id on the systems it crosses, from the clip's
    // centre records of the measures it crossed.
    void PasteShapeCenters(int16_t id, const SmartShape& shape, const std::vector<ClipShapeMeasure>& measures);
    // The measure's records of the tag (where it splits across systems) in place of the destination's.
    void PasteMeasureOthers(const ClipMeasure& source, int16_t measure, int16_t tag);
    // The measure's tempo changes in place of the destination's.
    void PasteTempoChanges(const ClipMeasure& source, int16_t measure);
    // In a partial paste: the tempo changes inside the clip's region, each at its place moved with the music.
    void PasteTempoChangesInRegion(const ClipMeasure& source, int16_t sourceMeasure);
    // Whether an item at the position of a source measure lies inside the clip's region.
    bool WithinSourceEdges(int16_t sourceMeasure, int32_t position) const;
    // Its backward repeat, text repeats and ending, in place of the destination's of each kind the clip carries.
    void PasteRepeats(const ClipMeasure& source, int16_t measure);
    // The entry-attached shapes, once all entries are laid, each with both ends rewired to the entries the paste
    // made from its ends (found in the paste log); one whose end made no entry stays behind.
    void PasteEntrySmartShapes();
    void PasteEntrySmartShape(SmartShape& shape, size_t index);
    // The suffixes the clip brought that equal older ones go, their chords following. (Line styles, shapes,
    // fretboard styles and percussion maps are found equal as they are stored.)
    void RemoveDuplicateChordEntries();
    // The measure-attached shapes, moved with the music; one running past the last measure appends measures.
    void PasteMeasureSmartShapes();
    void PasteMeasureSmartShape(SmartShape& shape, size_t index);
    void PasteSmartShape(size_t index, bool entryBased);
    bool MapTerm(SmartShapeTerm& term, bool entryBased) const;

    const ClipContents& clip;
    SCVREGION& destination;
    bool paste;
    PasteChoice choice;
    int16_t firstMeasure = 0;
    int16_t measureCount = 0;
    // The frame of the animated wait cursor, one step a destination measure.
    int16_t busyCursor = 0;
    bool span = false;
    std::map<int16_t, int16_t> staves;
    SmartShapePasteLog& pasteLog = TheSmartShapePasteLog();
    std::map<std::pair<int16_t, int16_t>, int16_t> lyrics;
    // The definitions the clip brought, by tag and clip number: the number each has in this document.
    LibrUsedList used;
    // The definition of the tag that the clip numbers source, in this document; source when the clip did not
    // bring it.
    int16_t Mapped(int16_t tag, int16_t source) const {
        int16_t number = source;
        used.Find(tag, source, number);
        return number;
    }
    std::map<int16_t, int16_t> ossias;
    // By destination staff: the notation of its clip staff, and whether its string assignments are kept.
    struct StaffNotation {
        const SRCSTAFFINFO* source = nullptr;
        bool keepStrings = false;
        bool refret = false;
    };
    std::map<int16_t, StaffNotation> notations;
    bool pitchesKept = false;
};

bool ClipPlacer::Place() {
    const SCVREGION& source = clip.header.region;
    measureCount = static_cast<int16_t>(source.end.meas - source.start.meas + 1);
    firstMeasure = destination.start.meas;
    if (measureCount <= 0 || firstMeasure <= 0 || clip.firstClefs.empty())
        return false;
    const auto list = static_cast<uint16_t>(destination.start.iuList);
    int16_t slot = destination.start.iuSlot, lastSlot = slot;
    for (const FIRSTCLEFCLIP& first : clip.firstClefs) {
        int16_t staff = 0;
        // The placeholder of a special list takes no music: the next slot does.
        while ((staff = SlotToInst(list, slot, kIUPlainStaff)) == kPlaceholderStaff)
            ++slot;
        if (staff <= 0)
            break;
        staves[first.words[FIRSTCLEFCLIP::Staff]] = staff;
        lastSlot = slot++;
    }
    if (staves.empty())
        return false;
    PrepareStaffNotations();
    MapLyrics();
    // The definitions name this document's copies of their categories, so that they are found equal to its own.
    std::map<int16_t, int16_t> categories;
    for (const auto& [number, group] : clip.categories)
        if (const int16_t stored = StoreMarkingCategory(group))
            categories[number] = stored;
    for (const TextExpressionGroup& group : clip.definitions)
        PasteExpressionDef(group, categories);
    for (const ShapeExpressionGroup& group : clip.shapeDefinitions)
        PasteExpressionDef(group, categories);
    if (choice.ItemChosen(MeasureItem::ChordAssignments))
        for (const ChordSuffixGroup& group : clip.chordSuffixes) {
            int16_t stored = 0;
            if (StoreChordSuffixGroup(group, stored, false) == 0)
                used.SetValue(OtherTag::ChordSuffix, group.suffix, stored);
        }
    if (choice.DetailChosen(DetailTag::ArticAssign))
        for (const ArticulationGroup& group : clip.articulations)
            if (const int16_t stored = StoreArticulation(group))
                used.SetValue(OtherTag::ArticDef, group.definition.number, stored);
    // Whole measures go over whole measures; music that begins or ends inside a measure, or a destination inside
    // one, is laid in as a span of time and the measures rebarred.
    span = !ScvRegion(source).CanPasteAsStack(destination.start, true);
    if (choice.repeats)
        for (const TextRepeatGroup& group : clip.textRepeats)
            if (const uint16_t stored = StoreTextRepeat(group))
                used.SetValue(OtherTag::TextRepeatDef, group.number, static_cast<int16_t>(stored));
    if (span ? !PlaceSpan(lastSlot) : !PlaceWholeMeasures(lastSlot))
        return false;
    // Placed entries join the music around them: no tie leads into them or hangs out of them at nothing.
    if (choice.Entries())
        FitTiesAtPlacedEdges(destination);
    RemoveDuplicateChordEntries();
    // Staff styles change how the pasted notes show: they come with the entries.
    if (choice.Entries())
        PlaceStaffStyles();
    ChangeNotesForStaffNotations();
    // The pasted measures spaced, and the pages laid out again from the first.
    RespaceRegion(destination);
    UpdateLayout(!GetLayoutRecalcOptions().recalcAuto, 1, kToLastPage, false, true);
    return true;
}

void ClipPlacer::RemoveDuplicateChordEntries() {
    for (const LIBRUSED& suffix : used.OfTag(OtherTag::ChordSuffix))
        if (suffix.destination != 0)
            FoldChordSuffix(suffix.destination);
}

bool ClipPlacer::PlaceWholeMeasures(int16_t lastSlot) {
    const auto list = static_cast<uint16_t>(destination.start.iuList);
    const auto lastMeasure = static_cast<int16_t>(firstMeasure + measureCount - 1);
    if (!paste) {
        // The staves the clip leaves out get empty measures between notes that were tied.
        BreakTiesIntoMeasure(firstMeasure);
        if (!InsertMeasures(measureCount, firstMeasure, false))
            return false;
    } else if (MSPEC::CountMeasures() < lastMeasure) {
        AppendMeasuresUpTo(lastMeasure);
    }
    ScvRegion filled;
    filled.SetIUList(static_cast<int16_t>(list));
    filled.SetStart(destination.start.iuSlot, firstMeasure, 0);
    filled.SetEnd(lastSlot, lastMeasure, kEndOfMeasure);
    // Kept clefs: the destination's (an inserted measure's, the clef it stands in) are laid back afterwards.
    const std::vector<ClefChange> kept =
        choice.ClefMode() == PasteClefMode::Keep ? RecordClefChanges(filled.region) : std::vector<ClefChange>{};
    if (paste && !ClearRegionByFilter(filled.region))
        return false;
    for (const auto& [measure, contents] : clip.measures) {
        const int16_t to = DestinationMeasure(measure);
        if (to < firstMeasure || to > lastMeasure)
            continue;
        PasteMeasure(contents, measure, to);
    }
    ApplyClefChanges(kept);
    PasteEntrySmartShapes();
    PasteMeasureSmartShapes();
    filled.CopyPointsTo(destination);
    return true;
}

bool ClipPlacer::PlaceSpan(int16_t lastSlot) {
    const int32_t length = clip.header.spanDuration;
    if (length <= 0)
        return false;
    // The measures take their signatures first, so that the span's end and the rebarring follow them; measures
    // appended for the span take theirs too, which may move its end again.
    int16_t lastSigned = PasteSpanSignatures();
    ScvRegion filled;
    filled.SetFromPointAndDuration(destination.start, length);
    filled.SetIUList(destination.start.iuList);
    filled.SetEndSlot(lastSlot);
    for (int round = 0; paste && MSPEC::CountMeasures() < filled.GetEndMeas() && round <= measureCount; ++round) {
        AppendMeasuresUpTo(filled.GetEndMeas());
        lastSigned = std::max(lastSigned, PasteSpanSignatures());
        filled.SetFromPointAndDuration(destination.start, length);
        filled.SetIUList(destination.start.iuList);
        filled.SetEndSlot(lastSlot);
    }
    // The layers that take part: those the clip fills and those the destination has music in from the start on.
    const int16_t last =
        paste ? std::max(filled.GetEndMeas(), lastSigned) : static_cast<int16_t>(MSPEC::CountMeasures());
    std::vector<std::pair<int16_t, int>> layers;
    for (const auto& [sourceStaff, staff] : staves)
        for (int layer = 0; layer < kLayerCount; ++layer) {
            bool used = false;
            for (int16_t m = filled.GetStartMeas(); m <= last && !used; ++m) {
                GFHOLD holder;
                used = holder.Load(staff, m) && holder.GetFrame(layer) != 0;
            }
            std::vector<int32_t> before;
            int32_t after = 0;
            if (used || !SpanEntries(sourceStaff, layer, before, after).empty())
                layers.emplace_back(sourceStaff, layer);
        }
    // An empty first measure of such a layer is a measure of rests, so that the music lands at its position.
    const int16_t start = filled.GetStartMeas();
    for (const auto& [sourceStaff, layer] : layers) {
        const int16_t staff = DestinationStaff(sourceStaff);
        TGRAF graph;
        GFHOLD holder;
        graph.LoadFrame(staff, start, layer, {.holder = &holder});
        if (graph.GetEntryCount() == 0 && graph.FillToDuration(MSPEC(start).GetTimeSig().GetDuration())) {
            graph.CalcElapsedDurations(0);
            graph.SaveFrame(staff, start, layer, {.tieCheck = TGRAF::kCheckTies, .beatStaffMode = 1});
        }
    }
    if (paste && !ClearRegionByFilter(filled.region))
        return false;
    if (paste && !choice.Entries()) {
        // The destination's entries stay where they are: the clip's details land on those at the same places.
        const int16_t start = clip.header.region.start.meas;
        const int32_t sourceStart = clip.header.region.start.duraPos - GetMeasureStartPos(start);
        const int32_t shift = destination.start.duraPos - clip.header.region.start.duraPos;
        for (const auto& [measure, contents] : clip.measures)
            for (const ClipStaffMeasure& staffMeasure : contents.staves)
                if (const int16_t staff = DestinationStaff(staffMeasure.holder.words[GFHOLDCLIP::Staff]))
                    for (int layer = 0; layer < kLayerCount; ++layer)
                        MergeLayer(staffMeasure.layers[layer], staff, DestinationMeasure(measure), layer,
                                   measure == start ? sourceStart : 0, shift);
        PlaceSpanClefs(filled.region);
        PasteEntrySmartShapes();
        for (const auto& [measure, contents] : clip.measures)
            if (!PasteMeasureInRegion(contents, measure))
                return false;
        PasteMeasureSmartShapes();
        filled.CopyPointsTo(destination);
        return true;
    }
    const auto list = static_cast<uint16_t>(destination.start.iuList);
    for (const auto& [sourceStaff, layer] : layers) {
        const int16_t staff = DestinationStaff(sourceStaff);
        // A measure that already holds more than its length is rebarred before music goes in front of its own.
        if (!paste) {
            ScvRegion first = filled;
            first.SetEndMeas(filled.GetStartMeas());
            first.ExtendToWholeMeasures();
            first.region.start.iuSlot = first.region.end.iuSlot =
                static_cast<int16_t>(InstToSlot(list, staff, kIUPlainStaff));
            if (first.region.start.iuSlot > 0 && RegionLayerRoom(first.region, static_cast<int16_t>(layer)) < 0) {
                first.SetEndMeas(last);
                first.ExtendToWholeMeasures();
                RebarSwitches room;
                room.keepClefs = true;
                if (!RebarRegion(first.region, 0, room))
                    return false;
            }
        }
        PasteLayerSpan(sourceStaff, staff, layer, filled);
    }
    // Entry-attached shapes go on while the pasted entries stand in the first measure: the rebar carries them.
    PasteEntrySmartShapes();
    ScvRegion rebar = filled;
    rebar.SetEndMeas(last);
    rebar.ExtendToWholeMeasures();
    RebarSwitches switches;
    switches.rebeamAfter = true;
    switches.fillEmptyInRegion = !paste;
    switches.keepClefs = true;
    switches.wholeRests = true;
    if (!RebarRegion(rebar.region, paste ? RebarOption::ToRegionEnd : uint16_t{0}, switches))
        return false;
    // What the destination kept by position from the insertion point on moves with its music.
    if (!paste)
        ShiftItemsAfterInsert(filled.region, length);
    PlaceSpanClefs(filled.region);
    for (const auto& [measure, contents] : clip.measures)
        if (!PasteMeasureInRegion(contents, measure))
            return false;
    PasteMeasureSmartShapes();
    filled.CopyPointsTo(destination);
    return true;
}

void ClipPlacer::PasteMeasure(const ClipMeasure& contents, int16_t measure, int16_t to) {
    busyCursor = SpinWaitCursor(busyCursor);
    for (const ClipStaffMeasure& staffMeasure : contents.staves)
        if (const int16_t staff = DestinationStaff(staffMeasure.holder.words[GFHOLDCLIP::Staff]))
            PlaceStaffMeasure(staffMeasure, staff, to);
    PasteMeasureSpec(contents, to, true);
    PasteMeasureOthers(contents, to, OtherTag::SplitPoints);
    PasteMeasureExpressions(contents, measure);
    PasteRepeats(contents, to);
    PasteTempoChanges(contents, to);
    PasteMeasureOthers(contents, to, OtherTag::BeatChart);
    PasteStaffMeasureItems(contents, measure, true);
}

int16_t ClipPlacer::PasteSpanSignatures() {
    int16_t last = 0;
    for (const auto& [measure, contents] : clip.measures)
        if (const int16_t to = DestinationMeasure(measure);
            MSPEC::MeasureExists(to) && PasteMeasureSpec(contents, to, false))
            last = std::max(last, to);
    return last;
}

bool ClipPlacer::PasteMeasureInRegion(const ClipMeasure& contents, int16_t measure) {
    // The enclosing edit takes the whole paste back.
    if (UserWantsToStop(StopFlag::Escape))
        return false;
    busyCursor = SpinWaitCursor(busyCursor);
    const int16_t to = DestinationMeasure(measure);
    const bool exists = MSPEC::MeasureExists(to);
    if (exists)
        PasteMeasureOthers(contents, to, OtherTag::SplitPoints);
    PasteMeasureExpressions(contents, measure);
    if (exists)
        PasteRepeats(contents, to);
    PasteTempoChangesInRegion(contents, measure);
    if (exists)
        PasteMeasureOthers(contents, to, OtherTag::BeatChart);
    PasteStaffMeasureItems(contents, measure, false);
    return true;
}

void ClipPlacer::PlaceSpanClefs(const SCVREGION& filled) {
    const int32_t mode = choice.ClefMode();
    if (mode == PasteClefMode::Keep)
        return;
    const SCVREGION& source = clip.header.region;
    for (const auto& [sourceStaff, staff] : staves) {
        const FIRSTCLEFCLIP first = FirstClefAt(clip.firstClefs, FindFirstClefClip(clip.firstClefs, sourceStaff));
        const int16_t previous = first.words[FIRSTCLEFCLIP::Previous];
        int16_t firstClef = first.words[FIRSTCLEFCLIP::Clef];
        const bool changedAtStart = previous >= 0 && previous != firstClef;
        if ((mode == PasteClefMode::ChangedStart && changedAtStart) || mode == PasteClefMode::Clip) {
            SetSpanClef(sourceStaff, MeasPoint::FromMusicPoint(filled.start), filled, firstClef,
                        first.words[FIRSTCLEFCLIP::Kind], first.words[FIRSTCLEFCLIP::Percent],
                        first.words[FIRSTCLEFCLIP::Shown] != 0);
            firstClef = -1;
        }
        for (const auto& [measure, contents] : clip.measures)
            for (const ClipStaffMeasure& staffMeasure : contents.staves) {
                if (staffMeasure.holder.words[GFHOLDCLIP::Staff] != sourceStaff)
                    continue;
                const auto flags = static_cast<uint16_t>(staffMeasure.holder.words[GFHOLDCLIP::Flags]);
                if (flags & HolderFlag::ClefList) {
                    for (const OTLIB& incident : staffMeasure.clefList) {
                        CLEFENUM change;
                        std::memcpy(&change, incident.data, sizeof change);
                        // The clef in effect at the region's start came as the first clef.
                        if (measure == source.start.meas && change.clefMdur <= source.start.duraPos)
                            continue;
                        SetSpanClef(sourceStaff, ShiftedPoint(measure, change.clefMdur), filled, change.clef,
                                    change.GetClefDisplayMode(), change.percent,
                                    (change.flags & CLEFENUM::kChangeMarker) != 0);
                    }
                } else if (measure != source.start.meas) {
                    const int16_t clef = staffMeasure.holder.words[GFHOLDCLIP::Clef];
                    if (mode == PasteClefMode::ChangedStart && clef == firstClef)
                        continue;
                    GFHOLD shape;
                    shape.data.flag = flags;
                    if (SetSpanClef(sourceStaff, ShiftedPoint(measure, 0), filled, clef, shape.GetClefDisplayMode(),
                                    staffMeasure.holder.words[GFHOLDCLIP::Percent],
                                    (flags & HolderFlag::ClefChange) != 0))
                        firstClef = -1;
                }
            }
    }
}

bool ClipPlacer::SetSpanClef(int16_t sourceStaff, const MeasPoint& from, const SCVREGION& filled, int16_t clef,
                             int kind, int16_t percent, bool shown) {
    const int16_t staff = DestinationStaff(sourceStaff);
    const bool after = from.meas > filled.end.meas || (from.meas == filled.end.meas && from.pos > filled.end.duraPos);
    if (!ClefSetter() || staff == 0 || staff == kBeatStaff || after)
        return false;
    const bool differs = GetClefAtPoint(staff, from.meas, from.pos, nullptr, -1, nullptr, nullptr) != clef;
    // A forced clef is drawn even where the clef does not change.
    if (!differs && kind != kClefForced)
        return false;
    const ScvRegion region(filled.start.iuList, staff, from.meas, from.pos, staff, filled.end.meas, filled.end.duraPos);
    ClefSetter()(region.region, clef, kind, percent, shown);
    return true;
}

std::vector<const ClipEntry*> ClipPlacer::SpanEntries(int16_t sourceStaff, int layer, std::vector<int32_t>& restsBefore,
                                                      int32_t& restsAfter) const {
    std::vector<const ClipEntry*> entries;
    restsBefore.clear();
    restsAfter = 0;
    bool any = false;
    for (const auto& [measure, contents] : clip.measures) {
        int32_t filledLength = 0;
        for (const ClipStaffMeasure& staffMeasure : contents.staves)
            if (staffMeasure.holder.words[GFHOLDCLIP::Staff] == sourceStaff)
                for (const ClipEntry& entry : staffMeasure.layers[layer]) {
                    restsBefore.push_back(restsAfter);
                    restsAfter = 0;
                    entries.push_back(&entry);
                    any = true;
                    if (!(entry.entry.flags & (EntryFlag::Grace | EntryFlag::Voice2)))
                        filledLength += entry.entry.actualDuration;
                }
        restsAfter += std::max(SpanInMeasure(clip.header.region, measure, contents.duration) - filledLength, 0);
    }
    if (!any)
        entries.clear();
    return entries;
}

void ClipPlacer::PasteLayerSpan(int16_t sourceStaff, int16_t staff, int layer, const ScvRegion& filled) {
    const int16_t measure = filled.GetStartMeas();
    TGRAF graph;
    GFHOLD holder;
    graph.LoadFrame(staff, measure, layer, {.holder = &holder});
    const int32_t at = filled.GetStartDuraPos() - GetMeasureStartPos(measure);
    int index = graph.GetEntryCount();
    if (!paste) {
        const int16_t split = graph.SplitAtPosition(at, true, false, 0, false, false);
        if (split >= 0)
            index = split;
    } else {
        for (int i = 0; i < graph.GetEntryCount(); ++i)
            if (graph.entries[i].IsValid() && graph.entries[i].elldur >= at) {
                index = i;
                break;
            }
    }
    std::vector<int32_t> restsBefore;
    int32_t restsAfter = 0;
    const std::vector<const ClipEntry*> from = SpanEntries(sourceStaff, layer, restsBefore, restsAfter);
    std::vector<int> placedAt(from.size(), -1);
    const int16_t clef = GetClefAtPoint(staff, measure);
    for (size_t k = 0; k < from.size(); ++k) {
        const int before = graph.GetEntryCount();
        graph.AppendFillerRests(restsBefore[k], clef, 0, static_cast<int16_t>(index));
        index += graph.GetEntryCount() - before;
        if (graph.InsertEntryCopy(index, EntryOf(from[k]->entry, choice)))
            placedAt[k] = index++;
    }
    // A layer the clip leaves empty keeps its place in time with rests over the span.
    graph.AppendFillerRests(from.empty() ? clip.header.spanDuration : restsAfter, clef, 0, static_cast<int16_t>(index));
    graph.CalcElapsedDurations(0);
    graph.SaveFrame(staff, measure, layer, {.tieCheck = TGRAF::kCheckTies, .beatStaffMode = 1});
    for (size_t k = 0; k < from.size(); ++k) {
        if (placedAt[k] < 0)
            continue;
        const int32_t number = graph.entries[placedAt[k]].entnum;
        pasteLog.LogPastedEntry(from[k]->entry.entry, number, staff, measure);
        KeepNotePitches(*from[k], number);
        PasteEntryDetails(*from[k], number, staff);
    }
}

MeasPoint ClipPlacer::ShiftedPoint(int16_t sourceMeasure, int32_t position) const {
    MeasPoint point{DestinationMeasure(sourceMeasure), position};
    if (span)
        point.MoveForward(destination.start.duraPos - clip.header.region.start.duraPos, false);
    return point;
}

// A lyric text the destination has under the same number and kind, or under another number, is shared; another
// takes a new number. A text longer than a lyric holds is told once and left out, and its syllables with it.
void ClipPlacer::MapLyrics() {
    bool told = false;
    for (const LYRCLIP& lyric : clip.lyrics)
        PasteLyricText(lyric, told);
}

void ClipPlacer::PasteLyricText(const LYRCLIP& lyric, bool& told) {
    const auto tag = static_cast<uint16_t>(lyric.TextTag());
    auto number = static_cast<uint16_t>(lyric.number);
    const char* existing = TextExists(tag, number) ? GetTextBytes(tag, number) : nullptr;
    if (existing && lyric.text != existing) {
        // An earlier paste may have brought the same text under a number of this document's.
        existing = nullptr;
        for (uint16_t other = GetAdjacentTextNumber(tag, 0, true); other != 0 && !existing;
             other = GetAdjacentTextNumber(tag, other, true))
            if (const char* bytes = GetTextBytes(tag, other); bytes && lyric.text == bytes) {
                number = other;
                existing = bytes;
            }
        if (!existing)
            number = NewTextNumber(tag);
    }
    if (!existing && std::strlen(lyric.text.c_str()) > kMaxPastedLyricBytes) {
        if (!told)
            AlertBox(nullptr, MB_OK | MB_ICONEXCLAMATION, LibraryString::PastedLyricTooLongAlert);
        told = true;
        lyrics[{lyric.TextTag(), lyric.number}] = kLyricLeftOut;
        return;
    }
    if (!existing && number != 0)
        SaveText(tag, number, lyric.text.data(), static_cast<int>(lyric.text.size()));
    lyrics[{lyric.TextTag(), lyric.number}] = static_cast<int16_t>(number);
}

void ClipPlacer::PlaceStaffMeasure(const ClipStaffMeasure& source, int16_t staff, int16_t measure) {
    for (int layer = 0; layer < kLayerCount; ++layer)
        if (!source.layers[layer].empty())
            PasteLayerFrame(source.layers[layer], staff, measure, layer);
    PlaceHolderClef(source, staff, measure);
}

void ClipPlacer::PasteLayerFrame(const std::vector<ClipEntry>& from, int16_t staff, int16_t measure, int layer) {
    if (!choice.Entries()) {
        MergeLayer(from, staff, measure, layer, 0, 0);
        return;
    }
    TGRAF graph;
    for (const ClipEntry& source : from)
        graph.AppendEntryCopy(EntryOf(source.entry, choice));
    graph.CalcElapsedDurations(0);
    graph.SaveFrame(staff, measure, layer, {.tieCheck = TGRAF::kCheckTies, .beatStaffMode = 1});
    for (size_t i = 0; i < from.size() && static_cast<int>(i) < graph.GetEntryCount(); ++i) {
        const int32_t number = graph.entries[static_cast<int>(i)].entnum;
        pasteLog.LogPastedEntry(from[i].entry.entry, number, staff, measure);
        KeepNotePitches(from[i], number);
        PasteEntryDetails(from[i], number, staff);
    }
}

void ClipPlacer::PasteEntryDetails(const ClipEntry& source, int32_t entry, int16_t staff) {
    std::map<int16_t, int> incidents;
    const auto notation = notations.find(staff);
    // Strings of another instrument would name frets this staff does not have.
    const bool strings = notation != notations.end() && notation->second.keepStrings;
    bool syllableLeftOut = false;
    std::vector<uint8_t> noteAlteration, accidentalAlteration;
    // The first incident of each beam side's alteration pair, until its second comes.
    std::map<int16_t, BeamAlt> beamPairs;
    const auto pasteBeamPair = [&](int16_t tag, const BeamAlt& alteration) {
        if (choice.DetailChosen(tag))
            PasteBeamAlterations(tag, alteration, entry);
    };
    for (size_t index = 0; index < source.details.size(); ++index) {
        const RECORDLIB& detail = source.details[index];
        const int incident = incidents[detail.type]++;
        if (IsBeamAlterationTag(detail.type)) {
            if (incident % 2 == 0) {
                BeamAlt& first = beamPairs[detail.type];
                first = BeamAlt();
                std::memcpy(&first.startHorizAdjust, detail.data.data(), kDetailInciSize);
            } else if (auto pair = beamPairs.find(detail.type); pair != beamPairs.end()) {
                std::memcpy(&pair->second.mode, detail.data.data(), kDetailInciSize);
                pasteBeamPair(detail.type, pair->second);
                beamPairs.erase(pair);
            }
            continue;
        }
        // Both incidents of a syllable whose lyric was left out stay behind.
        if (IsLyricAssignTag(detail.type) && incident % 2 == 0)
            syllableLeftOut = LyricLeftOut(detail);
        if (IsLyricAssignTag(detail.type) && syllableLeftOut)
            continue;
        // A note's alteration is its two incidents: it is merged as a whole.
        if (detail.type == DetailTag::NoteAlter) {
            noteAlteration.insert(noteAlteration.end(), detail.data.begin(), detail.data.begin() + kDetailInciSize);
            if (noteAlteration.size() == sizeof(NOTEALTER)) {
                NOTEALTER pasted;
                std::memcpy(static_cast<void*>(&pasted), noteAlteration.data(), sizeof pasted);
                MapAlterationFont(pasted, AlterationFont(source, index - 1));
                PasteNoteAlterations(pasted, entry);
                noteAlteration.clear();
            }
            continue;
        }
        if (detail.type == DetailTag::AcciAlter) {
            accidentalAlteration.insert(accidentalAlteration.end(), detail.data.begin(),
                                        detail.data.begin() + kDetailInciSize);
            if (accidentalAlteration.size() == sizeof(ACCIALTER)) {
                ACCIALTER pasted;
                std::memcpy(static_cast<void*>(&pasted), accidentalAlteration.data(), sizeof pasted);
                PasteAccidentalAlterations(pasted, AlterationFont(source, index - 1), entry);
                accidentalAlteration.clear();
            }
            continue;
        }
        if (choice.DetailChosen(detail.type) && (detail.type != DetailTag::StringAssign || strings))
            PasteEntryDetail(detail, entry, incident);
    }
    // A pair whose second incident the clip lacks keeps that half's defaults.
    for (const auto& [tag, alteration] : beamPairs)
        pasteBeamPair(tag, alteration);
    // A note shown on a staff that did not come along is shown on its own staff, and an entry whose dot and tie
    // offsets stayed behind has none: its entry says so no longer.
    static constexpr struct {
        uint32_t flag;
        int16_t tags[3];
    } kPresence[] = {{EntryFlag::CrossStaff, {DetailTag::CrossStaff, kNoTag, kNoTag}},
                     {EntryFlag::DotsOrTies, {DetailTag::DotOffset, DetailTag::TieAlterEnd, DetailTag::TieAlterStart}}};
    ENTRYREC record;
    if (!LoadEntry(entry, record))
        return;
    const uint32_t flags = record.flags;
    for (const auto& presence : kPresence)
        if ((source.entry.flags & presence.flag) != 0 &&
            std::none_of(std::begin(presence.tags), std::end(presence.tags),
                         [entry](int16_t tag) { return tag != kNoTag && CountEntryDetailIncis(tag, entry) > 0; }))
            record.flags &= ~presence.flag;
    if (record.flags != flags)
        SaveEntry(record);
}

void ClipPlacer::PasteAccidentalAlterations(ACCIALTER pasted, const FONTNAMELIB* font, int32_t entry) {
    if (!choice.DetailChosen(DetailTag::AcciAlter))
        return;
    MapAlterationFont(pasted, font);
    SaveAccidentalAlteration(pasted, entry);
}

void ClipPlacer::PasteNoteAlterations(const NOTEALTER& pasted, int32_t entry) {
    NOTEALTER current;
    FindNoteAlteration(current, entry, pasted.noteID);
    const std::optional<NOTEALTER> merged =
        MergedNoteAlteration(pasted, current, choice.DetailChosen(DetailTag::NoteAlter), choice.Entries());
    if (!merged)
        return;
    if (merged->IsDefault()) {
        DeleteNoteAlteration(entry, pasted.noteID);
        return;
    }
    SaveNoteAlter(*merged, entry, false);
    MarkNoteDetails(entry);
}

void ClipPlacer::PrepareStaffNotations() {
    const MeasPoint at{firstMeasure, destination.start.duraPos};
    int slot = 0;
    for (const FIRSTCLEFCLIP& first : clip.firstClefs) {
        const SRCSTAFFINFO& source = SourceStaffInfo(clip, ++slot);
        const int16_t sourceStaff = first.words[FIRSTCLEFCLIP::Staff];
        const int16_t staff = DestinationStaff(sourceStaff);
        StaffSpec spec;
        if (staff <= 0 || !StaffSpecAt(staff, at.meas, at.pos, spec))
            continue;
        StaffNotation& notation = notations[staff];
        notation.source = &source;
        notation.keepStrings = source.style == ClipStaffStyle::Tablature && source.hasFretInst && spec.IsTablature() &&
                               FretInst(spec.fretInstID) == FretInstOfPacket(source.fretInst);
        notation.refret = spec.IsTablature() && !notation.keepStrings;
        if (source.style == ClipStaffStyle::Percussion && spec.IsPercussion() && choice.Entries())
            BringPercussionNotes(sourceStaff, staff, source);
    }
}

void ClipPlacer::BringPercussionNotes(int16_t sourceStaff, int16_t staff, const SRCSTAFFINFO& source) {
    if (!source.hasDrumMap)
        return;
    const PercussionMap brought = MapOfDrumMapPacket(source.drumMap);
    const StaffSpec spec(staff, MeasPoint{firstMeasure, destination.start.duraPos});
    const int16_t id = LoadDrumStaffRecOf(spec.drumStaff).mapId;
    if (!PercussionMapExists(id)) {
        // A drum staff without a map reads its notes through the one the music was written for (or an equal one).
        int16_t map = FindEqualPercussionMap(brought);
        if (map == 0 && (map = GetFreePercussionMapNumber()) > 0)
            brought.Save(map);
        const bool style = spec.drumStaff.tag == OtherTag::DrumStaffStyle;
        if (map > 0)
            SaveDrumStaffRec(style, style ? spec.drumStaff.cmper : staff, DrumStaffRec{map, {}});
        InvalidateCurrentPercussionMap();
        return;
    }
    // The staff's kit keeps its own notes and gains those of the music it lacks.
    PercussionMap kit;
    kit.Load(id);
    bool changed = false;
    for (const auto& [measure, contents] : clip.measures)
        for (const ClipStaffMeasure& staffMeasure : contents.staves) {
            if (staffMeasure.holder.words[GFHOLDCLIP::Staff] != sourceStaff)
                continue;
            for (const std::vector<ClipEntry>& layer : staffMeasure.layers)
                for (const ClipEntry& entry : layer)
                    for (const RECORDLIB& detail : entry.details) {
                        if (detail.type != DetailTag::NoteCode)
                            continue;
                        NoteCodeRec code;
                        std::memcpy(&code, detail.data.data(), sizeof code);
                        PercussionNoteInfo info;
                        if (code.noteType != 0 && !kit.FindEntryByType(code.noteType, info) &&
                            brought.FindEntryByType(code.noteType, info))
                            changed = kit.AddEntry(info) || changed;
                    }
        }
    if (changed) {
        kit.Save(id);
        InvalidateCurrentPercussionMap();
    }
}

void ClipPlacer::KeepNotePitches(const ClipEntry& source, int32_t entry) {
    // Clips of older copies carry no keys.
    if (clip.sourceStaffInfo.empty() || !choice.Entries() || entry == 0)
        return;
    for (int n = 0; n < source.entry.noteCount && n < kClipEntryNotes; ++n) {
        const CLIPNOTE& note = source.entry.notes[n];
        NoteRec stored;
        stored.tcd = note.toneCode;
        stored.flags = note.flags;
        NotePitchRecord record;
        record.noteId = static_cast<int16_t>(stored.GetNoteID());
        record.midiKey = note.keyNumber;
        record.pitchCode = note.toneCode;
        record.kind = note.entryLayout == kPercussionNoteKind ? kPercussionNoteKind : int16_t{0};
        pitchesKept = SaveNotePitch(entry, record) || pitchesKept;
    }
}

void ClipPlacer::ChangeNotesForStaffNotations() {
    if (pitchesKept) {
        // As the Edit options ask: by the notes' sounds or by their lines and spaces.
        ChangeNotesForNotationStyles(&destination, GetNotationStyleChangeSetting2(), GetNotationStyleChangeSetting1());
        ClearNotePitches(&destination);
    }
    if (!choice.Entries())
        return;
    const auto list = static_cast<uint16_t>(destination.start.iuList);
    for (const auto& [staff, notation] : notations) {
        if (!notation.refret)
            continue;
        SCVREGION one = destination;
        one.start.iuSlot = one.end.iuSlot = static_cast<int16_t>(InstToSlot(list, staff, kIUPlainStaff));
        if (one.start.iuSlot > 0)
            ConvertRegionToTab(one, -1);
    }
}

bool ClipPlacer::ClearRegionByFilter(const SCVREGION& region) {
    if (choice.Everything())
        return ClearMeasures(region, false, true);
    BreakTiesAtRegionEdges(region);
    if (choice.Entries())
        ClearRegionEntries(region, false, true, true);
    else if (const EntryDetailKind* rows = choice.ChosenRows(); rows[0].entryMask != 0 || rows[0].extraMask != 0)
        ClearEntryDetailsByKinds(region, rows);
    MassEditOption items[6];
    int n = 0;
    for (int32_t kind : {MeasureItem::SmartShapes, MeasureItem::ChordAssignments, MeasureItem::Texts,
                         MeasureItem::PlaybackData, MeasureItem::Graphics})
        if (choice.ItemChosen(kind))
            items[n++] = MassEditOption{kind, 1};
    items[n] = MassEditOption{kMassEditOptionEnd, 0};
    ClearMeasureItems(region, MassEditItemOptions{items, false});
    if (choice.ItemChosen(MeasureItem::Expressions))
        ClearRegionExpressions(region, nullptr);
    return true;
}

void ClipPlacer::MergeLayer(const std::vector<ClipEntry>& from, int16_t staff, int16_t measure, int layer,
                            int32_t first, int32_t shift) {
    constexpr uint32_t kMatchBits = EntryFlag::Grace | EntryFlag::Voice2;
    TGRAF graph;
    if (from.empty() || !graph.LoadLayer(staff, measure, layer))
        return;
    std::map<std::pair<int32_t, uint32_t>, int> ordinals;
    int32_t position = first;
    bool changed = false;
    for (const ClipEntry& source : from) {
        const uint32_t bits = source.entry.flags & kMatchBits;
        const int32_t at = position + shift;
        int ordinal = ordinals[{at, bits}]++;
        if (bits == 0)
            position += source.entry.actualDuration;
        TENTRY* target = nullptr;
        for (int i = 0; i < graph.GetEntryCount() && !target; ++i) {
            TENTRY& e = graph.entries[i];
            if (e.IsValid() && (e.ef & kMatchBits) == bits && std::abs(e.elldur - at) <= 1 && ordinal-- == 0)
                target = &e;
        }
        if (!target)
            continue;
        // The target shows the detail kinds it now carries.
        target->ef |= source.entry.flags & ~choice.droppedFlags & ~kMatchBits & choice.presenceFlags;
        pasteLog.LogPastedEntry(source.entry.entry, target->entnum, staff, measure);
        PasteEntryDetails(source, target->entnum, staff);
        changed = true;
    }
    if (changed)
        graph.SaveFrame(staff, measure, layer, {.tieCheck = TGRAF::kCheckTies, .beatStaffMode = 1});
}

void ClipPlacer::PasteEntryDetail(const RECORDLIB& detail, int32_t entry, int incident) {
    RECORDLIB placed = detail;
    switch (detail.type) {
    case DetailTag::CrossStaff:
        if (!PasteCrossStaff(placed))
            return;
        break;
    case DetailTag::ArticAssign:
        if (incident % ArticAssign::kIncis == 0)
            PasteArticulation(placed);
        break;
    case DetailTag::Tagsl:
    case DetailTag::TagSU:
        PasteShapedDetail(placed);
        break;
    case DetailTag::NoteExpression:
        PasteNoteExpression(placed);
        break;
    case DetailTag::LyricEntryInfo:
        PasteLyricEntryInfo(placed, entry);
        return;
    case DetailTag::NotePerformance:
        PastePerformanceData(placed, entry);
        return;
    case DetailTag::TupletDef:
        PasteTupletDefs(placed, entry);
        return;
    case DetailTag::NoteCode:
        PasteNoteCodes(placed, entry);
        return;
    default:
        if (IsLyricAssignTag(detail.type) && incident % 2 == 0)
            PasteLyricAssignment(placed);
        break;
    }
    AppendEntryDetailInci(detail.type, entry, placed.data.data());
}

void ClipPlacer::PasteNoteExpression(RECORDLIB& detail) {
    int16_t words[kDetailInciWords];
    std::memcpy(words, detail.data.data(), sizeof words);
    const bool text = (static_cast<uint16_t>(words[kNoteExprFlagWord]) & kNoteExprText) != 0;
    words[kNoteExprDefinitionWord] =
        Mapped(text ? OtherTag::TextExprDef : OtherTag::ShapeExprDef, words[kNoteExprDefinitionWord]);
    std::memcpy(detail.data.data(), words, sizeof words);
}

void ClipPlacer::PasteBeamAlterations(int16_t tag, const BeamAlt& alteration, int32_t entry) {
    SaveBeamAlteration(tag, entry, alteration, -1);
}

void ClipPlacer::PasteLyricEntryInfo(const RECORDLIB& detail, int32_t entry) {
    AppendEntryDetailInci(detail.type, entry, detail.data.data());
}

void ClipPlacer::PastePerformanceData(const RECORDLIB& detail, int32_t entry) {
    AppendEntryDetailInci(detail.type, entry, detail.data.data());
}

void ClipPlacer::PasteTupletDefs(const RECORDLIB& detail, int32_t entry) {
    AppendEntryDetailInci(detail.type, entry, detail.data.data());
}

void ClipPlacer::PasteNoteCodes(const RECORDLIB& detail, int32_t entry) {
    if (AppendEntryDetailInci(detail.type, entry, detail.data.data()) >= 0)
        MarkNoteDetails(entry);
}

bool ClipPlacer::PasteCrossStaff(RECORDLIB& detail) const {
    constexpr int kTargetWord = 1;
    int16_t target = 0;
    std::memcpy(&target, detail.data.data() + kTargetWord * sizeof target, sizeof target);
    target = DestinationStaff(target);
    if (target <= 0)
        return false;
    std::memcpy(detail.data.data() + kTargetWord * sizeof target, &target, sizeof target);
    return true;
}

bool ClipPlacer::LyricLeftOut(const RECORDLIB& detail) const {
    LyricAssign assignment;
    std::memcpy(assignment.words, detail.data.data(), kDetailInciSize);
    const auto at = lyrics.find({LyricTextTagOf(detail.type), AssignmentLyricNumber(assignment)});
    return at != lyrics.end() && at->second == kLyricLeftOut;
}

void ClipPlacer::PasteLyricAssignment(RECORDLIB& detail) {
    LyricAssign assignment;
    std::memcpy(assignment.words, detail.data.data(), kDetailInciSize);
    const auto at = lyrics.find({LyricTextTagOf(detail.type), AssignmentLyricNumber(assignment)});
    if (at != lyrics.end())
        SetAssignmentLyricNumber(assignment, at->second);
    std::memcpy(detail.data.data(), assignment.words, kDetailInciSize);
}

void ClipPlacer::PasteArticulation(RECORDLIB& detail) {
    int16_t def = 0;
    std::memcpy(&def, detail.data.data(), sizeof def);
    def = Mapped(OtherTag::ArticDef, def);
    std::memcpy(detail.data.data(), &def, sizeof def);
}

void ClipPlacer::PasteShapedDetail(RECORDLIB& detail) {
    int16_t shape = 0;
    std::memcpy(&shape, detail.data.data(), sizeof shape);
    if (const int16_t mapped = shape > 0 ? MergeShape(shape) : int16_t{0})
        std::memcpy(detail.data.data(), &mapped, sizeof mapped);
}

void ClipPlacer::PlaceHolderClef(const ClipStaffMeasure& source, int16_t staff, int16_t measure) {
    ClefChange change{staff,
                      measure,
                      source.holder.words[GFHOLDCLIP::Clef],
                      static_cast<uint16_t>(source.holder.words[GFHOLDCLIP::Percent]),
                      static_cast<uint16_t>(source.holder.words[GFHOLDCLIP::Flags]),
                      {}};
    if (change.flags & HolderFlag::ClefList)
        for (const OTLIB& incident : source.clefList) {
            CLEFENUM entry;
            std::memcpy(&entry, incident.data, sizeof entry);
            change.list.push_back(entry);
        }
    SetHolderClef(change);
}

void ClipPlacer::SetHolderClef(const ClefChange& change) {
    GFHOLD holder;
    if (!holder.Load(change.staff, change.measure))
        return;
    holder.DeleteClefList();
    holder.data.clef = change.clef;
    holder.data.clefPercent = change.percent;
    holder.data.flag = static_cast<uint16_t>((holder.data.flag & ~kHolderClefBits) | (change.flags & kHolderClefBits));
    if (change.flags & HolderFlag::ClefList) {
        CLEFLIST list;
        for (const CLEFENUM& entry : change.list)
            list.Append(entry);
        const int16_t id = list.GetSize() > 0 ? GetFreeClefListId() : int16_t{0};
        if (id != 0 && list.Save(id)) {
            holder.data.clef = id;
        } else {
            holder.data.flag &= static_cast<uint16_t>(~HolderFlag::ClefList);
            holder.data.clef = list.GetSize() > 0 ? list[0].clef : int16_t{0};
        }
    }
    holder.SaveIfChanged(change.staff, change.measure);
}

std::vector<ClefChange> ClipPlacer::RecordClefChanges(const SCVREGION& region) const {
    std::vector<ClefChange> changes;
    for (const auto& [sourceStaff, staff] : staves)
        for (int16_t measure = region.start.meas; measure <= region.end.meas; ++measure) {
            GFHOLD holder;
            // A measure without music yet (an inserted one) keeps the clef it stands in.
            if (!holder.Load(staff, measure))
                holder.data.clef = GetClefAtPoint(staff, measure);
            ClefChange change{staff, measure, holder.data.clef, holder.data.clefPercent, holder.data.flag, {}};
            if (holder.HasClefList()) {
                const CLEFLIST list(holder.data.clef);
                for (int i = 0; i < list.GetSize(); ++i)
                    change.list.push_back(list[i]);
            }
            changes.push_back(std::move(change));
        }
    return changes;
}

void ClipPlacer::ApplyClefChanges(const std::vector<ClefChange>& changes) {
    for (const ClefChange& change : changes)
        SetHolderClef(change);
}

void ClipPlacer::PasteMeasureExpressions(const ClipMeasure& source, int16_t sourceMeasure) {
    if (!choice.ItemChosen(MeasureItem::Expressions))
        return;
    for (const RECORDLIB& item : source.items) {
        if (item.type != OtherTag::MeasureExpression)
            continue;
        ScoreExpressionRecord record;
        std::memcpy(&record, item.data.data(), sizeof record);
        if (record.staffAssign > 0 && (record.staffAssign = DestinationStaff(record.staffAssign)) == 0)
            continue;
        record.dynumber = Mapped(record.IsShape() ? OtherTag::ShapeExprDef : OtherTag::TextExprDef, record.dynumber);
        const MeasPoint to = ShiftedPoint(sourceMeasure, record.GetPosition());
        record.SetPosition(to.pos);
        if (MSPEC::MeasureExists(to.meas) && AppendMeasureExpression(to.meas, record) >= 0)
            UpdateMeasureExpressionFlag(to.meas);
    }
}

void ClipPlacer::PasteStaffMeasureItems(const ClipMeasure& source, int16_t sourceMeasure, bool wholeMeasure) {
    const int16_t measure = DestinationMeasure(sourceMeasure);
    PasteMeasureTexts(source, sourceMeasure);
    // Graphics and ossias stand by their offset from the barline, staff settings and number adjustments for the
    // whole measure: they come with whole measures only.
    if (wholeMeasure) {
        PasteMeasureGraphics(source, measure);
        PasteMeasureOssias(source, measure);
    }
    PasteMidiExpressions(source, sourceMeasure);
    if (wholeMeasure) {
        PasteStaffFloats(source, measure);
        PasteMeasureNumberPositions(source, measure);
    }
    PasteChords(source, sourceMeasure);
}

void ClipPlacer::PasteChords(const ClipMeasure& source, int16_t sourceMeasure) {
    if (!choice.ItemChosen(MeasureItem::ChordAssignments))
        return;
    for (const RECORDLIB& item : source.items) {
        if (item.type != DetailTag::ChordAssign)
            continue;
        ChordAssign chord;
        std::memcpy(&chord, item.data.data(), sizeof chord);
        if (chord.suffix != 0)
            chord.suffix = Mapped(OtherTag::ChordSuffix, chord.suffix);
        chord.fbStyleID = FretStyleNumber(chord.fbStyleID);
        const int16_t staff = DestinationStaff(static_cast<int16_t>(item.cmper1));
        const MeasPoint to = ShiftedPoint(sourceMeasure, chord.horzEdu);
        chord.horzEdu = to.pos;
        if (staff != 0 && MSPEC::MeasureExists(to.meas) && chord.Insert(staff, to.meas) >= 0)
            SetMeasureChordFlag(to.meas, true);
    }
}

void ClipPlacer::PasteMidiExpressions(const ClipMeasure& source, int16_t sourceMeasure) {
    if (!choice.midiExpressions)
        return;
    for (const RECORDLIB& item : source.items) {
        if (item.type != DetailTag::MidiExpression)
            continue;
        MidiExprs datum;
        std::memcpy(&datum, item.data.data(), sizeof datum);
        const int16_t staff = DestinationStaff(static_cast<int16_t>(item.cmper1));
        const MeasPoint to = ShiftedPoint(sourceMeasure, datum.position);
        datum.position = to.pos;
        if (staff != 0 && MSPEC::MeasureExists(to.meas))
            InsertMidiExpression(staff, to.meas, datum);
    }
}

void ClipPlacer::PasteMeasureTexts(const ClipMeasure& source, int16_t sourceMeasure) {
    if (!choice.ItemChosen(MeasureItem::Texts))
        return;
    for (const ClipMeasureText& text : source.texts) {
        MeasTextAssignRecord record;
        std::memcpy(&record, text.assignment.data.data(), sizeof record);
        const int16_t staff = DestinationStaff(static_cast<int16_t>(text.assignment.cmper1));
        if (staff == 0 || !text.hasBlock)
            continue;
        // A text before the measure's music stays before it.
        MeasPoint to{DestinationMeasure(sourceMeasure), record.position};
        if (record.position >= 0) {
            to = ShiftedPoint(sourceMeasure, record.position);
            // The point is packed: its position is read by value.
            const int32_t position = to.pos;
            record.position = static_cast<int16_t>(std::min<int32_t>(position, std::numeric_limits<int16_t>::max()));
        }
        MSPEC spec;
        if (!spec.Load(to.meas) || (record.block = static_cast<int16_t>(StoreTextBlock(text.block))) == 0)
            continue;
        if (AppendDetailInci(DetailTag::MeasureTextAssign, static_cast<uint16_t>(staff), static_cast<uint16_t>(to.meas),
                             &record) >= 0 &&
            (spec.meflag & MeasureFlag::HasTexts) == 0) {
            spec.meflag |= MeasureFlag::HasTexts;
            spec.Save();
        }
    }
}

bool ClipPlacer::PasteMeasureSpec(const ClipMeasure& source, int16_t measure, bool wholeMeasure) {
    const auto item = std::find_if(source.items.begin(), source.items.end(),
                                   [](const RECORDLIB& packet) { return packet.type == OtherTag::MeasureSpec; });
    MSPEC spec;
    if (item == source.items.end() || !spec.Load(measure))
        return false;
    MSPEC from;
    std::memcpy(static_cast<MSPECDATA*>(&from), item->data.data(), sizeof(MSPECDATA));
    const TimeSig before = spec.GetTimeSig();
    PasteKeySignature(from, spec);
    PasteTimeSignature(source, from, spec);
    if (!wholeMeasure)
        return SaveMeasureSpec(spec, before);
    const auto copyBits = [](uint16_t& to, uint16_t from, uint16_t bits) {
        to = static_cast<uint16_t>((to & ~bits) | (from & bits));
    };
    if (choice.measureWidth)
        spec.measpace = from.measpace;
    if (choice.measureSpacing)
        copyBits(spec.auxflag, from.auxflag, kMeasurePositioningBits);
    if (choice.measureFlag9Bit11)
        copyBits(spec.newflag, from.newflag, MeasureNewFlag::NewPage);
    if (choice.measureFlag6Bit15)
        copyBits(spec.meflag, from.meflag, MeasureFlag::NewSystem);
    if (choice.measureWords12And13) {
        spec.frontSpaceExtra = from.frontSpaceExtra;
        spec.backSpaceExtra = from.backSpaceExtra;
    }
    // The barlines at both ends; one drawn with a shape the clip does not carry keeps the destination's.
    for (const auto& [style, shape, to, toShape] :
         {std::tuple{from.meflag, from.customBarShape, &spec.meflag, &spec.customBarShape},
          std::tuple{from.newflag, from.customLeftBarShape, &spec.newflag, &spec.customLeftBarShape}}) {
        int16_t drawn = 0;
        if (!choice.barlineStyles ||
            ((style & BarlineStyle::Mask) == BarlineStyle::Custom && (drawn = MergeShape(shape)) == 0))
            continue;
        *to = static_cast<uint16_t>((*to & ~BarlineStyle::Mask) | (style & BarlineStyle::Mask));
        *toShape = drawn;
    }
    if (choice.barlineStyles) {
        copyBits(spec.meflag, from.meflag, MeasureFlag::EndsMultimeasureRest);
        copyBits(spec.auxflag, from.auxflag, MeasureAuxFlag::HideBarline);
    }
    if (choice.repeats && (from.meflag & MeasureFlag::ForwardRepeat) != 0)
        spec.SetMeasureFlag8(true);
    return SaveMeasureSpec(spec, before);
}

bool ClipPlacer::SaveMeasureSpec(MSPEC& spec, const TimeSig& before) {
    spec.Save();
    if (!spec.GetTimeSig().Differs(before))
        return false;
    RebuildBeatStaff(spec.number, spec.number);
    return true;
}

void ClipPlacer::PasteKeySignature(const MSPEC& from, MSPEC& spec) {
    if (choice.keySignatures)
        if (const std::optional<int16_t> key = PastedKey(from.key))
            spec.key = *key;
}

void ClipPlacer::PasteTimeSignature(const ClipMeasure& source, const MSPEC& from, MSPEC& spec) {
    const TimeSig time = from.GetTimeSig(), display = from.GetDisplayTimeSig();
    if (!choice.timeSignatures || !CarriesComposites(source, time) || !CarriesComposites(source, display))
        return;
    // The measure's own composite records go with the signatures they served.
    spec.ReleaseTimeSigComposites();
    spec.ReleaseDisplayComposites();
    spec.SetTimeSig(ReadOthersForPaste(source, time));
    spec.SetDisplayTimeSig(ReadOthersForPaste(source, display));
    spec.newflag = static_cast<uint16_t>((spec.newflag & ~MeasureNewFlag::ShowsDisplayTimeSig) |
                                         (from.newflag & MeasureNewFlag::ShowsDisplayTimeSig));
}

void ClipPlacer::PasteStaffFloats(const ClipMeasure& source, int16_t measure) {
    for (const auto& [sourceStaff, parts] : StaffIncidents(source, DetailTag::IndependentTimeSig)) {
        const int16_t staff = DestinationStaff(sourceStaff);
        // One whole record, or its two incidents as older clips carry them.
        std::vector<unsigned char> bytes;
        for (const RECORDLIB* incident : parts)
            bytes.insert(bytes.end(), incident->data.begin(), incident->data.begin() + incident->Bytes());
        if (staff == 0 || bytes.size() != sizeof(FLOATSDATA))
            continue;
        FLOATS from;
        std::memcpy(static_cast<FLOATSDATA*>(&from), bytes.data(), sizeof(FLOATSDATA));
        const uint16_t own = StaffSpec(staff, MeasPoint{measure, 0}).instflag;
        const bool key = choice.keySignatures && (own & IndependentFlag::Key) != 0;
        const TimeSig time = from.GetTimeSig(), display = from.GetDisplayTimeSig();
        const bool times = choice.timeSignatures && (own & IndependentFlag::Time) != 0 &&
                           CarriesComposites(source, time) && CarriesComposites(source, display);
        if (!key && !times)
            continue;
        FLOATS floats;
        floats.Load(staff, measure);
        constexpr uint16_t kTimeBits = FloatsFlag::OwnTime | FloatsFlag::OwnDisplayTime;
        const std::optional<int16_t> pastedKey = key ? PastedKey(from.key) : std::nullopt;
        if (pastedKey) {
            floats.key = *pastedKey;
            floats.flag = static_cast<uint16_t>((floats.flag & ~FloatsFlag::OwnKey) | (from.flag & FloatsFlag::OwnKey));
        }
        if (times) {
            // The staff's own composite records go with the signatures they served.
            floats.ReleaseTimeSig();
            floats.ReleaseDisplayTimeSig();
            floats.SetTimeSig(ReadOthersForPaste(source, time));
            floats.SetDisplayTimeSig(ReadOthersForPaste(source, display));
            floats.flag = static_cast<uint16_t>((floats.flag & ~kTimeBits) | (from.flag & kTimeBits));
        }
        floats.Save(staff, measure);
    }
}

void ClipPlacer::PasteMeasureNumberPositions(const ClipMeasure& source, int16_t measure) {
    if (!choice.measureNumberSettings)
        return;
    for (const auto& [sourceStaff, packets] : StaffIncidents(source, DetailTag::MeasNumbPosition)) {
        const int16_t staff = DestinationStaff(sourceStaff);
        for (const RECORDLIB* packet : packets) {
            if (staff == 0 || packet->Bytes() < kMeasNumbIndivPosLibBytes)
                continue;
            MeasNumbIndivPos position;
            std::memcpy(static_cast<void*>(&position), packet->data.data(), kMeasNumbIndivPosLibBytes);
            // The staff's adjustment of that region's number takes the clip's place.
            const int kind = (position.flags & MeasNumbIndivPos::kSecondPosition) != 0 ? 1 : 0;
            if (position.Save(staff, measure, position.region, kind, false, 0))
                MarkMeasureIndivPositions(measure, true);
        }
    }
}

void ClipPlacer::PlaceStaffStyles() {
    std::map<int16_t, StaffStyleAssignList> lists;
    for (const SSASSIGNLIB& packet : clip.staffStyles) {
        StaffStyleAssignRec record;
        std::memcpy(static_cast<StaffStyleAssign*>(&record), packet.assignment.data(), kStaffStyleAssignBytes);
        const int16_t staff = DestinationStaff(static_cast<int16_t>(packet.staff));
        if (staff == 0 || packet.span <= 0 || (record.style = MergeStaffStyle(record.style)) == 0)
            continue;
        // The range is packed: its points are read by value.
        const MeasPoint start = record.range.start;
        record.range = MeasPointRange::FromStartAndLength(ShiftedPoint(start.meas, start.pos), packet.span);
        record.index = -1;
        auto [at, added] = lists.try_emplace(staff);
        if (added)
            at->second.Load(staff);
        bool firstConflict = true;
        at->second.AddAssignment(record, firstConflict);
    }
    for (auto& [staff, list] : lists)
        list.Save(staff, false);
}

int16_t ClipPlacer::MergeStaffStyle(int16_t sourceStyle) {
    if (int16_t known = 0; used.Find(OtherTag::StaffStyle, sourceStyle, known))
        return known;
    const auto carried = clip.staffStyleDefinitions.find(sourceStyle);
    if (carried == clip.staffStyleDefinitions.end())
        return 0;
    StaffStyle style = StyleOfPacket(carried->second);
    // The style as carried, with the records of its own document: the same style when pasted back, under its own
    // number first.
    const auto findEqual = [&style, sourceStyle] {
        StaffStyle existing;
        if (StaffStyle::Exists(sourceStyle)) {
            existing = StaffStyle(sourceStyle);
            existing.sfflag = style.sfflag;
            if (std::memcmp(static_cast<const StaffStyleData*>(&existing), static_cast<const StaffStyleData*>(&style),
                            kStaffStyleRecordBytes) == 0)
                return sourceStyle;
        }
        for (int16_t id = 0; existing.LoadNext(id, kLoadEveryStyle);) {
            existing.sfflag = style.sfflag;
            if (std::memcmp(static_cast<const StaffStyleData*>(&existing), static_cast<const StaffStyleData*>(&style),
                            kStaffStyleRecordBytes) == 0)
                return id;
        }
        return int16_t{0};
    };
    int16_t number = findEqual();
    if (number == 0) {
        // Stored without the records of its own document, then folded into an equal style, its own number first.
        LeaveOwnRecordsToStaff(style, false, carried->second);
        number = StaffStyle::GetFreeId();
        if (number <= 0 || !style.Save(number)) {
            number = 0;
        } else {
            SaveNoteShapesOfPacket(carried->second, number);
            auto folded = static_cast<uint16_t>(number);
            FoldStaffStyle(static_cast<uint16_t>(sourceStyle), folded);
            number = static_cast<int16_t>(folded);
        }
    }
    used.SetValue(OtherTag::StaffStyle, sourceStyle, number);
    return number;
}

void ClipPlacer::PasteMeasureOssias(const ClipMeasure& source, int16_t measure) {
    if (!choice.ItemChosen(MeasureItem::Ossias))
        return;
    for (const RECORDLIB& item : source.items) {
        const int16_t staff = DestinationStaff(static_cast<int16_t>(item.cmper1));
        if (item.type != DetailTag::MeasOssiaAssign || staff == 0)
            continue;
        MeasOssiaAssign assign;
        OssiaDefinition definition;
        const unsigned char* at = item.data.data();
        std::memcpy(&assign, at, sizeof assign);
        std::memcpy(&definition.music, at + kDetailInciSize, sizeof definition.music);
        std::memcpy(&definition.header, at + kDetailInciSize + kOtherInciSize, sizeof definition.header);
        std::memcpy(&definition.bounds, at + kDetailInciSize + 2 * kOtherInciSize, sizeof definition.bounds);
        if (!StaffSpec::Exists(definition.music.qinst))
            continue;
        // Two assignments of one ossia of the clip show one ossia here too.
        auto [number, added] = ossias.try_emplace(assign.arbnum, int16_t{0});
        if (added)
            number->second = FirstFreeOssiaNumber();
        if (number->second > 0)
            AddMeasureOssia(staff, measure, number->second, definition, assign.topadd, assign.leftadd);
    }
}

void ClipPlacer::PasteMeasureGraphics(const ClipMeasure& source, int16_t measure) {
    if (!choice.ItemChosen(MeasureItem::Graphics))
        return;
    bool placed = false;
    for (const MEASGRAPHICASSIGNLIB& item : source.graphics) {
        const int16_t staff = DestinationStaff(static_cast<int16_t>(item.head.cmper1));
        if (staff == 0 || item.picture.empty())
            continue;
        // The picture becomes a file of this document's own, which the graphic shows.
        MENSORFILE picture;
        if (picture.MakeTempName() != 0)
            continue;
        uint16_t stored = 0;
        if (picture.Open(1) == 0) {
            const bool written = picture.Write(item.picture.data(), static_cast<int32_t>(item.picture.size())) == 0;
            picture.Close();
            picture.fileType = item.fileKind;
            if (written)
                stored = ImportGraphicFile(picture, false);
        }
        picture.Delete();
        if (stored == 0)
            continue;
        GraphicRecord record;
        std::memcpy(&record, item.head.data.data(), sizeof record);
        record.fDescID = static_cast<int16_t>(kNoDescriptor);
        record.graphicCmper = static_cast<int16_t>(stored);
        if (SaveGraphicRecord(DetailTag::MeasureGraphic, staff, measure, kAppendGraphic, record) < 0)
            DeleteGraphic(stored);
        else
            placed = true;
    }
    if (placed)
        Notify<DrawingServices>().RefreshPlacedGraphics();
}

std::optional<int16_t> ClipPlacer::PastedKey(int16_t key) {
    const auto word = static_cast<uint16_t>(key);
    const uint16_t format = GetKeyFormatId(word);
    if (format <= kMinorKeyFormat)
        return key;
    uint16_t id = 0;
    if (int16_t known = 0; used.Find(OtherTag::KeyFormat, static_cast<int16_t>(format), known)) {
        id = static_cast<uint16_t>(known);
    } else if (const auto carried = clip.keyFormats.find(format); carried != clip.keyFormats.end()) {
        id = MergeKeyFormat(carried->second, format >= kKeyWordWithoutCount);
        used.SetValue(OtherTag::KeyFormat, static_cast<int16_t>(format), static_cast<int16_t>(id));
    }
    if (id == 0)
        return std::nullopt;
    constexpr uint16_t kCountByte = 0x00FF;
    constexpr int kFormatShift = 8;
    return static_cast<int16_t>(format >= kKeyWordWithoutCount ? id : (id << kFormatShift) | (word & kCountByte));
}

int16_t ClipPlacer::MergeShape(int16_t sourceShape) {
    if (int16_t known = 0; used.Find(OtherTag::Shape, sourceShape, known))
        return known;
    const auto carried = clip.barShapes.find(sourceShape);
    if (carried == clip.barShapes.end())
        return 0;
    const auto stored = static_cast<int16_t>(StoreShapeGroup(carried->second));
    used.SetValue(OtherTag::Shape, sourceShape, stored);
    return stored;
}

int16_t ClipPlacer::FretStyleNumber(int16_t sourceStyle) {
    if (int16_t known = 0; used.Find(OtherTag::FretStyle, sourceStyle, known))
        return known;
    const auto carried = clip.fretStyles.find(sourceStyle);
    if (carried == clip.fretStyles.end())
        return sourceStyle;
    const int16_t stored = StoreFretStyleGroup(carried->second);
    used.SetValue(OtherTag::FretStyle, sourceStyle, stored != 0 ? stored : sourceStyle);
    return stored != 0 ? stored : sourceStyle;
}

void ClipPlacer::PasteExpressionDef(TextExpressionGroup group, const std::map<int16_t, int16_t>& categories) {
    MapExprDefCategory(group.definition, categories);
    if (const uint16_t stored = StoreTextExpression(group))
        used.SetValue(OtherTag::TextExprDef, group.definition.number, static_cast<int16_t>(stored));
}

void ClipPlacer::PasteExpressionDef(ShapeExpressionGroup group, const std::map<int16_t, int16_t>& categories) {
    MapExprDefCategory(group.definition, categories);
    if (const uint16_t stored = StoreShapeExpression(group))
        used.SetValue(OtherTag::ShapeExprDef, group.definition.number, static_cast<int16_t>(stored));
}

int16_t ClipPlacer::PasteLineStyle(int16_t sourceStyle) {
    if (int16_t known = 0; used.Find(OtherTag::SmartLineStyle, sourceStyle, known))
        return known;
    const auto carried = clip.lineStyles.find(sourceStyle);
    if (carried == clip.lineStyles.end())
        return sourceStyle;
    const auto stored = static_cast<int16_t>(StoreLineStyleGroup(carried->second));
    used.SetValue(OtherTag::SmartLineStyle, sourceStyle, stored);
    return stored;
}

int16_t ClipPlacer::PasteStaffList(int16_t list) const {
    const auto carried = clip.staffLists.find(list);
    if (list == 0 || carried == clip.staffLists.end())
        return 0;
    ShowStaffList staves(SL_TYPE_REPEAT_PRE2K9);
    // The name buffer holds 128 bytes; a longer name is cut there.
    constexpr size_t kNameBytes = 128;
    std::string name;
    for (const OTLIB& incident : carried->second) {
        if (incident.type == OtherTag::RepeatStaffListName) {
            name.append(reinterpret_cast<const char*>(incident.data), sizeof incident.data);
            continue;
        }
        SCVLIST<int16_t>* entries = staves.ListOfTag(incident.type);
        if (!entries)
            continue;
        int16_t words[sizeof incident.data / sizeof(int16_t)];
        std::memcpy(words, incident.data, sizeof words);
        for (int16_t entry : words) {
            if (entry == 0)
                break;
            // The position entries (top, bottom, all) name no staff.
            const bool position = entry >= ShowStaffEntry::AllStaves && entry <= ShowStaffEntry::TopStaff;
            if (const int16_t staff = position ? entry : DestinationStaff(entry))
                entries->Append(staff);
        }
    }
    if (staves.IsEmpty())
        return 0;
    name.resize(std::min(name.size(), kNameBytes));
    name.resize(std::strlen(name.c_str()));
    staves.SetName(ScvString(name.c_str()));
    return static_cast<int16_t>(staves.FindOrCreateMatching(true, nullptr));
}

void ClipPlacer::PasteMeasureOthers(const ClipMeasure& source, int16_t measure, int16_t tag) {
    const bool carries = std::any_of(source.others.begin(), source.others.end(),
                                     [tag](const OTLIB& incident) { return incident.type == tag; });
    if (!carries || (tag == OtherTag::SplitPoints && !choice.measureRecords221) ||
        (tag == OtherTag::BeatChart && !choice.measureSpacing))
        return;
    const auto cmper = static_cast<uint16_t>(measure);
    DeleteOtherRecords(tag, cmper);
    bool pasted = false;
    for (const OTLIB& incident : source.others)
        if (incident.type == tag)
            pasted = AppendOtherInci(tag, cmper, incident.data) >= 0 || pasted;
    // The measure is split where its records say.
    MSPEC spec;
    if (pasted && tag == OtherTag::SplitPoints && spec.Load(measure)) {
        spec.auxflag |= MeasureAuxFlag::Splittable;
        spec.Save();
    }
}

void ClipPlacer::PasteTempoChanges(const ClipMeasure& source, int16_t measure) {
    const auto cmper = static_cast<uint16_t>(measure);
    const bool carries = std::any_of(source.items.begin(), source.items.end(),
                                     [](const RECORDLIB& item) { return item.type == OtherTag::TempoChange; });
    if (!choice.tempoChanges || !carries)
        return;
    DeleteOtherRecords(OtherTag::TempoChange, cmper);
    for (const RECORDLIB& item : source.items)
        if (item.type == OtherTag::TempoChange)
            AppendOtherInci(OtherTag::TempoChange, cmper, item.data.data());
    Notify<PlaybackServices>().InvalidatePlaybackData(false, false);
}

bool ClipPlacer::WithinSourceEdges(int16_t sourceMeasure, int32_t position) const {
    // The region is packed: its positions are read by value.
    const SCVREGION& source = clip.header.region;
    const int32_t first = source.start.duraPos, last = source.end.duraPos;
    if (sourceMeasure == source.start.meas && position < first)
        return false;
    return sourceMeasure != source.end.meas || last == kEndOfMeasure || position <= last;
}

void ClipPlacer::PasteTempoChangesInRegion(const ClipMeasure& source, int16_t sourceMeasure) {
    if (!choice.tempoChanges)
        return;
    bool pasted = false;
    for (const RECORDLIB& item : source.items) {
        TempoChangeRecord change;
        if (item.type != OtherTag::TempoChange || item.Bytes() < static_cast<int>(sizeof change))
            continue;
        std::memcpy(&change, item.data.data(), sizeof change);
        if (!WithinSourceEdges(sourceMeasure, change.position))
            continue;
        const MeasPoint to = ShiftedPoint(sourceMeasure, change.position);
        if (!MSPEC::MeasureExists(to.meas))
            continue;
        change.position = to.pos;
        // One tempo at a point: the clip's takes the place of one the destination has there.
        const auto cmper = static_cast<uint16_t>(to.meas);
        int16_t at = -1;
        const int count = CountOtherIncis(OtherTag::TempoChange, cmper);
        for (int16_t i = 0; i < count && at < 0; ++i)
            if (TempoChangeRecord existing;
                LoadOtherInci(OtherTag::TempoChange, cmper, i, &existing) && existing.position == change.position)
                at = i;
        if (at >= 0 ? SaveOtherInci(OtherTag::TempoChange, cmper, at, &change)
                    : AppendOtherInci(OtherTag::TempoChange, cmper, &change) >= 0)
            pasted = true;
    }
    if (pasted)
        Notify<PlaybackServices>().InvalidatePlaybackData(false, false);
}

void ClipPlacer::PasteRepeats(const ClipMeasure& source, int16_t measure) {
    const auto cmper = static_cast<uint16_t>(measure);
    MSPEC spec;
    if (!choice.repeats || !spec.Load(measure))
        return;
    const auto keepList = [this](int16_t list) { return PasteStaffList(list); };
    bool replacedTextRepeats = false;
    for (const RECORDLIB& item : source.items)
        if (item.type == OtherTag::RepeatBack) {
            RepeatBack back;
            UnpackRepeatWords(item, back.words);
            back.SetStaffList(keepList(back.GetStaffList()));
            // A jump to a measure of the clip goes to that measure's copy.
            constexpr int kMeasureTarget = 1;
            const int16_t target = back.target();
            if (back.GetMode() == kMeasureTarget && target >= clip.header.region.start.meas &&
                target <= clip.header.region.end.meas)
                back.target() = DestinationMeasure(target);
            if (back.Save(cmper))
                spec.SetBackwardRepeat(true);
        } else if (item.type == OtherTag::TextRepeatAssign) {
            TextRepeatAssign assign;
            std::memcpy(assign.words, item.data.data(), sizeof assign.words);
            int16_t definition = 0;
            if (!used.Find(OtherTag::TextRepeatDef, assign.repnum(), definition))
                continue;
            assign.repnum() = definition;
            // A text repeat shown on none of the pasted staves is left out.
            const int16_t sourceList = assign.GetStaffList();
            assign.SetStaffList(keepList(sourceList));
            if (assign.GetStaffList() == 0 && clip.staffLists.count(sourceList) != 0)
                continue;
            // A jump to another text repeat names its definition here; a jump to a measure of the clip goes to
            // that measure's copy.
            const int16_t target = assign.target();
            const int mode = assign.GetJumpMode();
            if (int16_t to = 0;
                mode == TextRepeatAssign::kTextRepeatTargetMode && used.Find(OtherTag::TextRepeatDef, target, to))
                assign.target() = to;
            else if (mode < TextRepeatAssign::kRelativeTargetMode && target >= clip.header.region.start.meas &&
                     target <= clip.header.region.end.meas)
                assign.target() = DestinationMeasure(target);
            if (!replacedTextRepeats) {
                DeleteOtherRecords(OtherTag::TextRepeatAssign, cmper);
                replacedTextRepeats = true;
            }
            if (assign.Append(cmper) >= 0)
                spec.meflag |= MeasureRepeatFlag::TextRepeats;
        } else if (item.type == OtherTag::RepeatEndingStart) {
            RepeatEndingStart ending;
            UnpackRepeatWords(item, ending.words);
            ending.SetStaffList(keepList(ending.GetStaffList()));
            if (!ending.Save(cmper))
                continue;
            spec.meflag |= MeasureRepeatFlag::Ending;
            for (int16_t tag : {OtherTag::RepeatEndingText, OtherTag::RepeatEndingPasses}) {
                DeleteOtherRecords(tag, cmper);
                for (const OTLIB& incident : source.others)
                    if (incident.type == tag)
                        AppendOtherInci(tag, cmper, incident.data);
            }
        }
    spec.Save();
}

bool ClipPlacer::MapTerm(SmartShapeTerm& term, bool entryBased) const {
    term.staff = DestinationStaff(term.staff);
    if (term.staff == 0)
        return false;
    if (!entryBased) {
        const MeasPoint to = ShiftedPoint(term.measure, term.entryOrPos);
        term.measure = to.meas;
        term.entryOrPos = to.pos;
        return true;
    }
    // A span's entries all stand in its first measure until the rebar.
    term.measure = span ? firstMeasure : DestinationMeasure(term.measure);
    const int32_t source = term.entryOrPos;
    SSPASTELOGELEM pasted;
    if (pasteLog.FindEntryInPasteLog(source, &pasted) < 0)
        return false;
    term.entryOrPos = pasted.entry;
    return true;
}

void ClipPlacer::PasteShapeCenters(int16_t id, const SmartShape& shape, const std::vector<ClipShapeMeasure>& measures) {
    // The adjustments belong to the measures the shape crossed: they stay behind when it crosses others now.
    if (measures.empty() || shape.endTerm.measure - shape.startTerm.measure + 1 != static_cast<int>(measures.size()))
        return;
    for (size_t i = 0; i < measures.size(); ++i) {
        if (!measures[i].hasCenter)
            continue;
        CenterShape center;
        std::memcpy(&center, measures[i].center.data.data(), sizeof center);
        if (std::memcmp(&center, &kUnadjustedCenter, sizeof center) == 0)
            continue;
        const auto measure = static_cast<int16_t>(shape.startTerm.measure + static_cast<int>(i));
        SmartShapeMeasMark mark;
        if (SmartShapeMeasMark::Find(id, measure, mark) >= 0 && mark.centerNum != 0)
            center.Save(id, mark.centerNum);
    }
}

void ClipPlacer::PasteEntrySmartShapes() {
    if (!choice.DetailChosen(DetailTag::SmartShapeEntryMark))
        return;
    for (size_t index = 0; index < clip.shapes.size(); ++index)
        PasteSmartShape(index, true);
}

void ClipPlacer::PasteMeasureSmartShapes() {
    if (!choice.measureSmartShapes)
        return;
    for (size_t index = 0; index < clip.shapes.size(); ++index)
        PasteSmartShape(index, false);
}

void ClipPlacer::PasteSmartShape(size_t index, bool entryBased) {
    SmartShape shape;
    SmartShapeRecord& record = shape;
    std::memcpy(&record, clip.shapes[index].data.data(), sizeof record);
    if (shape.IsEntryBased() != entryBased)
        return;
    if (entryBased)
        PasteEntrySmartShape(shape, index);
    else
        PasteMeasureSmartShape(shape, index);
}

void ClipPlacer::PasteEntrySmartShape(SmartShape& shape, size_t index) {
    if (!MapTerm(shape.startTerm, true) || !MapTerm(shape.endTerm, true))
        return;
    if (shape.IsLineStyleType() && shape.lineStyleId > 0)
        shape.lineStyleId = PasteLineStyle(shape.lineStyleId);
    const int16_t id = shape.CreateNew();
    if (id > 0 && index < clip.shapeMeasures.size())
        PasteShapeCenters(id, shape, clip.shapeMeasures[index]);
}

void ClipPlacer::PasteMeasureSmartShape(SmartShape& shape, size_t index) {
    if (!MapTerm(shape.startTerm, false) || !MapTerm(shape.endTerm, false))
        return;
    if (shape.IsLineStyleType() && shape.lineStyleId > 0)
        shape.lineStyleId = PasteLineStyle(shape.lineStyleId);
    // A shape that runs past the last measure brings the measures it needs.
    if (shape.endTerm.measure > MSPEC::CountMeasures())
        AppendMeasuresUpTo(shape.endTerm.measure);
    const int16_t id = shape.CreateNew();
    if (id > 0 && index < clip.shapeMeasures.size())
        PasteShapeCenters(id, shape, clip.shapeMeasures[index]);
    if (id > 0 && ShapeHandler())
        ShapeHandler()(id, 0, shape.startTerm.staff, shape.startTerm.measure);
}

} // namespace

void SmartShapePasteLog::Begin() {
    if (nesting == 0)
        elements.clear();
    ++nesting;
}

void SmartShapePasteLog::End() {
    if (nesting == 0)
        return;
    if (--nesting == 0)
        elements.clear();
}

void SmartShapePasteLog::LogPastedEntry(int32_t source, int32_t entry, int16_t staff, int16_t measure) {
    if (nesting > 0 && FindEntryInPasteLog(source) < 0)
        elements.push_back({source, entry, staff, measure});
}

int SmartShapePasteLog::FindEntryInPasteLog(int32_t source, SSPASTELOGELEM* out) const {
    if (nesting == 0)
        return -1;
    for (size_t i = 0; i < elements.size(); ++i)
        if (elements[i].source == source) {
            if (out)
                *out = elements[i];
            return static_cast<int>(i);
        }
    return -1;
}

int FindFirstClefClip(const std::vector<FIRSTCLEFCLIP>& clefs, int16_t staff) {
    const auto found = std::find_if(clefs.begin(), clefs.end(), [staff](const FIRSTCLEFCLIP& first) {
        return first.words[FIRSTCLEFCLIP::Staff] == staff;
    });
    return found == clefs.end() ? -1 : static_cast<int>(found - clefs.begin());
}

FIRSTCLEFCLIP FirstClefAt(const std::vector<FIRSTCLEFCLIP>& clefs, int index) {
    if (index < 0 || static_cast<size_t>(index) >= clefs.size()) {
        FIRSTCLEFCLIP none;
        none.words.fill(0);
        return none;
    }
    return clefs[static_cast<size_t>(index)];
}

SmartShapePasteLog& TheSmartShapePasteLog() {
    static SmartShapePasteLog log;
    return log;
}

void BeginSmartShapePasteLog() {
    TheSmartShapePasteLog().Begin();
}

void EndSmartShapePasteLog() {
    TheSmartShapePasteLog().End();
}

bool PlaceClip(const ClipContents& clip, SCVREGION& destination, bool paste, const EditFilter* filter) {
    BeginSmartShapePasteLog();
    const bool placed = ClipPlacer(clip, destination, paste, filter).Place();
    EndSmartShapePasteLog();
    return placed;
}

PasteClefSetter SetPasteClefSetter(PasteClefSetter setter) {
    const PasteClefSetter before = ClefSetter();
    ClefSetter() = setter;
    return before;
}

PastedShapeHandler SetPastedShapeHandler(PastedShapeHandler handler) {
    const PastedShapeHandler before = ShapeHandler();
    ShapeHandler() = handler;
    return before;
}
