#pragma once
// The drawing observer: one program-wide function that graphic export, the print and export progress dialogs and
// the window layer install to learn what the drawing is about to draw. Null when unused.

#include <cstdint>

// What is about to be drawn.
namespace DrawingObserverCode {
inline constexpr int32_t EntryBody = 1;
inline constexpr int32_t Beams = 2;
inline constexpr int32_t Stem = 3;
inline constexpr int32_t Accidentals = 4;
inline constexpr int32_t SystemKeySignatures = 5;
inline constexpr int32_t Articulations = 7;
inline constexpr int32_t Repeats = 8;
inline constexpr int32_t Lyrics = 9;
inline constexpr int32_t TextBlock = 11;
} // namespace DrawingObserverCode

// (code, the drawing context's first word or 0, system, staff, measure)
using DrawingObserverHook = void (*)(int32_t code, int32_t context, int16_t system, int16_t staff, int16_t measure);

// Installs the hook (null removes it); the hook installed before.
DrawingObserverHook SetDrawingObserverHook(DrawingObserverHook hook);
DrawingObserverHook GetDrawingObserverHook();
// Tells the installed hook, if any.
void NotifyDrawingObserver(int32_t code, int16_t system = 0, int16_t staff = 0, int16_t measure = 0);
