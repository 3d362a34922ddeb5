#include "Scv/SimpleEntry/SimpleMidiInput.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StringAssignments.h"
#include "Mensor/Graf/Drvr/Layout/Staves/TabFingering.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRun.h"
#include "Mensor/Play/TranscriptionSpelling.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UiService.h"
#include "Scv/Midi/MidiEcho.h"
#include "Scv/SimpleEntry/SimpleEntry.h"
#include "Scv/SimpleEntry/SimpleEntryCaretEntry.h"
#include "Scv/SimpleEntry/SimpleEntrySelection.h"
#include "Scv/SimpleEntry/SimpleEntryTool.h"
#include "Scv/Tools/ToolHost.h"

#include <algorithm>
#include <bitset>
#include <chrono>
#include <thread>

namespace {

constexpr int16_t kChordQueueEntries = 512;
// System messages (status 0xF0 and above) go through the system filter, which keeps the timing clock out.
constexpr uint16_t kChordStatusFilter = 128;
constexpr uint16_t kChordSystemFilter = 256;
// Note-ons this close to the chord's first (MIDI clock, milliseconds) belong to the chord.
constexpr int32_t kChordWindow = 100;
// The wait for the end of a chord never outlasts its window by more than this in real time, even when the driver's
// clock stands still (a driver that is not open reads 0).
constexpr std::chrono::milliseconds kChordWaitLimit{kChordWindow + 50};
constexpr int kMidiKeys = 128;
constexpr uint8_t kStatusKindMask = 0xF0;

struct MidiChordChannel {
    int16_t key = 0;
    int16_t unused = 0;
    int16_t channel = 0;
};
static_assert(sizeof(MidiChordChannel) == 6);

// The chord being collected; the channel list only where the channel picks a string or a note type.
struct SimpleEntryMIDIChord {
    bool active = false;
    std::bitset<kMidiKeys> keys;
    SCVLIST<MidiChordChannel> channels;
    // Forgets the keys struck; whether the input runs is left as it is.
    void Discard() {
        keys.reset();
        channels.SetSize(0);
    }
    // The timer poll runs once at a time.
    bool polling = false;
};
SimpleEntryMIDIChord midiChord;
const GlobalReset midiChordReset([] {
    midiChord.active = false;
    midiChord.Discard();
    midiChord.polling = false;
});

bool IsStruckNote(const MIDIPACKET& packet) {
    return (packet.status & kStatusKindMask) == DriverStatus::kNoteOn && packet.data[1] > 0 &&
           packet.data[0] < kMidiKeys;
}

bool UsesChannels(int32_t staffKind) {
    return staffKind == SimpleStaffKind::kPercussion ||
           (staffKind == SimpleStaffKind::kTablature && GetStringChannelsEnabled());
}

// The key joins the chord; where channels count it keeps its channel, the list sorted by key.
void AddStruckKey(const MIDIPACKET& packet, int32_t staffKind) {
    const int16_t key = packet.data[0];
    midiChord.keys.set(static_cast<size_t>(key));
    if (!UsesChannels(staffKind))
        return;
    const MidiChordChannel element{key, 0, packet.virtChannel};
    int at = 0;
    while (at < midiChord.channels.GetSize() && midiChord.channels[at].key <= key)
        ++at;
    if (at < midiChord.channels.GetSize())
        midiChord.channels.InsertAt(at, 1, &element);
    else
        midiChord.channels.Append(element);
}

// The channel the key came on (the first element carrying it); -1 when the list has none.
int ChannelOfKey(int key) {
    for (int i = 0; i < midiChord.channels.GetSize(); ++i)
        if (midiChord.channels[i].key == key)
            return midiChord.channels[i].channel;
    return -1;
}

// The percussion note type of a key played on a channel: through the map of the channel's input port, else the map
// of the sound that plays the instrument's channel, else the default map.
uint16_t PercussionNoteTypeForKey(int channel, int instrumentChannel, int key, int16_t staff, int layer) {
    constexpr int kChannelsPerPort = 16;
    int32_t map = channel >= 0 ? GetInputPercMap(channel / kChannelsPerPort) : kPercInputMapNone;
    if (map < 0 && instrumentChannel >= 0) {
        int32_t reference = 0;
        constexpr int16_t kFirstMeasure = 1;
        map = GetStaffLayerPercMap(staff, kFirstMeasure, layer, reference) ? GetPercMidiMapIndex(reference) : -1;
    }
    return static_cast<uint16_t>(GetPercMidiMapNoteType(std::max(map, 0), key));
}

// The entry's notes that still hold raw keys (bit n: note n) are spelled in the key as the transcription spells a
// chord of them (a black key with its lower neighbour in the chord from the step above, with its upper one from the
// step below, otherwise as the spelling options choose); then every one of them is turned into a tone code.
void SpellRawKeys(TENTRY& entry, uint32_t raw, const KeySigInfo& key) {
    const int count = std::min<int>(entry.numNotes, kMaxEntryNotes);
    TENTRY keys;
    keys.ef = EntryFlag::Valid | EntryFlag::Note;
    int slots[kMaxEntryNotes] = {};
    for (int n = 0; n < count; ++n)
        if ((raw >> n) & 1) {
            slots[keys.numNotes] = n;
            keys.notes[keys.numNotes++] = entry.notes[n];
        }
    TGRAF chord;
    KeySpellingTable table;
    FillSpellingTable(table, key);
    if (chord.AppendEntryCopy(keys) >= 0) {
        TENTRY& spelled = *chord.GetEntry(0);
        for (int j = 0; j < spelled.numNotes; ++j) {
            const int k = spelled.notes[j].tcd;
            if (k >= 0 && k < kSpellingTableKeys && !(table[static_cast<size_t>(k)] & KeySpellingWord::Diatonic))
                entry.notes[slots[j]].flags = ChooseKeySpelling(table, chord, 0, spelled.notes[j], key).flags;
        }
    }
    for (int n = 0; n < count; ++n)
        if ((raw >> n) & 1)
            SpellChromatic(entry.notes[n], key, &entry.notes[n]);
    entry.SortNotes();
    entry.AssignNoteIds(false);
}

bool EnsureChordEntryNumber(TENTRY& entry) {
    if (entry.entnum == 0)
        entry.entnum = CreateEntry();
    return entry.entnum != 0;
}

// Each note takes the string of the channel it was played on, when that string is on the staff.
void AssignStringsByChannel(TENTRY& entry, const StaffSpec& spec, const KeySigInfo& key) {
    const int strings = FretInst(spec.fretInstID).GetStringCount();
    bool stored = false;
    for (int n = 0; n < entry.NoteCount(); ++n) {
        const int played = key.NoteToMidi(entry.notes[n], NotePitchContext(&key, entry.ef, entry.entnum), 0, 0);
        const int channel = ChannelOfKey(played);
        const int string = channel >= 0 ? FindStringOfChannel(channel) : -1;
        if (string < 1 || string > strings)
            continue;
        const auto id = static_cast<int16_t>(entry.notes[n].GetNoteID());
        stored = SaveNoteStringAssignment(entry.entnum, id, static_cast<int16_t>(string)) || stored;
    }
    if (stored)
        entry.ef |= EntryFlag::NoteDetails;
}

void AssignPercussionTypes(TENTRY& entry, int16_t staff, int16_t measure, int16_t layer, const KeySigInfo& key) {
    const int instrumentChannel = GetStaffEntryChannel(staff, measure, layer);
    for (int n = 0; n < entry.NoteCount(); ++n) {
        const int played = key.NoteToMidi(entry.notes[n], NotePitchContext(&key, entry.ef, entry.entnum), 0, 0);
        const int listed = ChannelOfKey(played);
        const int channel = listed >= 0 ? listed : instrumentChannel;
        const uint16_t type = PercussionNoteTypeForKey(channel, instrumentChannel, played, staff, layer);
        if (type == 0 || !EnsureChordEntryNumber(entry))
            continue;
        NoteCodeRec code;
        code.noteType = type;
        if (code.SaveForNote(entry.entnum, static_cast<int16_t>(entry.notes[n].GetNoteID())) >= 0)
            entry.ef |= EntryFlag::NoteDetails;
    }
}

// The kind of the staff at the place: 1 standard, 2 percussion, 3 tablature.
int32_t MidiStaffKindAt(int16_t staff, int16_t measure, int32_t position) {
    const StaffSpec spec(staff, MeasPoint{measure, position});
    if (spec.IsPercussion())
        return SimpleStaffKind::kPercussion;
    return spec.IsTablature() ? SimpleStaffKind::kTablature : SimpleStaffKind::kStandard;
}

// The caret at the start of the selected entry of the current staff-measure and layer; false when it is not there.
bool PutCaretAtSelectedEntry() {
    const PendingSimpleEntry& pending = GetPendingSimpleEntry();
    const NoteSelection& selection = GetNoteSelection();
    if (pending.staff == 0 || pending.measure == 0 || selection.entry == 0)
        return false;
    TGRAF frame;
    frame.LoadFrame(pending.staff, pending.measure, GetCurrentLayer(),
                    {.percussion = StaffSpec(pending.staff, MeasPoint{pending.measure, 0}).IsPercussion()});
    const TENTRY* entry = frame.FindEntryByNumber(selection.entry);
    if (!entry)
        return false;
    GetSimpleEntryState().MoveCaret(pending.staff, pending.measure, entry->elldur);
    return true;
}

// The driver started for the chord input: its input queue, sync mode 1 and the timer.
bool TakeChordDriver() {
    const bool allocated = ScvAllocMIDI(kInputQueue, kChordQueueEntries);
    ScvSyncMIDI(SyncMode::kInternalAlt);
    return allocated && ScvStartMIDI(true);
}

// After a play run (or the player of entered notes) stopped the driver, the listener takes it back; one that
// cannot goes inactive without a word, as the run's own message has been shown.
bool ChordDriverRuns() {
    bool started = false, timerRunning = false;
    ScvMIDIStatus(&started, &timerRunning);
    if (timerRunning || IsPlaybackRunActive())
        return true;
    if (TakeChordDriver()) {
        ScvFilterMIDI(kChordStatusFilter, kChordSystemFilter);
        return true;
    }
    return false;
}

} // namespace

