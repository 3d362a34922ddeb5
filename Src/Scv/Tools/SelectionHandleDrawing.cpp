/*
 * Draws handles into a bitmap with an undo for each: DrawHandle copies the pixels under a handle
 * into the handle itself before painting, and EraseHandle copies them back and drops the copy. The
 * copy is good while nothing else repaints that place in between, and overlapping handles have to
 * come off in the reverse order of drawing. DrawHandles is the way in for the current list. The
 * image option and the two images are state shared by the drawing code, and the images are loaded
 * at the first draw that wants them. The rest keeps the handle size in the settings and turns
 * arrow keys and device distances into moves.
 */
#include "Scv/Tools/SelectionHandleDrawing.h"

#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Gdi/GdiImages.h"
#include "Platform/Gdi/GdiTint.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/PathHelper.h"
#include "Scv/Tools/DragOptions.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/PageView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

constexpr const char16_t* kHandleSettingsSection = u"Settings";
constexpr const char16_t* kHandleSizeXKey = u"HandleSizeX";
constexpr const char16_t* kHandleSizeYKey = u"HandleSizeY";
constexpr int32_t kSmallestHandle = 4;
// The selection colour's opacity with the images: 102 of 255.
constexpr double kImageSelectionOpacity = 0.4;

// The images are used as a pair: with one missing, HandleImagesLoaded answers false and the plain
// shapes are drawn.
struct HandleImages {
    bool option = true;
    std::unique_ptr<GdiImage> primary, secondary;
};
HandleImages& Images() {
    static HandleImages images;
    return images;
}
// Assigning a fresh value frees both images and also turns the option on again.
const GlobalReset imagesReset([] { Images() = HandleImages(); });

bool handleGuideLinesShown = false;
const GlobalReset guideLinesReset([] { handleGuideLinesShown = false; });
// Guide lines: one pixel on, one off, in the handles' own contrast colour.
constexpr int32_t kGuideDotStep = 2;
constexpr COLORREF kHandleGuideColour = BlackColor;

// A rectangle wholly off the bitmap comes back empty or inverted: 105 to 114 on a bitmap 100 wide
// gives left 105, right 100. Callers must test for that before using the size.
RECT Clipped(const GdiDC& dc, const RECT& r) {
    return RECT{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, dc.Width()),
                std::min<LONG>(r.bottom, dc.Height())};
}

// Right and bottom are exclusive, so the last edges lie one pixel inside: a rectangle from 0 to 9
// has its edges at 0 and 8, within the area whose background was saved.
void OutlineRect(GdiDC& dc, const RECT& r, COLORREF c) {
    dc.FillRect(r.left, r.top, r.right, r.top + 1, c);
    dc.FillRect(r.left, r.bottom - 1, r.right, r.bottom, c);
    dc.FillRect(r.left, r.top, r.left + 1, r.bottom, c);
    dc.FillRect(r.right - 1, r.top, r.right, r.bottom, c);
}

// With the option on the colour is a tint, as a plain fill would cover the image drawn just
// before. The choice follows the option, not whether the images are loaded.
void FillSelection(GdiDC& dc, const RECT& r) {
    if (GetImageHandleOption())
        TintRect(dc, r.left, r.top, r.right, r.bottom, LightenColor(GetHighlightColor(), 60));
    else
        dc.FillRect(r.left, r.top, r.right, r.bottom, GetHighlightColor());
}

// Leaves the closed path current in the device context; the caller fills or strokes it.
void DiamondPath(GdiDC& dc, double left, double top, double right, double bottom) {
    const double midX = (left + right) / 2, midY = (top + bottom) / 2;
    dc.NewPath();
    dc.MoveTo(midX, top);
    dc.LineTo(right, midY);
    dc.LineTo(midX, bottom);
    dc.LineTo(left, midY);
    dc.ClosePath();
}

// The result 0 stands for "nothing stored", and is also the answer without an application object.
int32_t ReadSize(const char16_t* key) {
    CWinApp* app = AfxGetApp();
    return app ? static_cast<int32_t>(app->GetProfileIntW(kHandleSettingsSection, key, 0)) : 0;
}

void WriteSize(const char16_t* key, int32_t value) {
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(kHandleSettingsSection, key, value);
}

