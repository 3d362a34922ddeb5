// The writers of the harmony voices: extra notes of each melody note on the melody's own staff, or one staff a
// voice (new staves added at the bottom of the score, or existing ones from a chosen staff on), each a copy of the
// melody's measures with their expressions and texts, re-pitched to its voice. All inside the run's one edit.

#include "Scv/PlugIns/AutoHarmonizer/AutoHarmonizer.h"

#include "Mensor/Util/CommandIds.h"
#include "Scv/PlugIns/AutoHarmonizer/Engine/HarmonyPresets.h"
#include "Scv/PlugIns/RecordCodeTable.h"
#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/Support/PdkRecords.h"

#include <climits>
#include <cstring>
#include <vector>

namespace autoharm {
namespace {

using harm::NoteChordEntry;

// Three writers put the harmony into the score: one adds notes to the melody's entries, the other
// two gather a slot for each voice and share the copying and re-pitching. They walk measures,
// layers and entries while a cursor moves through the results, so the results must come in that
// same order. An entry that does not match leaves the cursor where it is. The selection and score
// regions come from Globals(), and FinishStaves changes the score region's end. Frames follow one
// cycle: load, take the entries, release them, save if changed, free.
constexpr uint32_t kNoteDetailTag = pdk::FourCC('e', 'd', 'a', 'c');
constexpr uint32_t kMeasureExpressionTag = pdk::FourCC('d', 't', 'M', 'E');
constexpr uint32_t kMeasureTextTag = RecordCode::dtmt;
constexpr int32_t kNewStaffBytes = 102;
constexpr int32_t kDetailBytes = 10;
constexpr int32_t kMeasureRecordBytes = 10;
constexpr int16_t kMoverCopy = 1;
constexpr int32_t kRebarMode = 4;
constexpr int kLongestText = 1 << 20;

// A span of music whose start position counts in its first measure and whose end position counts
// in its last, both inclusive. With measures 3 to 5, start 1024 and end 2048, measure 3 holds 1024
// and up, measure 4 any position from 0, and measure 5 0 to 2048.
struct Range {
    int16_t first = 0, last = 0;
    int32_t start = 0, end = 0;
    int32_t From(int16_t m) const { return m == first ? start : 0; }
    int32_t To(int16_t m) const { return m == last ? end : INT32_MAX; }
    bool Holds(int16_t m, int32_t position) const { return position >= From(m) && position <= To(m); }
};

Range SelectionRange() {
    const PlugInRegion& s = *Globals().selection;
    return {s.start.meas, s.end.meas, s.start.duraPos, s.end.duraPos};
}

// The next note entry of the results from index on; results.size() when none is left.
size_t NextNote(const std::vector<NoteChordEntry>& results, size_t index) {
    // Entries of other kinds are stepped over, so the returned index is either a note or
    // results.size(), which ends the callers' loops.
    while (index < results.size() && results[index].kind != harm::kpNOTE_TYPE)
        ++index;
    return index;
}

uint32_t TieBits(uint8_t code) {
    return code == harm::kTiedFromPrevious ? kTiedFromPrevious : code == harm::kTieForward ? kTiedForward : 0;
}

// The entry's note made the voice's note: its pitch (when the voice has one), its id and its ties.
void MakeVoiceNote(EXNOTE& note, uint32_t firstFlags, const NoteChordEntry& e, int v, int16_t id) {
    // The flags start as a copy of the melody note's, and the frozen accidental is not carried
    // over to the voice.
    uint32_t flags = firstFlags & ~kAccidentalFrozen;
    if (!e.PairEmpty(v)) {
        note.displacement = e.PairDisplacement(v);
        note.alteration = e.PairAlteration(v);
        // The accidental follows the new alteration: shown when it is not zero, hidden when it is.
        // A voice without a pitch keeps the note's pitch and this flag as they were.
        flags = note.alteration ? flags | kAccidentalShown : flags & ~kAccidentalShown;
    }
    note.noteId = id;
    // The id is kept twice, in noteId and within the flag bits, and the two must agree.
    flags = (flags & ~kNoteIdBits) | (static_cast<uint32_t>(id) << kNoteIdShift);
    // The melody's own ties are cleared first, so that the voice's tie code alone decides.
    flags &= ~(kTiedForward | kTiedFromPrevious);
    note.flags = flags | TieBits(e.tieCodes[v]);
}

bool HoldsNoteEntry(EXTGF2005a* frame) {
    // The loop has no early exit, so the entries taken from the frame are released on every path.
    // A layer with nothing but rests or excluded entries counts as empty.
    bool any = false;
    if (EXENTRY* entries = FrameEntries(frame)) {
        for (int i = 0; i < frame->entryCount; ++i)
            any = any || ((entries[i].flags & kNoteEntryFlag) && !(entries[i].flags & kExcludedEntryFlag));
        ReleaseFrameEntries(frame);
    }
    return any;
}

void CopyMeasureTexts(int16_t melodyStaff, int16_t staff, int16_t m) {
    // Incidents are read from 0 up until a load fails. The sign test also stops the loop should
    // the 16-bit counter wrap round.
    for (int16_t incident = 0; incident >= 0; ++incident) {
        int16_t text[kMeasureRecordBytes / 2] = {};
        int16_t key[4] = {melodyStaff, m, incident};
        int32_t size = kMeasureRecordBytes;
        if (!(pdk::SX_LoadEData(kMeasureTextTag, key, text, &size, kVersion) & 0xFFFF))
            return;
        uint8_t block[kTextBlockBytes] = {};
        int16_t blockKey[4] = {text[0], 0, 0};
        size = kTextBlockBytes;
        if (!(pdk::SX_LoadEData(kTextBlockTag, blockKey, block, &size, kVersion) & 0xFFFF))
            return;
        int16_t textId;
        std::memcpy(&textId, block, 2);
        int16_t textKey[4] = {textId, 0, 0};
        int32_t length = 0;
        // The first load passes no buffer and brings back the length, which sizes the buffer for
        // the second.
        if (!(pdk::SX_LoadEData(kTextTag, textKey, nullptr, &length, kVersion) & 0xFFFF) || length <= 0 ||
            length > kLongestText)
            return;
        std::vector<char> buffer(static_cast<size_t>(length));
        if (!(pdk::SX_LoadEData(kTextTag, textKey, buffer.data(), &length, kVersion) & 0xFFFF))
            return;
        // A key of -1 asks for a new record, whose number comes back in the key. The new staff
        // thus gets its own text and text block and does not share the melody's, and each record
        // must exist before the next can point to it: text, block, measure text.
        int16_t newText[4] = {-1, 0, 0};
        if (!pdk::SX_CreateEData(kTextTag, newText, buffer.data(), length, kVersion))
            return;
        std::memcpy(block, &newText[0], 2);
        int16_t newBlock[4] = {-1, 0, 0};
        if (!pdk::SX_CreateEData(kTextBlockTag, newBlock, block, kTextBlockBytes, kVersion))
            return;
        text[0] = newBlock[0];
        int16_t destination[4] = {staff, m, -1};
        if (!pdk::SX_CreateEData(kMeasureTextTag, destination, text, kMeasureRecordBytes, kVersion))
            return;
    }
}

// The melody staff's measure copied to the destination slot: its music layer by layer, its expressions and texts.
void CopyMeasure(int16_t destinationSlot, int16_t m) {
    const PlugInRegion& sel = *Globals().selection;
    const PlugInRegion& score = Globals().score;
    // The copy starts at the selection's start in its first measure and at 0 in later ones. Source
    // and destination take the same position, so the notes stay in their place in the measure.
    const int32_t position = m == sel.start.meas ? sel.start.duraPos : 0;
    const PlugInMusicPoint source{sel.start.iuList, sel.start.iuSlot, m, position};
    const PlugInMusicPoint destination{score.start.iuList, destinationSlot, m, position};
    for (int16_t layer = 0; layer < kLayers; ++layer) {
        EXTGF2005a* frame = pdk::SX_LoadTGF(sel.start.iuList, sel.start.iuSlot, m, layer, 0, kVersion);
        // The frame is loaded just for this test, so that a layer without notes is not moved.
        const bool notes = HoldsNoteEntry(frame);
        pdk::SX_FreeTGF(frame, kVersion);
        if (notes)
            pdk::SX_NoteMover(&source, &destination, kMoverCopy, layer, 1, kVersion);
    }
    // Notes are moved by slot, but expressions and texts are keyed by staff number, so both slots
    // are translated here.
    const int16_t melodyStaff = pdk::SX_SlotToInst(sel.start.iuSlot, sel.start.iuList, kVersion);
    const int16_t staff = pdk::SX_SlotToInst(destinationSlot, score.start.iuList, kVersion);
    for (int16_t incident = 0; incident >= 0; ++incident) {
        uint8_t record[kMeasureRecordBytes] = {};
        int16_t key[4] = {melodyStaff, m, incident};
        int32_t size = kMeasureRecordBytes;
        if (!(pdk::SX_LoadEData(kMeasureExpressionTag, key, record, &size, kVersion) & 0xFFFF))
            break;
        int16_t destinationKey[4] = {staff, m, incident};
        // A failed expression ends this loop but not the function: the texts are still copied.
        if (!pdk::SX_CreateEData(kMeasureExpressionTag, destinationKey, record, kMeasureRecordBytes, kVersion))
            break;
    }
    CopyMeasureTexts(melodyStaff, staff, m);
}

// The voice's staff: each copied melody note re-pitched to the voice, or a rest where the voice has none.
void WriteVoiceStaff(const std::vector<NoteChordEntry>& results, int v, int16_t slot) {
    const Range range = SelectionRange();
    const int16_t list = Globals().score.start.iuList;
    size_t current = NextNote(results, 0);
    for (int16_t m = range.first; m <= range.last && current < results.size(); ++m)
        for (int16_t layer = 0; layer < kLayers && current < results.size(); ++layer) {
            EXTGF2005a* frame = pdk::SX_LoadTGF(list, slot, m, layer, 0, kVersion);
            EXENTRY* entries = FrameEntries(frame);
            if (!entries) {
                pdk::SX_FreeTGF(frame, kVersion);
                continue;
            }
            bool changed = false;
            for (int i = 0; i < frame->entryCount && current < results.size(); ++i) {
                EXENTRY& entry = entries[i];
                const NoteChordEntry& e = results[current];
                // A copied entry is recognised by its layer and by its first note still having the
                // melody's pitch. That is why the pitch is compared before it is overwritten, and
                // why each copied staff can be rewritten once. WriteToSelectedStaff works on the
                // original entries and can go by entry number.
                if (!(entry.flags & kNoteEntryFlag) || (entry.flags & kExcludedEntryFlag) || entry.noteCount < 1 ||
                    entry.notes[0].displacement != e.rootOrPitch ||
                    entry.notes[0].alteration != e.rootOrPitchAlteration || layer != e.layer)
                    continue;
                EXNOTE& note = entry.notes[0];
                if (e.PairEmpty(v)) {
                    entry.noteCount = 1;
                    // The entry stays in place as a rest, so the measure keeps its rhythm. Its one
                    // note record remains, with id 1 and the voice's ties.
                    entry.flags = (entry.flags & ~kNoteEntryFlag) | kRestMadeFlag;
                    uint32_t flags = (note.flags & ~kNoteIdBits) | (1u << kNoteIdShift);
                    note.noteId = 1;
                    note.flags = (flags & ~(kTiedForward | kTiedFromPrevious)) | TieBits(e.tieCodes[v]);
                } else {
                    MakeVoiceNote(note, note.flags, e, v, 1);
                    entry.noteCount = 1;
                }
                // Clearing the flags after the last note keeps what a melody chord left there from
                // following it.
                if (kExEntryNotes > 1)
                    entry.notes[1].flags = 0;
                changed = true;
                current = NextNote(results, current + 1);
            }
            ReleaseFrameEntries(frame);
            if (changed)
                pdk::SX_SaveTGF(frame, kVersion);
            pdk::SX_FreeTGF(frame, kVersion);
        }
}

// Returns the new staff's number, or 0 on failure, which both callers test for.
int16_t CreateStaff() {
    int16_t key[4] = {-1, 0, 0};
    if (!pdk::SX_CreateEData(kStaffTag, key, nullptr, kNewStaffBytes, kVersion))
        return 0;
    return key[0];
}

void FinishStaves(int16_t lastSlot) {
    PlugInRegion& score = Globals().score;
    // The region's end moves to the last written slot before the rebar, so staves added at the
    // bottom fall inside it. Zero means no slot was written and leaves the region alone.
    if (lastSlot > 0)
        score.end.iuSlot = lastSlot;
    pdk::SX_RebarRegion(&score, kRebarMode, 0, 1, 1, kVersion);
    pdk::SX_UpdateLayout(1, 0, kVersion);
}

void WriteVoicesToSlots(const std::vector<NoteChordEntry>& results, const std::vector<int16_t>& slots) {
    const Range range = SelectionRange();
    for (const int16_t slot : slots)
        for (int16_t m = range.first; m <= range.last; ++m)
            CopyMeasure(slot, m);
    // A slot's place in the list decides its voice: slots {5, 7} take voices 1 and 2.
    for (size_t i = 0; i < slots.size(); ++i)
        WriteVoiceStaff(results, static_cast<int>(i) + 1, slots[i]);
}

} // namespace

void WriteToSelectedStaff(const std::vector<NoteChordEntry>& results, int voices) {
    const Range range = SelectionRange();
    const PlugInRegion& sel = *Globals().selection;
    size_t current = NextNote(results, 0);
    for (int16_t m = range.first; m <= range.last && current < results.size(); ++m)
        for (int16_t layer = 0; layer < kLayers && current < results.size(); ++layer) {
            EXTGF2005a* frame = pdk::SX_LoadTGF(sel.start.iuList, sel.start.iuSlot, m, layer, 0, kVersion);
            EXENTRY* entries = FrameEntries(frame);
            if (!entries) {
                pdk::SX_FreeTGF(frame, kVersion);
                continue;
            }
            bool changed = false;
            for (int i = 0; i < frame->entryCount && current < results.size(); ++i) {
                EXENTRY& entry = entries[i];
                const NoteChordEntry& e = results[current];
                // The entry has to lie in the selection and agree with the result in measure,
                // entry number and layer. The cursor waits on its result until such an entry
                // comes.
                if (!range.Holds(m, entry.elapsed) || e.measure != m || e.entryNumber != entry.entryNumber ||
                    e.layer != layer)
                    continue;
                uint8_t detail[kDetailBytes] = {};
                bool hasDetail = false;
                int16_t detailKey[4] = {0, 0, 0};
                // The entry number fills the first words of the key, and the word after it picks
                // the note within the entry, 0 being the melody note.
                std::memcpy(detailKey, &entry.entryNumber, sizeof entry.entryNumber);
                if (entry.flags & kNoteDetailFlag) {
                    int32_t size = kDetailBytes;
                    hasDetail = pdk::SX_LoadEData(kNoteDetailTag, detailKey, detail, &size, kVersion) & 0xFFFF;
                }
                const uint32_t firstFlags = entry.notes[0].flags;
                int16_t n = 1;
                // Voices without a pitch take no place in the chord. If voices 1 and 3 have one
                // and voice 2 has not, they become notes[1] and notes[2] with ids 2 and 3, and
                // noteCount ends at 3. The second test stops at the entry's capacity, so voices
                // beyond it are left out.
                for (int v = 1; v <= voices && n < kExEntryNotes; ++v) {
                    if (e.PairEmpty(v))
                        continue;
                    MakeVoiceNote(entry.notes[n], firstFlags, e, v, static_cast<int16_t>(n + 1));
                    if (hasDetail) {
                        // The melody note's detail record is copied to each added note: its first
                        // word takes the note's id, counted from 1, and its key the index, counted
                        // from 0.
                        const int16_t id = static_cast<int16_t>(n + 1);
                        std::memcpy(detail, &id, sizeof id);
                        int16_t copyKey[4] = {detailKey[0], detailKey[1], n};
                        pdk::SX_CreateEData(kNoteDetailTag, copyKey, detail, kDetailBytes, kVersion);
                    }
                    ++n;
                }
                entry.noteCount = n;
                if (n < kExEntryNotes)
                    entry.notes[n].flags = 0;
                changed = true;
                current = NextNote(results, current + 1);
            }
            ReleaseFrameEntries(frame);
            if (changed)
                pdk::SX_SaveTGF(frame, kVersion);
            pdk::SX_FreeTGF(frame, kVersion);
        }
    pdk::SX_RebarRegion(&Globals().score, kRebarMode, 0, 1, 1, kVersion);
    // The edit is ended once the rebar is done, and the flag is cleared with it so that the shared
    // state shows no open edit. The menu commands and the redraw come after that.
    pdk::SX_EndScorvoEdit(kVersion);
    Globals().editOpen = false;
    pdk::SX_ExecuteMenuItem(kCmdSelectionToolAlias, kVersion);
    pdk::SX_ExecuteMenuItem(kCmdUtilitiesApplyMusicSpacing, kVersion);
    pdk::SX_RedrawMusic(kVersion);
}

void WriteToAddedStaves(const std::vector<NoteChordEntry>& results, int voices) {
    const int16_t list = Globals().score.start.iuList;
    std::vector<int16_t> slots;
    for (int i = 0; i < voices; ++i)
        if (const int16_t staff = CreateStaff())
            slots.push_back(pdk::SX_InstToSlot(staff, list, kVersion));
    WriteVoicesToSlots(results, slots);
    FinishStaves(slots.empty() ? 0 : slots.back());
}

void WriteToExistingStaves(const std::vector<NoteChordEntry>& results, int voices) {
    const PlugInRegion& sel = *Globals().selection;
    const PlugInRegion& score = Globals().score;
    // A start staff below 1 is taken as 1.
    const int16_t first = static_cast<int16_t>(std::max(1, harm::UserPrefs().StartStaffNum));
    const int16_t last = score.end.iuSlot;
    // Counts the voices that find no existing staff. With first 3, melody in slot 4, last 5 and
    // four voices, slots 3 and 5 are usable and the shortfall is 2.
    int shortfall = voices;
    for (int16_t s = first; s <= last && shortfall > 0; ++s)
        if (s != sel.start.iuSlot)
            --shortfall;
    std::vector<int16_t> added;
    for (int j = 0; j < shortfall; ++j)
        added.push_back(CreateStaff());
    std::vector<int16_t> slots;
    int16_t counter = first;
    for (int k = 0; k < voices; ++k) {
        // The melody's own staff is passed over, since it is the source of the copies.
        if (counter == sel.start.iuSlot)
            ++counter;
        int16_t slot = counter;
        if (counter > last) {
            // Past the last existing slot the counter indexes the added staves. In the example
            // above it runs 3, 5, 6, 7, and 6 and 7 give j = 0 and 1.
            const size_t j = static_cast<size_t>(counter - last - 1);
            slot = j < added.size() && added[j] ? pdk::SX_InstToSlot(added[j], score.start.iuList, kVersion) : 0;
        }
        if (slot > 0)
            slots.push_back(slot);
        ++counter;
    }
    WriteVoicesToSlots(results, slots);
    FinishStaves(slots.empty() ? 0 : slots.back());
}

} // namespace autoharm
