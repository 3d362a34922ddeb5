#include "Scv/Clipboard/ClipCopy.h"

#include "Mensor/Edit/Entr/EntryDetailKinds.h"
#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/Records/ExprDefCopies.h"
#include "Mensor/File/Records/NoteAlterations.h"
#include "Mensor/File/Records/OssiaRecords.h"
#include "Mensor/File/ScoreFiles/ArticDefLib.h"
#include "Mensor/File/ScoreFiles/ClipPackets.h"
#include "Mensor/File/ScoreFiles/ExprDefLib.h"
#include "Mensor/File/ScoreFiles/LineStyleLib.h"
#include "Mensor/File/ScoreFiles/StaffStyleLib.h"
#include "Mensor/File/ScoreFiles/TextRepeatLib.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordLibrary.h"
#include "Mensor/Graf/Drvr/Layout/Chords/FretStyleLib.h"
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricsModel.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbIndivPos.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasPoint.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureFloats.h"
#include "Mensor/Graf/Drvr/Layout/Measures/RepeatRecords.h"
#include "Mensor/Graf/Drvr/Layout/Measures/TextRepeats.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapLib.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMaps.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeyFormatLib.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyleLibrary.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/GraphicRecords.h"
#include "Mensor/Graf/Drvr/Notation/Measures/BarlineDraw.h"
#include "Mensor/Graf/Dyna/MarkingCategoryLib.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Output/FileReference.h"
#include "Mensor/Play/MeasureEvents.h"
#include "Scv/Edits/NotationStyleNotes.h"
#include "Scv/Edits/SpinWaitCursor.h"
#include "Scv/Views/ScvRegion.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace {

std::vector<int16_t> EntryDetailTags() {
    std::vector<int16_t> tags;
    for (const EntryDetailKind* row = EntryDetailKinds; row->entryMask != 0 || row->extraMask != 0; ++row)
        for (int16_t tag : row->tags) {
            if (tag == kNoTag)
                break;
            if (tag != DetailTag::SmartShapeEntryMark && std::find(tags.begin(), tags.end(), tag) == tags.end())
                tags.push_back(tag);
        }
    return tags;
}

class ClipWriter {
public:
    ClipWriter(LIBFILE& file, const ScvRegion& region, std::vector<int16_t> staves)
        : file(file), region(region), staves(std::move(staves)), detailTags(EntryDetailTags()) {}