// The mark of a known icon inside its outline.
void DrawIconMark(GdiDC& dc, const RECT& r, int32_t icon) {
    // The mark scales with the rectangle. In one of 20 by 20 at 0, 0 the inset is 4: the mirror's
    // line runs from 2 to 18 down the middle with ellipses at 2 to 8 and 12 to 18 across, and the
    // arrow runs from 4 to 16 with its head starting at 12. Another icon number gets no mark, just
    // the outline.
    const double left = r.left, top = r.top, right = r.right, bottom = r.bottom;
    const double midX = (left + right) / 2, midY = (top + bottom) / 2, inset = (right - left) / 5;
    const GdiPen pen{BlackColor, 1};
    dc.NewPath();
    if (icon == kMirrorIcon) {
        // Two notes facing each other across a line: music shown again from elsewhere.
        dc.MoveTo(midX, top + inset / 2);
        dc.LineTo(midX, bottom - inset / 2);
        dc.StrokePath(pen);
        dc.NewPath();
        dc.EllipsePath(left + inset / 2, midY - inset / 2, midX - inset / 2, midY + inset / 2);
        dc.EllipsePath(midX + inset / 2, midY - inset / 2, right - inset / 2, midY + inset / 2);
        dc.FillPath(BlackColor, true);
    } else if (icon == kOffsetIcon) {
        // An arrow to the right: the music starts later.
        dc.MoveTo(left + inset, midY);
        dc.LineTo(right - inset, midY);
        dc.StrokePath(pen);
        dc.NewPath();
        dc.MoveTo(right - inset, midY);
        dc.LineTo(right - 2 * inset, midY - inset);
        dc.LineTo(right - 2 * inset, midY + inset);
        dc.ClosePath();
        dc.FillPath(BlackColor, true);
    }
}

} // namespace

// A background already held is kept, because a second copy would pick up the handle's own pixels.
// The clipped rectangle is stored with the bitmap: a handle from -3 to 6 across saves 6 columns
// starting at 0, and they go back to 0.
void SaveHandleBackground(GdiDC& dc, SELECTIONS& handle, const RECT& rect) {
    if (handle.style == HandleStyle::Invisible || handle.background)
        return;
    const RECT r = Clipped(dc, rect);
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    handle.background = GdiDC::CreateBitmap(r.right - r.left, r.bottom - r.top);
    if (!handle.background)
        return;
    handle.background->BitBlt(0, 0, r.right - r.left, r.bottom - r.top, dc, r.left, r.top);
    handle.backgroundRect = r;
}

// Uses the rectangle stored at saving time, so a handle whose position has changed since is still
// taken off its old place. The copy itself stays; EraseHandle drops it.
bool RestoreHandleBackground(GdiDC& dc, const SELECTIONS& handle) {
    if (handle.style == HandleStyle::Invisible || !handle.background)
        return false;
    const RECT& r = handle.backgroundRect;
    dc.BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, *handle.background, 0, 0);
    return true;
}

void EraseHandle(GdiDC& dc, SELECTIONS& handle) {
    if (handle.style != HandleStyle::Invisible && handle.drawn)
        RestoreHandleBackground(dc, handle);
    // Both are cleared even when nothing was restored, so that the next DrawHandle saves the
    // pixels afresh.
    handle.drawn = false;
    handle.background.reset();
}

