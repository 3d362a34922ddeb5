#pragma once
// Selection handles: the small grab points that tools show on the score view. Each document window owns one list;
// the list of the active window is the current one. Here are the record, the list and the operations that page
// drawing needs to keep the handles of pages and staff systems where it draws them.

#include "Mensor/Util/ScvList.h"

#include <cstdint>

struct SELECTIONS {
    bool selected = false;
    bool showGuides = false;
    int32_t x = 0, y = 0;   // device position of the centre, relative to the view origin
    int32_t x2 = 0, y2 = 0; // page position (MVPU, y upwards)
    int16_t keyHigh = 0;
    int16_t kind = 0; // the record tag of the item; 0 ends the used part of the list
    int16_t subKey = 0;
    int16_t keyLow = 0;
    int16_t keys[7] = {};
    int32_t style = 0;
    bool locked = false;
    bool drawn = false;
    bool visible = true; // in use; walkers skip handles that are not
    int32_t values[7] = {};
};

class SelectionHandleList {
public:
    // The handle with these keys: one made invisible earlier is shown again, else a new one is appended; -1 when
    // the list cannot grow.
    int AddHandle(int16_t keyHigh, int16_t keyLow, int16_t kind, int16_t subKey, int16_t key0);
    // The next handle after start (from 0 when start is negative) with these keys (kAnyKey matches every value),
    // selection (0 any, 1 unselected, 2 selected) and visibility (0 any, 1 not visible, 2 visible); -1 when none.
    int FindHandle(int start, int16_t keyHigh, int16_t keyLow, int16_t kind, int16_t subKey, int selection,
                   SELECTIONS* copy, int visibility, int16_t key0) const;
    // The next visible handle after start (selected only when asked); -1 at the end.
    int NextHandleIndex(int start, bool onlySelected, SELECTIONS* copy, bool onlyVisible) const;
    void ClearHandles();
    int GetCount() const { return handles.GetSize(); }
    SELECTIONS& operator[](int index) { return handles[index]; }
    const SELECTIONS& operator[](int index) const { return handles[index]; }

    bool handlesShown = true;

private:
    // Walkers stop at the first handle of kind 0.
    int UsedCount() const;

    SCVLIST<SELECTIONS> handles;
};

inline constexpr int16_t kAnyKey = 0x7FFF;

// The list of the active document window; null when none is active.
SelectionHandleList* GetHandleList();
void SetHandleList(SelectionHandleList* list);