    int Write();

private:
    bool HasStaff(int16_t staff) const { return std::find(staves.begin(), staves.end(), staff) != staves.end(); }
    // Whether a position of the measure lies inside the copied span: the first and last measure are cut at the
    // region's edges.
    bool InSpan(int16_t measure, int32_t position) const {
        if (measure == region.GetStartMeas() && position < region.GetStartDuraPos())
            return false;
        return measure != region.GetEndMeas() || region.GetEndDuraPos() == kEndOfMeasure ||
               position <= region.GetEndDuraPos();
    }
    // The staff styles assigned to the staff within the region, each style's definition once.
    int WriteStaffStyles(int16_t staff);
    int WriteFirstClefs();
    // The composite-meter records the measure's time signature and displayed time signature name: the numerators,
    // then the beat durations.
    int WriteComposites(const TimeSig& time, const TimeSig& display);
    // A staff's own key and time signatures in the measure, while its staff record uses them.
    int CopyStaffFloats(int16_t staff, int16_t measure);
    // The shape's mark in each measure it crosses, each followed by its centre record.
    int WriteShapeMeasureMarks(int16_t id, const SmartShape& shape);
    // The ossias above the staff in the measure, each with its music, header and bounds records.
    int CopyMeasureOssias(int16_t staff, int16_t measure);
    int CopyMeasureGraphics(int16_t staff, int16_t measure);
    // The staff's individual measure-number positions in the measure, one packet each.
    int CopyMeasureNumberPositions(int16_t staff, int16_t measure);
    // The records of a key other than major and minor, each format once.
    int WriteKeyFormat(uint16_t key);
    // The shapes its barlines are drawn with, each once.
    int WriteBarShapes(const MSPEC& spec);
    // The measure's repeats (with the ending's text and passes, the text repeats' definitions) and tempo changes.
    int WriteMeasureRecords(int16_t measure);
    // The measure's expressions, the staves' chord symbols and the staff-measure items, inside the span.
    int CopyMeasureItems(int16_t measure, int32_t offset);
    int CopyMeasureExpressions(int16_t measure, int32_t offset);
    // A chord symbol with its suffix (or fretboard group) and fretboard style, each once.
    int CopyChordAssignments(int16_t staff, int16_t measure);
    // On every copied staff: its own signatures, ossias, graphics, measure-number positions, MIDI data and texts.
    int CopyStaffMeasureItems(int16_t measure);
    int CopyMidiExpressions(int16_t staff, int16_t measure);
    // A text with its text block.
    int CopyMeasureTexts(int16_t staff, int16_t measure);
    int WriteStaffMeasure(int16_t staff, int16_t measure);
    // The entry with the key each note plays in the key in effect and the notation it was written in.
    int WriteEntry(const TENTRY& entry, const KeySigInfo& key, bool percussion);
    // The frame's entries inside the span, each with its details.
    int CopyFrameEntries(const KeySigInfo& key, const TGRAF& graph, int16_t measure, bool percussion);
    // The entry's details of one tag, each after the definitions it names (those not written yet), through the
    // writer of the tag.
    int CopyEntryDetailsOfTag(int32_t entry, int16_t tag);
    // The entry's details of the tag, one packet a record (or an incident).
    int CopyEntryDetails(int32_t entry, int16_t tag);
    // Beam alterations (of one of their four tags), syllable entry information, performance data and tuplets go
    // as the entry has them.
    int CopyBeamAlterations(int32_t entry, int16_t tag) { return CopyEntryDetails(entry, tag); }
    int CopyLyricEntryInfo(int32_t entry) { return CopyEntryDetails(entry, DetailTag::LyricEntryInfo); }
    int CopyPerformanceData(int32_t entry) { return CopyEntryDetails(entry, DetailTag::NotePerformance); }
    int CopyTupletDefs(int32_t entry) { return CopyEntryDetails(entry, DetailTag::TupletDef); }
    void CopyLyricAssignments(const RECORDLIB& detail);
    int CopyArticulations(const RECORDLIB& detail);
    int CopyShapedDetails(const RECORDLIB& detail);
    int CopyNoteExpression(const RECORDLIB& detail);
    // An accidental's or notehead's alteration drawn in a font of its own names the font after it, so that another
    // document finds the font by its name.
    int CopyAccidentalAlterations(const RECORDLIB& detail);
    int CopyNoteAlterations(const RECORDLIB& detail);
    // After a staff's entry in the clip's staff list: the fretboard instrument of a tablature staff, the drum-staff
    // record and percussion map of a percussion staff, so that another document can print and play its music.
    int WriteStaffNotation(int16_t staff, const StaffSpec& spec);
    int WriteShapes();
    // A shape whose both ends lie in the copy: its line style once, its record and its measure marks.
    int CopySmartShape(int16_t id, const SmartShape& shape);
    // A shape attached to measures goes when it begins and ends inside the span.
    int CopyMeasureSmartShape(int16_t id, const SmartShape& shape);
    // A line's style goes once, before the first shape drawn with it, with its texts, font and end shapes.
    int CopyLineStyle(int16_t style);
    int WriteLyrics();
    // The text of a lyric the copied syllables use.
    int CopyLyricText(int16_t tag, int16_t number);
    // The measure's records of the tag: where it splits across systems, or its tempo changes.
    int CopyMeasureRecordsOfTag(int16_t tag, int16_t measure);
    // Every incident of an Others record of the measure.
    int CopyOthersIncidents(int16_t tag, uint16_t cmper) { return WriteOthersRecord(file, tag, cmper); }
    // The staves a repeat is shown on travel with it: the list's name and its four lists, for every repeat that
    // names an existing list, so that another document can find or make the same list.
    int CopyStaffList(int16_t list);
    // An expression's definition goes once, before its first assignment, so that another document can take it;
    // its marking category once before the first definition of the category.
    int WriteExpressionDefinition(bool shape, int16_t number) {
        if (written.TestAndAdd(shape ? OtherTag::ShapeExprDef : OtherTag::TextExprDef, number))
            return 0;
        const int16_t tag = shape ? OtherTag::ShapeExprDef : OtherTag::TextExprDef;
        const int16_t category = GetExprDefCategory(tag, static_cast<uint16_t>(number));
        if (category != 0 && !written.TestAndAdd(OtherTag::MarkingCategory, category))
            if (int error = WriteMarkingCategoryPackets(file, category))
                return error;
        return shape ? WriteShapeExpressionPackets(file, static_cast<uint16_t>(number))
                     : WriteTextExpressionPackets(file, static_cast<uint16_t>(number));
    }

    LIBFILE& file;
    ScvRegion region;
    std::vector<int16_t> staves;
    std::vector<int16_t> detailTags;
    std::set<std::pair<int16_t, int16_t>> lyricBlocks;
    // The definitions written, each once after (or before) the first item that uses it: expressions' and their
    // categories, chord suffixes (and fretboard groups of chords without one), text repeats, articulations,
    // barline shapes, staff styles, line styles and key formats.
    LibrUsedList written;
    std::set<std::pair<int16_t, uint16_t>> measureComposites;
    std::set<int32_t> copiedEntries;
};

int ClipWriter::Write() {
    CCPIHEADER header;
    header.region = region.region;
    header.spanDuration = region.CalcSpanDuration();
    header.wholeMeasures = region.IsFullStaffWholeMeasures() ? 1 : 0;
    int error = header.Write(file);
    if (error == 0)
        error = DETAILKINDSMARK().Write(file);
    if (error == 0)
        error = WriteFirstClefs();
    int32_t lastDuration = 0, offset = 0;
    int16_t busyCursor = 0;
    for (int16_t measure = region.GetStartMeas(); error == 0 && measure <= region.GetEndMeas(); ++measure) {
        if (measure > MSPEC::CountMeasures())
            break;
        busyCursor = SpinWaitCursor(busyCursor);
        TimeSig time;
        time.SetFromMeasure(measure);
        const int32_t pickup = GetPickupValue(measure);
        const int32_t duration = pickup > 0 ? pickup : time.GetMeasureDuration();
        if (duration != lastDuration) {
            FRAMEDURA packet;
            packet.measure = measure;
            packet.duration = lastDuration = duration;
            error = packet.Write(file);
        }
        if (error == 0) {
            const MSPEC spec(measure);
            RECORDLIB packet = MakeMeasureSpecLib();
            packet.cmper1 = static_cast<uint16_t>(measure);
            std::memcpy(packet.data.data(), static_cast<const MSPECDATA*>(&spec), sizeof(MSPECDATA));
            error = packet.Write(file);
            measureComposites.clear();
            if (error == 0)
                error = WriteComposites(spec.GetTimeSig(), spec.GetDisplayTimeSig());
            if (error == 0)
                error = WriteBarShapes(spec);
            if (error == 0)
                error = WriteKeyFormat(static_cast<uint16_t>(spec.key));
        }
        if (error == 0)
            error = WriteMeasureRecords(measure);
        if (error == 0)
            error = CopyMeasureItems(measure, offset);
        for (int16_t staff : staves)
            if (error == 0)
                error = WriteStaffMeasure(staff, measure);
        offset += duration;
    }
    if (error == 0)
        error = WriteShapes();
    if (error == 0)
        error = WriteLyrics();
    if (error == 0)
        error = NULLPACKET().Write(file);
    return error;
}