void DrawHandle(GdiDC& dc, SELECTIONS& h, POINT origin) {
    if (h.style == HandleStyle::Invisible)
        return;
    const RECT r = h.GetHitRect(origin.x, origin.y);
    // Has to come before any painting, or the saved pixels would contain the handle.
    SaveHandleBackground(dc, h, r);
    const bool option = GetImageHandleOption();
    if (option && !HandleImagesLoaded())
        LoadHandleImages();
    // When loading fails the plain shapes stand in, and the next draw tries the load again.
    const bool images = option && HandleImagesLoaded();
    switch (h.style) {
    case HandleStyle::Square:
        if (images) {
            dc.DrawImage(*Images().primary, r.left, r.top, r.right, r.bottom);
            if (h.selected)
                FillSelection(dc, r);
        } else {
            if (h.selected)
                FillSelection(dc, r);
            else
                dc.FillRect(r.left, r.top, r.right, r.bottom, WhiteColor);
            OutlineRect(dc, r, BlackColor);
        }
        break;
    case HandleStyle::Icon:
        // The icon's outline at the system icon size, centred on the point, and the icon's own mark inside it.
        if (h.selected)
            FillSelection(dc, r);
        OutlineRect(dc, r, BlackColor);
        DrawIconMark(dc, r, h.values[0]);
        break;
    case HandleStyle::Diamond:
        if (images) {
            dc.DrawImage(*Images().secondary, r.left, r.top, r.right, r.bottom);
            if (h.selected) {
                DiamondPath(dc, r.left, r.top, r.right, r.bottom);
                dc.FillPath(GetHighlightColor(), true);
            }
        } else {
            // One pixel in on each side leaves room for the outline stroked along the path.
            DiamondPath(dc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
            dc.FillPath(h.selected ? GetHighlightColor() : WhiteColor, true, true);
            dc.StrokePath(GdiPen{BlackColor, 1});
        }
        break;
    default:
        if (option)
            FillSelection(dc, r);
        else
            dc.FillRect(r.left, r.top, r.right, r.bottom, BlackColor);
        break;
    }
    // Set even for a handle off the bitmap, which has no background; erasing it then restores
    // nothing.
    h.drawn = true;
}

void DrawListHandles(GdiDC& dc, SelectionHandleList& list, POINT origin) {
    for (int i = list.NextVisibleHandleIndex(-1); i >= 0; i = list.NextVisibleHandleIndex(i)) {
        SELECTIONS& h = list[i];
        if (h.style != HandleStyle::Invisible && h.drawn)
            EraseHandle(dc, h);
        // A copy left on a handle not marked as drawn would stop SaveHandleBackground from taking
        // the present pixels.
        h.background.reset();
        DrawHandle(dc, h, origin);
    }
}

void EraseHandles(GdiDC& dc, SelectionHandleList& list, int first, int last, bool onlySelected) {
    if (first < 0 || last < 0 || first >= list.GetCount() || last >= list.GetCount())
        return;
    // A handle drawn later may have saved parts of an earlier one beneath it, so the highest index
    // comes off first; the other order would put pieces of erased handles back.
    for (int i = std::max(first, last); i >= std::min(first, last); --i)
        if (!onlySelected || list[i].selected)
            EraseHandle(dc, list[i]);
}

void ClearCurrentHandles(bool redraw) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    // Counted before the list is emptied. The backgrounds are not restored here, so the repaint is
    // what removes the handles from the screen.
    const bool any = list->CountHandles(0, false) > 0;
    list->ClearHandles();
    if (redraw && any)
        RepaintActiveScoreView();
}

void DrawHandles(GdiDC& dc, POINT origin) {
    SelectionHandleList* list = GetHandleList();
    if (!list || !list->handlesShown)
        return;
    // The lines go first so that the handles lie over them and the saved backgrounds include them;
    // erasing a handle then brings its piece of line back.
    if (handleGuideLinesShown)
        DrawHandleGuideLines(dc, *list, origin);
    DrawListHandles(dc, *list, origin);
}

void SetHandleGuideLinesShown(bool shown) {
    handleGuideLinesShown = shown;
}

bool HandleGuideLinesShown() {
    return handleGuideLinesShown;
}

void DrawHandleGuideLines(GdiDC& dc, SelectionHandleList& list, POINT origin) {
    for (int i = list.NextVisibleHandleIndex(-1); i >= 0; i = list.NextVisibleHandleIndex(i)) {
        const SELECTIONS& h = list[i];
        if ((!h.selected && !h.showGuides) || h.style == HandleStyle::Invisible)
            continue;
        // The two directions are tested separately: a handle beyond the right edge still gets its
        // horizontal line if its y is on the bitmap. Dots fall on 0, 2, 4 and so on from the
        // bitmap's edge, so lines at the same height coincide.
        const int32_t x = h.x + origin.x, y = h.y + origin.y;
        if (y >= 0 && y < dc.Height())
            for (int32_t along = 0; along < dc.Width(); along += kGuideDotStep)
                dc.FillRect(along, y, along + 1, y + 1, kHandleGuideColour);
        if (x >= 0 && x < dc.Width())
            for (int32_t along = 0; along < dc.Height(); along += kGuideDotStep)
                dc.FillRect(x, along, x + 1, along + 1, kHandleGuideColour);
    }
}

bool GetImageHandleOption() {
    return Images().option;
}

void SetImageHandleOption(bool on) {
    Images().option = on;
}

