/*
 * Places a clip in a fixed order: clip staves are matched to destination slots, room is made by
 * inserting or by appending and clearing measures, lyric numbers are mapped, then each measure
 * gets its entries, clefs, expressions and chords, and smart shapes come last. Three maps tie the
 * steps together, from the clip's staff, entry and lyric numbers to the document's. Layers fill
 * the entry map as they are saved, and shapes read it. Music on a staff missing from the staff map
 * is left out, and the destination region is rewritten only at the very end.
 */
#include "Scv/Edits/ClipPaste.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricsModel.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "Mensor/Util/Durations.h"
#include "Scv/Edits/InsertDeleteMeasures.h"
#include "Scv/Edits/ScvRegion.h"

#include <cstring>
#include <map>
#include <utility>

namespace {

class ClipPlacer {
public:
    ClipPlacer(const ClipContents& clip, SCVREGION& destination, bool paste)
        : clip(clip), destination(destination), paste(paste) {}

    bool Place();

private:
    int16_t DestinationStaff(int16_t sourceStaff) const {
        const auto at = staves.find(sourceStaff);
        return at == staves.end() ? int16_t{0} : at->second;
    }
    // Keeps the distance from the clip's first measure: with a clip starting at 5 and a
    // destination at 12, clip measure 7 goes to 12 + 7 - 5 = 14.
    int16_t DestinationMeasure(int16_t sourceMeasure) const {
        return static_cast<int16_t>(firstMeasure + sourceMeasure - clip.header.region.start.meas);
    }
    void MapLyrics();
    void PlaceStaffMeasure(const ClipStaffMeasure& source, int16_t staff, int16_t measure);
    void PlaceLayer(const std::vector<ClipEntry>& entries, int16_t staff, int16_t measure, int layer);
    void PlaceDetail(const RECORDLIB& detail, int32_t entry, int incident);
    void PlaceHolderClef(const ClipStaffMeasure& source, int16_t staff, int16_t measure);
    void PlaceItems(const ClipMeasure& source, int16_t measure);
    void PlaceShapes();
    bool MapTerm(SmartShapeTerm& term, bool entryBased) const;

    const ClipContents& clip;
    SCVREGION& destination;
    bool paste;
    int16_t firstMeasure = 0;
    int16_t measureCount = 0;
    std::map<int16_t, int16_t> staves;
    std::map<int32_t, int32_t> entries;
    std::map<std::pair<int16_t, int16_t>, int16_t> lyrics;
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
        // The list has run out of staves: the clip staves still unmatched stay out of the map, and
        // their music is dropped later.
        if (staff <= 0)
            break;
        staves[first.words[FIRSTCLEFCLIP::Staff]] = staff;
        // lastSlot keeps the last slot really filled, while slot already points past it; the
        // region's end needs the former.
        lastSlot = slot++;
    }
    if (staves.empty())
        return false;
    const auto lastMeasure = static_cast<int16_t>(firstMeasure + measureCount - 1);
    // Insert opens new measures in front of the destination and needs no clearing; paste reuses
    // what is there and adds measures only when the document ends too early.
    if (!paste) {
        if (!InsertMeasures(measureCount, firstMeasure, false))
            return false;
    } else if (MSPEC::CountMeasures() < lastMeasure) {
        AppendMeasuresUpTo(lastMeasure);
    }
    ScvRegion filled;
    filled.SetIUList(static_cast<int16_t>(list));
    filled.SetStart(destination.start.iuSlot, firstMeasure, 0);
    filled.SetEnd(lastSlot, lastMeasure, kEndOfMeasure);
    if (paste && !ClearMeasures(filled.region, false, true))
        return false;
    MapLyrics();
    for (const auto& [measure, contents] : clip.measures) {
        const int16_t to = DestinationMeasure(measure);
        if (to < firstMeasure || to > lastMeasure)
            continue;
        for (const ClipStaffMeasure& staffMeasure : contents.staves)
            if (const int16_t staff = DestinationStaff(staffMeasure.holder.words[GFHOLDCLIP::Staff]))
                PlaceStaffMeasure(staffMeasure, staff, to);
        PlaceItems(contents, to);
    }
    // Entry-based shapes need the new entry numbers, which are complete only after every measure
    // has been placed.
    PlaceShapes();
    filled.CopyPointsTo(destination);
    return true;
}

