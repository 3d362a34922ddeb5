/*
 * Keeps the selection handles of the editing tools in an array and finds, selects, hides and
 * revives them. The handles in use form the front of the array, up to the first one of kind 0, and
 * most loops stop there. Hiding a handle only clears its visible flag, so that adding the same
 * keys again brings it back with its former state; removal is a separate step. A handle owns its
 * background bitmap and aux data, and copies duplicate both. One list can be registered as the
 * current one, through a pointer that owns nothing.
 */
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"

#include "Mensor/File/Records/SelectionRoutines.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"
#include "Mensor/Output/GState.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>

namespace {

SelectionHandleList* currentList = nullptr;
const GlobalReset resetCurrentList([] { currentList = nullptr; });

// FindHandle uses kAnyKey as its wildcard, while MatchHandle goes through KeyMatches, where -1
// plays that part.
bool Matches(int16_t wanted, int16_t value) {
    return wanted == kAnyKey || wanted == value;
}

bool KeyMatches(int16_t wanted, int16_t value) {
    return wanted == -1 || wanted == value;
}

std::unique_ptr<GdiDC> CopyBitmap(const std::unique_ptr<GdiDC>& source) {
    // Yields null for a missing source and also when the bitmap cannot be created, so a copied
    // handle may lack a background that its source has.
    if (!source)
        return nullptr;
    std::unique_ptr<GdiDC> copy = GdiDC::CreateBitmap(source->Width(), source->Height());
    if (copy)
        copy->BitBlt(0, 0, source->Width(), source->Height(), *source, 0, 0);
    return copy;
}

// Left and top belong to the rectangle, right and bottom do not: a span from 96 to 104 holds 96 to
// 103.
bool HoldsPoint(const RECT& r, int32_t x, int32_t y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// SELECTIONS

SELECTIONS::SELECTIONS(const SELECTIONS& other)
    : selected(other.selected), showGuides(other.showGuides), x(other.x), y(other.y), x2(other.x2), y2(other.y2),
      keyHigh(other.keyHigh), kind(other.kind), subKey(other.subKey), keyLow(other.keyLow), style(other.style),
      locked(other.locked), background(CopyBitmap(other.background)), backgroundRect(other.backgroundRect),
      auxData(other.auxData ? other.auxData->Clone() : nullptr), drawn(other.drawn), visible(other.visible) {
    std::copy(std::begin(other.keys), std::end(other.keys), keys);
    std::copy(std::begin(other.values), std::end(other.values), values);
}

SELECTIONS& SELECTIONS::operator=(const SELECTIONS& other) {
    if (this != &other) {
        // The deep copy is made before anything changes, so a failure while cloning leaves this
        // handle as it was. After the swaps the temporary owns the old bitmap and aux data and
        // frees them at the end of the block.
        SELECTIONS copy(other);
        std::swap(background, copy.background);
        std::swap(auxData, copy.auxData);
        selected = other.selected, showGuides = other.showGuides;
        x = other.x, y = other.y, x2 = other.x2, y2 = other.y2;
        keyHigh = other.keyHigh, kind = other.kind, subKey = other.subKey, keyLow = other.keyLow;
        std::copy(std::begin(other.keys), std::end(other.keys), keys);
        style = other.style, locked = other.locked, backgroundRect = other.backgroundRect;
        drawn = other.drawn, visible = other.visible;
        std::copy(std::begin(other.values), std::end(other.values), values);
    }
    return *this;
}

void SELECTIONS::SetPosition(int32_t pageX, int32_t pageY, int32_t offsetX, int32_t offsetY) {
    const GState& g = GetGState();
    // The page position is kept beside the device position. Page y runs upward and device y
    // downward, hence the subtraction from the page height: with offsetY 10, a page height of 1000
    // and a converted y of 300, y becomes 710.
    x2 = pageX, y2 = pageY;
    x = offsetX + g.MVPUToDeviceX(pageX);
    y = offsetY + g.pageHeight - g.MVPUToDeviceY(pageY);
}

void SELECTIONS::Offset(int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0)
        return;
    // Only the device position moves; x2 and y2 keep the page position. The bitmap was taken for
    // the old place and is dropped, whereas a move by zero returns earlier and keeps it.
    x += dx, y += dy;
    background.reset();
}

RECT SELECTIONS::GetHitRect(int32_t dx, int32_t dy) const {
    if (style == HandleStyle::GivenRect)
        return RECT{values[0], values[1], values[2], values[3]};
    // With a handle size of 8 the half is 4, so a centre at 100 gives 96 to 104, and the small
    // square styles trim that to 97 to 103. With size 1 the half is 0, and the extra pixel below
    // gives 100 to 101 in place of an empty span.
    int32_t halfX = GetHandleSizeX() / 2, halfY = GetHandleSizeY() / 2;
    if (style == HandleStyle::Icon)
        halfX = halfY = kHandleIconSize / 2;
    const int32_t cx = x + dx, cy = y + dy;
    RECT r{cx - halfX, cy - halfY, cx + halfX, cy + halfY};
    // A tiny handle still covers its centre pixel.
    if (halfX <= 2)
        ++r.right;
    if (halfY <= 2)
        ++r.bottom;
    if (style == HandleStyle::SmallSquare || style == HandleStyle::SmallSquareAlt)
        r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    return r;
}

bool SELECTIONS::GetAuxData(SELAUXDATA& into) const {
    // The result true says only that the handle has aux data. Assign leaves an object of another
    // class unchanged, so the caller must pass one of the matching class.
    if (!auxData)
        return false;
    into.Assign(*auxData);
    return true;
}

int CompareHandles(const SELECTIONS& a, const SELECTIONS& b) {
    // Orders by keyHigh, then keyLow, then subKey, and returns a negative, zero or positive
    // number. Kind takes no part, so handles of different kinds can compare as equal.
    if (a.keyHigh != b.keyHigh)
        return a.keyHigh < b.keyHigh ? -1 : 1;
    if (a.keyLow != b.keyLow)
        return a.keyLow < b.keyLow ? -1 : 1;
    return a.subKey - b.subKey;
}

// ---------------------------------------------------------------------------------------------------------------
// The list

SelectionHandleList* GetHandleList() {
    return currentList;
}

void SetHandleList(SelectionHandleList* list) {
    // The list is neither copied nor deleted here, so whoever registers it must keep it alive
    // until another list or null is set.
    currentList = list;
}

SelectionHandleList::SelectionHandleList(const SelectionHandleList& other)
    : handlesShown(other.handlesShown), values{other.values[0], other.values[1]} {
    for (int i = 0; i < other.handles.GetSize(); ++i)
        handles.Append(other.handles[i]);
}

SelectionHandleList& SelectionHandleList::operator=(const SelectionHandleList& other) {
    // Without this test a self-assignment would empty the list before copying from it.
    if (this == &other)
        return *this;
    handles.SetSize(0);
    for (int i = 0; i < other.handles.GetSize(); ++i)
        handles.Append(other.handles[i]);
    handlesShown = other.handlesShown;
    return *this;
}

void SelectionHandleList::CopyFromCurrent() {
    if (currentList && currentList != this)
        *this = *currentList;
}

int SelectionHandleList::UsedCount() const {
    // Handles of the kinds 3, 5, 0, 7 give 2: the one behind the gap does not count as used.
    for (int i = 0; i < handles.GetSize(); ++i)
        if (handles[i].kind == 0)
            return i;
    return handles.GetSize();
}

int SelectionHandleList::AddHandle(int16_t keyHigh, int16_t keyLow, int16_t kind, int16_t subKey, int16_t key0) {
    // Only a hidden handle is revived, and it keeps its position, aux data and selected flag. A
    // visible handle with the same keys is passed over, so a second call with equal keys adds a
    // second handle.
    for (int i = 0; i < UsedCount(); ++i) {
        SELECTIONS& h = handles[i];
        if (!h.visible && h.keyHigh == keyHigh && h.keyLow == keyLow && h.kind == kind && h.subKey == subKey &&
            h.keys[0] == key0) {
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

int SelectionHandleList::AddHandles(int n) {
    const int first = handles.GetSize();
    // Returns the index of the first new handle, or -1 when n is not positive or the array cannot
    // grow. Adding 3 to a list of 5 returns 5.
    return n > 0 && handles.SetSize(first + n) ? first : -1;
}

bool SelectionHandleList::InsertHandle(int index, const SELECTIONS& handle) {
    // An index outside the array appends instead of failing.
    if (index < 0 || index >= handles.GetSize())
        return handles.Append(handle) >= 0;
    return handles.InsertAt(index, 1, &handle);
}

void SelectionHandleList::RemoveHandle(int index) {
    if (index >= 0 && index < handles.GetSize())
        handles.RemoveAt(index);
}

void SelectionHandleList::RemoveInvisibleHandles() {
    // Runs backwards because a removal shifts the later handles down, and those have already been
    // checked. It covers the whole array, not just the used part.
    for (int i = handles.GetSize() - 1; i >= 0; --i)
        if (!handles[i].visible)
            handles.RemoveAt(i);
}

int SelectionHandleList::FindHandle(int start, int16_t keyHigh, int16_t keyLow, int16_t kind, int16_t subKey,
                                    int selection, SELECTIONS* copy, int visibility, int16_t key0) const {
    // The search begins behind start, so passing the last result continues it: 3 goes on at 4, and
    // a negative start begins at 0.
    for (int i = start < 0 ? 0 : start + 1; i < UsedCount(); ++i) {
        const SELECTIONS& h = handles[i];
        if (!Matches(keyHigh, h.keyHigh) || !Matches(keyLow, h.keyLow) || !Matches(kind, h.kind) ||
            !Matches(subKey, h.subKey) || !Matches(key0, h.keys[0]))
            continue;
        // For selection and visibility alike, 1 accepts only handles without the flag, 2 only
        // those with it, and 0 accepts both.
        if ((selection == 1 && h.selected) || (selection == 2 && !h.selected))
            continue;
        if ((visibility == 1 && h.visible) || (visibility == 2 && !h.visible))
            continue;
        // The copy is written only on a hit; after a result of -1 it still holds what the caller
        // put there.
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

SELECTIONS* SelectionHandleList::NextHandle(const SELECTIONS* after, bool selectedOnly, bool visibleOnly) {
    // Null starts at the first handle. A pointer that is not an element of this list ends the walk
    // with null instead of starting over.
    const int from = after ? HandleIndex(after) : -1;
    if (after && from < 0)
        return nullptr;
    const int index = NextHandleIndex(from, selectedOnly, nullptr, visibleOnly);
    return index >= 0 ? &handles[index] : nullptr;
}

SELECTIONS* SelectionHandleList::GetHandle(int index) {
    return index >= 0 && index < handles.GetSize() ? &handles[index] : nullptr;
}

int SelectionHandleList::HandleIndex(const SELECTIONS* handle) const {
    // Compares addresses and not keys, so a copy of a handle is not found.
    for (int i = 0; handle && i < handles.GetSize(); ++i)
        if (&handles[i] == handle)
            return i;
    return -1;
}

SELECTIONS* SelectionHandleList::MatchHandle(const SelectionHandleKey& key) {
    for (int i = 0; i < UsedCount(); ++i) {
        SELECTIONS& h = handles[i];
        if (!h.visible || !KeyMatches(key.keyHigh, h.keyHigh) || !KeyMatches(key.keyLow, h.keyLow) ||
            !KeyMatches(key.kind, h.kind) || !KeyMatches(key.subKey, h.subKey))
            continue;
        // The wanted keys must be the first range, since KeyMatches treats -1 as a wildcard only
        // in its first argument.
        if (std::equal(std::begin(key.keys), std::end(key.keys), std::begin(h.keys), KeyMatches))
            return &h;
    }
    return nullptr;
}

// A handle that is not in use is never hit: the tools keep such handles only to revive them.
SELECTIONS* SelectionHandleList::FindHandleAtPoint(POINT point, POINT origin, bool skipLocked) {
    // Searching from the end lets the later handle win where two overlap. The loop covers the
    // whole array, which is why it tests kind 0 itself.
    for (int i = handles.GetSize() - 1; i >= 0; --i) {
        SELECTIONS& h = handles[i];
        if (h.kind == 0 || !h.visible || (skipLocked && h.locked))
            continue;
        if (HoldsPoint(h.GetHitRect(origin.x, origin.y), point.x, point.y))
            return &h;
    }
    return nullptr;
}

void SelectionHandleList::SelectAllHandles(bool respectLocked) {
    for (int i = 0; i < UsedCount(); ++i)
        if (handles[i].visible && !(respectLocked && handles[i].locked))
            handles[i].selected = true;
}

void SelectionHandleList::DeselectAllHandles() {
    // Hidden handles keep their selected flag, and AddHandle revives them with it.
    for (int i = 0; i < UsedCount(); ++i)
        if (handles[i].visible)
            handles[i].selected = false;
}

void SelectionHandleList::HideAllHandles() {
    // The handles stay in the array for AddHandle to revive; RemoveInvisibleHandles can then drop
    // those that were not added again.
    for (int i = 0; i < UsedCount(); ++i)
        handles[i].visible = false;
}

bool SelectionHandleList::SelectHandle(SELECTIONS& handle, bool toggle) {
    if (toggle) {
        handle.selected = !handle.selected;
        return true;
    }
    // Choosing a handle that is already selected changes nothing, so a selection of several
    // handles survives. The result tells whether the selection changed.
    if (handle.selected)
        return false;
    DeselectAllHandles();
    handle.selected = true;
    return true;
}

bool SelectionHandleList::AnyHandleInRect(const RECT& rect, POINT origin) const {
    if (!IsDragBeyondThreshold(rect))
        return false;
    for (int i = 0; i < UsedCount(); ++i) {
        const SELECTIONS& h = handles[i];
        // The handle's centre decides, not its hit rectangle. Since HoldsPoint expects ordered
        // edges, a rectangle with left beyond right holds nothing.
        if (h.visible && !h.locked && HoldsPoint(rect, h.x + origin.x, h.y + origin.y))
            return true;
    }
    return false;
}

bool SelectionHandleList::SelectHandlesInRect(const RECT& rect, POINT origin, bool deselectFirst, bool* any) {
    // Deselecting comes before the threshold test, so a drag that is too small can still clear the
    // selection although the method returns false. The result true means that the drag was large
    // enough; whether it caught a handle is told by any.
    if (deselectFirst)
        DeselectAllHandles();
    if (any)
        *any = false;
    if (!IsDragBeyondThreshold(rect))
        return false;
    for (int i = 0; i < UsedCount(); ++i) {
        SELECTIONS& h = handles[i];
        if (h.visible && !h.locked && HoldsPoint(rect, h.x + origin.x, h.y + origin.y)) {
            h.selected = true;
            if (any)
                *any = true;
        }
    }
    return true;
}

int SelectionHandleList::CountHandles(int16_t kind, bool selectedOnly) const {
    // Kind 0 without selectedOnly gives the full array size, with hidden and unused handles
    // included. Any other request counts visible handles in the used part.
    if (kind == 0 && !selectedOnly)
        return handles.GetSize();
    int count = 0;
    for (int i = 0; i < UsedCount(); ++i) {
        const SELECTIONS& h = handles[i];
        count += h.visible && (kind == 0 || h.kind == kind) && (!selectedOnly || h.selected) ? 1 : 0;
    }
    return count;
}

int SelectionHandleList::CollectSelectedHandleIds(std::vector<uint32_t>& ids) const {
    for (int i = 0; i < UsedCount(); ++i)
        if (handles[i].visible && handles[i].selected && handles[i].values[6] != 0)
            ids.push_back(static_cast<uint32_t>(handles[i].values[6]));
    // The ids are appended, so the result includes what the vector held before: 2 ids on entry and
    // 3 added return 5.
    return static_cast<int>(ids.size());
}

void SelectionHandleList::ApplySelectionFromList(const SelectionHandleList& saved) {
    for (int i = 0; i < saved.UsedCount(); ++i) {
        const SELECTIONS& s = saved.handles[i];
        if (!s.visible || !s.selected)
            continue;
        // The saved selection is added to the present one, which is not cleared first. Each saved
        // handle marks the first visible match and brings its style and lock along; the keys array
        // is not compared, and a handle without a match is skipped.
        for (int k = 0; k < UsedCount(); ++k) {
            SELECTIONS& h = handles[k];
            if (h.visible && h.keyHigh == s.keyHigh && h.kind == s.kind && h.subKey == s.subKey &&
                h.keyLow == s.keyLow) {
                h.selected = true;
                h.style = s.style;
                h.locked = s.locked;
                break;
            }
        }
    }
}

void SelectionHandleList::DropHandleBackgrounds() {
    if (!handlesShown)
        return;
    // Hidden handles keep their bitmaps, and nothing is dropped while handlesShown is false.
    for (int i = 0; i < UsedCount(); ++i)
        if (handles[i].visible)
            handles[i].background.reset();
}

void SelectionHandleList::ClearHandles() {
    handles.SetSize(0);
}
