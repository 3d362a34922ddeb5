#pragma once
// The page sizes a wizard offers for the score and for the parts: two combo boxes of the papers of "pagesizes.txt",
// each matched against the document's page format (a size the list lacks shows as the entry of a size of its own,
// which the paper orientation buttons cannot turn), and what the user chose and whether it differs from the
// document's.

#include "Scv/Dialogs/PageSizes.h"

#include <cstdint>

// One combo's choice: the paper (1-based), turned or not, and whether the user changed it.
struct WizardPaperChoice {
    int entry = 1;
    bool landscape = false;
    bool changed = false;
};

class WizardPageSize {
public:
    WizardPageSize() = default;
    virtual ~WizardPageSize() = default;

    // Binds the two combos of the dialog, fills each with the papers and selects the first.
    void Attach(HWND dialog, int scoreCombo, int partsCombo);
    // Selects the first paper of the size (turned or not, landscape tells which); a size the list lacks appends
    // the entry of a size of its own and selects it, the orientation left as it was.
    void MatchPageSize(int32_t width, int32_t height, int combo, bool& landscape);
    // Both combos matched again against the document's page formats; with keep the user's earlier choice stays
    // (and counts as changed) where it differs from the match.
    void Refresh(bool keep);
    // The selections and orientations as the page is left.
    void StoreSelections(bool scoreLandscape, bool partsLandscape);
    bool HasCustomEntry(int combo) const;
    void RemoveCustomEntry(int combo);
    // A paper chosen in a combo: the entry of a size of its own goes, and the choice counts as changed.
    void OnScoreSizeChosen();
    void OnPartsSizeChosen();
    void MarkScoreChanged() { score_.changed = true; }
    void MarkPartsChanged() { parts_.changed = true; }
    // False while the combo shows a size of its own, else the flag.
    bool IsScoreListSize(bool flag) const { return !HasCustomEntry(scoreCombo_) && flag; }
    bool IsPartsListSize(bool flag) const { return !HasCustomEntry(partsCombo_) && flag; }

    const WizardPaperChoice& ScoreChoice() const { return score_; }
    const WizardPaperChoice& PartsChoice() const { return parts_; }
    bool ScoreLandscape() const { return score_.landscape; }
    bool PartsLandscape() const { return parts_.landscape; }
    const PageSizeList& Papers() const { return papers_; }

private:
    void RefreshOne(int combo, WizardPaperChoice& choice, int32_t width, int32_t height, bool keep);

    HWND dialog_ = nullptr;
    int scoreCombo_ = 0, partsCombo_ = 0;
    PageSizeList papers_;
    WizardPaperChoice score_, parts_;
};
