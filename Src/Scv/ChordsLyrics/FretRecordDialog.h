#pragma once
// What the dialogs that edit the stored fret instruments and fretboard styles share: the record being edited, the
// popup of the stored records (an entry of value 0 for one not stored yet), and its commands New, Duplicate and
// Make Default, each storing the record being edited first.

#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/ChordsLyrics/FretInstrumentDialog.h"
#include "Scv/Win/Mfc/DialogItems.h"

#include <cstdint>
#include <cstring>
#include <string>

template <class Record> struct FretRecordDialog {
    // What differs between the kinds of record.
    struct Kind {
        int popup;
        LibraryString::Id defaultName; // a new record's name
        LibraryString::Id caption;     // the undoable steps' name
        void (*fill)(HWND dialog, int item, int16_t selected);
        int16_t (*freeId)();
        void (*setDefault)(int16_t id, bool withEdit);
        void (*beforeStore)(HWND dialog, Record& working); // may be null
    };

    explicit FretRecordDialog(const Kind& kind) : kind(kind) {}

    const Kind& kind;
    HWND dialog = nullptr;
    int16_t current = 0;
    Record working;
    bool loading = false; // while the dialog sets its own fields

    static std::string NameOf(const Record& record) {
        return std::string(record.name, strnlen(record.name, Record::kNameBytes - 1));
    }

    std::string DefaultName() const {
        char name[Record::kNameBytes] = {};
        LoadStringResourceA(kind.defaultName, name, Record::kNameBytes);
        return name;
    }

    // The stored records, the current one chosen; with none stored, one unstored entry of the default name.
    void FillPopup() {
        loading = true;
        kind.fill(dialog, kind.popup, current);
        if (GetComboCount(dialog, kind.popup) == 0) {
            AddComboEntry(dialog, kind.popup, DefaultName().c_str(), 0);
            SetDlgComboSelection(dialog, kind.popup, 1);
            current = 0;
        }
        loading = false;
    }

    void AddUnstoredEntry(const std::string& name) {
        loading = true;
        AddUnstoredComboEntry(dialog, kind.popup, name);
        loading = false;
        current = 0;
    }

    // An unstored record gets a free id; one undoable step.
    void StoreWorking() {
        if (current == 0)
            current = kind.freeId();
        if (kind.beforeStore)
            kind.beforeStore(dialog, working);
        const KeptEdit edit(kind.caption);
        working.SaveAs(current, true);
    }

    // A notification of the popup: true when another stored record was chosen (current is then that one, the
    // record edited before stored and the popup filled again); a typed name renames the working record.
    bool PopupChose(int code) {
        if (code == CBN_SELCHANGE) {
            const int16_t chosen = SelectedFretInst(dialog, kind.popup);
            if (chosen == 0 || chosen == current)
                return false;
            StoreWorking();
            current = chosen;
            FillPopup();
            return true;
        }
        if (code == CBN_EDITCHANGE) {
            char name[Record::kNameBytes] = {};
            GetDlgItemTextA(dialog, kind.popup, name, Record::kNameBytes);
            working.SetName(name);
        }
        return false;
    }

    // New: an unstored entry of the default name; the caller loads the fields of the new record.
    void New() {
        StoreWorking();
        FillPopup();
        AddUnstoredEntry(DefaultName());
    }

    // Duplicate: the working record becomes an unstored copy under the copy's name.
    void Duplicate() {
        StoreWorking();
        FillPopup();
        const std::string name = FretCopyName(NameOf(working), Record::kNameBytes);
        AddUnstoredEntry(name);
        working.SetName(name.c_str());
        working.id = 0;
    }

    void MakeDefault() {
        StoreWorking();
        kind.setDefault(current, true);
        FillPopup();
    }
};
