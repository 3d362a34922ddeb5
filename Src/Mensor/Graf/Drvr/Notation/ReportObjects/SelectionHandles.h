#pragma once
// Selection handles: the small grab points that tools show on the score view. Each document window owns one list;
// the list of the active window is the current one. A handle remembers the item it stands for (its record key and
// kind), where it is drawn, whether it is selected, how it looks, the tool data of the part it stands for and the
// screen pixels under it, so that it can be taken off without drawing the page again. Walkers visit the handles in
// list order, stop at the first handle of kind 0 and skip handles that are not in use (visible false).

#include "Mensor/File/Records/SelectionRoutines.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionAuxData.h"
#include "Mensor/Util/ScvList.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

// How a handle looks.
namespace HandleStyle {
inline constexpr int32_t Square = 0;
inline constexpr int32_t Invisible = 1;
inline constexpr int32_t SmallSquare = 2;
inline constexpr int32_t Icon = 3;
inline constexpr int32_t SmallSquareAlt = 4;
inline constexpr int32_t Diamond = 5;
inline constexpr int32_t GivenRect = 6;
} // namespace HandleStyle

// The system's icon size, which icon handles take.
inline constexpr int32_t kHandleIconSize = 32;

struct SELECTIONS {
    SELECTIONS() = default;
    SELECTIONS(const SELECTIONS& other);
    SELECTIONS& operator=(const SELECTIONS& other);
    ~SELECTIONS() = default;

    // (keyHigh << 16) | keyLow.
    int32_t GetItemKey() const { return static_cast<int32_t>((uint32_t(uint16_t(keyHigh)) << 16) | uint16_t(keyLow)); }
    void SetItemKey(int32_t key) {
        keyHigh = static_cast<int16_t>(uint32_t(key) >> 16);
        keyLow = static_cast<int16_t>(key & 0xFFFF);
    }
    // The page position (MVPU, y upward) and the device position through the drawing state, offset by the device
    // offset.
    void SetPosition(int32_t pageX, int32_t pageY, int32_t offsetX, int32_t offsetY);
    // Moves the device position; the saved background no longer lies under it.
    void Offset(int32_t dx, int32_t dy);
    // The device rectangle of the handle with its centre moved by (dx, dy) (callers pass the view origin to get
    // window pixels); the given rectangle for style 6.
    RECT GetHitRect(int32_t dx, int32_t dy) const;
    // Copies the aux data into the caller's object through its assignment; false without aux data.
    bool GetAuxData(SELAUXDATA& into) const;
    void SetAuxData(const SELAUXDATA& data) { auxData = data.Clone(); }
    void DropBackground() { background.reset(); }
    void ReleaseResources() {
        background.reset();
        auxData.reset();
    }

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
    // The screen pixels under the handle, and where they were taken (window pixels).
    std::unique_ptr<GdiDC> background;
    RECT backgroundRect{};
    std::unique_ptr<SELAUXDATA> auxData;
    bool drawn = false;
    bool visible = true; // in use; walkers skip handles that are not
    // values[0] of an icon handle: the icon it shows.
    int32_t values[7] = {};
};

// The key words a handle is matched by; -1 matches anything.
struct SelectionHandleKey {
    int16_t keyHigh = -1, keyLow = -1, kind = -1, subKey = -1;
    int16_t keys[7] = {-1, -1, -1, -1, -1, -1, -1};
};

class SelectionHandleList {
public:
    SelectionHandleList() = default;
    SelectionHandleList(const SelectionHandleList& other);
    // Copies the handles and whether they are shown.
    SelectionHandleList& operator=(const SelectionHandleList& other);
    // Takes the current list's handles when it is another list.
    void CopyFromCurrent();

