#pragma once
// The owner-drawn menu of clefs: items 1 to 8 stand for the clefs 0 to 7 of the clef definitions, each drawn on a
// short staff, four columns of two.

#include "Scv/ScoreDialogs/WinMenu.h"

class SVClefMenu : public SVMenu {
public:
    static constexpr int32_t kColumns = 4;
    static constexpr UINT kItemCount = 8;

    SVClefMenu() : SVMenu(true, true, kColumns, false) {}
    void MeasureItemHook(MEASUREITEMSTRUCT* item) override;
    void DrawItemHook(SVMenuDrawItem& item) override;
    // The popup button shows the current choice on its face this way.
    void DrawItemImage(SVMenuDrawItem& item) override;

private:
    bool buttonFace_ = false;
};
