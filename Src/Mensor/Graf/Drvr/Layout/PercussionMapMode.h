#pragma once
// The program-wide switch that makes note pitches be read through the current percussion map. Inline: spelling
// switches it around every note.

namespace PercussionMapState {
inline bool on = false;
}

// Sets the mode; the previous value.
inline bool SetPercussionMapMode(bool on) {
    const bool previous = PercussionMapState::on;
    PercussionMapState::on = on;
    return previous;
}
inline bool GetPercussionMapMode() {
    return PercussionMapState::on;
}