int ClipWriter::WriteStaffStyles(int16_t staff) {
    StaffStyleAssignList assigned;
    const MeasPointRange range = MeasPointRange::FromRegion(region.region);
    assigned.LoadForRange(staff, range, true, false, true);
    for (int i = 0; i < assigned.GetSize(); ++i) {
        const StaffStyleAssignRec& record = assigned[i];
        SSASSIGNLIB packet;
        static_assert(sizeof(StaffStyleAssign) == kStaffStyleAssignBytes);
        packet.staff = static_cast<uint16_t>(staff);
        std::memcpy(packet.assignment.data(), static_cast<const StaffStyleAssign*>(&record), kStaffStyleAssignBytes);
        packet.span = record.range.GetDuration();
        if (int error = packet.Write(file))
            return error;
        // The style's definition goes once, after its first assignment.
        if (!StaffStyle::Exists(record.style) || written.TestAndAdd(OtherTag::StaffStyle, record.style))
            continue;
        if (int error = WriteStaffStyle(file, record.style, false))
            return error;
    }
    return 0;
}

int ClipWriter::WriteFirstClefs() {
    uint16_t slot = 0;
    for (int16_t staff : staves) {
        // How the staff is notated where the copy starts: a paste onto tablature asks how to fret other music.
        RECORDLIB source = MakeInstUsedLib();
        source.cmper1 = ++slot;
        INSTUSED entry;
        entry.inst = staff;
        static_assert(sizeof entry == kInstUsedEntryBytes);
        std::memcpy(source.data.data(), &entry, sizeof entry);
        const StaffSpec spec(staff, MeasPoint{region.GetStartMeas(), region.GetStartDuraPos()});
        SetClipStaffStyle(source, spec.IsPercussion()  ? ClipStaffStyle::Percussion
                                  : spec.IsTablature() ? ClipStaffStyle::Tablature
                                                       : ClipStaffStyle::Standard);
        if (int error = source.Write(file))
            return error;
        if (int error = WriteStaffNotation(staff, spec))
            return error;
        if (int error = WriteStaffStyles(staff))
            return error;
        FIRSTCLEFCLIP packet;
        const int16_t measure = region.GetStartMeas();
        packet.words[FIRSTCLEFCLIP::Staff] = staff;
        packet.words[FIRSTCLEFCLIP::Clef] = GetClefAtPoint(staff, measure);
        packet.words[FIRSTCLEFCLIP::Percent] = 100;
        packet.words[FIRSTCLEFCLIP::Shown] = 1;
        packet.words[FIRSTCLEFCLIP::Previous] =
            measure > 1 ? GetClefAtPoint(staff, static_cast<int16_t>(measure - 1)) : int16_t{-1};
        if (int error = packet.Write(file))
            return error;
    }
    return 0;
}

int ClipWriter::WriteStaffNotation(int16_t staff, const StaffSpec& spec) {
    if (spec.IsTablature())
        return MakeFretInstPacket(spec.fretInstID).Write(file);
    if (!spec.IsPercussion())
        return 0;
    const DrumStaffRec record = LoadDrumStaffRecOf(spec.drumStaff);
    DRUMSTAFFLIB drumStaff;
    drumStaff.cmper1 = static_cast<uint16_t>(staff);
    static_assert(sizeof record == DRUMSTAFFLIB::kBytes);
    std::memcpy(drumStaff.data.data(), &record, sizeof record);
    int error = drumStaff.Write(file);
    if (error == 0 && PercussionMapExists(record.mapId)) {
        PercussionMap map;
        map.Load(record.mapId);
        error = MakeDrumMapPacket(map).Write(file);
    }
    return error;
}

int ClipWriter::WriteComposites(const TimeSig& time, const TimeSig& display) {
    const TimeSig signatures[] = {time, display};
    int error = 0;
    for (const auto& [tag, bit] : {std::pair{OtherTag::CompositeTimeUpper, TimeSig::kCompositeBeats},
                                   std::pair{OtherTag::CompositeTimeLower, TimeSig::kCompositeBeat}})
        for (const TimeSig& time : signatures) {
            if ((time.flags & bit) == 0)
                continue;
            const auto id = static_cast<uint16_t>(bit == TimeSig::kCompositeBeats ? time.beats : time.beatDuration);
            // Each measure's records go once with it.
            if (!measureComposites.emplace(tag, id).second)
                continue;
            if (error == 0)
                error = WriteOthersRecord(file, tag, id);
        }
    return error;
}

int ClipWriter::WriteKeyFormat(uint16_t key) {
    const uint16_t id = GetKeyFormatId(key);
    if (id <= kMinorKeyFormat || written.TestAndAdd(OtherTag::KeyFormat, static_cast<int16_t>(id)))
        return 0;
    return ::WriteKeyFormat(file, id);
}

