#pragma once
// Staves and staff groups by name, as dialogs, lists and the status bar show them: the full or abbreviated name
// text block as one plain line (numbered when the staff is), the fallback names of unnamed staves and groups, the
// staff with the longest name, and new name text blocks.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <string>

class ScvUString;
struct StaffSpecData;

// The fallback name kinds of a staff: its number, or the special staves' name.
namespace StaffNameFallback {
inline constexpr int Plain = 0;
inline constexpr int Special = 1;
} // namespace StaffNameFallback

// Names are cut to this many characters.
inline constexpr int kStaffNameTextLength = 256;

// The name of the staff from its record (in effect where the caller built it); the fallback name when it
// has none and useFallback is set, else empty. A staff of another notation style than the standard one gets a
// suffix after a name. Its length.
int GetStaffNameText(const StaffSpecData& spec, int16_t staff, ScvUString& out, int fallbackKind, bool full,
                     bool useFallback);
// The same into a buffer of length units (the terminator included); the suffix only as far as it fits.
int GetStaffNameW(const StaffSpecData& spec, int16_t staff, WCHAR* buffer, int length, int fallbackKind, bool full,
                  bool useFallback);
// The text block as one line cut to length - 1 units, with the notation suffix when asked; its length.
int GetNameBlockTextW(int16_t textBlock, bool suffix, WCHAR* buffer, int length);
// The names with the record in effect at the start of the measure.
int GetStaffNameAt(int16_t staff, int16_t measure, ScvUString& out, int fallbackKind, bool full, bool useFallback);
int GetStaffNameAtW(int16_t staff, int16_t measure, WCHAR* buffer, int length, int fallbackKind, bool full,
                    bool useFallback);
// The name of the staff in a slot of an instrument-use list; a special staff takes the special name.
int GetSlotStaffName(uint16_t list, int slot, ScvUString& out, bool full, bool useFallback);
// The first staff of the score's order with the longest name (without fallbacks), its name written; with no
// staff, or only empty names, the text that says so and 0.
int16_t GetLongestStaffName(WCHAR* buffer, int length, bool full);

void StaffFallbackName(int16_t staff, ScvUString& out, int kind);
void StaffFallbackNameW(int16_t staff, WCHAR* buffer, int length, int kind);
void GroupFallbackName(int16_t group, ScvUString& out);
void GroupFallbackNameW(int16_t group, WCHAR* buffer, int length);

// A group's name from its text block (numbered when the group is a numbered instrument's); the fallback name when
// empty and asked for.
int GetGroupNameText(int16_t group, int16_t textBlock, ScvUString& out, bool useFallback);
int GetGroupNameW(int16_t group, int16_t textBlock, WCHAR* buffer, int length, bool useFallback);

// A new name text block in the default font of the font kind; its id, 0 for an empty text.
int16_t CreateNameTextBlock(const WCHAR* text, int fontKind);
