/*
 * Hands out one shared input object, built on the first call and kept until the program ends,
 * which reports itself inactive and answers starting, polling and applying with false.
 */
#include "Scv/Tools/SimpleMidiInput.h"

bool SimpleMidiInput::Start() {
    return false;
}

void SimpleMidiInput::Stop() {}

void SimpleMidiInput::Flush() {}

void SimpleMidiInput::ClearChord() {}

bool SimpleMidiInput::IsActive() const {
    return false;
}

bool SimpleMidiInput::Poll(int32_t) {
    return false;
}

bool SimpleMidiInput::ApplyToEntry(TGRAF&, int32_t, int16_t, int16_t, int16_t, int32_t) {
    return false;
}

SimpleMidiInput& GetSimpleMidiInput() {
    static SimpleMidiInput input;
    return input;
}

bool PollSimpleEntryMidi() {
    return false;
}

bool OnEntryToolPlayerMessage(int, int) {
    return false;
}
