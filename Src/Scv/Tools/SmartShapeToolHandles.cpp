/*
 * Reads smart-shape fields from general selection handles and searches, prunes or shows the
 * current handle list. Without a list the operations do nothing and report no result.
 */
#include "Scv/Tools/SmartShapeToolHandles.h"

#include "Mensor/File/Stores/RecordTags.h"
#include "Scv/Tools/ToolHost.h"

bool IsSmartShapeHandle(const SELECTIONS& handle) {
    return handle.kind == OtherTag::SmartShape;
}

int16_t SmartHandleShapeId(const SELECTIONS& handle) {
    return handle.keyLow;
}

int SmartHandleNumber(const SELECTIONS& handle) {
    return handle.subKey;
}

int16_t SmartHandleSystem(const SELECTIONS& handle) {
    return handle.keys[SmartShapeHandleKey::System];
}

int16_t SmartHandleCenter(const SELECTIONS& handle) {
    return handle.keys[SmartShapeHandleKey::Center];
}

bool RemoveShapeHandles(int16_t shapeId) {
    SelectionHandleList* list = GetHandleList();
    bool removed = false;
    // Goes from the last handle down, so a removal cannot shift an entry still to be visited.
    for (int i = list ? list->GetCount() - 1 : -1; i >= 0; --i) {
        const SELECTIONS& h = (*list)[i];
        // Handles with the low key 0xFFFF go with whichever shape is removed; the cast lets a
        // signed -1 match.
        if (IsSmartShapeHandle(h) && (h.keyLow == shapeId || static_cast<uint16_t>(h.keyLow) == 0xFFFF)) {
            list->RemoveHandle(i);
            removed = true;
        }
    }
    return removed;
}

SELECTIONS* FirstSelectedMainHandle() {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return nullptr;
    for (SELECTIONS* h = list->NextHandle(nullptr, true, true); h; h = list->NextHandle(h, true, true))
        if (IsSmartShapeHandle(*h) && SmartHandleNumber(*h) == 3)
            return h;
    return nullptr;
}

void DrawSmartShapeHandles() {
    if (SelectionHandleList* list = GetHandleList()) {
        // Only turns the handles on; the repaint does the drawing.
        list->handlesShown = true;
        RepaintActiveScoreView();
    }
}
