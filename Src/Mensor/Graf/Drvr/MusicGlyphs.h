#pragma once
// The notation items that system layout places and draws before the notation drawing exists: staff lines,
// barlines, clefs, key and time signatures and staff names, with the widths that fitting measures into a system
// sums; the notes of each staff-measure go to the layer walk.

#include "Mensor/Edit/Entr/MeasureSpec.h"

#include <cstdint>
#include <string>

class StaffSystemInfo;

constexpr int32_t kStaffSpace = 24;
constexpr int32_t kStaffStep = kStaffSpace / 2;
constexpr int32_t kStaffHeight = 4 * kStaffSpace;
constexpr int32_t kBarlineWidth64 = 160; // 2.5 MVPU
constexpr int32_t kClefGap = 12;
constexpr int32_t kChangeGap = 12;

// Document options of the system start and end (program defaults until the document options carry them).
struct SystemOptions {
    int16_t spaceBeforeKey = 0;
    int16_t spaceBeforeTimeWithKey = 0, spaceBeforeTime = 0;
    int16_t spaceAfterClef = 64, spaceAfterKey = 48, spaceAfterTime = 48;
    bool courtesyKey = true, courtesyTime = true;
    bool openingBarlineSingle = false, openingBarlineMulti = true;
};
SystemOptions& GetSystemOptions();

bool IsDrawingNow();
int32_t ClefWidth();
// Accidentals of a key word (signed low byte: sharps above 0, flats below), at most seven.
int32_t KeyAccidentals(int16_t key);
int32_t KeySignatureWidth(int16_t key);
int32_t TimeSignatureWidth(const TimeSig& ts);
bool KeyChangeShownAt(int16_t staff, int16_t measure);
// At a system start measure 1 always shows its time signature; elsewhere only a change shows.
bool ShowsTimeSignatureAt(int16_t staff, int16_t measure, bool systemStart);

void DrawStaffLines(int32_t left, int32_t right, int32_t top);
void DrawBarline(int32_t x, int32_t top, int32_t bottom);
void DrawClef(int16_t clef, int32_t x, int32_t staffTop);
// The key (time) signatures of the system's shown staves at the measure: at a system start every key (measure 1's
// time signature), elsewhere the changes; x after the widest. Measuring only when not drawing.
int32_t DrawKeySignatures(const StaffSystemInfo& info, int16_t measure, bool systemStart, int32_t x, bool draw);
int32_t DrawTimeSignatures(const StaffSystemInfo& info, int16_t measure, bool systemStart, int32_t x, bool draw);
// The name ends at right, centred on y.
void DrawStaffName(const std::u16string& name, int32_t right, int32_t y);
// The layers of a staff-measure of the system, each between layer markers, drawn by the layer walk.
void DrawStaffMeasureLayers(const StaffSystemInfo& system, int16_t staff, int16_t measure, int32_t left,
                            int32_t staffTop, int32_t musicWidth);
