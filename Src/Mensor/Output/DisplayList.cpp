/*
 * Records drawing operations as a flat list of items in which start and end markers enclose
 * objects such as measures, staff measures and layers. The free Append functions send items to the
 * one list that is recording; AddItem clones them and matches markers through a stack of open
 * objects. A closed object becomes an entry in objects, and sorted indexes find that entry by id
 * or by musical position. Removing, moving or compacting shifts item positions, so these steps
 * must keep items, objects, stack and indexes in agreement. Selection is kept on an object's start
 * marker, so it travels with the item.
 */
#include "DisplayList.h"

#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/GState.h"

#include <algorithm>

namespace {
// The list that receives items from AppendDisplayItem, or null. BeginRecording refuses to replace
// it, so recordings do not nest.
DISPLIST* recording = nullptr;
bool suppressed = false;

// Shifts the tail up from the end, so no entry is overwritten before it is copied. With at equal
// to the size it appends. If the list can't grow, it stays as it was.
template <class T> bool Insert(SCVLIST<T>& list, int32_t at, const T& value) {
    int n = list.GetSize();
    if (!list.SetSize(n + 1))
        return false;
    for (int i = n; i > at; --i)
        list[i] = list[i - 1];
    list[at] = value;
    return true;
}

template <class T> void Erase(SCVLIST<T>& list, int32_t at) {
    int n = list.GetSize();
    for (int i = at; i + 1 < n; ++i)
        list[i] = list[i + 1];
    list.SetSize(n - 1);
}

// Gives the first position whose entry is not less than value, or the size if there is none. In 2,
// 4, 4, 7 the value 4 gives 1. The list must be ordered by the same less.
template <class T, class Less> int32_t LowerBound(const SCVLIST<T>& list, const T& value, Less less) {
    int32_t lo = 0, hi = list.GetSize();
    while (lo < hi) {
        int32_t mid = (lo + hi) / 2;
        if (less(list[mid], value))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// With sorted set, the entry goes in front of entries with an equal key. Without it, entries are
// appended and the list can't be searched until SortIfUnsorted has run.
template <class T, class Less> void InsertSorted(SCVLIST<T>& list, const T& value, Less less, bool sorted) {
    Insert(list, sorted ? LowerBound(list, value, less) : list.GetSize(), value);
}

// Keeps entries with equal keys in the order they were appended. The size test also avoids asking
// for a pointer into an empty list.
template <class T, class Less> void SortIfUnsorted(SCVLIST<T>& list, Less less) {
    int n = list.GetSize();
    if (n > 1)
        std::stable_sort(list.GetPointer(0), list.GetPointer(0) + n, less);
}

// Removes the entry pointing to the removed object and renumbers those above it.
template <class T> void Renumber(SCVLIST<T>& list, int32_t removed) {
    // Runs from the end because Erase moves later entries down; going upwards would skip the entry
    // after an erased one.
    for (int i = list.GetSize() - 1; i >= 0; --i) {
        if (list[i].object == removed)
            Erase(list, i);
        else if (list[i].object > removed)
            --list[i].object;
    }
}

bool MeasLess(const MeasMarkerIdx& a, const MeasMarkerIdx& b) {
    return a.measure < b.measure;
}
// The measure is compared before the staff, although the staff comes first in the struct. Lookups
// have to use this same order.
bool StaffMeasLess(const InstMeasMarkerIdx& a, const InstMeasMarkerIdx& b) {
    return a.measure != b.measure ? a.measure < b.measure : a.staff < b.staff;
}
bool LayerLess(const InstMeasLayerMarkerIdx& a, const InstMeasLayerMarkerIdx& b) {
    if (a.measure != b.measure)
        return a.measure < b.measure;
    return a.staff != b.staff ? a.staff < b.staff : a.layer < b.layer;
}
// Ids are stored signed in the index but compared unsigned, so 0x80000000 sorts after 0x7FFFFFFF
// as it does for the uint32_t ids elsewhere.
bool IdLess(const ObjectIdx& a, const ObjectIdx& b) {
    return static_cast<uint32_t>(a.id) < static_cast<uint32_t>(b.id);
}

// The cast is unchecked: the caller must pass an item that is a marker start.
const MarkerPayload& MarkerOf(const DLDATA* item) {
    return static_cast<const DLDATA_MARKER_OBJECT*>(item)->data;
}
} // namespace

ColorPayload ColorPayloadOf(COLORREF c) {
    return {static_cast<uint8_t>(RedOf(c)), static_cast<uint8_t>(GreenOf(c)), static_cast<uint8_t>(BlueOf(c)), 0};
}

COLORREF ColorOf(const ColorPayload& c) {
    return RGBColor(c.red, c.green, c.blue);
}

// A deep copy: each item is cloned, so the two lists share no items.
DisplayItems::DisplayItems(const DisplayItems& other) : std::vector<std::unique_ptr<DLDATA>>() {
    reserve(other.size());
    for (const auto& item : other)
        push_back(item->Clone());
}

DisplayItems& DisplayItems::operator=(const DisplayItems& other) {
    if (this != &other)
        *this = DisplayItems(other);
    return *this;
}

// Without this, AppendDisplayItem would go on writing to a destroyed list.
DISPLIST::~DISPLIST() {
    if (recording == this)
        recording = nullptr;
}

// Empties the list and starts the ids again at 1, so ids handed out before no longer identify
// anything here. The origin is taken from the current graphics state.
void DISPLIST::Reset() {
    GState& g = GetGState();
    originX = g.originX, originY = g.originY;
    zoom = 0;
    state = DisplayListState::Idle;
    idCounter = 0;
    compacted = changed = false;
    items.clear();
    objects.SetSize(0);
    measureIndex.SetSize(0);
    staffMeasureIndex.SetSize(0);
    layerIndex.SetSize(0);
    idIndex.SetSize(0);
    stack.SetSize(0);
    top = -1;
}

// Does nothing while recording is suppressed or any list is already recording. Existing items are
// kept, so a later recording adds to them; clearing compacted lets Compact work again afterwards.
void DISPLIST::BeginRecording() {
    if (suppressed || recording)
        return;
    recording = this;
    state = DisplayListState::Recording;
    compacted = changed = false;
}

void DISPLIST::BeginRecording(float z) {
    if (suppressed || recording)
        return;
    // The zoom belongs to the first items recorded. Adding to a list that has content keeps the
    // zoom it was started with.
    if (items.GetSize() == 0)
        zoom = z;
    BeginRecording();
}

// Since BeginRecording cleared changed, the result tells whether items were added or removed in
// this recording. While recording is suppressed it returns 0 and leaves the recording open.
uint8_t DISPLIST::EndRecording() {
    if (suppressed)
        return 0;
    recording = nullptr;
    state = DisplayListState::Idle;
    items.shrink_to_fit();
    objects.SetSize(objects.GetSize(), true);
    return changed;
}

uint32_t DISPLIST::NextObjectId() {
    ++idCounter;
    // Id 0 means no id to AddItem and every object to RemoveObject and SelectObject, so the
    // counter skips it when it wraps.
    if (idCounter == 0)
        idCounter = 1;
    return idCounter;
}

// Adds a closed object to the index for its kind and, whatever its kind, to the id index. The
// position comes from the start marker, so items[info.start] must already be in its final place.
void DISPLIST::IndexObject(const ObjInfo& info, int32_t objectIndex, bool sorted) {
    const MarkerPayload& m = MarkerOf(items[info.start].get());
    if (info.kind == ObjectKind::Measure)
        InsertSorted(measureIndex, MeasMarkerIdx{m.a, objectIndex}, MeasLess, sorted);
    else if (info.kind == ObjectKind::StaffMeasure)
        InsertSorted(staffMeasureIndex, InstMeasMarkerIdx{m.a, m.b, objectIndex}, StaffMeasLess, sorted);
    else if (info.kind == ObjectKind::Layer)
        InsertSorted(layerIndex, InstMeasLayerMarkerIdx{m.a, m.b, m.c, objectIndex}, LayerLess, sorted);
    InsertSorted(idIndex, ObjectIdx{static_cast<int32_t>(info.id), objectIndex}, IdLess, sorted);
}

// Ends the innermost open object at item index. Objects are therefore stored in closing order, an
// inner one before the one around it. An end marker with no open start is ignored here, though its
// item stays in the list.
void DISPLIST::CloseMarker(int32_t index, bool sorted) {
    if (top < 0)
        return;
    ObjInfo info = stack[top];
    info.end = index;
    int n = objects.GetSize();
    if (objects.SetSize(n + 1)) {
        objects[n] = info;
        IndexObject(info, n, sorted);
    }
    --top;
}

// The end stays -1 until CloseMarker sets it. The stack list keeps its size when top goes down, so
// free slots are reused before it grows.
void DISPLIST::OpenMarker(DLDATA* item, int32_t index) {
    ObjInfo info{item->type, item->id, index, -1};
    if (top + 1 < stack.GetSize()) {
        stack[++top] = info;
    } else if (stack.SetSize(top + 2)) {
        stack[++top] = info;
    }
}

// Stores a clone and returns its index, or -1 if nothing was recorded. For a start marker,
// markerId both gives and receives the id: 0 asks for a new one, which is written back, while a
// nonzero one replaces the object that has it.
int32_t DISPLIST::AddItem(const DLDATA& item, uint32_t* markerId) {
    if (GetGState().boundsOnly || state != DisplayListState::Recording)
        return -1;
    uint8_t wasSelected = 0;
    // The old object must go before n is read, since its removal shifts the item positions. Its
    // selected flag is carried to the new marker below, so redrawing an object keeps it selected.
    if (markerId && *markerId != 0)
        wasSelected = RemoveObject(*markerId);
    const int n = items.GetSize();
    items.push_back(item.Clone());
    DLDATA* copy = items.back().get();
    if (item.type == DLType::MarkerEnd) {
        CloseMarker(n, true);
    } else if (IsMarkerItem(item.type)) {
        uint32_t fresh = NextObjectId();
        if (markerId && *markerId != 0) {
            copy->id = *markerId;
        } else {
            // Only an object without an id of its own takes the new number; a reused id leaves a
            // gap in the sequence.
            copy->id = fresh;
            if (markerId)
                *markerId = fresh;
        }
        if (wasSelected)
            copy->selected = 1;
        OpenMarker(copy, n);
    }
    changed = true;
    return n;
}

// Drops dead items and settings that no drawing uses, closes the gaps and rebuilds objects and
// indexes from what is left. Item and object indexes obtained earlier are invalid afterwards,
// while ids remain. It does nothing during a recording or when already done since the last one.
void DISPLIST::Compact() {
    if (compacted || state == DisplayListState::Recording)
        return;
    // Each slot holds the index of the latest setting of its kind that no drawing item has
    // followed yet, or -1.
    int32_t pending[4] = {-1, -1, -1, -1}; // scale, font scaling, origin, colour
    auto slot = [](int32_t type) { return type - DLType::ScaleXY; };
    int n = items.GetSize();
    for (int i = 0; i < n; ++i) {
        DLDATA* item = items[i].get();
        item->removal = 0;
        if (item->type == DLType::Dead) {
            item->removal = 1;
        } else if (IsDrawingItem(item->type)) {
            // A drawing item uses the settings in force, so none of those pending may be dropped
            // any more.
            std::fill(std::begin(pending), std::end(pending), -1);
        } else if (item->type >= DLType::ScaleXY && item->type <= DLType::Color) {
            int s = slot(item->type);
            // The earlier setting was replaced before anything was drawn. In colour A, colour B,
            // line, only A is marked for removal.
            if (pending[s] >= 0)
                items[pending[s]]->removal = 1;
            pending[s] = i;
        } else {
            // Markers and other items that are neither drawing nor setting protect the colour set
            // before them, but not a pending scale, font scaling or origin.
            pending[slot(DLType::Color)] = -1;
        }
    }
    // Settings after the last drawing item have no effect within the list and go too. Slot 2, the
    // origin, is left out and so is kept.
    for (int s : {0, 1, 3})
        if (pending[s] >= 0)
            items[pending[s]]->removal = 1;
    // The positions in these lists refer to the items before the gaps are closed, so they are
    // built anew rather than adjusted.
    objects.SetSize(0);
    measureIndex.SetSize(0);
    staffMeasureIndex.SetSize(0);
    layerIndex.SetSize(0);
    idIndex.SetSize(0);
    stack.SetSize(0);
    top = -1;
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        if (items[i]->removal)
            continue;
        if (kept != i)
            items[kept] = std::move(items[i]);
        // Read through kept, because items[i] may just have been moved from.
        DLDATA* item = items[kept].get();
        if (item->type == DLType::MarkerEnd)
            CloseMarker(kept, false);
        else if (IsMarkerItem(item->type))
            OpenMarker(item, kept);
        ++kept;
    }
    SortIfUnsorted(measureIndex, MeasLess);
    SortIfUnsorted(staffMeasureIndex, StaffMeasLess);
    SortIfUnsorted(layerIndex, LayerLess);
    SortIfUnsorted(idIndex, IdLess);
    items.resize(kept);
    items.shrink_to_fit();
    objects.SetSize(objects.GetSize(), true);
    compacted = true;
}

// Returns an index into objects, not into items, or -1. An object that is still open has no entry
// yet and isn't found.
int32_t DISPLIST::FindObjectById(uint32_t id) const {
    int32_t i = LowerBound(idIndex, ObjectIdx{static_cast<int32_t>(id), 0}, IdLess);
    return i < idIndex.GetSize() && static_cast<uint32_t>(idIndex[i].id) == id ? idIndex[i].object : -1;
}

void DISPLIST::RemoveFromIndexes(int32_t objectIndex) {
    Renumber(measureIndex, objectIndex);
    Renumber(staffMeasureIndex, objectIndex);
    Renumber(layerIndex, objectIndex);
    Renumber(idIndex, objectIndex);
}

// The entry goes first; then index entries pointing to it are dropped and higher object numbers go
// down by one. Both steps are needed, as the indexes refer to objects by number.
void DISPLIST::DeleteObjectEntry(int32_t objectIndex) {
    Erase(objects, objectIndex);
    RemoveFromIndexes(objectIndex);
}

// Erases an object with everything inside it and returns whether it was selected, which AddItem
// uses when it replaces an object. Id 0 removes every closed object.
uint8_t DISPLIST::RemoveObject(uint32_t id) {
    if (id == 0) {
        uint8_t any = 0;
        // Each call removes at least one entry, so the loop ends. Nested objects disappear with
        // the one around them, hence the fresh look at the first entry.
        while (objects.GetSize() > 0)
            any = RemoveObject(objects[0].id) | any;
        return 0;
    }
    int32_t index = FindObjectById(id);
    if (index < 0 || !objects.Holds(index))
        return 0;
    // A copy, because the entry itself is erased two steps further on and its range is still
    // needed.
    ObjInfo removed = objects[index];
    uint8_t selected = items.Holds(removed.start) ? items[removed.start]->selected : 0;
    DeleteObjectEntry(index);
    int32_t n = removed.end - removed.start + 1;
    const int32_t last = std::min(removed.end + 1, items.GetSize());
    if (removed.start < last)
        items.erase(items.begin() + removed.start, items.begin() + last);
    for (int i = objects.GetSize() - 1; i >= 0; --i) {
        ObjInfo& o = objects[i];
        // With items 3 to 5 removed, n is 3: an enclosing object 1 to 8 becomes 1 to 5, one at 4
        // to 5 is deleted with its items, and one at 7 to 9 becomes 4 to 6.
        if (o.start < removed.start && o.end >= removed.start) {
            o.end -= n;
        } else if (o.start >= removed.start && o.start <= removed.end) {
            DeleteObjectEntry(i);
        } else if (o.start > removed.end) {
            o.start -= n;
            o.end -= n;
        }
    }
    // Open objects have no end yet, so only their starts are corrected. Without this, CloseMarker
    // would later record a wrong range and index it by the wrong marker.
    for (int i = top; i >= 0; --i) {
        ObjInfo& o = stack[i];
        if (o.start >= removed.start && o.start <= removed.end) {
            Erase(stack, i);
            --top;
        } else if (o.start > removed.end) {
            o.start -= n;
        }
    }
    changed = true;
    return selected;
}

// Starts again from the beginning after each removal, since RemoveObject can delete several
// entries and renumber the rest.
void DISPLIST::RemoveSelectedObjects() {
    for (bool again = true; again;) {
        again = false;
        for (int i = 0; i < objects.GetSize(); ++i)
            if (items.Holds(objects[i].start) && items[objects[i].start]->selected) {
                RemoveObject(objects[i].id);
                again = true;
                break;
            }
    }
}

namespace {
// The flag is set on the start marker item and not in ObjInfo, so it survives when Compact
// rebuilds the objects.
uint8_t SetSelected(DisplayItems& items, SCVLIST<ObjInfo>& objects, int32_t index, uint8_t value) {
    if (!objects.Holds(index) || !items.Holds(objects[index].start))
        return 0;
    items[objects[index].start]->selected = value;
    return 1;
}

// Id 0 stands for every object; found is the index of the object of any other id.
uint8_t SetObjectsSelected(DisplayItems& items, SCVLIST<ObjInfo>& objects, uint32_t id, int32_t found, uint8_t value) {
    if (id != 0)
        return SetSelected(items, objects, found, value);
    for (int i = 0; i < objects.GetSize(); ++i)
        SetSelected(items, objects, i, value);
    return objects.GetSize() > 0;
}
} // namespace

// Returns 1 if the object exists, whether or not it was selected before. For id 0 the result tells
// whether there are any objects.
uint8_t DISPLIST::SelectObject(uint32_t id) {
    return SetObjectsSelected(items, objects, id, id != 0 ? FindObjectById(id) : -1, 1);
}

uint8_t DISPLIST::DeselectObject(uint32_t id) {
    return SetObjectsSelected(items, objects, id, id != 0 ? FindObjectById(id) : -1, 0);
}

// Takes a position in items rather than an id, and accepts start markers only.
uint8_t DISPLIST::SelectItem(int32_t index) {
    if (!items.Holds(index) || !IsMarkerItem(items[index]->type))
        return 0;
    items[index]->selected = 1;
    return 1;
}

// Requires a range with a start before its end, both inside items. MoveObjectInto checks both
// objects with it before rotating, as a bad range would reach outside the list.
bool DISPLIST::ValidObject(int32_t i) const {
    if (!objects.Holds(i))
        return false;
    const ObjInfo& o = objects[i];
    return o.id != 0 && IsMarkerItem(o.kind) && o.start >= 0 && o.start < o.end && o.end < items.GetSize();
}

// Returns the item index of the start marker, or -1. This differs from FindObjectById, which
// returns an object index.
int32_t DISPLIST::FindMeasureObject(int16_t measure) const {
    int32_t i = LowerBound(measureIndex, MeasMarkerIdx{measure, 0}, MeasLess);
    if (i < measureIndex.GetSize() && measureIndex[i].measure == measure && objects.Holds(measureIndex[i].object))
        return objects[measureIndex[i].object].start;
    return -1;
}

int32_t DISPLIST::FindStaffMeasureObject(int16_t staff, int16_t measure) const {
    int32_t i = LowerBound(staffMeasureIndex, InstMeasMarkerIdx{staff, measure, 0}, StaffMeasLess);
    if (i < staffMeasureIndex.GetSize() && staffMeasureIndex[i].staff == staff &&
        staffMeasureIndex[i].measure == measure && objects.Holds(staffMeasureIndex[i].object))
        return objects[staffMeasureIndex[i].object].start;
    return -1;
}

int32_t DISPLIST::FindLayerObject(int16_t staff, int16_t measure, int16_t layer) const {
    int32_t i = LowerBound(layerIndex, InstMeasLayerMarkerIdx{staff, measure, layer, 0}, LayerLess);
    if (i < layerIndex.GetSize() && layerIndex[i].staff == staff && layerIndex[i].measure == measure &&
        layerIndex[i].layer == layer && objects.Holds(layerIndex[i].object))
        return objects[layerIndex[i].object].start;
    return -1;
}

// Moves an object with its contents to the end of a container, just before the container's end
// marker. Staff 0 chooses the whole measure, a negative layer the staff measure, and otherwise the
// layer is the container. Returns 0 if nothing was moved.
uint8_t DISPLIST::MoveObjectInto(uint32_t id, int16_t staff, int16_t measure, int16_t layer) {
    // Must come before any lookup, since compacting changes both item and object indexes.
    Compact();
    if (measure == 0 || items.GetSize() == 0)
        return 0;
    int32_t targetStart = staff == 0  ? FindMeasureObject(measure)
                          : layer < 0 ? FindStaffMeasureObject(staff, measure)
                                      : FindLayerObject(staff, measure, layer);
    if (targetStart < 0)
        return 0;
    // The lookups return an item position, so the object that starts there has to be searched for
    // to learn its end.
    int32_t target = -1;
    for (int i = 0; i < objects.GetSize(); ++i)
        if (objects[i].start == targetStart)
            target = i;
    int32_t moved = FindObjectById(id);
    if (!ValidObject(target) || !ValidObject(moved))
        return 0;
    int32_t a = objects[moved].start, b = objects[moved].end, s = objects[target].start, t = objects[target].end;
    // Refused: the same range, a moved range inside the target, or a target inside the moved range.
    if (a == s || b == t || (a > s && b < t) || (a < s && t < b))
        return 0;
    int32_t n = b - a + 1;
    // New position of every item index in the span that changes.
    auto remap = [&](int32_t i) {
        // With target 2 to 5 and object 8 to 9, the block goes to 5 and 6, items 5 to 7 go to 7 to
        // 9, and the target becomes 2 to 7. With object 1 to 2 and target 4 to 8, the block goes
        // to 6 and 7 and the target becomes 2 to 8.
        if (t < a) { // target before the object: [t, a) moves up by n, the block goes to [t, t + n)
            if (i >= a && i <= b)
                return t + (i - a);
            if (i >= t && i < a)
                return i + n;
        } else { // target after the object: (b, t) moves down by n, the block goes to [t - n, t)
            if (i >= a && i <= b)
                return t - n + (i - a);
            if (i > b && i < t)
                return i - n;
        }
        return i;
    };
    // The rotation must produce the same positions as remap, because the ranges below are
    // translated by remap alone.
    if (t < a)
        std::rotate(items.begin() + t, items.begin() + a, items.begin() + b + 1);
    else
        std::rotate(items.begin() + a, items.begin() + b + 1, items.begin() + t);
    // Only ranges change; the object numbers and the keys stay as they were, so the indexes need
    // no update.
    for (int i = 0; i < objects.GetSize(); ++i) {
        objects[i].start = remap(objects[i].start);
        objects[i].end = remap(objects[i].end);
    }
    for (int i = 0; i <= top; ++i)
        stack[i].start = remap(stack[i].start);
    changed = true;
    return 1;
}

// Adds the ids of objects whose start lies in [first, end), in the order of objects. An end of 0
// or less means the end of the items. Existing contents of ids are kept and counted in the result.
int32_t DISPLIST::CollectObjectIds(int32_t first, int32_t end, SCVLIST<int>& ids) const {
    if (end <= 0)
        end = items.GetSize();
    for (int i = 0; i < objects.GetSize(); ++i)
        if (objects[i].start >= first && objects[i].start < end && objects[i].id != 0) {
            int n = ids.GetSize();
            if (ids.SetSize(n + 1))
                ids[n] = static_cast<int>(objects[i].id);
        }
    return ids.GetSize();
}

DISPLIST* GetRecordingDisplayList() {
    return recording;
}

// The recording list is remembered while suppression is on, so recording goes on with the same
// list once it is turned off.
void SetRecordingSuppressed(bool on) {
    suppressed = on;
}

bool IsRecordingSuppressed() {
    return suppressed;
}

void ResetDisplayListRecording() {
    recording = nullptr;
    suppressed = false;
}

// Returns the item's index, or -1 when no list is recording, recording is suppressed or AddItem
// declines the item. Callers can therefore draw without asking first.
int32_t AppendDisplayItem(const DLDATA& item, uint32_t* markerId) {
    if (suppressed || !recording)
        return -1;
    return recording->AddItem(item, markerId);
}

namespace {
// Each marker carries the colour and zoom values in force at its start, taken from the drawing
// state at the time of the call.
MarkerPayload CurrentMarkerPayload() {
    GState& g = GetGState();
    return {ColorPayloadOf(GetDrawColor()), g.xZoom, g.yZoom, g.uniformZoom};
}

MarkerKey AppendMarker(int32_t kind, int16_t a, int16_t b, int16_t c) {
    MarkerPayload payload = CurrentMarkerPayload();
    payload.a = a, payload.b = b, payload.c = c;
    DLDATA_MARKER_OBJECT marker(kind, payload);
    // Id 0 makes AddItem assign a new id and write it back into the key. If nothing is being
    // recorded, the returned key still has id 0.
    MarkerKey key{kind, 0};
    AppendDisplayItem(marker, &key.id);
    return key;
}
} // namespace

// A nonzero id replaces the object recorded under it; 0 starts a new object. Use the id in the
// returned key, and end the object with AddDisplayListMarkerEnd.
MarkerKey BeginObjectMarker(int32_t kind, uint32_t id) {
    DLDATA_MARKER_OBJECT marker(kind, CurrentMarkerPayload());
    MarkerKey key{kind, id};
    AppendDisplayItem(marker, &key.id);
    return key;
}

MarkerKey AppendPageMarker(int16_t page) {
    return AppendMarker(ObjectKind::Page, page, 0, 0);
}
MarkerKey AppendSystemMarker(int16_t system) {
    return AppendMarker(ObjectKind::System, system, 0, 0);
}
MarkerKey AppendMeasureMarker(int16_t measure) {
    return AppendMarker(ObjectKind::Measure, measure, 0, 0);
}
MarkerKey AppendStaffMeasureMarker(int16_t staff, int16_t measure) {
    return AppendMarker(ObjectKind::StaffMeasure, staff, measure, 0);
}
MarkerKey AppendLayerMarker(int16_t staff, int16_t measure, int16_t layer) {
    return AppendMarker(ObjectKind::Layer, staff, measure, layer);
}

// Closes the innermost open object whatever its kind, so each recorded start marker needs one such
// call, in nested order.
int32_t AddDisplayListMarkerEnd() {
    return AppendDisplayItem(DLDATA_PLAIN(DLType::MarkerEnd), nullptr);
}

void AppendScaleItem(float horizontal, float vertical, float uniform) {
    AppendDisplayItem(DLDATA_SCALE_XY(DLType::ScaleXY, {horizontal, vertical, uniform}), nullptr);
}

void AppendFontScalingItem(float scaling) {
    AppendDisplayItem(DLDATA_FONT_SCALING(DLType::FontScaling, {scaling}), nullptr);
}

// An estimate: the list entries plus, for each item, the size of its class and the points, text or
// curve operations it holds outside itself. The stack of open objects is not counted.
size_t DISPLIST::MemoryBytes() const {
    size_t bytes =
        sizeof(*this) + items.GetSize() * sizeof(DisplayItems::value_type) + objects.GetSize() * sizeof(ObjInfo) +
        idIndex.GetSize() * sizeof(ObjectIdx) + measureIndex.GetSize() * sizeof(MeasMarkerIdx) +
        staffMeasureIndex.GetSize() * sizeof(InstMeasMarkerIdx) + layerIndex.GetSize() * sizeof(InstMeasLayerMarkerIdx);
    for (int i = 0; i < items.GetSize(); ++i) {
        const DLDATA* item = items[i].get();
        switch (item->type) {
        case DLType::Line:
            bytes += sizeof(DLDATA_LINE);
            break;
        case DLType::DrawChar:
            bytes += sizeof(DLDATA_DRAWCHAR);
            break;
        case DLType::Polyline:
        case DLType::Polygon:
            bytes += sizeof(DLDATA_POLYGON) +
                     static_cast<const DLDATA_POLYGON*>(item)->data.points.GetSize() * sizeof(DPOINT);
            break;
        case DLType::Ellipse:
        case DLType::Rectangle:
            bytes += sizeof(DLDATA_RECTANGLE);
            break;
        case DLType::Beam:
            bytes += sizeof(DLDATA_BEAM);
            break;
        case DLType::CurveTo:
        case DLType::Bezier:
            bytes += sizeof(DLDATA_BEZIER);
            break;
        case DLType::DrawString:
        case DLType::DrawUString: {
            const TextPayload& t = static_cast<const DLDATA_DRAWSTRING*>(item)->data;
            // Counts the capacity instead of the length, as that is what the text buffers occupy;
            // units are taken as two bytes each.
            bytes += sizeof(DLDATA_DRAWSTRING) + t.bytes.capacity() + 2 * t.units.capacity();
            break;
        }
        case DLType::Slur:
            bytes += sizeof(DLDATA_SLUR);
            break;
        case DLType::PolyCurve:
            bytes += sizeof(DLDATA_POLYCURVE) +
                     static_cast<const DLDATA_POLYCURVE*>(item)->data.curve.GetCount() * sizeof(DRAW_OP);
            break;
        default:
            // The remaining small items, such as settings and end markers, are all counted with
            // the size of a scale item.
            bytes += IsMarkerItem(item->type) ? sizeof(DLDATA_MARKER_OBJECT) : sizeof(DLDATA_SCALE_XY);
            break;
        }
    }
    return bytes;
}