// A lyric text the destination has under the same number and kind is shared; another takes a new number.
void ClipPlacer::MapLyrics() {
    for (const LYRCLIP& lyric : clip.lyrics) {
        const auto tag = static_cast<uint16_t>(lyric.TextTag());
        auto number = static_cast<uint16_t>(lyric.number);
        const char* existing = TextExists(tag, number) ? GetTextBytes(tag, number) : nullptr;
        // A number taken by a different text is left alone; clearing existing makes the code below
        // save the clip's text under the new number.
        if (existing && lyric.text != existing) {
            number = GetNextFreeTextNumber(tag);
            existing = nullptr;
        }
        if (!existing && number != 0)
            SaveText(tag, number, lyric.text.data(), static_cast<int>(lyric.text.size()));
        lyrics[{lyric.TextTag(), lyric.number}] = static_cast<int16_t>(number);
    }
}

void ClipPlacer::PlaceStaffMeasure(const ClipStaffMeasure& source, int16_t staff, int16_t measure) {
    for (int layer = 0; layer < kLayerCount; ++layer)
        if (!source.layers[layer].empty())
            PlaceLayer(source.layers[layer], staff, measure, layer);
    // Runs after the layers are saved, since it loads the staff measure's holder and changes only
    // the clef data in it.
    PlaceHolderClef(source, staff, measure);
}

void ClipPlacer::PlaceLayer(const std::vector<ClipEntry>& from, int16_t staff, int16_t measure, int layer) {
    TGRAF graph;
    for (const ClipEntry& source : from) {
        const ENTRYDATA& data = source.entry;
        ENTRYREC record{};
        record.wordA = data.duration;
        record.wordB = data.entryWord;
        record.flags = data.flags;
        // Entry marks of smart shapes come with the pasted shapes.
        record.wordC = static_cast<int16_t>(data.extraFlags & ~ExtraFlag::SmartShapes);
        record.count = data.noteCount;
        for (int n = 0; n < data.noteCount && n < kMaxEntryNotes; ++n)
            std::memcpy(&record.notes[n], &data.notes[n], sizeof record.notes[n]);
        TENTRY entry(record);
        graph.AppendEntryCopy(entry);
    }
    graph.CalcElapsedDurations(0);
    graph.SaveFrame(staff, measure, layer, nullptr, TGRAF::kCheckTies, false, false, 1);
    // Graph entries and clip entries are paired by index, in the order they were appended; the new
    // number is read after SaveFrame and remembered for the shapes.
    for (size_t i = 0; i < from.size() && static_cast<int>(i) < graph.GetEntryCount(); ++i) {
        const int32_t number = graph.entries[static_cast<int>(i)].entnum;
        entries[from[i].entry.entry] = number;
        // Counts the details by tag, afresh for each entry, so that PlaceDetail knows a packet's
        // place among those of its tag.
        std::map<int16_t, int> incidents;
        for (const RECORDLIB& detail : from[i].details)
            PlaceDetail(detail, number, incidents[detail.type]++);
    }
}

void ClipPlacer::PlaceDetail(const RECORDLIB& detail, int32_t entry, int incident) {
    RECORDLIB placed = detail;
    // Only packets 0, 2, 4 and so on of a lyric tag hold a lyric number to translate; the odd ones
    // go over unchanged. A number missing from the map is kept as it is.
    if (IsLyricAssignTag(detail.type) && incident % 2 == 0) {
        LyricAssignment assignment;
        std::memcpy(assignment.words, placed.data.data(), kDetailInciSize);
        const auto at = lyrics.find({LyricTextTagOf(detail.type), AssignmentLyricNumber(assignment)});
        if (at != lyrics.end())
            SetAssignmentLyricNumber(assignment, at->second);
        std::memcpy(placed.data.data(), assignment.words, kDetailInciSize);
    }
    AppendEntryDetailInci(detail.type, entry, placed.data.data());
}

