/*
 * Keeps handle records in one growing list and hands out indexes into it. The used part ends at
 * the first record of kind 0, and both reuse and searching stay within it. A walk passes the last
 * index found back as start until -1 comes. The pointer to the current list is only borrowed:
 * nothing here creates or frees a list.
 */
#include "Mensor/Graf/Drvr/Notation/SelectionHandles.h"

#include "Platform/Win32/GlobalResets.h"

namespace {

SelectionHandleList* currentList = nullptr;
const GlobalReset resetCurrentList([] { currentList = nullptr; });

bool Matches(int16_t wanted, int16_t value) {
    return wanted == kAnyKey || wanted == value;
}

} // namespace

SelectionHandleList* GetHandleList() {
    return currentList;
}

void SetHandleList(SelectionHandleList* list) {
    currentList = list;
}

int SelectionHandleList::UsedCount() const {
    for (int i = 0; i < handles.GetSize(); ++i)
        if (handles[i].kind == 0)
            return i;
    return handles.GetSize();
}

int SelectionHandleList::AddHandle(int16_t keyHigh, int16_t keyLow, int16_t kind, int16_t subKey, int16_t key0) {
    for (int i = 0; i < UsedCount(); ++i) {
        SELECTIONS& h = handles[i];
        // A handle that is still visible is not reused, so adding the same keys twice in a row
        // gives two records.
        if (!h.visible && h.keyHigh == keyHigh && h.keyLow == keyLow && h.kind == kind && h.subKey == subKey &&
            h.keys[0] == key0) {
            // The rest of the record stays as it was: a handle that was selected comes back
            // selected.
            h.visible = true;
            return i;
        }
    }
    SELECTIONS added;
    added.keyHigh = keyHigh;
    added.keyLow = keyLow;
    added.kind = kind;
    added.subKey = subKey;
    added.keys[0] = key0;
    return handles.Append(added);
}

int SelectionHandleList::FindHandle(int start, int16_t keyHigh, int16_t keyLow, int16_t kind, int16_t subKey,
                                    int selection, SELECTIONS* copy, int visibility, int16_t key0) const {
    // The start index itself is left out: 4 resumes at 5, while -1 begins at 0.
    for (int i = start < 0 ? 0 : start + 1; i < UsedCount(); ++i) {
        const SELECTIONS& h = handles[i];
        if (!Matches(keyHigh, h.keyHigh) || !Matches(keyLow, h.keyLow) || !Matches(kind, h.kind) ||
            !Matches(subKey, h.subKey) || !Matches(key0, h.keys[0]))
            continue;
        if ((selection == 1 && h.selected) || (selection == 2 && !h.selected))
            continue;
        if ((visibility == 1 && h.visible) || (visibility == 2 && !h.visible))
            continue;
        // The copy is left untouched when the search ends with -1.
        if (copy)
            *copy = h;
        return i;
    }
    return -1;
}

int SelectionHandleList::NextHandleIndex(int start, bool onlySelected, SELECTIONS* copy, bool onlyVisible) const {
    return FindHandle(start, kAnyKey, kAnyKey, kAnyKey, kAnyKey, onlySelected ? 2 : 0, copy, onlyVisible ? 2 : 0,
                      kAnyKey);
}

void SelectionHandleList::ClearHandles() {
    handles.SetSize(0);
}