int ClipWriter::WriteBarShapes(const MSPEC& spec) {
    int error = 0;
    for (const auto& [style, shape] :
         {std::pair{spec.meflag, spec.customBarShape}, std::pair{spec.newflag, spec.customLeftBarShape}})
        if (error == 0 && (style & BarlineStyle::Mask) == BarlineStyle::Custom && shape != 0 &&
            !written.TestAndAdd(OtherTag::Shape, shape))
            error = WriteShapePackets(file, shape);
    return error;
}

int ClipWriter::WriteMeasureRecords(int16_t measure) {
    const auto cmper = static_cast<uint16_t>(measure);
    // Where the measure splits across systems.
    int error = CopyMeasureRecordsOfTag(OtherTag::SplitPoints, measure);
    if (RepeatBack back; back.Load(cmper)) {
        RECORDLIB packet = MakeRepeatBackLib();
        packet.cmper1 = cmper;
        PackRepeatWords(packet, back.words);
        error = packet.Write(file);
        if (error == 0)
            error = CopyStaffList(back.GetStaffList());
    }
    if (RepeatEndingStart ending; error == 0 && ending.Load(cmper)) {
        RECORDLIB packet = MakeRepeatEndingStartLib();
        packet.cmper1 = cmper;
        PackRepeatWords(packet, ending.words);
        error = packet.Write(file);
        for (int16_t tag : {OtherTag::RepeatEndingText, OtherTag::RepeatEndingPasses})
            if (error == 0)
                error = CopyOthersIncidents(tag, cmper);
        if (error == 0)
            error = CopyStaffList(ending.GetStaffList());
    }
    for (int16_t i = 0; error == 0 && i < TextRepeatAssign::Count(cmper); ++i) {
        TextRepeatAssign assign;
        if (!assign.Load(cmper, i))
            continue;
        // The definition goes once, before its first assignment.
        if (!written.TestAndAdd(OtherTag::TextRepeatDef, assign.repnum()))
            error = WriteTextRepeatPackets(file, static_cast<uint16_t>(assign.repnum()));
        // ... and so does the definition of the text repeat it jumps to.
        if (error == 0 && assign.GetJumpMode() == TextRepeatAssign::kTextRepeatTargetMode &&
            !written.TestAndAdd(OtherTag::TextRepeatDef, assign.target()))
            error = WriteTextRepeatPackets(file, static_cast<uint16_t>(assign.target()));
        RECORDLIB packet = MakeTextRepeatAssignLib();
        packet.cmper1 = cmper;
        std::memcpy(packet.data.data(), assign.words, sizeof assign.words);
        if (error == 0)
            error = packet.Write(file);
        if (error == 0)
            error = CopyStaffList(assign.GetStaffList());
    }
    if (error == 0)
        error = CopyMeasureRecordsOfTag(OtherTag::TempoChange, measure);
    // The measure's beat chart: its spacing by hand travels with it.
    return error == 0 ? CopyMeasureRecordsOfTag(OtherTag::BeatChart, measure) : error;
}

int ClipWriter::CopyStaffList(int16_t list) {
    if (list <= 0 || !ShowStaffList::ExistShowStaffList(SL_TYPE_REPEAT_PRE2K9, list))
        return 0;
    const ShowStaffList staves(SL_TYPE_REPEAT_PRE2K9, list, true);
    const auto cmper = static_cast<uint16_t>(list);
    // The name, stored or made, an incident's bytes a packet; the last one zero-filled.
    const char* name = staves.name.GetText();
    const size_t length = name ? std::strlen(name) : 0;
    size_t at = 0;
    do {
        OTLIB chunk(OtherTag::RepeatStaffListName, cmper);
        const size_t count = std::min(sizeof chunk.data, length - at);
        if (count > 0)
            std::memcpy(chunk.data, name + at, count);
        if (int error = chunk.Write(file))
            return error;
        at += count;
    } while (at < length);
    for (int16_t tag : {OtherTag::RepeatStaffList1, OtherTag::RepeatStaffList3, OtherTag::RepeatStaffList2,
                        OtherTag::RepeatStaffList4})
        if (int error = CopyOthersIncidents(tag, cmper))
            return error;
    return 0;
}

int ClipWriter::CopyMeasureRecordsOfTag(int16_t tag, int16_t measure) {
    const auto cmper = static_cast<uint16_t>(measure);
    if (tag != OtherTag::TempoChange)
        return CopyOthersIncidents(tag, cmper);
    const int tempos = CountOtherIncis(OtherTag::TempoChange, cmper);
    for (int16_t i = 0; i < tempos; ++i) {
        RECORDLIB packet = MakeTempoDefLib();
        packet.cmper1 = cmper;
        if (!LoadOtherInci(OtherTag::TempoChange, cmper, i, packet.data.data()))
            continue;
        if (int error = packet.Write(file))
            return error;
    }
    return 0;
}

int ClipWriter::CopyMeasureItems(int16_t measure, int32_t offset) {
    if (int error = CopyMeasureExpressions(measure, offset))
        return error;
    for (int16_t staff : staves)
        if (int error = CopyChordAssignments(staff, measure))
            return error;
    return CopyStaffMeasureItems(measure);
}

