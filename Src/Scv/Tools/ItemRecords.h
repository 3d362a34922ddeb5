#pragma once
// The records the selection tool hands to the owner of an item with the item slots (nudge, drag begin, drag, drag
// end), and the nudge offset the owners compute from an arrow key. Each record owns its copy of the item.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/HitListItem.h"
#include "Scv/Tools/ToolMessageRecords.h"

#include <cstdint>
#include <functional>
#include <vector>

class ScvDragHelper;
class USTMouseTracker;

class TM_ITEM_NUDGE_DATA : public TM_RECORD<TM_ITEM_NUDGE_DATA> {
public:
    TM_ITEM_NUDGE_DATA(int32_t key, const HitList_Item& item) : key(key), item(item) {}
    // An arrow key (kVirtualKeyMark | VK_LEFT ... VK_DOWN).
    int32_t key = 0;
    // The owner may change it; the selection tool copies it back.
    HitList_Item item;
};

class TM_ITEM_DRAG_BEGIN_DATA : public TM_RECORD<TM_ITEM_DRAG_BEGIN_DATA> {
public:
    TM_ITEM_DRAG_BEGIN_DATA(const HitList_Item& item, int32_t x, int32_t y) : item(item), x(x), y(y) {}
    HitList_Item item;
    // Set by the owner when it accepts the drag; the owner keeps it.
    ScvDragHelper* dragHelper = nullptr;
    // The click, client pixels.
    int32_t x = 0, y = 0;
    // Report ids of further drawn items the owner wants lifted off the page during the drag.
    std::vector<int32_t> extraIds;
    bool repaintAtEnd = true;
};

class TM_ITEM_DRAG_DATA : public TM_RECORD<TM_ITEM_DRAG_DATA> {
public:
    explicit TM_ITEM_DRAG_DATA(const HitList_Item& item) : item(item) {}
    HitList_Item item;
    USTMouseTracker* tracker = nullptr;
    int32_t startX = 0, startY = 0;
    HWND window = nullptr;
    int32_t lastX = 0, lastY = 0, curX = 0, curY = 0;
    // The offset from the start: device pixels, MVPU and 1/64 MVPU, the last two with y upward.
    int32_t deviceDX = 0, deviceDY = 0, pageDX = 0, pageDY = 0, subDX = 0, subDY = 0;
    RECT clientRect{};
    ScvDragHelper* dragHelper = nullptr;
    int16_t moveCount = 0;
};

class TM_ITEM_DRAG_END_DATA : public TM_RECORD<TM_ITEM_DRAG_END_DATA> {
public:
    explicit TM_ITEM_DRAG_END_DATA(const HitList_Item& item) : item(item) {}
    // The owner may change it; the selection tool copies it back.
    HitList_Item item;
    // Whether the drag loop accepted a move.
    bool result = false;
    // The helper given at drag begin, which the owner deletes.
    ScvDragHelper* dragHelper = nullptr;
    int32_t startX = 0, startY = 0, curX = 0, curY = 0;
};

// The command of a context menu when nothing was chosen.
inline constexpr int32_t kNoMenuCommand = 84;

// An item's context menu: the owner shows its menu at the point (client pixels of the window) and stores the command
// chosen; it sets switchTool when it wants to become the current tool before it carries the command out.
class TM_ITEM_CONTEXTMENU_DISPLAY_DATA : public TM_RECORD<TM_ITEM_CONTEXTMENU_DISPLAY_DATA> {
public:
    TM_ITEM_CONTEXTMENU_DISPLAY_DATA(const HitList_Item& item, HWND window, POINT point)
        : item(item), window(window), x(point.x), y(point.y) {}
    HitList_Item item;
    HWND window = nullptr;
    int32_t x = 0, y = 0;
    int32_t command = kNoMenuCommand;
    bool switchTool = false;
    bool spare = false;
};

// The command chosen from an item's context menu, for its owner to carry out.
class TM_ITEM_CONTEXTMENU_COMMAND_DATA : public TM_RECORD<TM_ITEM_CONTEXTMENU_COMMAND_DATA> {
public:
    TM_ITEM_CONTEXTMENU_COMMAND_DATA(const HitList_Item& item, int32_t command, POINT point)
        : item(item), command(command), x(point.x), y(point.y) {}
    HitList_Item item;
    int32_t command = kNoMenuCommand;
    int32_t x = 0, y = 0;
};

// Shows the sub-menu of the context-menu resource at a client point of the window and answers the command chosen;
// nothing when the menu was closed without a choice or is not in the resource library. Prepare, when given, grays
// and checks the popup's items before it shows.
int32_t TrackContextSubmenu(HWND window, POINT point, int subMenu, int32_t nothing = kNoMenuCommand,
                            const std::function<void(HMENU)>& prepare = {});
// The general context menu of the score view (the frame shows it where no tool claims the click) at a client point
// of the window; the command chosen, or nothing.
inline constexpr int kScoreViewMenu = 1540;
int32_t ScoreViewContextMenu(HWND window, POINT point);

// The move of an arrow key: 1/64 MVPU (y upward) and device pixels.
struct NudgeOffset {
    int32_t subDX = 0, subDY = 0, deviceDX = 0, deviceDY = 0;
    uint8_t flag = 0;
    int32_t key = 0;
};
// The offset of the key: the nudge distance of the drag options (1/64 MVPU), at least one device pixel and at least
// one MVPU at the drawing state's scale, and its device pixels.
NudgeOffset ComputeNudgeOffset(int32_t key);