    // The handle with these keys: one made invisible earlier is shown again, else a new one is appended; -1 when
    // the list cannot grow.
    int AddHandle(int16_t keyHigh, int16_t keyLow, int16_t kind, int16_t subKey, int16_t key0);
    // n new handles at the end; the index of the first, -1 when the list cannot grow.
    int AddHandles(int n);
    // A copy of the handle at the index (appended for a negative index); false when the list cannot grow.
    bool InsertHandle(int index, const SELECTIONS& handle);
    void RemoveHandle(int index);
    void RemoveInvisibleHandles();
    // The next handle after start (from 0 when start is negative) with these keys (kAnyKey matches every value),
    // selection (0 any, 1 unselected, 2 selected) and visibility (0 any, 1 not visible, 2 visible); -1 when none.
    int FindHandle(int start, int16_t keyHigh, int16_t keyLow, int16_t kind, int16_t subKey, int selection,
                   SELECTIONS* copy, int visibility, int16_t key0) const;
    // The next visible handle after start (selected only when asked); -1 at the end.
    int NextHandleIndex(int start, bool onlySelected, SELECTIONS* copy, bool onlyVisible) const;
    int NextSelectedHandleIndex(int start) const { return NextHandleIndex(start, true, nullptr, true); }
    int NextVisibleHandleIndex(int start) const { return NextHandleIndex(start, false, nullptr, true); }
    // The handle after the given one (the first for null), up to the first handle of kind 0: selected only when
    // asked; with visible only the first visible one.
    SELECTIONS* NextHandle(const SELECTIONS* after, bool selectedOnly, bool visibleOnly);
    // The walks every tool makes: the visible selected handles, the visible handles (from the first for null).
    SELECTIONS* NextSelectedHandle(const SELECTIONS* after) { return NextHandle(after, true, true); }
    SELECTIONS* NextVisibleHandle(const SELECTIONS* after) { return NextHandle(after, false, true); }
    SELECTIONS* GetHandle(int index);
    // The index of a pointer that lies on a handle of the list, -1 otherwise.
    int HandleIndex(const SELECTIONS* handle) const;
    // The first visible handle whose key words equal the key's (-1 matching anything).
    SELECTIONS* MatchHandle(const SelectionHandleKey& key);
    // The topmost in-use handle whose window rectangle (view origin added) holds the point; locked ones skipped
    // when asked.
    SELECTIONS* FindHandleAtPoint(POINT point, POINT viewOrigin, bool skipLocked);

    void SelectAllHandles(bool respectLocked);
    void DeselectAllHandles();
    void HideAllHandles();
    // With toggle the handle's selection flips (true); otherwise false when it is already selected, else it
    // becomes the only selected handle.
    bool SelectHandle(SELECTIONS& handle, bool toggle);
    // Whether the window position of a visible, unlocked handle lies in the rectangle; false for a rectangle of 5
    // pixels or less both ways (a click).
    bool AnyHandleInRect(const RECT& rect, POINT viewOrigin) const;
    // Selects the visible, unlocked handles whose window position lies in the rectangle; false (nothing selected)
    // for a rectangle of 5 pixels or less both ways.
    bool SelectHandlesInRect(const RECT& rect, POINT viewOrigin, bool deselectFirst, bool* any);
    // Visible handles of the kind (any kind for 0), selected only when asked; with neither filter the element
    // count.
    int CountHandles(int16_t kind, bool selectedOnly) const;
    // Appends the report id (values[6]) of each visible selected handle that has one; the list's new count.
    int CollectSelectedHandleIds(std::vector<uint32_t>& ids) const;
    // The visible selected handles of the saved list select the first visible handle of this list with the same
    // keys, giving it their style and lock.
    void ApplySelectionFromList(const SelectionHandleList& saved);
    // Deletes the saved backgrounds of the visible handles (the page under them is about to change).
    void DropHandleBackgrounds();
    void ClearHandles();

    int GetCount() const { return handles.GetSize(); }
    SELECTIONS& operator[](int index) { return handles[index]; }
    const SELECTIONS& operator[](int index) const { return handles[index]; }

    bool handlesShown = true;
    int32_t values[2] = {};

private:
    // Walkers stop at the first handle of kind 0.
    int UsedCount() const;

    SCVLIST<SELECTIONS> handles;
};

// Order by keyHigh, then keyLow, then the difference of the sub-keys.
int CompareHandles(const SELECTIONS& a, const SELECTIONS& b);

inline constexpr int16_t kAnyKey = 0x7FFF;
// A band or a handle rectangle counts only when wider or taller than this (device pixels).
inline constexpr int32_t kBandThreshold = kDragThreshold;

// The list of the active document window; null when none is active.
SelectionHandleList* GetHandleList();
void SetHandleList(SelectionHandleList* list);