int ClipWriter::CopyMeasureExpressions(int16_t measure, int32_t offset) {
    const int count = CountMeasureExpressions(measure);
    for (int i = 0; i < count; ++i) {
        ScoreExpressionRecord record;
        if (!LoadMeasureExpression(measure, i, record))
            continue;
        // Expressions on the top or bottom staff go along with every staff of the score only.
        if (record.staffAssign > 0 ? !HasStaff(record.staffAssign) : !region.IsFullStaffWholeMeasures())
            continue;
        if (!InSpan(measure, record.GetPosition()))
            continue;
        if (int error = WriteExpressionDefinition(record.IsShape(), record.dynumber))
            return error;
        RECORDLIB packet = MakeMeasExprAssignLib();
        packet.cmper1 = static_cast<uint16_t>(measure);
        std::memcpy(packet.data.data(), &record, sizeof record);
        packet.trailer = offset + record.GetPosition();
        if (int error = packet.Write(file))
            return error;
    }
    return 0;
}

int ClipWriter::CopyChordAssignments(int16_t staff, int16_t measure) {
    for (const ChordAssign& chord : LoadStaffMeasureChords(staff, measure)) {
        if (!InSpan(measure, chord.horzEdu))
            continue;
        RECORDLIB packet = MakeChordAssignLib();
        packet.cmper1 = static_cast<uint16_t>(staff);
        packet.cmper2 = static_cast<uint16_t>(measure);
        std::memcpy(packet.data.data(), &chord, sizeof chord);
        if (int error = packet.Write(file))
            return error;
        if (const auto suffix = static_cast<int16_t>(chord.suffix != 0 ? chord.suffix : chord.GetFretGroupID());
            !written.TestAndAdd(chord.suffix != 0 ? OtherTag::ChordSuffix : OtherTag::FretGroup, suffix))
            if (int error = WriteChordSuffix(file, suffix))
                return error;
        // The style its fretboard is drawn with goes once, after its first chord.
        if (chord.fbStyleID > 0 && FretStyleExists(chord.fbStyleID) &&
            !written.TestAndAdd(OtherTag::FretStyle, chord.fbStyleID))
            if (int error = WriteFretStyle(file, chord.fbStyleID))
                return error;
    }
    return 0;
}

int ClipWriter::CopyStaffMeasureItems(int16_t measure) {
    for (int16_t staff : staves)
        for (int (ClipWriter::*step)(int16_t, int16_t) :
             {&ClipWriter::CopyStaffFloats, &ClipWriter::CopyMeasureOssias, &ClipWriter::CopyMeasureGraphics,
              &ClipWriter::CopyMeasureNumberPositions, &ClipWriter::CopyMidiExpressions, &ClipWriter::CopyMeasureTexts})
            if (const int error = (this->*step)(staff, measure))
                return error;
    return 0;
}

int ClipWriter::CopyMidiExpressions(int16_t staff, int16_t measure) {
    const auto s = static_cast<uint16_t>(staff), m = static_cast<uint16_t>(measure);
    for (int16_t i = 0; i < CountDetailIncis(DetailTag::MidiExpression, s, m); ++i) {
        MidiExprs datum;
        if (!LoadDetailInci(DetailTag::MidiExpression, s, m, i, &datum) || !InSpan(measure, datum.position))
            continue;
        RECORDLIB packet = MakeDTLIB(DetailTag::MidiExpression);
        packet.cmper1 = s;
        packet.cmper2 = m;
        std::memcpy(packet.data.data(), &datum, sizeof datum);
        if (int error = packet.Write(file))
            return error;
    }
    return 0;
}

int ClipWriter::CopyMeasureTexts(int16_t staff, int16_t measure) {
    const auto s = static_cast<uint16_t>(staff), m = static_cast<uint16_t>(measure);
    for (int16_t i = 0; i < CountMeasTextAssigns(s, m); ++i) {
        MeasTextAssign text;
        // A text before the measure's music belongs to the measure's start.
        if (!text.Load(s, m, i) || text.block == 0 || !InSpan(measure, std::max<int32_t>(text.position, 0)))
            continue;
        RECORDLIB packet = MakeDTLIB(DetailTag::MeasureTextAssign);
        packet.cmper1 = s;
        packet.cmper2 = m;
        const MeasTextAssignRecord& record = text;
        std::memcpy(packet.data.data(), &record, sizeof record);
        int error = packet.Write(file);
        if (error == 0)
            error = WriteTextBlockPacket(file, static_cast<uint16_t>(text.block));
        if (error != 0)
            return error;
    }
    return 0;
}

int ClipWriter::CopyStaffFloats(int16_t staff, int16_t measure) {
    constexpr uint16_t kOwnSignatures = IndependentFlag::Key | IndependentFlag::Time;
    FLOATS floats;
    if ((StaffSpec(staff, MeasPoint{measure, 0}).instflag & kOwnSignatures) == 0 || !floats.Load(staff, measure))
        return 0;
    FLOATSLib packet;
    packet.cmper1 = static_cast<uint16_t>(staff);
    packet.cmper2 = static_cast<uint16_t>(measure);
    static_assert(sizeof(FLOATSDATA) == FLOATSLib::kBytes);
    std::memcpy(packet.data.data(), static_cast<const FLOATSDATA*>(&floats), sizeof(FLOATSDATA));
    int error = packet.Write(file);
    if (error == 0 && (floats.flag & FloatsFlag::OwnKey) != 0)
        error = WriteKeyFormat(static_cast<uint16_t>(floats.key));
    return error != 0 ? error : WriteComposites(floats.GetTimeSig(), floats.GetDisplayTimeSig());
}

