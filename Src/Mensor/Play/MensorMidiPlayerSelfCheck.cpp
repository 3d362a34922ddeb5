// The self-check of the MIDI player instance: it is made on request, and a restart leaves one in place. An instance
// that was there before the check is there after it.
#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Play/MensorMidiPlayer.h"

SCV_TEST(MensorMidiPlayerInstanceControls, Scorvo) {
    const bool existed = MensorMidiPlayerIsInitialized();
    DestroyMidiPlayer();
    MensorMidiPlayer* emp = GetMidiPlayer();
    CHECK(emp != nullptr);
    CHECK(MensorMidiPlayerIsInitialized());
    DestroyMidiPlayer();
    RestartMidiPlayer();
    CHECK(MensorMidiPlayerIsInitialized());
    if (!existed)
        DestroyMidiPlayer();
}
