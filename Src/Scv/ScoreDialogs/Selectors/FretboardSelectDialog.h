#pragma once
// The fretboard select dialog: the fretboards of a chord's group drawn for the chord's root in its key, moved,
// duplicated and removed with the chords that use them; the form with title 23033 appends the fretboards of
// another suffix, the form with title 23041 only shows them.

#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Scv/ScoreDialogs/Selectors/LibrarySelectDialogs.h"

#include <cstdint>

namespace FretboardSelect {
inline constexpr unsigned kTemplate = 57106;
inline constexpr uint16_t kKind = OtherTag::FretGroup;
inline constexpr int32_t kChooseTitle = 23033, kShowTitle = 23041;
// The zoom range; the grid has zoom + 5 rows and columns.
inline constexpr int32_t kZoomMinimum = -4, kZoomMaximum = 5;
inline constexpr int kRowsAtZoom0 = 5, kColumnsAtZoom0 = 5;
// The button that appends the fretboards of another suffix, and its label.
inline constexpr int kAppend = 22, kAppendLabel = 23;
} // namespace FretboardSelect

class FretboardSelectDialog : public GridSelectDialog {
public:
    // Item n is the fretboard of index n - 1 in the chord's group.
    FretboardSelectDialog(HWND owner, int32_t titleId, const SelectionDialogItem* item, bool singleSelection,
                          const ChordAssign& chord, int16_t key);
    unsigned GetTemplateId() override;
    bool FillItems() override;
    bool IsItemValid(const SelectionDialogItem& item) override;
    bool IsIndexSelectable(int index) override;
    void UpdateButtons() override;
    bool DuplicateItem(const SelectionDialogItem& item, SelectionDialogItem& newItem) override;
    bool SwapItems(const SelectionDialogItem& a, const SelectionDialogItem& b) override;
    bool DeleteItem(const SelectionDialogItem& item, bool& removed) override;
    void OnItemsSwapped(const SelectionDialogItem& a, const SelectionDialogItem& b) override;
    void OnItemRemoved(const SelectionDialogItem& item, int index) override;
    void OnInitDialog(HWND window, bool selectCurrent) override;
    bool OnCommand(int id, int notifyCode) override;
    bool DrawItem(int index, const SelectionDialogItem& item, const RECT& cell) override;

private:
    bool IsDisplay() const { return titleId_ == FretboardSelect::kShowTitle; }

    ChordAssign chord_;
    int16_t key_ = 0;
};

// True for OK, the chosen fretboard then in number (index + 1); chord null lists the group of a default chord.
bool RunFretboardSelectDialog(HWND owner, int32_t titleId, uint16_t& number, bool* edited, bool singleSelection,
                              const ChordAssign* chord, int16_t key);
// The chord's fretboard chosen among its group's: one undo step; true when the chord or its group changed.
bool ChooseChordFretboard(HWND owner, int16_t staff, int16_t measure, int index);
