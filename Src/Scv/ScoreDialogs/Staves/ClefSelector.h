#pragma once
// The clef selector that dialogs place over eight placeholder items: one owner-drawn button per clef 0-7, each
// showing its clef on a short staff; the selected clef's button is checked. A click selects the clef and tells the
// dialog (a command of the button's id); a double-click can stand for OK.

#include "Mensor/File/Options/ClefDef.h"
#include "Platform/Win32/WinTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class GdiDC;
class GdiFace;

class ClefSelector {
public:
    static constexpr int kButtonCount = 8;

    // One button: the clef it shows (button i shows clef i) with a copy of that clef's definition.
    struct ButtonItem {
        ClefSelector* owner = nullptr;
        int16_t index = 0;
        uint8_t checked = 0;
        ClefDef definition;
    };

    // The buttons filled from the document's clef definitions 0-7, clef 0 selected.
    ClefSelector();
    ClefSelector(const ClefSelector&) = delete;
    ClefSelector& operator=(const ClefSelector&) = delete;

    // Items base..base+7 of the dialog become the buttons; the selected clef's button is checked.
    void Attach(HWND dialog, int baseId, bool doubleClickMeansOK);
    // Checks the selected clef's button among items base..base+7 (no other button is unchecked).
    void CheckSelected(HWND dialog, int baseId) const;

    int16_t selectedClef = 0;
    int baseId = 0;
    bool doubleClickMeansOK = true;
    std::array<ButtonItem, kButtonCount> items;
};

// A picture of one clef on a short staff in place of a placeholder item of the dialog, showing the clef given (its
// definition copied into the item, which the caller keeps while the dialog runs); the picture's window.
HWND SetupClefDisplay(HWND dialog, int itemId, ClefSelector::ButtonItem& item, int16_t clef);
// The picture shows the clef (clamped to the document's clefs), repainted at once.
void SetClefDisplay(HWND dialog, int itemId, int16_t clef);
// The clef the picture shows; kNoClefDisplay when the item or its picture is missing.
inline constexpr uint16_t kNoClefDisplay = 0xFFFF;
uint16_t GetClefDisplay(HWND dialog, int itemId);

// Whether the buttons show the metatool key of their clef, "(1)" in the corner; the previous setting.
bool SetClefKeyLabelsShown(bool shown);
bool ClefKeyLabelsShown();
// A button's label: the first clef metatool key that applies the clef, in parentheses; empty when none does.
std::string ClefKeyLabel(int16_t clef);
// The labels' face: the sans-serif face of the settings, else the stand-in; released after each paint.
inline constexpr char kClefKeyLabelSection[] = "Settings";
inline constexpr char kClefKeyLabelFaceKey[] = "SansSerifFont";
std::shared_ptr<GdiFace> CreateClefKeyLabelFont();
void DeleteClefKeyLabelFont(std::shared_ptr<GdiFace>& font);
// The clef's label drawn in the bottom right corner of the client rectangle; false when it has none.
bool DrawClefKeyLabel(GdiDC& bitmap, const RECT& client, int16_t clef, COLORREF ink);
// The button that shows the clef, -1 when none; examined receives how many table entries were looked at.
int FindClefButton(int16_t clef, int* examined = nullptr);