bool SimpleMidiInput::Start() {
    // A play run holds the driver with its own input queue: the listener joins it without restarting the clock or
    // emptying the run's queues, and takes the driver back after the run (Poll).
    const bool runHolds = IsPlaybackRunActive();
    bool started = runHolds || TakeChordDriver();
    midiChord.Discard();
    ScvFilterMIDI(kChordStatusFilter, kChordSystemFilter);
    if (started) {
        ClearChord();
        midiChord.active = true;
        return true;
    }
    midiChord.Discard();
    ScvZeroQueue(kInputQueue);
    ScvFilterMIDI(0, 0);
    AlertBox(GetUiService().MainWindow(), MB_OK | MB_ICONEXCLAMATION, LibraryString::MidiStartFailedAlert);
    midiChord.active = false;
    return false;
}

void SimpleMidiInput::Stop() {
    if (!midiChord.active)
        return;
    // The driver of a play run stays running to its end.
    if (!IsPlaybackRunActive())
        ScvStopMIDI();
    ScvZeroQueue(kInputQueue);
    midiChord.Discard();
    ScvFilterMIDI(0, 0);
    midiChord.active = false;
}

void SimpleMidiInput::Flush() {
    if (!midiChord.active)
        return;
    ScvZeroQueue(kInputQueue);
    ClearChord();
}

