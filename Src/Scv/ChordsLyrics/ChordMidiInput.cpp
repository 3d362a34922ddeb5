/*
 * Collects notes played on a MIDI keyboard and turns them into a chord, or a single note into a
 * key press, at the place where the chord text entry stands. StartMidiChordListening records that
 * place and sets a timer; PollMidiChord then drains the input queue through PlayedChord::Hear
 * until Complete ends the chord, and hands over to EnterMidiChord. They share one
 * midiChordListening record, so a single chord is collected at a time. A dialog that asks about a
 * new suffix is registered here as well.
 */
#include "Scv/ChordsLyrics/ChordMidiInput.h"

#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSpelling.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Notation/Chords/ChordRecognition.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Play/PlaybackRun.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Scv/ChordsLyrics/ChordTool.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr int16_t kMidiChordQueueEntries = 128;
constexpr UINT kMidiChordPeriod = 50;
constexpr uint8_t kMidiStatusKind = 0xF0, kMidiNoteOn = 0x90, kMidiController = 0xB0, kMidiPitchBend = 0xE0;
constexpr uint16_t kMidiChordStatusFilter = 128, kMidiChordSystemFilter = 256;
// A driver whose clock stands still ends a chord after this much real time.
constexpr std::chrono::milliseconds kMidiChordWait{150};
constexpr int kOctave = 12;

// The chord being collected together with the place it will be entered at. The flag tells whether
// the timer's polls count; the place may be set while the flag is still false.
struct MidiChordListening : PlayedChord {
    bool listening = false;
    int16_t staff = 0, measure = 0;
    int32_t position = 0;
};
MidiChordListening midiChordListening;
const GlobalReset midiChordListeningReset([] { midiChordListening = MidiChordListening{}; });

HWND ListeningView() {
    ToolHost* host = GetToolHost();
    return host ? host->ActiveScoreView() : nullptr;
}

void ClearPlayed() {
    midiChordListening.Clear();
}

// One pitch moves the entry (up the stack at the tonic, else forward or back by a beat, or by a measure an octave
// or more away); two or more make the chord at the entry's place.
void EnterMidiChord() {
    MidiChordListening& m = midiChordListening;
    KeySigInfo key;
    GetKeySigForChord(key, m.staff, m.measure, m.position);
    const int tonic = key.KeyNumberOf(0, 0);
    // Just the filled part is sorted: the lowest note comes to pitches[0], which is passed to the
    // analysis on its own too, and the zeros of the unused tail stay behind the notes.
    std::sort(m.pitches, m.pitches + m.count);
    if (m.count == 1) {
        const int pitch = m.pitches[0];
        // The pitch has been copied out, so the list can be emptied before the key is handled; the
        // next note then starts a new chord.
        ClearPlayed();
        TM_KEYDOWN_DATA record;
        // With a tonic of 60: 60 gives Up, 67 gives Space, 55 gives Space with Shift, 72 gives Tab
        // and 48 gives Tab with Shift. A distance of exactly 12 already counts as an octave.
        record.key = kVirtualKeyMark | (pitch == tonic                       ? VK_UP
                                        : std::abs(pitch - tonic) >= kOctave ? VK_TAB
                                                                             : VK_SPACE);
        record.shift = pitch < tonic;
        ChordEntryKeyDown(record);
        return;
    }
    // Stopping leaves the collected pitches in place for the analysis below, and PollMidiChord
    // turns away further timer calls, so the list cannot change while it is being read.
    StopMidiChordListening();
    ChordAssign chord;
    const int index = FindChordAtPosition(m.staff, m.measure, m.position);
    const bool replacing = index >= 0 && chord.Load(m.staff, m.measure, index);
    // The analysis writes into chord, so the loaded values are copied first. The copy is read
    // again only when an existing chord is replaced.
    const ChordAssign old = chord;
    bool changed = false;
    ToolHost* host = GetToolHost();
    const bool made = AnalyzeChordNotes(m.pitches[0], m.pitches, kChordPitchListSize, &chord, nullptr, key, true,
                                        &changed, host ? host->MainWindow() : nullptr);
    ClearPlayed();
    if (!made) {
        UpdateScoreViews(ViewUpdateHint::Full);
        return;
    }
    EndChordTextEntry(false, false);
    if (replacing) {
        // What the analysis does not decide is carried over from the replaced chord: the offsets
        // of symbol and fretboard, the fretboard's style and data, the position and the sizes.
        chord.posadd = old.posadd, chord.lineadd = old.lineadd, chord.fbPosadd = old.fbPosadd;
        chord.fbLineadd = old.fbLineadd, chord.fbStyleID = old.fbStyleID, chord.fbData = old.fbData;
        chord.horzEdu = old.horzEdu, chord.chPercent = old.chPercent, chord.fbPercent = old.fbPercent;
        chord.reserved = old.reserved;
        KeptEdit edit(LibraryString::EditChordCaption);
        chord.Save(m.staff, m.measure, index);
    } else {
        CreateChordAt(chord, m.staff, m.measure, m.position, LibraryString::MidiChordCaption);
    }
    UpdateScoreViews(ViewUpdateHint::Full);
    // This follows the save, so playback is told of the change once the new chord is stored.
    Notify<PlaybackServices>().MarkMusicChanged(true);
    // The entry moves a beat forward and opens again there.
    OpenChordTextEntry(m.staff, m.measure, m.position, FindChordAtPosition(m.staff, m.measure, m.position));
    TM_KEYDOWN_DATA forward;
    forward.key = kVirtualKeyMark | VK_SPACE;
    ChordEntryKeyDown(forward);
}

