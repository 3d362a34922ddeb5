// Entry frames for plug-ins: the notes and rests of one layer of one staff and measure as a plain record with an
// array of entries, made from the engine's frame graph and written back into it. The host makes the records and
// their arrays and frees them only through SX_FreeTGF; a record it did not make is refused.

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Platform/Win32/ExportGuard.h"
#include "Platform/Win32/GlobalMemory.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/PlugIns/Host/PlugInArrays.h"
#include "Scv/PlugIns/Host/PlugInCallFrames.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "Scv/PlugIns/PlugInRecords.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>

namespace {

// Before this version the stored flag 0x04000000 of an entry is not the caller's to set.
constexpr uint32_t kEntryFlag26Version = 0x0F000000;
constexpr uint32_t kEntryFlag26 = 0x04000000;
// Five bits, 16 to 20, so a note id runs from 0 to 31. Flags of 0x00030000 hold id 3.
constexpr uint32_t kNoteIdBits = 0x001F0000;
constexpr int kNoteIdShift = 16;

// The frame records handed out and not yet freed.
std::set<const EXTGF2005a*>& LiveFrames() {
    static std::set<const EXTGF2005a*> frames;
    return frames;
}

// Handles and counts are zeroed together with the freeing, so the record never names an array that
// is gone. Without the tuplets argument, the tuplet fields are left exactly as they are.
void FreeFrameArrays(EXTGF2005a& frame, bool tuplets) {
    FreePlugInArray(frame.entries);
    frame.entries = 0;
    frame.entryCount = 0;
    if (tuplets) {
        FreePlugInArray(frame.tuplets);
        frame.tuplets = 0;
        frame.tupletCount = 0;
    }
}

void ForgetLiveFrames() {
    for (const EXTGF2005a* frame : LiveFrames()) {
        // The records were created non-const; the set holds const pointers only so that lookups
        // can take either kind.
        auto* record = const_cast<EXTGF2005a*>(frame);
        FreeFrameArrays(*record, true);
        delete record;
    }
    // Cleared after the loop, because erasing entries during it would invalidate the iterator.
    // From here on, the pointers plug-ins still hold are no longer in the set.
    LiveFrames().clear();
}
const GlobalReset liveFramesReset(ForgetLiveFrames);

bool IsLive(const EXTGF2005a* frame) {
    // Only the address is compared and nothing is read through the pointer, so a pointer to a
    // record already freed can be tested too.
    return frame && LiveFrames().count(frame) != 0;
}

bool HasTuplets(uint32_t version) {
    // The comparison is strict: a caller with exactly kOlderFrameRecordVersion still counts as an
    // older one, and its tuplet fields are not touched.
    return version > kOlderFrameRecordVersion;
}

// The graph's entries into a new entry array of the record (and its tuplets for the newer record).
void GraphToRecord(const TGRAF& graph, EXTGF2005a& frame, uint32_t version) {
    // The old arrays go first, which leaves the counts at 0. If the graph is empty or the new
    // array cannot be locked, the record therefore reads as having no entries.
    FreeFrameArrays(frame, HasTuplets(version));
    const int count = graph.GetEntryCount();
    if (count > 0) {
        frame.entries = NewPlugInArray(sizeof(EXENTRY), count);
        if (auto* entries = LockPlugInArray<EXENTRY>(frame.entries)) {
            for (int i = 0; i < count; ++i) {
                const TENTRY& from = *graph.GetEntry(i);
                EXENTRY& to = entries[i];
                to.entryNumber = from.entnum;
                to.notatedDuration = from.dura;
                to.beforeDuration = static_cast<int16_t>(from.display);
                to.flags = from.ef;
                to.flags2 = from.xef;
                // EXENTRY has room for a fixed number of notes, so the count is capped to it, and
                // the loop below relies on that cap to stay within the notes array.
                to.noteCount = std::min<int16_t>(from.numNotes, kExEntryNotes);
                to.elapsed = from.elldur;
                to.actualDuration = from.actdur;
                to.layoutValue = from.xpos;
                for (int n = 0; n < to.noteCount; ++n) {
                    const NoteRec& note = from.notes[n];
                    int alteration = 0;
                    // The packed tone code is split into a scale displacement and an alteration;
                    // RecordToGraph joins the two again with PackToneCode.
                    to.notes[n].displacement = static_cast<int16_t>(note.DecodeToneCode(0, &alteration));
                    to.notes[n].alteration = static_cast<int16_t>(alteration);
                    // The id is given on its own as well as inside flags. When the record is read
                    // back, this field is the one that counts.
                    to.notes[n].noteId = static_cast<int16_t>((note.flags & kNoteIdBits) >> kNoteIdShift);
                    to.notes[n].flags = note.flags;
                }
            }
            UnlockPlugInArray(frame.entries);
            // The count is set only once all entries are filled in, so it never promises entries
            // that were not written.
            frame.entryCount = static_cast<int16_t>(count);
        }
    }
    if (!HasTuplets(version))
        return;
    const int tuplets = graph.tuplets.GetSize();
    if (tuplets <= 0)
        return;
    frame.tuplets = NewPlugInArray(sizeof(EXTUPLET), tuplets);
    if (auto* records = LockPlugInArray<EXTUPLET>(frame.tuplets)) {
        for (int i = 0; i < tuplets; ++i) {
            const auto& from = graph.tuplets[i];
            records[i].words[0] = from.stoff;
            records[i].words[1] = from.enoff;
            records[i].words[2] = from.logInci;
            records[i].position = from.tupPeriod;
            // The definition is copied byte for byte, so the two types must have the same size; a
            // change to either one stops the build here.
            static_assert(sizeof from.tpDef == sizeof records[i].definition);
            std::memcpy(records[i].definition, &from.tpDef, sizeof records[i].definition);
        }
        UnlockPlugInArray(frame.tuplets);
        frame.tupletCount = static_cast<int16_t>(tuplets);
    }
}

// The record's entries into the graph.
bool RecordToGraph(const EXTGF2005a& frame, TGRAF& graph, uint32_t version) {
    // The count lies in a record the plug-in can write to, so a negative one is taken as 0. Only
    // the entries are read in this function, not the tuplet array.
    const int count = std::max<int>(frame.entryCount, 0);
    if (!graph.SetEntryCount(count))
        return false;
    const EXENTRY* entries = count ? LockPlugInArray<EXENTRY>(frame.entries) : nullptr;
    // The claimed count is held against the array's real size before any entry is read: a count of
    // 8 over an array of 5 is refused.
    if (count && (!entries || PlugInArrayCount(frame.entries) < count))
        return false;
    for (int i = 0; i < count; ++i) {
        const EXENTRY& from = entries[i];
        TENTRY& to = *graph.GetEntry(i);
        // Clearing first keeps fields and note slots that the record does not supply from holding
        // leftovers.
        to.Clear();
        to.entnum = from.entryNumber;
        to.elldur = from.elapsed;
        to.actdur = from.actualDuration;
        // The cast undoes the one in GraphToRecord and keeps the bits: 0xFFFF goes out as -1 and
        // comes back as 0xFFFF.
        to.display = static_cast<uint16_t>(from.beforeDuration);
        to.dura = from.notatedDuration;
        // The position goes out as layoutValue but is not taken back, so a plug-in's change to
        // that field has no effect.
        to.xpos = 0;
        to.ef = from.flags;
        if (version < kEntryFlag26Version)
            to.ef &= ~kEntryFlag26;
        to.xef = from.flags2;
        int notes = 0;
        const int given = std::clamp<int>(from.noteCount, 0, kExEntryNotes);
        // Reading stops at the first note without the Present flag, even if noteCount is higher.
        // With a noteCount of 3 and the flag missing on the second note, the entry gets one note,
        // and numNotes is set to that 1.
        for (; notes < given && (from.notes[notes].flags & NoteFlag::Present); ++notes) {
            NoteRec& note = to.notes[notes];
            note.tcd = NoteRec::PackToneCode(from.notes[notes].displacement, from.notes[notes].alteration);
            // The id bits in the caller's flags are dropped and filled from noteId. Flags with id
            // 3 and a noteId of 5 give id 5; the mask keeps a larger id out of the neighbouring
            // bits, so 33 becomes 1.
            note.flags = (from.notes[notes].flags & ~kNoteIdBits) |
                         ((static_cast<uint32_t>(from.notes[notes].noteId) << kNoteIdShift) & kNoteIdBits);
            to.storedNotes[notes] = note;
        }
        to.numNotes = static_cast<int16_t>(notes);
    }
    if (count)
        UnlockPlugInArray(frame.entries);
    return true;
}

EXTGF2005a* LoadFrameRecord(int16_t list, int16_t slot, int16_t measure, int16_t layer, int16_t mirrors,
                            uint32_t version) {
    // The slot is a position in the given staff list and is turned into a staff number here. A
    // result of 0 or less means no staff, and layers run from 0 to 3; otherwise no record is made.
    const int16_t staff = SlotToInst(static_cast<uint16_t>(list), slot, -1);
    if (staff <= 0 || layer < 0 || layer > 3)
        return nullptr;
    auto frame = std::make_unique<EXTGF2005a>();
    // The array handles must be 0 at this point, because GraphToRecord begins by freeing whatever
    // arrays the record names.
    std::memset(frame.get(), 0, sizeof *frame);
    frame->list = list;
    frame->slot = slot;
    frame->staff = staff;
    frame->measure = measure;
    frame->layer = layer;
    // One holder serves both the mirror test and the frame load, so both look at the same staff
    // and measure.
    GFHOLD holder(staff, measure);
    frame->mirrored = holder.IsMirror() ? 1 : 0;
    TGRAF graph;
    // The frame number is kept in the record because SX_ReduceEntries needs it later for
    // rebarring.
    frame->frameNumber = graph.LoadFrame(staff, measure, layer, {.loadMirrors = mirrors != 0, .holder = &holder});
    GraphToRecord(graph, *frame, version);
    // The record is entered in the set while the unique_ptr still owns it, so if the insertion
    // throws, the record is deleted. After release, the set is what keeps track of it.
    LiveFrames().insert(frame.get());
    return frame.release();
}

} // namespace