int ClipWriter::CopyMeasureNumberPositions(int16_t staff, int16_t measure) {
    MeasNumbIndivPos position;
    for (int16_t index = 0; position.LoadAt(staff, measure, index); ++index) {
        RECORDLIB packet = MakeMeasNumbIndivPosLib();
        packet.cmper1 = static_cast<uint16_t>(staff);
        packet.cmper2 = static_cast<uint16_t>(measure);
        std::memcpy(packet.data.data(), &position, kMeasNumbIndivPosLibBytes);
        if (int error = packet.Write(file))
            return error;
    }
    return 0;
}

int ClipWriter::CopyMeasureOssias(int16_t staff, int16_t measure) {
    const auto s = static_cast<uint16_t>(staff), m = static_cast<uint16_t>(measure);
    for (int16_t i = 0; i < CountDetailIncis(DetailTag::MeasOssiaAssign, s, m); ++i) {
        RECORDLIB packet = MakeMeasOssiaLib();
        packet.cmper1 = s;
        packet.cmper2 = m;
        MeasOssiaAssign assign;
        unsigned char* at = packet.data.data();
        if (!LoadDetailInci(DetailTag::MeasOssiaAssign, s, m, i, at))
            continue;
        std::memcpy(&assign, at, sizeof assign);
        at += kDetailInciSize;
        // The ossia's music, header and bounds; one without all three stays behind.
        bool complete = true;
        for (int16_t tag : {OtherTag::Ossia, OtherTag::OssiaHeader, OtherTag::OssiaBounds}) {
            complete = complete && LoadOtherInci(tag, static_cast<uint16_t>(assign.arbnum), 0, at);
            at += kOtherInciSize;
        }
        if (!complete)
            continue;
        if (int error = packet.Write(file))
            return error;
    }
    return 0;
}

int ClipWriter::CopyMeasureGraphics(int16_t staff, int16_t measure) {
    for (int16_t i = 0; i < CountGraphicRecords(DetailTag::MeasureGraphic, staff, measure); ++i) {
        GraphicRecord record;
        if (!LoadGraphicRecord(DetailTag::MeasureGraphic, staff, measure, i, record))
            continue;
        MEASGRAPHICASSIGNLIB packet;
        packet.head.cmper1 = static_cast<uint16_t>(staff);
        packet.head.cmper2 = static_cast<uint16_t>(measure);
        static_assert(sizeof record == MEASGRAPHICASSIGNLIB::kRecordBytes);
        std::memcpy(packet.head.data.data(), &record, sizeof record);
        // The picture goes along as bytes: the document it is pasted into may not reach the file it was placed from.
        std::unique_ptr<XFile> picture =
            XFile::ForGraphic(static_cast<uint16_t>(record.fDescID), static_cast<uint16_t>(record.graphicCmper));
        if (!picture || !picture->OpenIfPresent())
            continue;
        const int32_t length = picture->GetLength();
        bool read = length > 0 && length <= MEASGRAPHICASSIGNLIB::kMaxPictureBytes;
        if (read) {
            packet.picture.resize(static_cast<size_t>(length));
            read = picture->Read(length, packet.picture.data());
        }
        packet.fileKind = static_cast<int16_t>(picture->FileType());
        picture->CloseIfOpen();
        if (!read)
            continue;
        if (int error = packet.Write(file))
            return error;
    }
    return 0;
}

int ClipWriter::WriteStaffMeasure(int16_t staff, int16_t measure) {
    GFHOLD holder;
    if (!holder.Load(staff, measure))
        return 0;
    GFHOLDCLIP packet;
    packet.words = {staff,
                    measure,
                    holder.data.clef,
                    static_cast<int16_t>(holder.data.clefPercent),
                    static_cast<int16_t>(holder.data.flag & ~HolderFlag::Mirror),
                    holder.GetFrame(0)};
    int error = packet.Write(file);
    if (error == 0 && holder.HasClefList()) {
        const CLEFLIST list(holder.data.clef);
        for (int i = 0; error == 0 && i < list.GetSize(); ++i)
            error = OTLIB(OtherTag::ClefList, static_cast<uint16_t>(holder.data.clef), &list[i]).Write(file);
    }
    KeySigInfo key;
    key.LoadForMeasure(staff, measure);
    const bool percussion = StaffSpec(staff, MeasPoint{measure, 0}).IsPercussion();
    for (int layer = 0; error == 0 && layer < kLayerCount; ++layer) {
        if (layer > 0) {
            LAYERCLIP next;
            next.words = {staff, measure, static_cast<int16_t>(layer), holder.GetFrame(layer)};
            error = next.Write(file);
        }
        TGRAF graph;
        if (error == 0 && holder.GetFrame(layer) != 0 && graph.LoadLayer(staff, measure, layer))
            error = CopyFrameEntries(key, graph, measure, percussion);
    }
    return error;
}

int ClipWriter::CopyFrameEntries(const KeySigInfo& key, const TGRAF& graph, int16_t measure, bool percussion) {
    // Entries count from the measure's first music position.
    const int32_t start = GetMeasureStartPos(measure);
    int error = 0;
    for (int i = 0; error == 0 && i < graph.GetEntryCount(); ++i)
        if (graph.entries[i].IsValid() && InSpan(measure, start + graph.entries[i].elldur))
            error = WriteEntry(graph.entries[i], key, percussion);
    return error;
}

