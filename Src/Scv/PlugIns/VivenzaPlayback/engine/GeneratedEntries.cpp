/*
 * Writes generated entries into the score's frames and mirrors them in the PerformanceScore, and
 * sets or clears the flags that silence or mark written entries. Frame edits follow one path: load
 * the frame, find the entry by its number, lock the entries, change them, unlock, save and free.
 * InsertGeneratedEntries changes the frame first and touches the score's notes only when that was
 * saved, and SilenceEntry keeps the same order. Entry numbers tie the two sides together, so new
 * entries have theirs read back after the save.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/GeneratedEntries.h"

#include "Platform/Win32/GlobalMemory.h"
#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/SpanList.h"

#include <algorithm>
#include <iterator>

namespace vzp {
namespace {

// Entry and note flags of the frames: a generated entry (hidden, of the second voice, marked as the run's), the
// written entry that launches it, a silenced note.
constexpr uint32_t kGeneratedEntry = 0xD8028000;
constexpr uint16_t kGeneratedEntry2 = 2048;
constexpr uint32_t kMarkedEntry = 0x02000000;
constexpr uint32_t kLaunchingEntry = kMarkedEntry | 0x20000000;
constexpr uint32_t kSilentNote = 0x00400000;
// Includes the kSilentNote bit, so a muted note also reads as silent.
constexpr uint32_t kMutedNote = kSilentNote | 0x80;
constexpr uint32_t kUsedNote = 0x80000000;

// The entries of a frame, locked; null when the frame has none.
EXENTRY* LockEntries(EXTGF2005a* frame) {
    // A null result means no lock is held, so UnlockEntries belongs only after a non-null one.
    if (!frame || frame->entryCount <= 0)
        return nullptr;
    auto* bytes =
        static_cast<unsigned char*>(GlobalLock(reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(frame->entries))));
    // The entry array starts after a leading int32_t in the memory block.
    return bytes ? reinterpret_cast<EXENTRY*>(bytes + sizeof(int32_t)) : nullptr;
}

void UnlockEntries(EXTGF2005a* frame) {
    GlobalUnlock(reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(frame->entries)));
}

// Gives the entry's place in the frame, or -1 when the number is not there. The place holds only
// until entries are inserted before it, which is why WriteEntries searches again after reloading.
int16_t FindEntry(EXTGF2005a* frame, int32_t entryNumber) {
    int16_t found = -1;
    if (EXENTRY* entries = LockEntries(frame)) {
        for (int16_t e = 0; e < frame->entryCount && found < 0; ++e)
            if (entries[e].entryNumber == entryNumber)
                found = e;
        UnlockEntries(frame);
    }
    return found;
}

// The entries written into the frame of note `first`; their entry numbers after the save into `numbers`.
bool WriteEntries(const PerformanceScore& score, const PerfNote& first, const std::vector<GeneratedEntry>& generated,
                  uint32_t muted, std::vector<int32_t>& numbers) {
    EXTGF2005a* frame = pdk::SX_LoadTGF(score.region.list, first.slot, first.measure, first.layer, 0, kVersion);
    if (!frame)
        return false;
    const int16_t e = FindEntry(frame, first.entryNumber);
    const auto count = static_cast<int16_t>(generated.size());
    bool written = false;
    // Makes room directly behind the launching entry. The entries are locked only after this, so
    // that the pointer covers the enlarged block.
    if (e >= 0 && pdk::SX_InsertEXENTRY(frame, static_cast<int16_t>(e + 1), count, kVersion)) {
        if (EXENTRY* entries = LockEntries(frame)) {
            EXENTRY& main = entries[e];
            main.flags |= kLaunchingEntry;
            // Bit k of `muted` stands for note k of the chord: a value of 5 mutes notes 0 and 2
            // and leaves note 1 sounding.
            for (int k = 0; k < main.noteCount && k < kExEntryNotes; ++k)
                if (muted & (1u << k))
                    main.notes[k].flags |= kMutedNote;
            for (int16_t k = 0; k < count; ++k) {
                const GeneratedEntry& from = generated[static_cast<size_t>(k)];
                EXENTRY& g = entries[e + 1 + k];
                // Clears the whole record first, so that fields not set below hold no leftovers.
                g = EXENTRY{};
                // Each note's own length as its value: the frame places the hidden voice by its values.
                g.notatedDuration = static_cast<int16_t>(from.duration);
                g.flags = kGeneratedEntry;
                g.flags2 = kGeneratedEntry2;
                g.elapsed = from.position;
                g.actualDuration = from.duration;
                g.layoutValue = main.layoutValue;
                g.noteCount = static_cast<int16_t>(std::min<size_t>(from.notes.size(), kExEntryNotes));
                for (int16_t j = 0; j < g.noteCount; ++j) {
                    const GeneratedSlot& slot = from.notes[static_cast<size_t>(j)];
                    g.notes[j].displacement = slot.step;
                    g.notes[j].alteration = slot.alteration;
                    g.notes[j].noteId = static_cast<int16_t>(j + 1);
                    // Of the generated note's flags only the tie bits go into the frame; the
                    // others stay with the score's notes.
                    g.notes[j].flags = kUsedNote | (from.noteFlags & NoteFlag::kTies);
                }
            }
            UnlockEntries(frame);
            written = pdk::SX_SaveTGF(frame, kVersion) != 0;
        }
    }
    pdk::SX_FreeTGF(frame, kVersion);
    if (!written)
        return false;
    // The numbers are known only after the save, so the frame is loaded once more to read them. An
    // entry that cannot be read back keeps 0, the value MuteScoreNote and MarkScoreNote refuse as
    // having no entry.
    numbers.assign(generated.size(), 0);
    if (EXTGF2005a* again = pdk::SX_LoadTGF(score.region.list, first.slot, first.measure, first.layer, 0, kVersion)) {
        const int16_t at = FindEntry(again, first.entryNumber);
        if (EXENTRY* entries = at >= 0 ? LockEntries(again) : nullptr) {
            for (int16_t k = 0; k < count && at + 1 + k < again->entryCount; ++k)
                numbers[static_cast<size_t>(k)] = entries[at + 1 + k].entryNumber;
            UnlockEntries(again);
        }
        pdk::SX_FreeTGF(again, kVersion);
    }
    return true;
}

} // namespace

// Mutes all notes of the entry in the stored frame and marks the entry; the score's notes keep
// their flags. The result is false when the frame or the entry is not found or the save fails.
bool MuteWrittenEntry(const PerformanceScore& score, int32_t first) {
    const PerfNote& written = score.GetNote(first);
    EXTGF2005a* frame = pdk::SX_LoadTGF(score.region.list, written.slot, written.measure, written.layer, 0, kVersion);
    if (!frame)
        return false;
    bool saved = false;
    const int16_t e = FindEntry(frame, written.entryNumber);
    if (EXENTRY* entries = e >= 0 ? LockEntries(frame) : nullptr) {
        entries[e].flags |= kMarkedEntry;
        for (int k = 0; k < entries[e].noteCount && k < kExEntryNotes; ++k)
            entries[e].notes[k].flags |= kMutedNote;
        UnlockEntries(frame);
        saved = pdk::SX_SaveTGF(frame, kVersion) != 0;
    }
    pdk::SX_FreeTGF(frame, kVersion);
    return saved;
}

// Accepts any note of the chord: for note 12 with chord index 2 and chord size 3, notes 10 to 12
// lose their sound flag. The frame goes first, so after a failure the score's notes still sound.
bool SilenceEntry(PerformanceScore& score, int32_t i) {
    const PerfNote& n = score.GetNote(i);
    const int32_t first = i - n.chordIndex;
    if (!MuteWrittenEntry(score, first))
        return false;
    for (int16_t k = 0; k < std::max<int16_t>(n.chordSize, 1); ++k)
        score.NoteAt(first + k).noteFlags &= ~NoteFlag::kSounds;
    return true;
}

// With `marked` the note gets the full mute flags and its entry the run's mark; without it only
// the silent bit is set and the entry's own flags stay as they are.
bool MuteScoreNote(const PerformanceScore& score, int32_t note, bool marked) {
    const PerfNote& n = score.GetNote(note);
    if (n.entryNumber == 0)
        return false;
    EXTGF2005a* frame = pdk::SX_LoadTGF(score.region.list, n.slot, n.measure, n.layer, 0, kVersion);
    if (!frame)
        return false;
    bool saved = false;
    const int16_t e = FindEntry(frame, n.entryNumber);
    if (EXENTRY* entries = e >= 0 ? LockEntries(frame) : nullptr) {
        // The chord index serves as the index into the entry's notes, so it is checked against
        // both the used count and the array's size.
        if (n.chordIndex < entries[e].noteCount && n.chordIndex < kExEntryNotes) {
            entries[e].notes[n.chordIndex].flags |= marked ? kMutedNote : kSilentNote;
            if (marked)
                entries[e].flags |= kMarkedEntry;
        }
        UnlockEntries(frame);
        saved = pdk::SX_SaveTGF(frame, kVersion) != 0;
    }
    pdk::SX_FreeTGF(frame, kVersion);
    return saved;
}

// Mode 1 mutes the one note, -1 mutes its whole chord, and a larger mode is a number of notes,
// counted from `note`, whose entries are flagged as played as written without being muted. Other
// modes do nothing and give false. Index 0 is refused like a negative one.
bool MarkScoreNote(const PerformanceScore& score, int32_t note, int32_t mode) {
    if (note <= 0 || note >= score.NoteCount() || score.GetNote(note).entryNumber == 0)
        return false;
    if (mode == 1)
        return MuteScoreNote(score, note, true);
    if (mode == -1)
        return MuteWrittenEntry(score, note - score.GetNote(note).chordIndex);
    if (mode <= 1)
        return false;
    bool saved = true;
    // The notes' entries, frame by frame (a run of notes may cross a bar line).
    for (int32_t k = note; k < note + mode && k < score.NoteCount();) {
        const PerfNote& first = score.GetNote(k);
        std::vector<int32_t> numbers;
        int32_t next = k;
        for (; next < note + mode && next < score.NoteCount(); ++next) {
            const PerfNote& n = score.GetNote(next);
            if (n.slot != first.slot || n.measure != first.measure || n.layer != first.layer)
                break;
            // The notes of a chord share an entry number, which is listed once; notes without an
            // entry are passed over.
            if (n.entryNumber != 0 && std::find(numbers.begin(), numbers.end(), n.entryNumber) == numbers.end())
                numbers.push_back(n.entryNumber);
        }
        EXTGF2005a* frame = pdk::SX_LoadTGF(score.region.list, first.slot, first.measure, first.layer, 0, kVersion);
        // Frames saved in earlier passes keep their flags when a later one cannot be loaded.
        if (!frame)
            return false;
        if (EXENTRY* entries = LockEntries(frame)) {
            for (int16_t e = 0; e < frame->entryCount; ++e)
                if (const int32_t number = entries[e].entryNumber;
                    std::find(numbers.begin(), numbers.end(), number) != numbers.end()) {
                    entries[e].flags2 = static_cast<uint16_t>(entries[e].flags2 | kPlayedAsWritten);
                    entries[e].flags |= kMarkedEntry;
                }
            UnlockEntries(frame);
            // The save stands before `&& saved`, so a frame is still saved after an earlier one
            // has failed.
            saved = pdk::SX_SaveTGF(frame, kVersion) != 0 && saved;
        } else {
            saved = false;
        }
        pdk::SX_FreeTGF(frame, kVersion);
        k = next;
    }
    return saved;
}

// Takes the given bits out of the listed entries' second flag word, where MarkScoreNote sets
// kPlayedAsWritten. The mark in the first flag word is left alone. True means that the frame could
// be loaded.
bool ClearSecondFlags(const PerformanceScore& score, int16_t slot, int16_t measure, int16_t layer,
                      const std::vector<int32_t>& entryNumbers, uint16_t bits) {
    EXTGF2005a* frame = pdk::SX_LoadTGF(score.region.list, slot, measure, layer, 0, kVersion);
    if (!frame)
        return false;
    if (EXENTRY* entries = LockEntries(frame)) {
        // The packed record's number is read by value.
        for (int16_t e = 0; e < frame->entryCount; ++e)
            if (const int32_t number = entries[e].entryNumber;
                std::find(entryNumbers.begin(), entryNumbers.end(), number) != entryNumbers.end())
                entries[e].flags2 = static_cast<uint16_t>(entries[e].flags2 & ~bits);
        UnlockEntries(frame);
    }
    pdk::SX_SaveTGF(frame, kVersion);
    pdk::SX_FreeTGF(frame, kVersion);
    return true;
}

// The step and alteration are read against the key signature, so the same pair can give different
// MIDI keys in different signatures.
int16_t KeyOf(int16_t step, int16_t alteration, int16_t keySignature) {
    const PlugInNote note{step, alteration, 0, 0};
    return pdk::SX_NoteToMidi(&note, static_cast<uint16_t>(keySignature), kVersion);
}

// Puts the generated entries behind the chord that starts at `first` and returns the number of
// notes added, or 0 with the score's notes unchanged. `first` must be the chord's first note,
// since the insertion point and the source offsets count from it. The `muted` bits reach only the
// frame; the sound flags of the written notes are not changed here.
int32_t InsertGeneratedEntries(PerformanceScore& score, int32_t first, const std::vector<GeneratedEntry>& generated,
                               uint32_t muted) {
    // A copy, since InsertNotes may move the notes while these values are still needed.
    const PerfNote written = score.GetNote(first);
    std::vector<int32_t> numbers;
    if (generated.empty() || !WriteEntries(score, written, generated, muted, numbers))
        return 0;
    const int32_t at = first + std::max<int16_t>(written.chordSize, 1);
    int32_t inserted = 0;
    // Notes and entries are counted apart: two entries of three notes open a gap of six notes but
    // move later entry indices by two.
    for (const GeneratedEntry& entry : generated)
        inserted += static_cast<int32_t>(entry.notes.size());
    score.InsertNotes(at, inserted);
    // The frame's later entries stand one place further for each generated entry.
    score.AddToEntryIndex(first, static_cast<int16_t>(generated.size()), at + inserted - first);
    // Spans refer to notes by position, so those from the insertion point on must move with the
    // notes.
    ShiftSpanPositions(score, at, static_cast<int16_t>(inserted));
    int32_t index = at;
    for (size_t k = 0; k < generated.size(); ++k) {
        const GeneratedEntry& entry = generated[k];
        for (size_t j = 0; j < entry.notes.size(); ++j) {
            const GeneratedSlot& slot = entry.notes[j];
            // A note after the written chord stands further on now.
            const int32_t from = first + slot.source;
            // With a two-note chord at 10 and three notes inserted at 12, source 1 is still note
            // 11, while source 4, once note 14, is now 17. The copy supplies whatever is not
            // overwritten below, such as slot, measure and layer.
            PerfNote g = score.GetNote(from >= at ? from + inserted : from);
            g.index = index++;
            g.noteId = static_cast<int16_t>(j + 1);
            g.chordIndex = static_cast<int16_t>(j);
            g.chordSize = static_cast<int16_t>(entry.notes.size());
            // Follows the written entry directly, filling the places freed by the AddToEntryIndex
            // call above.
            g.entryIndex = static_cast<int16_t>(written.entryIndex + 1 + static_cast<int>(k));
            g.entryNumber = numbers[k];
            g.entryFlags = kGeneratedEntry;
            g.entryFlags2 = kGeneratedEntry2;
            g.position = entry.position;
            g.duration = g.notatedDuration = entry.duration;
            g.startShift = entry.startShift;
            g.stopShift = entry.stopShift;
            g.velocityShift = entry.velocityShift;
            // The source's pitch shift, articulation percentage, pass flags and marking codes are
            // dropped, so that they do not act on the generated note as well.
            g.pitchShift = 0;
            g.articVelocityPercent = 0;
            g.passFlags = 0;
            std::fill(std::begin(g.markCodes), std::end(g.markCodes), int16_t{0});
            g.notePitch0 = slot.step;
            g.notePitch1 = slot.alteration;
            // The key comes ready in the slot and is not worked out from step and alteration here,
            // so the caller must keep the three in agreement.
            g.midiKey = slot.key;
            g.noteFlags = entry.noteFlags;
            score.StoreNote(g);
        }
    }
    return inserted;
}

} // namespace vzp