bool IsLivePlugInFrame(const EXTGF2005a* frame) {
    return IsLive(frame);
}

SX_EXPORT EXTGF2005a* SX_LoadTGF(int16_t list, int16_t slot, int16_t measure, int16_t layer, int16_t mirrors,
                                 uint32_t version) {
    return GuardExport("SX_LoadTGF", static_cast<EXTGF2005a*>(nullptr), [&] {
        PlugInExportFrame exportFrame(false);
        return LoadFrameRecord(list, slot, measure, layer, mirrors, version);
    });
}

SX_EXPORT int16_t SX_FreeTGF(EXTGF2005a* frame, uint32_t) {
    return GuardExport("SX_FreeTGF", int16_t{0}, [&]() -> int16_t {
        if (!IsLive(frame))
            return 0;
        // The arrays are reached through the record, so they go before it. The address leaves the
        // set as well, so a second call with the same pointer finds nothing to free.
        FreeFrameArrays(*frame, true);
        LiveFrames().erase(frame);
        delete frame;
        return 0;
    });
}

// This changes only the record; the document is untouched until SX_SaveTGF. The entry array is
// replaced by a new one, so the caller must fetch the handle from the record again.
SX_EXPORT int16_t SX_InsertEXENTRY(EXTGF2005a* frame, int16_t index, int16_t count, uint32_t) {
    return GuardExport("SX_InsertEXENTRY", int16_t{0}, [&]() -> int16_t {
        PlugInExportFrame exportFrame(false);
        // An index equal to the entry count is allowed and appends. SX_DeleteEXENTRY refuses it,
        // as there is no entry there to delete.
        if (!IsLive(frame) || index < 0 || index > frame->entryCount || count < 0)
            return 0;
        const int total = frame->entryCount + count;
        const uint32_t grown = NewPlugInArray(sizeof(EXENTRY), total);
        auto* to = LockPlugInArray<EXENTRY>(grown);
        // The old array is still in place here, so a failure leaves the record as it was.
        if (!to)
            return 0;
        if (const auto* from = frame->entryCount ? LockPlugInArray<EXENTRY>(frame->entries) : nullptr) {
            std::copy(from, from + index, to);
            // With four entries, index 1 and count 2, entry 0 stays, entries 1 to 3 move to 3 to
            // 5, and places 1 and 2 are left for the caller to fill.
            std::copy(from + index, from + frame->entryCount, to + index + count);
            UnlockPlugInArray(frame->entries);
        }
        UnlockPlugInArray(grown);
        FreePlugInArray(frame->entries);
        frame->entries = grown;
        frame->entryCount = static_cast<int16_t>(total);
        return 1;
    });
}

