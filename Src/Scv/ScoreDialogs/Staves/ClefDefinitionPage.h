#pragma once
// The page that edits the definitions of the eight selector clefs: the clef buttons show the definitions as edited,
// the items below them the definition of the clef whose button is checked (character or shape, where the clef puts
// middle C, and how far its glyph is moved). Reset gives one clef, or all of them, the document's definition back.

#include "Mensor/File/Options/ClefDef.h"
#include "Platform/Win32/WinTypes.h"
#include "Scv/ScoreDialogs/Staves/ClefSelector.h"

#include <array>
#include <cstdint>

namespace ClefDefinitionPageId {
inline constexpr WORD kDialog = 435;
inline constexpr int kButtons = 10; // the eight clef buttons, 10-17
inline constexpr int kCharacterLabel = 23, kCharacter = 24, kMiddleLine = 25, kGlyphShift = 27, kBaseAdjust = 29;
inline constexpr int kMusicFont = 30, kFont = 31, kClearShape = 32, kShape = 33, kShapeLabel = 34;
inline constexpr int kFromCharacter = 35, kFromShape = 36, kReset = 37, kResetAll = 38;
} // namespace ClefDefinitionPageId

// Two clef definitions are equal when every field is, the font compared as its font, size and effects words.
bool ClefDefinitionsEqual(const ClefDef& a, const ClefDef& b);

struct ClefDefinitionPage {
    HWND dialog = nullptr;
    int16_t shown = 0; // 0-7
    // Its button items hold the definitions being edited.
    ClefSelector selector;
    bool updating = false;

    ClefDef& Shown() { return selector.items[static_cast<size_t>(shown)].definition; }
    // The shown clef's definition into the items.
    void ShowClef();
    // The items back into the shown clef's definition; the font and the flags stay as they are.
    void StoreClef();
    // Which items are enabled, from the shown definition and the document's; nothing while already running.
    void UpdateItems();
};

// The page as a dialog over the eight definitions given (clefs 0-7); on OK they hold the edited ones.
using ClefDefinitions = std::array<ClefDef, ClefSelector::kButtonCount>;
bool RunClefDefinitionPage(HWND parent, ClefDefinitions& definitions);
