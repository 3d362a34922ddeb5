/*
 * Keeps a capture device's settings and running flag, and passes blocks to the callback while both
 * flag and callback are set. Gain and source are read through the registered hooks at construction
 * and written back through them on change, with file-level variables standing in for each missing
 * hook.
 */
#include "Tutorio/TutorioSoundIn.h"

namespace Tutorio {

namespace {

// Without a driver the settings live here, so that a device made alone keeps what it was given.
double storedGain = SoundIn::kUnityGain;
int32_t storedSource = 0;
MicInputSettings hooks;

} // namespace

void SetMicInputSettings(const MicInputSettings& settings) {
    // All four hooks are replaced at once, and a default-constructed set brings the stored values
    // back into use.
    hooks = settings;
}

double GetMicInputGain() {
    return hooks.getGain ? hooks.getGain() : storedGain;
}

void SetMicInputGain(double value) {
    if (hooks.setGain)
        hooks.setGain(value);
    else
        storedGain = value;
}

int32_t GetMicInputSource() {
    return hooks.getSource ? hooks.getSource() : storedSource;
}

void SetMicInputSource(int32_t index) {
    if (hooks.setSource)
        hooks.setSource(index);
    else
        storedSource = index;
}

SoundIn::SoundIn(intptr_t ownerValue) : gain(GetMicInputGain()), source(GetMicInputSource()), owner(ownerValue) {}

void SoundIn::SetCallback(CaptureCallback function, void* context) {
    callback = function;
    callbackContext = context;
}

bool SoundIn::Open(int rate) {
    SetSampleRate(rate);
    // Virtual calls: an override's own SetGain and SetSource run here, so whatever they need must
    // be ready before this base Open.
    SetGain(gain);
    SetSource(source);
    return true;
}

bool SoundIn::Close() {
    Stop();
    return true;
}

bool SoundIn::Start() {
    running = 1;
    return true;
}

bool SoundIn::Stop() {
    running = 0;
    return true;
}

bool SoundIn::SetSampleRate(int rate) {
    sampleRate = rate;
    return true;
}

bool SoundIn::SetGain(double value) {
    gain = value;
    SetMicInputGain(value);
    return true;
}

bool SoundIn::SetPlayThru(int value) {
    playThru = value;
    return true;
}

bool SoundIn::SetSource(int index) {
    source = index;
    SetMicInputSource(index);
    return true;
}

int SoundIn::GetSources(PtrList<CharString>&) {
    return 0;
}

void SoundIn::Deliver(int32_t time, const uint8_t* data, int32_t length) {
    if (running && callback)
        callback(time, data, length, callbackContext);
}

} // namespace Tutorio
