/*
 * Edits a working copy of the user's edit filter in a modal dialog and stores it back only on OK.
 * RunEditFilterDialog fills an EditFilterDialogData from the stored filter and use flag and hands
 * it to the dialog layer, which works the controls through Init, Read and Command. Select All and
 * Select None change only the check boxes, and the copy takes on their state when Read runs. The
 * box ids and the filter's arrays go by the same index, so the two must stay in step.
 */
#include "Scv/RegionCommands/EditFilterDialog.h"

#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Edits/EditFilter.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>

namespace {

using namespace EditFilterDialog;

// A filter that chooses none of the items a paste carries: never meant as a paste, so the dialog shows everything.
bool ChoosesNothing(const EditFilter& filter) {
    const auto none = [](const uint8_t* first, int count) {
        return std::all_of(first, first + count, [](uint8_t f) { return f == 0; });
    };
    // The clef mode counts as a choice too: with every flag at 0 but the mode at Clip, the filter
    // still chooses something and is shown as it stands.
    return !filter.entries.entriesOn && filter.entries.clefMode == PasteClefMode::Keep &&
           none(filter.detailKinds, kEntryDetailKindRows) && none(filter.measureItemKinds, kMeasureItemKinds) &&
           none(filter.secondListKinds, kSecondListKinds);
}

void ChooseEverything(EditFilter& filter) {
    filter.entries.entriesOn = 1;
    // The start value for clefs is ChangedStart, so the dialog opens with kClefChanges checked,
    // not kClefAll. The kind lists are left alone here, as Read rebuilds them from the boxes.
    filter.entries.clefMode = PasteClefMode::ChangedStart;
    std::fill(filter.detailKinds, filter.detailKinds + kEntryDetailKindRows, uint8_t{1});
    std::fill(filter.measureItemKinds, filter.measureItemKinds + kMeasureItemKinds, uint8_t{1});
    std::fill(filter.secondListKinds, filter.secondListKinds + kSecondListKinds, uint8_t{1});
}

void Check(HWND dialog, int id, bool on) {
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

// Any mode other than Keep and Clip gives the middle radio, so CheckRadioButton gets an id of its
// group whatever value the filter holds.
int ClefRadio(int32_t mode) {
    switch (mode) {
    case PasteClefMode::Keep:
        return kClefKeep;
    case PasteClefMode::Clip:
        return kClefAll;
    default:
        return kClefChanges;
    }
}

struct EditFilterDialogData {
    EditFilter filter;
    bool use = false;

    // The boxes of the kinds, all set or all cleared (the use box and the clef radios stay).
    static void CheckKinds(HWND dialog, bool on) {
        Check(dialog, kEntries, on);
        for (int i = 0; i < kMeasureItemKinds; ++i)
            Check(dialog, kFirstAttribute + i, on);
        for (int i = 0; i < kSecondListKinds; ++i)
            Check(dialog, kFirstItem + i, on);
        for (int i = 0; i < kEntryDetailKindRows; ++i)
            Check(dialog, kFirstDetail + i, on);
    }

    void Init(HWND dialog) const {
        Check(dialog, kUseFilter, use);
        Check(dialog, kEntries, filter.entries.entriesOn != 0);
        CheckRadioButton(dialog, kClefKeep, kClefAll, ClefRadio(filter.entries.clefMode));
        // The array index is the offset from the first box, so secondListKinds[2] is box 42. The
        // attributes must therefore stay below box 40 and the items below box 50.
        for (int i = 0; i < kMeasureItemKinds; ++i)
            Check(dialog, kFirstAttribute + i, filter.measureItemKinds[i] != 0);
        for (int i = 0; i < kSecondListKinds; ++i)
            Check(dialog, kFirstItem + i, filter.secondListKinds[i] != 0);
        for (int i = 0; i < kEntryDetailKindRows; ++i)
            Check(dialog, kFirstDetail + i, filter.detailKinds[i] != 0);
    }

    bool Read(HWND dialog) {
        const auto on = [dialog](int id) { return static_cast<uint8_t>(IsDlgItemChecked(dialog, id) ? 1 : 0); };
        use = on(kUseFilter) != 0;
        filter.entries.entriesOn = on(kEntries);
        // With neither outer radio checked the mode is ChangedStart, the counterpart of the
        // default in ClefRadio.
        filter.entries.clefMode = on(kClefKeep)  ? PasteClefMode::Keep
                                  : on(kClefAll) ? PasteClefMode::Clip
                                                 : PasteClefMode::ChangedStart;
        for (int i = 0; i < kMeasureItemKinds; ++i)
            filter.measureItemKinds[i] = on(kFirstAttribute + i);
        for (int i = 0; i < kSecondListKinds; ++i)
            filter.secondListKinds[i] = on(kFirstItem + i);
        for (int i = 0; i < kEntryDetailKindRows; ++i)
            filter.detailKinds[i] = on(kFirstDetail + i);
        // Must follow the loops above, so that the lists are built from the flags just read and
        // not from the earlier ones.
        filter.BuildKindLists();
        return true;
    }

    int Command(HWND dialog, int id, int) const {
        if (id != kSelectAll && id != kSelectNone)
            return 0;
        CheckKinds(dialog, id == kSelectAll);
        return 1;
    }
};

} // namespace

bool RunEditFilterDialog(HWND parent) {
    EditFilterDialogData data;
    data.filter = GetUserEditFilter();
    data.use = GetUseEditFilter();
    // Only the copy is filled, so after Cancel the stored filter still chooses nothing.
    if (ChoosesNothing(data.filter))
        ChooseEverything(data.filter);
    if (RunModalDialog(kTemplate, RecordDialogCallback<EditFilterDialogData>, parent, &data, ResourceLibraryHandle) !=
        IDOK)
        return false;
    SetEditFilter(&data.filter);
    SetUseEditFilter(data.use);
    return true;
}