void SimpleMidiInput::ClearChord() {
    midiChord.Discard();
}

bool SimpleMidiInput::IsActive() const {
    return midiChord.active;
}

bool SimpleMidiInput::Poll(int32_t staffKind) {
    if (!midiChord.active)
        return false;
    if (!ChordDriverRuns()) {
        midiChord.active = false;
        return false;
    }
    MIDIPACKET packet{};
    if (!ScvRcv(&packet, false) || !IsStruckNote(packet))
        return false;
    const int32_t windowEnd = packet.time + kChordWindow;
    AddStruckKey(packet, staffKind);
    const auto limit = std::chrono::steady_clock::now() + kChordWaitLimit;
    for (;;) {
        if (ScvRcv(&packet, true)) {
            if (packet.time > windowEnd)
                return true;
            ScvRcv(&packet, false);
            if (IsStruckNote(packet))
                AddStruckKey(packet, staffKind);
            continue;
        }
        if (ScvTimeMIDI(false) > windowEnd || std::chrono::steady_clock::now() >= limit)
            return true;
        std::this_thread::yield();
    }
}

bool SimpleMidiInput::ApplyToEntry(TGRAF& frame, int32_t index, int16_t staff, int16_t measure, int16_t layer,
                                   int32_t staffKind) {
    TENTRY* entry = frame.GetEntry(index);
    if (!midiChord.active || !entry)
        return false;
    if (midiChord.keys.none())
        return false;
    entry->ReserveNotes(0);
    uint32_t raw = 0;
    for (int k = 0; k < kMidiKeys && entry->numNotes < kMaxEntryNotes; ++k) {
        if (!midiChord.keys.test(static_cast<size_t>(k)))
            continue;
        const int n = entry->numNotes;
        entry->ReserveNotes(n + 1);
        entry->notes[n].tcd = static_cast<int16_t>(k);
        entry->notes[n].flags = NoteFlag::Present;
        raw |= 1u << n;
    }
    if (raw == 0)
        return false;
    entry->ef = (entry->ef | EntryFlag::Note) & ~EntryFlag::FloatingRest;
    KeySigInfo key;
    key.LoadForMeasure(staff, measure);
    SpellRawKeys(*entry, raw, key);
    if (staffKind == SimpleStaffKind::kTablature) {
        const StaffSpec spec(staff, MeasPoint{measure, entry->elldur});
        if (EnsureChordEntryNumber(*entry)) {
            if (GetStringChannelsEnabled())
                AssignStringsByChannel(*entry, spec, key);
            else if (TabFingering(frame, spec, key, entry->elldur, entry->elldur))
                entry->ef |= EntryFlag::NoteDetails;
        }
    } else if (staffKind == SimpleStaffKind::kPercussion) {
        AssignPercussionTypes(*entry, staff, measure, layer, key);
    }
    return true;
}

