#include "Scv/ChordsLyrics/FretboardEditor.h"

bool EditChordFretboard(HWND, int16_t, int16_t, int) {
    return false;
}