constexpr WORD kNewSuffixDialog = 117;

// Ends on one of three answers. OK is reported as kCreateSuffixAnswer, so the caller has just two
// results to tell apart, create and cancel; other commands leave the dialog open.
int NewSuffixDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*) {
    if (message != WM_COMMAND)
        return message == WM_INITDIALOG ? 1 : 0;
    const int id = LOWORD(wParam);
    if (id == kCreateSuffixAnswer || id == IDCANCEL || id == IDOK) {
        EndDialog(dialog, id == IDOK ? kCreateSuffixAnswer : id);
        return 1;
    }
    return 0;
}

int AskForNewSuffix(HWND owner) {
    return RunModalDialog(kNewSuffixDialog, NewSuffixDialogProc, owner, nullptr, ResourceLibraryHandle);
}

// The constructor runs during static initialisation and hands the question function over, so the
// code that asks needs no direct call into this one.
struct NewSuffixQuestionRegistration {
    NewSuffixQuestionRegistration() { SetNewSuffixQuestion(&AskForNewSuffix); }
};
const NewSuffixQuestionRegistration newSuffixQuestionRegistration;

} // namespace

void StartMidiChordListening(int16_t staff, int16_t measure, int32_t position) {
    MidiChordListening& m = midiChordListening;
    const ChordToolState& s = GetChordToolState();
    // The place is stored before the checks, so a call made while already listening still moves
    // the target of the next chord without starting the input again.
    m.staff = staff, m.measure = measure, m.position = position;
    if (!s.midiInput || s.inputMode != 0 || m.listening)
        return;
    HWND view = ListeningView();
    if (!view)
        return;
    // During a playback run the MIDI driver is already in use, so its queue and clock are left as
    // they are. StopMidiChordListening makes the same test before it stops the driver.
    if (!IsPlaybackRunActive()) {
        ScvAllocMIDI(kInputQueue, kMidiChordQueueEntries);
        ScvStartMIDI(true);
    }
    ScvFilterMIDI(kMidiChordStatusFilter, kMidiChordSystemFilter);
    ClearPlayed();
    if (!SetTimer(view, kMidiChordTimer, kMidiChordPeriod, nullptr)) {
        StopMidiChordListening();
        return;
    }
    // Set last, once the timer exists: PollMidiChord ignores timer calls until this flag is true.
    m.listening = true;
    GetChordToolState().listening = true;
}

void StopMidiChordListening() {
    MidiChordListening& m = midiChordListening;
    // Without listening there is nothing to undo, so a repeated call does not touch the driver or
    // its filters.
    if (!m.listening)
        return;
    if (HWND view = ListeningView())
        KillTimer(view, kMidiChordTimer);
    if (!IsPlaybackRunActive())
        ScvStopMIDI();
    ScvZeroQueue(kInputQueue);
    ScvFilterMIDI(0, 0);
    m.listening = false;
    GetChordToolState().listening = false;
}

bool IsListeningForMidiChord() {
    return midiChordListening.listening;
}

bool PollMidiChord(uintptr_t timer) {
    MidiChordListening& m = midiChordListening;
    if (timer != kMidiChordTimer || !m.listening)
        return false;
    bool endEvent = false;
    auto readWaiting = [&] {
        MIDIPACKET packet{};
        // Reading stops at the message that ends the chord; what is queued behind it stays there
        // for a later poll.
        while (!endEvent && ScvRcv(&packet, false))
            endEvent = m.Hear(packet);
    };
    readWaiting();
    // Once a chord has begun, the rest of it is waited for here: its notes come within moments of the first.
    while (m.count > 0 && !m.Complete(endEvent)) {
        std::this_thread::yield();
        readWaiting();
    }
    // An end message with no note before it enters nothing, and the timer call still counts as
    // answered.
    if (m.count > 0)
        EnterMidiChord();
    return true;
}

void PlayedChord::Clear() {
    // The unused places must be zero, because EnterMidiChord hands over the whole list and not its
    // count.
    std::fill(std::begin(pitches), std::end(pitches), int16_t{0});
    count = 0;
    firstTime = -1;
}

bool PlayedChord::Hear(const MIDIPACKET& packet) {
    // The low four bits hold the channel, so notes from all channels are taken alike: 0x93 becomes
    // 0x90.
    const uint8_t kind = packet.status & kMidiStatusKind;
    if (kind == kMidiController || kind == kMidiPitchBend)
        return true;
    // A note-on with velocity 0 is a key release in MIDI and is passed over, as are a pitch
    // already in the list and a note beyond its size.
    if (kind == kMidiNoteOn && packet.data[1] > 0 && count < kChordPitchListSize &&
        std::find(pitches, pitches + count, packet.data[0]) == pitches + count) {
        // Both clocks start at the first note and are not moved by later ones, so a slow run of
        // notes cannot stretch the chord.
        if (count == 0) {
            firstTime = packet.time;
            firstSeen = std::chrono::steady_clock::now();
        }
        pitches[count++] = packet.data[0];
    }
    return false;
}

bool PlayedChord::Complete(bool endEvent) const {
    if (count == 0)
        return false;
    if (endEvent || count >= kChordPitchListSize)
        return true;
    // At a resolution of 480 the limit is 120: a chord begun at time 1000 is still open at 1120
    // and complete at 1121. The real-time limit ends it as well, whichever comes first.
    const int32_t resolution = std::max<int32_t>(ScvResoMIDI(), 1);
    return ScvTimeMIDI(false) - firstTime > resolution / 4 ||
           std::chrono::steady_clock::now() - firstSeen > kMidiChordWait;
}
