/*
 * Turns one entry into MIDI keys and sends them to the shared MIDI player, and ties that player's
 * life to tool and MIDI set-up messages. A played entry passes through the option and player
 * checks, then gets its channel, percussion map and key signature, and is sent as one note or as a
 * chord. The message handler restarts or destroys the same player, so what it does decides whether
 * later notes sound.
 */
#include "Scv/SimpleEntry/SimpleEntryFeedback.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Play/MensorMidiPlayer.h"
#include "Mensor/Play/PlaySpec.h"
#include "Scv/MidiSetup/EntryNoteKeys.h"
#include "Scv/PlaybackModel/PlaybackEventListener.h"
#include "Scv/SimpleEntry/SimpleEntry.h"
#include "Scv/SimpleEntry/SimpleMidiInput.h"
#include "Scv/Tools/ScorvoTool.h"

#include <algorithm>

bool PlayEntryFeedback(const TENTRY& entry, int noteIndex, int16_t staff, int16_t measure, const KeySigInfo* key,
                       bool usePercussionMap) {
    if (!entry.IsNote() || !GetSimpleEntryOptions().playEnteredNotes)
        return false;
    MensorMidiPlayer* player = GetMidiPlayer();
    if (!player || !player->IsPlaying())
        return false;
    // Instruments that were loaded for another document take this one's before the note sounds.
    PlaybackListenerCheckDocument();
    PlaybackListenerService();
    const int layer = GetCurrentLayer();
    const int16_t channel = GetStaffEntryChannel(staff, measure, layer);
    // Stays -1 unless the caller asks for the map, the staff is percussion at the entry's own
    // position, and the layer has a map.
    int32_t percussionMap = -1;
    if (usePercussionMap && StaffSpec(staff, MeasPoint{measure, entry.elldur}).IsPercussion()) {
        int32_t reference = 0;
        if (GetStaffLayerPercMap(staff, measure, layer, reference))
            percussionMap = reference;
    }
    // Declared outside the branch because key may point to it until the last note is converted.
    KeySigInfo loaded;
    if (!key) {
        loaded.LoadForMeasure(staff, measure);
        key = &loaded;
    }
    // The clamp keeps the chord loop inside pairs and bounds noteIndex: with three notes, index 3
    // plays nothing and returns false.
    const int count = std::clamp<int>(entry.NoteCount(), 0, kMaxEntryNotes);
    if (noteIndex >= 0) {
        if (noteIndex >= count)
            return false;
        player->PlayNote(channel, EntryNoteKey(entry, noteIndex, *key, percussionMap), kEntryFeedbackVelocity);
        return true;
    }
    MidiKeyVelocity pairs[kMaxEntryNotes];
    for (int n = 0; n < count; ++n)
        pairs[n] = MidiKeyVelocity{EntryNoteKey(entry, n, *key, percussionMap), kEntryFeedbackVelocity};
    player->PlayChord(channel, count, pairs);
    return count > 0;
}

void PlaySimpleEntryNotes(const TENTRY& entry, int noteIndex, int16_t staff, int16_t measure, const KeySigInfo* key) {
    PlayEntryFeedback(entry, noteIndex, staff, measure, key, true);
}

// Returns true for each message listed, even when the option or delegation mode leaves the player
// untouched.
bool OnEntryToolPlayerMessage(int message, int mode) {
    switch (message) {
    case ToolMessage::OnAppActivate:
    case ToolMessage::Activate:
    case ToolMessage::OnAfterMidiChange:
        // The player starts with the first note it plays: an idle one would hold the driver that playback and the
        // MIDI set-up need. One already playing starts again on the ports now bound.
        if (GetSimpleEntryOptions().playEnteredNotes && mode != ToolMode::Delegation && MensorMidiPlayerIsInitialized())
            RestartMidiPlayer();
        return true;
    case ToolMessage::OnAppDeactivate:
    case ToolMessage::Deactivate:
    case ToolMessage::OnBeforeMidiChange:
        // The option is not tested here, so a player started before it was switched off is still
        // released.
        if (mode != ToolMode::Delegation)
            DestroyMidiPlayer();
        return true;
    default:
        return false;
    }
}