int ClipWriter::WriteEntry(const TENTRY& entry, const KeySigInfo& key, bool percussion) {
    ENTRYREC stored;
    entry.ToRecord(stored, 0, 0);
    ENTRYDATA packet;
    packet.entry = entry.entnum;
    packet.duration = entry.dura;
    packet.actualDuration = static_cast<int16_t>(entry.actdur & 0xFFFF);
    packet.entryWord = entry.orgposi;
    packet.flags = entry.ef;
    packet.extraFlags = entry.xef;
    packet.noteCount = static_cast<int16_t>(std::clamp<int>(stored.count, 0, kClipEntryNotes));
    for (int n = 0; n < packet.noteCount; ++n) {
        CLIPNOTE& note = packet.notes[n];
        std::memcpy(static_cast<void*>(&note), &stored.notes[n], sizeof stored.notes[n]);
        // What the note plays and how it was notated travel with it: a document that notates the staff otherwise
        // makes the note again from them.
        note.keyNumber = static_cast<int16_t>(n < entry.numNotes ? MidiKeyOfNote(entry, n, key, percussion) : 0);
        note.noteLayout = static_cast<int16_t>((note.toneCode >> kClipNoteStepShift) + kClipNoteLayoutBase);
        note.entryLayout = percussion ? kPercussionNoteKind : int16_t{0};
    }
    int error = packet.Write(file);
    copiedEntries.insert(entry.entnum);
    for (int16_t tag : detailTags)
        if (error == 0)
            error = CopyEntryDetailsOfTag(entry.entnum, tag);
    return error;
}

int ClipWriter::CopyEntryDetailsOfTag(int32_t entry, int16_t tag) {
    switch (tag) {
    case DetailTag::PrimaryBeamAlterDown:
    case DetailTag::PrimaryBeamAlterUp:
    case DetailTag::SecondaryBeamAlterDown:
    case DetailTag::SecondaryBeamAlterUp:
        return CopyBeamAlterations(entry, tag);
    case DetailTag::LyricEntryInfo:
        return CopyLyricEntryInfo(entry);
    case DetailTag::NotePerformance:
        return CopyPerformanceData(entry);
    case DetailTag::TupletDef:
        return CopyTupletDefs(entry);
    default:
        return CopyEntryDetails(entry, tag);
    }
}

int ClipWriter::CopyEntryDetails(int32_t entry, int16_t tag) {
    const int count = CountEntryDetailIncis(tag, entry);
    // A detail with a kind of its own travels as one packet a record, the others one packet an incident.
    const std::unique_ptr<RECORDLIB> kind = MakeEntryDetailKind(tag);
    const int incis = kind ? std::max(1, kind->Bytes() / kDetailInciSize) : 1;
    int error = 0;
    for (int16_t k = 0; error == 0 && k < count; k = static_cast<int16_t>(k + incis)) {
        RECORDLIB detail = kind ? *kind : MakeDTLIB(tag);
        detail.SetEntryKey(entry);
        if (!LoadEntryDetailInci(tag, entry, k, detail.data.data()))
            continue;
        for (int more = 1; more < incis && k + more < count; ++more)
            LoadEntryDetailInci(tag, entry, static_cast<int16_t>(k + more),
                                detail.data.data() + more * kDetailInciSize);
        if (IsLyricAssignTag(tag) && k % 2 == 0)
            CopyLyricAssignments(detail);
        else if (tag == DetailTag::ArticAssign && k % ArticAssign::kIncis == 0)
            error = CopyArticulations(detail);
        else if (tag == DetailTag::Tagsl || tag == DetailTag::TagSU)
            error = CopyShapedDetails(detail);
        else if (tag == DetailTag::NoteExpression)
            error = CopyNoteExpression(detail);
        if (error == 0)
            error = detail.Write(file);
        if (error == 0 && tag == DetailTag::AcciAlter)
            error = CopyAccidentalAlterations(detail);
        if (error == 0 && tag == DetailTag::NoteAlter)
            error = CopyNoteAlterations(detail);
    }
    return error;
}

void ClipWriter::CopyLyricAssignments(const RECORDLIB& detail) {
    // The first incident of each lyric assignment names its lyric, whose text goes with the clip.
    LyricAssign assignment;
    std::memcpy(assignment.words, detail.data.data(), kDetailInciSize);
    lyricBlocks.emplace(LyricTextTagOf(detail.type), AssignmentLyricNumber(assignment));
}

int ClipWriter::CopyArticulations(const RECORDLIB& detail) {
    // An articulation's definition goes once, before its first assignment.
    int16_t def = 0;
    std::memcpy(&def, detail.data.data(), sizeof def);
    return ArticDefExists(def) && !written.TestAndAdd(OtherTag::ArticDef, def) ? WriteArticulation(file, def) : 0;
}

int ClipWriter::CopyShapedDetails(const RECORDLIB& detail) {
    // A custom stem's shape goes once, before its first stem.
    int16_t shape = 0;
    std::memcpy(&shape, detail.data.data(), sizeof shape);
    return shape > 0 && !written.TestAndAdd(OtherTag::Shape, shape) ? WriteShapePackets(file, shape) : 0;
}

int ClipWriter::CopyNoteExpression(const RECORDLIB& detail) {
    int16_t words[kDetailInciWords];
    std::memcpy(words, detail.data.data(), sizeof words);
    const bool text = (static_cast<uint16_t>(words[kNoteExprFlagWord]) & kNoteExprText) != 0;
    return WriteExpressionDefinition(!text, words[kNoteExprDefinitionWord]);
}

