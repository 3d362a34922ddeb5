/*
 * Fills two combo boxes with papers and keeps the user's choice for each beside the document's
 * page size. Attach comes first, since the other methods use the dialog and ids it stores.
 * StoreSelections records what the combos show, and Refresh matches them against the document
 * again and can put the recorded choice back. A size outside the list is shown by one extra entry
 * at the end, which is recognized by its text.
 */
#include "Scv/Wizards/WizardPageSize.h"

#include "Mensor/Graf/Drvr/Layout/Pages/PageFormat.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Scv/Win/Mfc/DialogItems.h"

#include <cstring>

namespace {

// The entry of a size of its own, compared as 8-bit text.
constexpr int kEntryText = 260;

std::string CustomEntryText() {
    char text[kEntryText] = {};
    LoadStringResourceA(LibraryString::OtherPageSizeEntry, text, kEntryText);
    return text;
}

} // namespace

void WizardPageSize::Attach(HWND dialog, int scoreCombo, int partsCombo) {
    dialog_ = dialog;
    scoreCombo_ = scoreCombo;
    partsCombo_ = partsCombo;
    papers_.Load();
    for (int combo : {scoreCombo, partsCombo}) {
        ::SendDlgItemMessageW(dialog, combo, CB_RESETCONTENT, 0, 0);
        papers_.FillPageSizePopup(dialog, combo, false);
        SetDlgComboSelection(dialog, combo, 1);
    }
}

bool WizardPageSize::HasCustomEntry(int combo) const {
    const int count = GetComboCount(dialog_, combo);
    // The extra entry is only ever appended, so looking at the last one is enough.
    if (count < 1)
        return false;
    char text[kEntryText] = {};
    GetDlgComboEntryText(dialog_, combo, count, text, kEntryText);
    return CustomEntryText() == text;
}

void WizardPageSize::RemoveCustomEntry(int combo) {
    if (HasCustomEntry(combo))
        DeleteComboEntry(dialog_, combo, GetComboCount(dialog_, combo));
}

void WizardPageSize::MatchPageSize(int32_t width, int32_t height, int combo, bool& landscape) {
    bool turned = false;
    const int index = papers_.FindSize(width, height, turned);
    // FindSize counts from 0 and the combo from 1.
    if (index >= 0) {
        landscape = turned;
        SetDlgComboSelection(dialog_, combo, index + 1);
        return;
    }
    AddComboEntry(dialog_, combo, CustomEntryText().c_str());
    SetDlgComboSelection(dialog_, combo, GetComboCount(dialog_, combo));
}

void WizardPageSize::RefreshOne(int combo, WizardPaperChoice& choice, int32_t width, int32_t height, bool keep) {
    // MatchPageSize appends without looking for an earlier extra entry, so that one has to go
    // first or they would pile up.
    RemoveCustomEntry(combo);
    const bool savedLandscape = choice.landscape;
    MatchPageSize(width, height, combo, choice.landscape);
    if (keep && (choice.entry != GetDlgComboSelection(dialog_, combo) || savedLandscape != choice.landscape)) {
        SetDlgComboSelection(dialog_, combo, choice.entry);
        choice.landscape = savedLandscape;
        // With 20 papers and an unlisted document size, the match adds entry 21. If the user had
        // chosen 5, that is selected again and 21, now unused, is removed; a choice of 21 itself
        // keeps it.
        if (choice.entry < GetComboCount(dialog_, combo))
            RemoveCustomEntry(combo);
        choice.changed = true;
    } else {
        choice.changed = false;
    }
}

void WizardPageSize::Refresh(bool keep) {
    const LayoutPageFormat score = GetScorePageFormat(), parts = GetPartsPageFormat();
    RefreshOne(scoreCombo_, score_, score.pageWidth, score.pageHeight, keep);
    RefreshOne(partsCombo_, parts_, parts.pageWidth, parts.pageHeight, keep);
}

// Has to run before Refresh(true), which compares the match with the values stored here.
void WizardPageSize::StoreSelections(bool scoreLandscape, bool partsLandscape) {
    score_.entry = GetDlgComboSelection(dialog_, scoreCombo_);
    parts_.entry = GetDlgComboSelection(dialog_, partsCombo_);
    score_.landscape = scoreLandscape;
    parts_.landscape = partsLandscape;
}

void WizardPageSize::OnScoreSizeChosen() {
    // The last entry may be the extra one, and while it is selected it must stay.
    if (GetDlgComboSelection(dialog_, scoreCombo_) < GetComboCount(dialog_, scoreCombo_))
        RemoveCustomEntry(scoreCombo_);
    score_.changed = true;
}

void WizardPageSize::OnPartsSizeChosen() {
    if (GetDlgComboSelection(dialog_, partsCombo_) < GetComboCount(dialog_, partsCombo_))
        RemoveCustomEntry(partsCombo_);
    parts_.changed = true;
}
