/*
 * Carries out the apply command on the one shared PerformanceScore. RunApply settles the region,
 * asks about shared channels, then has ReadNotes turn the host's frames into notes, cells and
 * layer ranges. RunPasses lets the interpretation passes work on that model one after the other
 * and ends with SavePerformance. A single PerfNote serves as scratch throughout the reading, so a
 * value that a new entry does not set carries over from the one before.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/ApplyDriver.h"

#include "Platform/Win32/GlobalMemory.h"
#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/VivenzaPlayback/ScoreRecords.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"
#include "Scv/PlugIns/VivenzaPlayback/dialogs/QuestionDialog.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Accents.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/AccompanimentFigures.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Articulations.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/BarPasses.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Cadences.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/ChordShaping.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Glissandi.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Markings.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteLoaders.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteShaping.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Ornaments.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/PedalPasses.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/PhraseDynamics.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Progress.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/RegionPasses.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/SavePerformance.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/ScoreItems.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/StaffSections.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TechniqueItems.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TechniqueQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TempoMap.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TimingPasses.h"

#include <algorithm>
#include <cstring>

namespace vzp {
namespace {

constexpr int16_t kWholeDocument = 0x7FFF;
// Progress units for the whole reading, divided among the staves: four staves take 75 each.
constexpr float kReadingShare = 300;
constexpr int32_t kFewestNotes = 2048;
constexpr int32_t kEmptyFrameDuration = 4096;
// A fixed seed makes the random values of a run come out the same each time.
constexpr uint32_t kRunSeed = 1;
constexpr uint32_t kClearOnMarkedEntries = 0x02000000;
constexpr uint32_t kOrnamentVoiceLaunch = 0x20000000;
constexpr uint16_t kClearedSecondFlag = 0x0400;
constexpr uint32_t kNoteDetailFlag = 0x00400000;
constexpr uint32_t kNoteKeepsDetail = 0x80;
constexpr uint32_t kEntrySizeTag = 0x65644153;
constexpr int kEntrySizeWord = 1;
constexpr int16_t kFullSize = 100;
constexpr int kGraceValueWord = 15, kGraceOptionWord = 16;

// An entry drawn smaller than its staff (its size record, which the entry's note-detail flag announces): a cue.
bool IsCueSized(const EXENTRY& entry) {
    if (!(entry.flags & EntryBit::kNoteDetail))
        return false;
    // The entry number fills the start of the key and the remaining words stay zero. The record
    // must bring more than 2 bytes before word 1 is read as a percentage: 75 makes a cue, while
    // 100, 0 or a negative value does not.
    int16_t key[kKeyWords] = {};
    std::memcpy(key, &entry.entryNumber, sizeof entry.entryNumber);
    int16_t words[6] = {};
    int32_t size = sizeof words;
    return pdk::SX_LoadEData(kEntrySizeTag, key, words, &size, kVersion) && size > kEntrySizeWord * 2 &&
           words[kEntrySizeWord] > 0 && words[kEntrySizeWord] < kFullSize;
}

// The slot's staff and the instrument description the passes ask of it.

void AppendPlaceholder(PerformanceScore& score, PerfNote& note, LayerRange& range) {
    // The note passed in is the reader's scratch, so what a former entry left in these fields is
    // wiped. Slot, layer and measure stay as the caller set them.
    note.entryIndex = 0;
    note.entryNumber = 0;
    note.position = 0;
    note.entryFlags = 0;
    note.entryFlags2 = 0;
    note.noteId = 0;
    note.chordIndex = 0;
    note.noteFlags = 0;
    note.markCodes[0] = 0;
    note.chordSize = 1;
    // The placeholder fills the measure, whose cell must therefore be stored already; ReadNotes
    // does that at layer 0.
    note.notatedDuration = note.duration = score.MeasureDuration(note.measure);
    // NoteCount() is the index the next appended note receives, so the range is taken before the
    // append.
    range.firstNote = range.lastNote = score.NoteCount();
    score.AppendNote(note);
}

// One frame's entries into the model; the frame saved back when an entry was removed or its flags tidied.
void ReadFrame(PerformanceScore& score, EXTGF2005a* frame, PerfNote& scratch, LayerRange& range, int16_t keySig) {
    // Stays set once an entry has changed, so later entries of the frame are written back too,
    // whether or not they were edited themselves.
    bool changed = false;
    if (frame->entryCount <= 0) {
        PerfNote empty;
        empty.slot = scratch.slot;
        empty.layer = scratch.layer;
        empty.measure = scratch.measure;
        empty.notatedDuration = empty.duration = kEmptyFrameDuration;
        range.firstNote = range.lastNote = score.NoteCount();
        score.AppendNote(empty);
        return;
    }
    for (int16_t e = 0; e < frame->entryCount; ++e) {
        // A deletion may move the entries: their block is looked up for each one.
        auto block = reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(frame->entries));
        auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
        if (!bytes)
            break;
        // The entry array starts behind a 32-bit word at the head of the block. The entry is
        // copied out, so the lock can be dropped at once, and edits reach the frame only through
        // the write-back at the end of the loop.
        EXENTRY entry = reinterpret_cast<EXENTRY*>(bytes + sizeof(int32_t))[e];
        GlobalUnlock(block);
        const int16_t notes = std::clamp<int16_t>(entry.noteCount, 0, kExEntryNotes);
        if (e == 0)
            range.firstNote = score.NoteCount();
        if (e == frame->entryCount - 1)
            range.lastNote = notes > 0 ? score.NoteCount() + notes - 1 : score.NoteCount();
        if (!(entry.flags & EntryBit::kValid))
            continue;
        // All bits of kGenerated must be set; an entry with only some of them is kept.
        if ((entry.flags & EntryBit::kGenerated) == EntryBit::kGenerated) {
            // An entry a former run generated goes; this run makes its own.
            pdk::SX_DeleteEXENTRY(frame, e, 1, kVersion);
            // The following entries move up by one, and the loop's ++e then reads the same index
            // again.
            --e;
            changed = true;
            continue;
        }
        if (entry.flags & kClearOnMarkedEntries) {
            // An ornament of a former run: its hidden voice goes with it.
            entry.flags &= ~(kClearOnMarkedEntries | kOrnamentVoiceLaunch);
            entry.flags2 = static_cast<uint16_t>(entry.flags2 & ~kClearedSecondFlag);
            for (int k = 0; k < notes; ++k)
                entry.notes[k].flags &= ~kNoteDetailFlag;
            changed = true;
        }
        scratch.entryIndex = e;
        scratch.entryNumber = entry.entryNumber;
        scratch.position = entry.elapsed;
        scratch.notatedDuration = entry.notatedDuration;
        scratch.duration = entry.actualDuration;
        scratch.entryFlags = entry.flags;
        scratch.entryFlags2 = entry.flags2;
        scratch.lengthPercent = 0;
        scratch.passFlags = 0;
        scratch.articVelocityPercent = 0;
        scratch.startShift = scratch.stopShift = scratch.velocityShift = scratch.pitchShift = 0;
        scratch.markCodes[0] = 0;
        if (entry.flags & EntryBit::kNote) {
            if (!(entry.flags & EntryBit::kPerformanceData)) {
                // The host plays the performance data of entries that carry this flag.
                entry.flags |= EntryBit::kPerformanceData;
                changed = true;
            }
            // A cue note the score mutes stays silent: only the mutes of a former run are lifted here.
            const bool cue = IsCueSized(entry);
            for (int16_t k = 0; k < notes; ++k) {
                EXNOTE& slotNote = entry.notes[k];
                const bool mutedCue = cue && (slotNote.flags & kNoteDetailFlag);
                // The flag goes from full-size entries, stays on cue-sized ones, and stays
                // wherever kNoteKeepsDetail is set.
                if (!(slotNote.flags & kNoteKeepsDetail) && (slotNote.flags & kNoteDetailFlag) && !mutedCue) {
                    slotNote.flags &= ~kNoteDetailFlag;
                    changed = true;
                }
                scratch.noteId = slotNote.noteId;
                scratch.noteDetail = 0;
                // An entry marked as not played still sounds in layer 3, or when its notated value
                // is under half its actual one: 512 against 2048 sounds, since 1024 is less than
                // 2048, while 1024 against 2048 does not. A muted cue is silent in either case.
                const bool sounds = !mutedCue && (!(entry.flags & EntryBit::kNotPlayed) || scratch.layer == 3 ||
                                                  2 * scratch.notatedDuration < scratch.duration);
                // The tie bits pass straight through, which works only while NoteFlag gives them
                // the values the host's note flags use.
                scratch.noteFlags = (sounds ? NoteFlag::kSounds : 0) |
                                    (slotNote.flags & (NoteFlag::kTiedForward | NoteFlag::kTiedBack));
                scratch.chordSize = notes;
                scratch.chordIndex = k;
                scratch.notePitch0 = slotNote.displacement;
                scratch.notePitch1 = slotNote.alteration;
                const PlugInNote asked{slotNote.displacement, slotNote.alteration, 0, slotNote.flags};
                scratch.midiKey = pdk::SX_NoteToMidi(&asked, static_cast<uint16_t>(keySig), kVersion);
                if (entry.flags & EntryBit::kNoteDetail)
                    scratch.noteDetail = LoadNoteDetail(entry.entryNumber, k);
                // Cleared again for each chord note: the first note's articulations set these
                // fields, and without this their effects would pass on to the rest of the chord.
                scratch.passFlags = 0;
                scratch.lengthPercent = 0;
                scratch.articVelocityPercent = 0;
                // An entry's articulations belong to the first note of the chord. They are read
                // after noteFlags and midiKey are set, because recognition adds to the one and
                // compares the other, and before the append, because it searches back from the
                // last stored note.
                if ((entry.flags & EntryBit::kArticulations) && k == 0)
                    RecognizeArticulations(score, scratch);
                else
                    scratch.markCodes[0] = 0;
                MarkShortenedByPerformanceData(score, scratch);
                score.AppendNote(scratch);
            }
        } else {
            // A rest stands as a chord of one. Its midiKey is not set here, so the scratch note's
            // earlier key stays in it.
            scratch.noteId = 0;
            scratch.chordSize = 1;
            scratch.chordIndex = 0;
            scratch.noteFlags = 0;
            if (entry.flags & EntryBit::kArticulations)
                RecognizeArticulations(score, scratch);
            score.AppendNote(scratch);
        }
        if (changed && (bytes = static_cast<unsigned char*>(GlobalLock(block)))) {
            reinterpret_cast<EXENTRY*>(bytes + sizeof(int32_t))[e] = entry;
            GlobalUnlock(block);
        }
    }
    // One save covers the edits and deletions made to the frame.
    if (changed)
        pdk::SX_SaveTGF(frame, kVersion);
}

bool ReadNotes(PerformanceScore& score) {
    const RunRegion& region = score.region;
    const int32_t staves = region.endSlot - region.startSlot + 1;
    const float share = kReadingShare / static_cast<float>(staves);
    PerfNote scratch;
    MeasureCell cell;
    for (int16_t slot = region.startSlot; slot <= region.endSlot; ++slot) {
        if (!StepProgress(share))
            return false;
        const int16_t staff = score.SlotStaff(slot);
        // A staff none of whose layers sounds is not read: every layer stands as a placeholder.
        const bool skipFrames = (score.SlotInstrument(slot).staffFlags & StaffRole::kPlaysNoLayer) != 0;
        scratch.slot = cell.slot = slot;
        for (int layer = 0; layer < kLayers; ++layer) {
            scratch.layer = static_cast<int16_t>(layer);
            scratch.index = 0;
            for (int16_t measure = region.startMeasure; measure <= region.endMeasure; ++measure) {
                scratch.measure = cell.measure = measure;
                // Cells are filled during the first layer's walk, so they exist before any layer's
                // notes need their duration or key signature.
                if (layer == 0) {
                    cell = score.GetCell(slot, measure);
                    cell.slot = slot;
                    cell.measure = measure;
                    // These values belong to the measure, not the staff, so they are loaded once,
                    // at the first staff.
                    if (slot == region.startSlot) {
                        LoadBeatGroups(cell);
                        cell.measureDuration = pdk::SX_GetMeasureDuration(static_cast<uint16_t>(measure),
                                                                          static_cast<uint16_t>(staff), kVersion);
                        cell.repeatMark = LoadRepeatMark(measure);
                    }
                    cell.keySignature = pdk::SX_GetKeySig(staff, measure, 0, nullptr, kVersion);
                    score.StoreCell(cell);
                }
                LayerRange range;
                // No real entries: a placeholder, or a frame without entries.
                bool noEntries = false;
                EXTGF2005a* frame =
                    skipFrames ? nullptr
                               : pdk::SX_LoadTGF(region.list, slot, measure, static_cast<int16_t>(layer), 0, kVersion);
                if (!frame) {
                    AppendPlaceholder(score, scratch, range);
                    noEntries = true;
                } else {
                    // A mirrored frame contributes no notes of its own.
                    if (frame->mirrored == 0)
                        ReadFrame(score, frame, scratch, range, score.GetCell(slot, measure).keySignature);
                    // Counted after ReadFrame, whose deletions may have emptied the frame.
                    noEntries = frame->entryCount <= 0;
                    pdk::SX_FreeTGF(frame, kVersion);
                }
                // A mirrored frame appends nothing, so its range keeps first note 0 and is flagged
                // like a placeholder.
                if (range.firstNote == 0 || noEntries)
                    range.layerFlags |= kPlaceholderLayer;
                score.SetLayerRange(measure, slot, layer, range);
            }
        }
    }
    return true;
}

// The shared-channel question, when staves that play together share a channel; false when the user declined the
// run. Ticking "Don't show" silences it for good: the preference list keeps that.
bool AskAboutSharedChannels(const PerformanceScore& score, HWND owner) {
    uint16_t& checks = SharedChannelChecks();
    if (!(checks & kAskSharedChannels))
        return true;
    PreferenceSetList list;
    LoadPreferenceFile(list);
    // The conflict check comes last, when neither the flags nor the stored preference has already
    // settled the matter.
    if ((list.listFlags & kListNeverAsks) || !SharedChannelConflict(score))
        return true;
    const int answer = AskQuestion(owner, QuestionFlag::kSharedChannel);
    // A negative answer is the same answer with the box ticked, so -kAnswerNo still declines the
    // run.
    if (answer < 0) {
        checks = static_cast<uint16_t>(checks & ~kAskSharedChannels);
        // The file is read afresh after the dialog, so the save changes one flag of its present
        // contents.
        LoadPreferenceFile(list);
        list.listFlags |= kListNeverAsks;
        SavePreferenceFile(list);
        DeriveRunConstants();
    }
    return answer != kAnswerNo && answer != -kAnswerNo;
}

// The document's grace-note time and grace option; kept as they were when the record does not load.
void ReadDocumentPlaybackValues(PerformanceScore& score) {
    int16_t playback[52] = {};
    if (LoadPlaybackPrefs(playback)) {
        if (playback[kGraceOptionWord] != 0)
            score.hostPrefFlags |= 1;
        score.hostPrefValue = playback[kGraceValueWord];
    }
}

// False when the user stopped the run during the hairpins.
bool AccentsAndHairpinsPass(PerformanceScore& score, const ProgressStep step) {
    PlayAccents(score);
    ShowPassText(kHairpinsText);
    constexpr float kHairpinsShare = 70;
    // The 70 units are split by staff: five staves give 14 each.
    const float weight = kHairpinsShare / static_cast<float>(score.region.endSlot - score.region.startSlot + 1);
    for (int16_t slot = score.region.startSlot; slot <= score.region.endSlot; ++slot) {
        if (!step(weight))
            return false;
        ApplyStaffDynamics(score, slot);
    }
    return true;
}

} // namespace

uint16_t& SharedChannelChecks() {
    // Starts at 0, so no question is asked until a caller sets kAskSharedChannels through the
    // reference.
    static uint16_t checks = 0;
    return checks;
}

void DeriveRunConstants() {
    PerformanceScore& score = Score();
    RefreshTechniques(score.prefSet);
    ReadDocumentPlaybackValues(score);
    // -1 stands for a swing not loaded yet. Once replaced it is kept, as when the shared-channel
    // question calls this a second time in a run.
    if (score.settings.swing == -1)
        score.settings.swing = LoadOther36();
}

bool RunPasses(PerformanceScore& score, HWND owner, const ProgressStep step) {
    const PreferenceBlock& prefs = score.prefSet.block;
    const VzpSettings& settings = score.settings;
    const bool tempo = prefs.tempoMode != DataMode::kNoEffect;
    // Both host reads come ahead of CleanCurrentMidiData; behind it they would see only what that
    // call leaves.
    if (prefs.tempoMode == DataMode::kIncorporate)
        ReadHostTempo(score);
    if (prefs.continuousDataMode != DataMode::kNoEffect)
        ReadHostMidiData(score);
    CleanCurrentMidiData();
    BuildStaffSections(score);
    SetSectionFlagsAndStartVolumes(score);
    // From here goOn gates the stages, so a stop skips the later passes and the saving.
    bool goOn = RetrieveScoreItems(score);
    if (goOn) {
        SendPitchBendRange(score);
        if ((settings.optionFlags & Option::kAutomaticExpression) && score.temporaryAdjustments)
            AlignSoloDynamics(score);
        ResetHiddenLayerMarks(score);
        RepeatStartTempoPass(score);
        ShowPassText(kInterpretingText);
        if (tempo && (settings.interpretFlags & Interpret::kFermatas)) {
            ApplyFermatas(score);
            goOn = step(5);
        }
        if (goOn && tempo && (settings.interpretFlags & Interpret::kTempoChanges)) {
            ApplyTempoWords(score);
            goOn = step(5);
        }
        if (goOn && tempo && (settings.interpretFlags & Interpret::kFinalBars)) {
            ApplyFinalBars(score);
            goOn = step(5);
        }
        if (goOn && tempo && (settings.optionFlags & Option::kHarmonicCadences)) {
            CadencePass(score);
            goOn = step(5);
        }
        // With tempo left alone, one step of 20 stands in for the four tempo steps of 5.
        if (!tempo)
            goOn = step(20);
    }
    if (goOn) {
        BuildTempoIndex(score);
        step(15);
        // A lone staff has no other staff to accompany. The pass must precede ShapeNotes, which
        // plays the flagged notes softer.
        if ((settings.optionFlags & Option::kSoftenAccompaniments) && score.region.endSlot > score.region.startSlot) {
            AccompanimentFigurePass(score);
            goOn = step(25);
        }
    }
    if (goOn) {
        PedalMarkingsPass(score);
        if (settings.optionFlags & Option::kAutoPianoPedaling)
            AutoPedalPass(score);
        OrnamentsPass(score);
        if (settings.interpretFlags & Interpret::kGlissandi) {
            GlissandoPass(score);
            goOn = step(20);
        }
    }
    if (goOn) {
        ApplyHarmonics(score);
        TechniqueSequencePass(score);
        goOn = step(50);
    }
    if (goOn) {
        step(30);
        if (settings.interpretFlags & Interpret::kHairpinsAndDynamics)
            goOn = AccentsAndHairpinsPass(score, step);
    }
    if (goOn) {
        ResendControllersAtTechniques(score);
        if (settings.optionFlags & Option::kTripletAlignment)
            TripletAlignmentPass(score);
        ShapeChords(score);
        MuteUnisonDuplicates(score);
        ShapeNotes(score);
        ShowPassText(kInterpretingText);
        goOn = step(30);
    }
    // A stopped run writes no performance, but the frames ReadFrame tidied have already been
    // saved.
    return goOn && SavePerformance(score, owner);
}

bool RunApply(HWND owner) {
    ForgetEscapePress();
    PerformanceScore& score = Score();
    score.SeedRandom(kRunSeed);
    DeriveRunConstants();
    RunRegion region = DocumentRegion();
    const int16_t documentEnd = region.endMeasure;
    const int16_t playbackEnd = PlaybackEndMeasure();
    // Playback end 24 in a 40-measure document cuts the region to 24; an end of 60 lies outside
    // and leaves it at 40.
    if (playbackEnd != kWholeDocument && playbackEnd >= region.startMeasure && playbackEnd <= region.endMeasure)
        region.endMeasure = playbackEnd;
    if (region.endSlot <= 0 || region.endMeasure < region.startMeasure)
        return false;

    ShowPassText(kRetrievingNotesText);
    StartStaffModel(score, region, 2);
    // Keeps the true end of the document, since the region may stop earlier.
    score.document.endMeasure = documentEnd;
    BuildStaffSections(score);
    if (!AskAboutSharedChannels(score, owner)) {
        // The user keeps the playback as it is: nothing is read or written.
        score.ResetScore(1);
        return true;
    }
    score.ReserveNotes(std::max(EstimateNoteCount(score), kFewestNotes));
    // The estimate's sampling leaves the run's humanising as its seed gives it.
    score.SeedRandom(kRunSeed);
    {
        // temporaryAdjustments must be known before ReadNotes, because it decides whether
        // articulations may roll chords.
        PreferenceSetList list;
        LoadPreferenceFile(list);
        score.temporaryAdjustments = (list.listFlags & kListAllowsAdjustments) != 0;
    }
    bool goOn = ReadNotes(score);
    if (goOn)
        goOn = RunPasses(score, owner);
    // The model is emptied whether or not the run finished.
    score.ResetScore(1);
    return goOn;
}

} // namespace vzp