SX_EXPORT int16_t SX_DeleteEXENTRY(EXTGF2005a* frame, int16_t index, int16_t count, uint32_t version) {
    return GuardExport("SX_DeleteEXENTRY", int16_t{0}, [&]() -> int16_t {
        PlugInExportFrame exportFrame(true);
        if (!IsLive(frame) || index < 0 || index >= frame->entryCount)
            return 0;
        TGRAF graph;
        if (!RecordToGraph(*frame, graph, version))
            return 0;
        // The count is cut to what lies from the index on: with five entries, index 3 and count
        // 10, two are deleted. A negative count deletes none.
        const int n = std::min<int>(std::max<int>(count, 0), frame->entryCount - index);
        for (int i = 0; i < n; ++i) {
            // An entry number of 0 marks an entry with no stored record, such as one a plug-in has
            // just added, and DeleteEntry is told so. The index stays the same in each pass
            // because the following entries move down.
            const bool stored = graph.GetEntry(index) && graph.GetEntry(index)->entnum != 0;
            graph.DeleteEntry(index, stored, stored, false);
        }
        GraphToRecord(graph, *frame, version);
        return 1;
    });
}

SX_EXPORT int16_t SX_SaveTGF(EXTGF2005a* frame, uint32_t version) {
    return GuardExport("SX_SaveTGF", int16_t{0}, [&]() -> int16_t {
        PlugInExportFrame exportFrame(true);
        if (!IsLive(frame))
            return 0;
        TGRAF graph;
        if (!RecordToGraph(*frame, graph, version))
            return 0;
        GFHOLD holder(frame->staff, frame->measure);
        // Staff, measure and layer are taken from the record as it stands now, so these fields
        // decide where the frame is written. The record is not refreshed from the graph
        // afterwards.
        graph.SaveFrame(frame->staff, frame->measure, frame->layer,
                        {.holder = &holder, .tieCheck = TGRAF::kCheckTies, .updateLyrics = true});
        return 1;
    });
}