SimpleMidiInput& GetSimpleMidiInput() {
    static SimpleMidiInput input;
    return input;
}

bool PollSimpleEntryMidi() {
    if (midiChord.polling)
        return false;
    midiChord.polling = true;
    SimpleEntryState& state = GetSimpleEntryState();
    SimpleMidiInput& input = GetSimpleMidiInput();
    const bool selected = GetNoteSelection().entry != 0;
    bool entered = false;
    if (!GetSimpleEntryOptions().midiInput || !state.active || !state.caretEnabled ||
        (state.caretHidden && !selected)) {
        input.Flush();
        midiChord.polling = false;
        return false;
    }
    for (;;) {
        const bool onSelection = state.caretHidden && GetNoteSelection().entry != 0;
        const PendingSimpleEntry& pending = GetPendingSimpleEntry();
        const int32_t kind = onSelection ? MidiStaffKindAt(pending.staff, pending.measure, 0)
                                         : MidiStaffKindAt(state.caretStaff, state.caretMeasure, state.caretPosition);
        if (!input.Poll(kind))
            break;
        if (ToolHost* host = GetToolHost())
            if (HWND view = host->ActiveScoreView())
                SetFocus(view);
        SaveSimpleEntryState(0);
        if (onSelection)
            PutCaretAtSelectedEntry();
        state.caretHidden = true;
        ++state.hideCount;
        entered = EnterAtCaret({.fromMidi = true, .bringIntoView = true}) || entered;
        state.hideCount = static_cast<int16_t>(std::max(state.hideCount - 1, 0));
        state.caretHidden = false;
        input.ClearChord();
        RepaintActiveScoreView();
    }
    midiChord.polling = false;
    return entered;
}

void RouteSimpleMidiThru() {
    if (!GetSimpleEntryOptions().midiInput)
        return;
    // Every input port follows the staff.
    constexpr int kEveryEchoInput = -1;
    const SimpleEntryState& state = GetSimpleEntryState();
    FollowStaffForEcho(state.caretStaff, state.caretMeasure, GetCurrentLayer(), kEveryEchoInput);
}
