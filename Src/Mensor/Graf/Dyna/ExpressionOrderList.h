#pragma once
// The order in which the document's text and shape expressions are offered (Others ExpressionOrder: cmper 1 the
// count, cmper 2 the items, four bytes each). Loading repairs a list that fell out of step with the definitions.

#include "Mensor/Graf/Dyna/SelectionDialogItem.h"
#include "Mensor/Util/ScvList.h"

#include <cstdint>

// Whether the tag is a text or shape expression definition's.
bool IsExpressionDefTag(int16_t tag);

class ExpressionOrderList : public SCVLIST<SelectionDialogItem> {
public:
    // Reads and repairs: items of missing or repeated definitions go, the definitions it lacks are appended.
    bool Load();
    // Only the stored list; false (and empty) when it could not be read whole.
    bool Read();
    // Nothing unless forced or modified; false when a write failed.
    bool Save(bool force);
    int Find(const SelectionDialogItem& item) const;
    int Append(const SelectionDialogItem& item);
    // Before the item at the index; past the end (gap zero-filled) or a negative index appends.
    bool InsertAt(int index, const SelectionDialogItem& item);
    // With renumber every item of the same tag above the item's number moves down one.
    bool Remove(const SelectionDialogItem& item, bool renumber);
    bool Swap(const SelectionDialogItem& a, const SelectionDialogItem& b);
    void Clear();
    bool IsModified() const { return modified; }

private:
    bool modified = false;
};