SX_EXPORT int32_t SX_GetTGFDuration(EXTGF2005a* frame, uint32_t version) {
    return GuardExport("SX_GetTGFDuration", int32_t{0}, [&]() -> int32_t {
        PlugInExportFrame exportFrame(false);
        TGRAF graph;
        // IsLive must come first, since the second test already reads through the pointer.
        if (!IsLive(frame) || !RecordToGraph(*frame, graph, version))
            return 0;
        // The duration is that of the entries now in the record, including changes not yet saved,
        // and the record is not altered.
        return graph.GetDuration();
    });
}

SX_EXPORT int16_t SX_ReduceEntries(EXTGF2005a* frame, uint32_t version) {
    return GuardExport("SX_ReduceEntries", int16_t{0}, [&]() -> int16_t {
        PlugInExportFrame exportFrame(true);
        TGRAF graph;
        if (!IsLive(frame) || !RecordToGraph(*frame, graph, version))
            return 0;
        // The entries regrouped as the time signature's beats call for, as the engine's rebarring does.
        graph.CalcElapsedDurations(0);
        // The time signature is that of the record's own measure, and the range from 0 to
        // kEndOfMeasure covers the whole of it.
        const TimeSig timeSig = MSPEC(frame->measure).GetTimeSig();
        graph.RebarFrame(frame->frameNumber, timeSig, frame->staff, frame->measure, 0, kEndOfMeasure,
                         {.deleteRecords = false, .combineNotes = true, .mergeVoice2NoFill = false});
        // The regrouped entries replace the record's array, so entry indexes and the array handle
        // from before the call no longer apply.
        GraphToRecord(graph, *frame, version);
        return 1;
    });
}