void ClipPlacer::PlaceHolderClef(const ClipStaffMeasure& source, int16_t staff, int16_t measure) {
    GFHOLD holder;
    if (!holder.Load(staff, measure))
        return;
    // The old list goes first, while the holder still has its id: the next lines overwrite the
    // clef field that carries it.
    holder.DeleteClefList();
    constexpr uint16_t kClefBits = HolderFlag::ClefChange | HolderFlag::ClefModeMask | HolderFlag::ClefList;
    const auto flags = static_cast<uint16_t>(source.holder.words[GFHOLDCLIP::Flags]);
    holder.data.clef = source.holder.words[GFHOLDCLIP::Clef];
    holder.data.clefPercent = static_cast<uint16_t>(source.holder.words[GFHOLDCLIP::Percent]);
    holder.data.flag = static_cast<uint16_t>((holder.data.flag & ~kClefBits) | (flags & kClefBits));
    // With the list flag set, the clef field just copied is a list id from the clip's source, so
    // the list is saved under a free id here. If that fails, the flag is dropped and the list's
    // first clef is used, or clef 0 for an empty list.
    if (flags & HolderFlag::ClefList) {
        CLEFLIST list;
        for (const OTLIB& incident : source.clefList) {
            CLEFENUM change;
            std::memcpy(&change, incident.data, sizeof change);
            list.Append(change);
        }
        const int16_t id = list.GetSize() > 0 ? GetFreeClefListId() : int16_t{0};
        if (id != 0 && list.Save(id)) {
            holder.data.clef = id;
        } else {
            holder.data.flag &= static_cast<uint16_t>(~HolderFlag::ClefList);
            holder.data.clef = list.GetSize() > 0 ? list[0].clef : int16_t{0};
        }
    }
    holder.SaveIfChanged(staff, measure);
}

void ClipPlacer::PlaceItems(const ClipMeasure& source, int16_t measure) {
    bool expressions = false, chords = false;
    for (const RECORDLIB& item : source.items) {
        if (item.type == OtherTag::MeasureExpression) {
            ScoreExpressionRecord record;
            std::memcpy(&record, item.data.data(), sizeof record);
            // A staffAssign of 0 or below is kept unmapped; a positive one is mapped, and the
            // expression is skipped when its staff was not placed.
            if (record.staffAssign > 0 && (record.staffAssign = DestinationStaff(record.staffAssign)) == 0)
                continue;
            // The append must stand left of ||: the other way round, the first success would keep
            // later expressions from being appended. The chord line below works the same way.
            expressions = AppendMeasureExpression(measure, record) >= 0 || expressions;
        } else if (item.type == DetailTag::ChordAssign) {
            ChordAssign chord;
            std::memcpy(&chord, item.data.data(), sizeof chord);
            const int16_t staff = DestinationStaff(static_cast<int16_t>(item.cmper1));
            chords = (staff != 0 && chord.Insert(staff, measure) >= 0) || chords;
        }
    }
    if (expressions)
        UpdateMeasureExpressionFlag(measure);
    if (chords)
        SetMeasureChordFlag(measure, true);
}

// Changes the term in place even when it returns false, so the caller must then discard the shape.
// For a shape not tied to entries, entryOrPos stays as it is.
bool ClipPlacer::MapTerm(SmartShapeTerm& term, bool entryBased) const {
    term.staff = DestinationStaff(term.staff);
    term.measure = DestinationMeasure(term.measure);
    if (term.staff == 0)
        return false;
    if (!entryBased)
        return true;
    const auto at = entries.find(term.entryOrPos);
    if (at == entries.end())
        return false;
    term.entryOrPos = at->second;
    return true;
}

void ClipPlacer::PlaceShapes() {
    for (const RECORDLIB& packet : clip.shapes) {
        SmartShape shape;
        SmartShapeRecord& record = shape;
        std::memcpy(&record, packet.data.data(), sizeof record);
        const bool entryBased = shape.IsEntryBased();
        // Both ends must map: a shape with one end on an unplaced staff or entry isn't created.
        if (MapTerm(shape.startTerm, entryBased) && MapTerm(shape.endTerm, entryBased))
            shape.CreateNew();
    }
}

} // namespace

bool PlaceClip(const ClipContents& clip, SCVREGION& destination, bool paste) {
    return ClipPlacer(clip, destination, paste).Place();
}
