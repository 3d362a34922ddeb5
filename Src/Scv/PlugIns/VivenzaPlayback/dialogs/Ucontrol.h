#pragma once
// A control of the plug-in's dialogs as the layer knows it: its window, id, flags and kind, and its parts (the
// control itself, then its items: list and combo rows, tabs, a browser's header windows); and the description
// tables with which a dialog registers its controls.

#include "Platform/Win32/WinTypes.h"
#include "Scv/PlugIns/VivenzaPlayback/DynString.h"

#include <cstdint>
#include <vector>

namespace vzp {

namespace ControlFlag {
inline constexpr uint32_t kHidden = 0x1;
inline constexpr uint32_t kDisabled = 0x2;
inline constexpr uint32_t kToolbar = 0x4;
inline constexpr uint32_t kThreeState = 0x8;
inline constexpr uint32_t kMultipleSelection = 0x10;
inline constexpr uint32_t kUniformDrag = 0x20;
inline constexpr uint32_t kHasHeader = 0x40;
inline constexpr uint32_t kEllipsis = 0x100;
inline constexpr uint32_t kRichText = 0x400;
// Sizing: a control that follows the window's width (or height) grows with it when the width (height) flag is
// set, and moves with it otherwise.
inline constexpr uint32_t kSizeByWidth = 0x100000;
inline constexpr uint32_t kFollowWidth = 0x200000;
inline constexpr uint32_t kSizeByHeight = 0x400000;
inline constexpr uint32_t kFollowHeight = 0x800000;
inline constexpr uint32_t kToolbarButton = 0x1000000;
inline constexpr uint32_t kWrappingToolbar = 0x2000000;
// The entry stands for a window that the layer makes later (the place of a browser's header).
inline constexpr uint32_t kPlaceholder = 0x4000000;
inline constexpr uint32_t kFollowsWindow = kSizeByWidth | kFollowWidth | kSizeByHeight | kFollowHeight;
inline constexpr uint32_t kOwnImageList = 0x10000000;
} // namespace ControlFlag

// A part's kind beside the control kinds: the frame window that holds a browser's header.
inline constexpr uint32_t kHeaderFramePart = 0x6D656468; // "medh"

struct UcontrolPart {
    HWND window = nullptr;
    RECT bounds{};
    DynString text;    // normalised for matching when read from a window
    DynString rawText; // as read
    DynString toolTip;
    int32_t key = 0;
    uint32_t kind = 0;
    int32_t flags = 0;

    // Texts emptied and bounds, key, kind and flags zeroed; the window and the tool tip stay.
    void Reset();
};

class Ucontrol {
public:
    Ucontrol() : parts_(1) {}
    virtual ~Ucontrol() = default;
    Ucontrol(const Ucontrol&) = default;
    Ucontrol& operator=(const Ucontrol&) = default;

    // Fills the control from its window (from `window` when given, else from the one it has); true when a kind was
    // found.
    bool ReadFromWindow(const HWND* window);
    void Reset();
    void SetMainPart(const UcontrolPart& part);
    void AddPart(const UcontrolPart& part);
    // The number of parts after the control's own.
    int PartCount() const;
    // Null for an index below 0 or above PartCount.
    UcontrolPart* PartAt(int index);
    const UcontrolPart* PartAt(int index) const;
    // The first part after the control's own with the key or the kind; null when none has it.
    UcontrolPart* PartByKey(int32_t key);
    const UcontrolPart* PartByKey(int32_t key) const;
    UcontrolPart* PartByKind(uint32_t kind);
    // The control's own bounds become its window's screen rectangle.
    void RefreshBounds();
    int Width(int part);
    int Height(int part);

    HWND window = nullptr;
    int32_t id = 0;
    uint32_t flags = 0;
    uint32_t kind = 0;

private:
    std::vector<UcontrolPart> parts_;
};

// One entry of a control description table; a table ends with an entry of kind 0.
struct UcontrolDesc {
    int32_t id = 0;
    int32_t icon = 0;
    uint32_t kind = 0;
    uint32_t flags = 0;
    uint16_t textId = 0;
    int32_t toolTipId = 0;
};

} // namespace vzp