double GetHandleSelectionOpacity() {
    return GetImageHandleOption() ? kImageSelectionOpacity : 1.0;
}

// The separator is added just when missing; an empty folder yields the bare file name.
std::string HandleImagePath(const char* fileName) {
    std::string folder;
    PathToUtf8(GetProgramFolderPath(kFolderProgram), folder);
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + fileName;
}

bool LoadHandleImages() {
    HandleImages& images = Images();
    // If either image is missing both are loaded again, which replaces one that was there.
    if (!HandleImagesLoaded()) {
        images.primary = GdiImage::Load(HandleImagePath("handle_primary.png"));
        images.secondary = GdiImage::Load(HandleImagePath("handle_secondary.png"));
    }
    return HandleImagesLoaded();
}

bool HandleImagesLoaded() {
    return Images().primary && Images().secondary;
}

void FreeHandleImages() {
    Images().primary.reset();
    Images().secondary.reset();
}

void InitHandleSize() {
    const int32_t storedX = ReadSize(kHandleSizeXKey), storedY = ReadSize(kHandleSizeYKey);
    // The minimum applies to the computed default, not to a stored value. With 96 units per inch
    // the integer division gives 9; with 30 it gives 3, which is raised to 4.
    const int32_t x = storedX != 0 ? storedX : std::max(kScreenUnitsPerInch / 10, kSmallestHandle);
    const int32_t y = storedY != 0 ? storedY : std::max(kScreenUnitsPerInch / 10, kSmallestHandle);
    SetHandleSize(x, y);
    if (x != storedX)
        WriteSize(kHandleSizeXKey, x);
    if (y != storedY)
        WriteSize(kHandleSizeYKey, y);
}

void SetHandleSizeSetting(int32_t width, int32_t height) {
    // The comparisons need the old size, so SetHandleSize comes last.
    if (width != GetHandleSizeX())
        WriteSize(kHandleSizeXKey, width);
    if (height != GetHandleSizeY())
        WriteSize(kHandleSizeYKey, height);
    SetHandleSize(width, height);
}

void KeyToNudgeDelta(int32_t key, int32_t& dx, int32_t& dy) {
    const int32_t step = GetNudgeDistance();
    // The key must carry kVirtualKeyMark; a bare VK_LEFT gives 0, 0. At most one of the two deltas
    // is non-zero.
    dx = key == (kVirtualKeyMark | VK_LEFT) ? -step : key == (kVirtualKeyMark | VK_RIGHT) ? step : 0;
    dy = key == (kVirtualKeyMark | VK_UP) ? -step : key == (kVirtualKeyMark | VK_DOWN) ? step : 0;
}

int32_t NudgeDX(int32_t key) {
    return ComputeNudgeOffset(key).deviceDX;
}

int32_t NudgeDY(int32_t key) {
    return ComputeNudgeOffset(key).deviceDY;
}

bool IsNudgeKey(int32_t key) {
    // The arrow codes are consecutive (left 0x25, up 0x26, right 0x27, down 0x28), so the range
    // holds just these four.
    return key >= (kVirtualKeyMark | VK_LEFT) && key <= (kVirtualKeyMark | VK_DOWN);
}

int32_t MinDeviceStepX(int32_t deviceDX, int32_t* mvpu) {
    const GState& g = GetGState();
    int32_t units = g.DeviceToMVPUX(deviceDX);
    // A distance too small for one unit is rounded away from zero, keeping its direction: -1
    // device pixel that converts to 0 becomes -1 unit. The result is that unit count converted
    // back, so it can differ from the distance passed in.
    if (units == 0 && deviceDX != 0)
        units = deviceDX < 0 ? -1 : 1;
    if (mvpu)
        *mvpu = units;
    return units == 0 ? 0 : g.MVPUToDeviceX(units);
}

int32_t MinDeviceStepY(int32_t deviceDY, int32_t* mvpu) {
    const GState& g = GetGState();
    // Device y grows downwards and the units upwards, hence the opposite signs here and in the
    // result: a small step of 1 down becomes -1 unit and returns as a device step down.
    int32_t units = -g.DeviceToMVPUY(deviceDY);
    if (units == 0 && deviceDY != 0)
        units = deviceDY < 0 ? 1 : -1;
    if (mvpu)
        *mvpu = units;
    return units == 0 ? 0 : -g.MVPUToDeviceY(units);
}