int ClipWriter::CopyAccidentalAlterations(const RECORDLIB& detail) {
    if (detail.Bytes() < static_cast<int>(sizeof(ACCIALTER)))
        return 0;
    ACCIALTER record;
    std::memcpy(&record, detail.data.data(), sizeof record);
    return (record.flag & kAlterOwnFont) != 0 ? WriteFontPacket(file, record.fontID) : 0;
}

int ClipWriter::CopyNoteAlterations(const RECORDLIB& detail) {
    if (detail.Bytes() < static_cast<int>(sizeof(NOTEALTER)))
        return 0;
    NOTEALTER record;
    std::memcpy(&record, detail.data.data(), sizeof record);
    return (record.flag & kAlterOwnFont) != 0 ? WriteFontPacket(file, record.fontID) : 0;
}

int ClipWriter::WriteShapes() {
    const int16_t first = region.GetStartMeas(), last = region.GetEndMeas();
    for (int16_t id = 0; SmartShape::GetNextId(id);) {
        SmartShape shape;
        if (!shape.Load(id) || shape.IsLyricType())
            continue;
        const bool entries = shape.IsEntryShape();
        const auto inside = [&](const SmartShapeTerm& term) {
            if (!HasStaff(term.staff) || term.measure < first || term.measure > last)
                return false;
            // The record is packed: its fields are read by value.
            const int32_t at = term.entryOrPos;
            return entries ? copiedEntries.count(at) > 0 : InSpan(term.measure, at);
        };
        if (!inside(shape.startTerm) || !inside(shape.endTerm))
            continue;
        if (int error = entries ? CopySmartShape(id, shape) : CopyMeasureSmartShape(id, shape))
            return error;
    }
    return 0;
}

int ClipWriter::CopyMeasureSmartShape(int16_t id, const SmartShape& shape) {
    // The caller has found both of its points inside the span.
    return shape.IsEntryShape() ? 0 : CopySmartShape(id, shape);
}

int ClipWriter::CopySmartShape(int16_t id, const SmartShape& shape) {
    if (shape.IsLineStyleType())
        if (int error = CopyLineStyle(shape.lineStyleId))
            return error;
    RECORDLIB packet = MakeSmartShapeLib();
    packet.cmper1 = static_cast<uint16_t>(id);
    const SmartShapeRecord& record = shape;
    std::memcpy(packet.data.data(), &record, sizeof record);
    if (int error = packet.Write(file))
        return error;
    return WriteShapeMeasureMarks(id, shape);
}

int ClipWriter::CopyLineStyle(int16_t style) {
    if (style <= 0 || written.TestAndAdd(OtherTag::SmartLineStyle, style))
        return 0;
    return WriteLineStylePackets(file, static_cast<uint16_t>(style));
}

int ClipWriter::WriteShapeMeasureMarks(int16_t id, const SmartShape& shape) {
    for (int16_t m = shape.startTerm.measure; m > 0 && m <= shape.endTerm.measure; ++m) {
        SmartShapeMeasMark mark;
        // A measure without the shape's mark is written with the shape's number and no centre.
        if (SmartShapeMeasMark::Find(id, m, mark) < 0)
            mark = SmartShapeMeasMark{};
        mark.shapeId = id;
        SmartShapeMeasMarkLib markPacket;
        markPacket.cmper1 = static_cast<uint16_t>(m);
        static_assert(sizeof mark == SmartShapeMeasMarkLib::kBytes);
        std::memcpy(markPacket.data.data(), &mark, sizeof mark);
        CenterShape center;
        if (mark.centerNum == 0 || !center.Load(id, mark.centerNum))
            center = CenterShape{};
        CenterShapeLib centerPacket;
        centerPacket.cmper1 = static_cast<uint16_t>(id);
        centerPacket.cmper2 = static_cast<uint16_t>(mark.centerNum);
        static_assert(sizeof center == CenterShapeLib::kBytes);
        std::memcpy(centerPacket.data.data(), &center, sizeof center);
        if (int error = markPacket.Write(file))
            return error;
        if (int error = centerPacket.Write(file))
            return error;
        if (m == SmartShape::kLastId)
            break;
    }
    return 0;
}

int ClipWriter::WriteLyrics() {
    for (const auto& [tag, number] : lyricBlocks)
        if (int error = CopyLyricText(tag, number))
            return error;
    return 0;
}

int ClipWriter::CopyLyricText(int16_t tag, int16_t number) {
    const char* text = GetTextBytes(static_cast<uint16_t>(tag), static_cast<uint16_t>(number));
    if (!text)
        return 0;
    LYRCLIP packet(LYRCLIP::TypeOfTextTag(tag));
    packet.number = number;
    packet.SetText(text, static_cast<int>(std::strlen(text)));
    return packet.Write(file);
}

} // namespace

int WriteClipMusic(LIBFILE& file, const SCVREGION& source) {
    ScvRegion region(source);
    region.Normalize();
    int16_t first = 0, last = 0;
    if (region.GetStartMeas() <= 0 || region.GetEndMeas() <= 0 || !region.GetSlotRange(first, last))
        return 0;
    std::vector<int16_t> staves;
    for (int16_t slot = first; slot <= last; ++slot) {
        const int16_t staff = SlotToInst(static_cast<uint16_t>(region.GetIUList()), slot, kIUPlainStaff);
        if (staff <= 0)
            break;
        if (staff != kPlaceholderStaff)
            staves.push_back(staff);
    }
    if (staves.empty())
        return 0;
    return ClipWriter(file, region, std::move(staves)).Write();
}
