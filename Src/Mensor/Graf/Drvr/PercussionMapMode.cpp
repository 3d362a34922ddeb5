/*
 * Keeps one file-local flag, off at the start; the setter returns the old value so that a caller
 * can put it back afterwards.
 */
#include "Mensor/Graf/Drvr/PercussionMapMode.h"

#include "Platform/Win32/GlobalResets.h"

namespace {

bool percussionMapMode = false;

void ResetPercussionMapMode() {
    percussionMapMode = false;
}
const GlobalReset percussionMapModeReset(ResetPercussionMapMode);

} // namespace

bool SetPercussionMapMode(bool on) {
    bool previous = percussionMapMode;
    percussionMapMode = on;
    return previous;
}

bool GetPercussionMapMode() {
    return percussionMapMode;
}
