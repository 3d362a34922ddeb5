/*
 * Turns clicks and menu choices in the score window into new sizes for staves, staff systems and
 * pages. ResizeToolProc receives the message, FindResizeTarget maps the point to a staff report,
 * and the result leads to ResizeStaff, ResizeSystem or ResizePage. Those three load the present
 * values, run a dialog, open an edit transaction, save the records that differ, update the layout
 * on a change and close the transaction. Two flags outlive a call: the remembered defaults choice
 * and the mark for a mouse-down to ignore. The click and menu handlers redraw the views when a
 * resize answers true.
 */
#include "Scv/Resize/ResizeTool.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageArrangement.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageFormat.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/Rounding.h"
#include "Mensor/Util/UiTextHelpers.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Resize/ResizeDialogs.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/ResizeServices.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolProcedures.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Prefs/ProgramOptions.h"

#include <algorithm>
#include <cstring>

namespace {

// The words of the stored page format that the resize changes: the reduction, the eight margins, the system
// reduction and the staff height (a quarter of 1/64 MVPU).
namespace ResizeFormatWord {
// These are indexes for ScorePageFormat::Word, so they must follow the stored layout. The eight
// margins take words 5 to 12.
constexpr int kPercent = 4;
constexpr int kFirstMargin = 5, kMargins = 8;
constexpr int kSystemPercent = 25;
constexpr int kStaffHeight = 26;
} // namespace ResizeFormatWord

// The redraw after a click's change, and after one chosen from the menu.
constexpr uint32_t kResizeClickRedrawHint = ViewUpdateHint::PaintNow;
constexpr uint32_t kResizeMenuRedrawHint = ViewUpdateHint::Full;

// The defaults choice of the page and system dialogs. It is stored as soon as a dialog ends with
// OK, so the next dialog starts with it, even if the edit transaction then fails to start.
bool resizeUpdatesDefaults = false;
// Set when the tool's menu closed without a choice: the click that closed it is not a resize.
bool resizeSwallowClick = false;
const GlobalReset resizeToolReset([] { resizeUpdatesDefaults = resizeSwallowClick = false; });
// The option table is given the variable's address, so the variable needs static storage.
const GlobalReset resizeOptionBound(
    [] { BindProgramOption(OptionSlot::ResizeUpdatesDefaults, OptionEncoding::Flag, &resizeUpdatesDefaults); },
    ResetRound::StartUp);

// Without a tool host the dialogs run with no parent window.
HWND ResizeDialogParent() {
    ToolHost* host = GetToolHost();
    return host ? host->MainWindow() : nullptr;
}

void RedrawAfterResize(uint32_t hint) {
    if (ToolHost* host = GetToolHost())
        host->UpdateScoreViews(static_cast<LPARAM>(hint));
}

// The default page format of the current part: the score's, or the parts' (which starts with the score's form).
ScorePageFormat LoadDefaultPageFormat() {
    // Part 0 is the score. For another part only the leading bytes of its stored words are read,
    // as many as a ScorePageFormat holds.
    DOCOPTIONBLOCK& o = GetDocOptions();
    if (GetCurrentPartId() == 0)
        return o.pageFormat;
    ScorePageFormat parts;
    std::memcpy(&parts, o.partsPageFormat.words, sizeof parts);
    return parts;
}

// Counterpart of LoadDefaultPageFormat, with the same choice by part. For a part it overwrites
// only the leading ScorePageFormat bytes, so words stored after them keep their values. Callers
// load, change single words and store, which preserves the rest of the format too.
void StoreDefaultPageFormat(const ScorePageFormat& format) {
    DOCOPTIONBLOCK& o = GetDocOptions();
    if (GetCurrentPartId() == 0)
        o.pageFormat = format;
    else
        std::memcpy(o.partsPageFormat.words, &format, sizeof format);
}

// Converts a height in 1/64 MVPU to the quarter unit of the stored records: the standard 6144
// becomes 1536. Negative heights become 0, and anything above 32767 quarters is held there so that
// the cast cannot wrap.
int16_t ClampedQuarter(int32_t height64) {
    return static_cast<int16_t>(std::clamp(MulDivRound(height64, 1, 4), 0, static_cast<int>(INT16_MAX)));
}

// The edit follow-up: the layout from the shown page to the end, measures kept on their systems.
void UpdateLayoutAfterResize() {
    UpdateLayout(!GetLayoutRecalcOptions().recalcAuto, kCurrentPageBit, kToLastPage, false, true);
}

// The page under a client point of the page view, 0 when none.
int16_t ResizePageAt(POINT point) {
    return InPageView() ? GetPageAtPoint(point) : 0;
}

// Answers true on every path, so the click counts as taken even when no page view is shown, the
// dialog is cancelled or nothing lies under the point. A point off every staff and gap falls back
// to the page under it, and beeps when there is no page either.
bool ResizeClick(const TM_MOUSECLICK_DATA& click) {
    if (!InPageView())
        return true;
    bool onStaff = false;
    const int32_t index = FindResizeTarget(click.x, click.y, onStaff);
    bool changed = false;
    if (index < 0) {
        const int16_t page = ResizePageAt(POINT{click.x, click.y});
        if (page == 0) {
            AlertBeep();
            return true;
        }
        changed = ResizePage(page);
    } else if (onStaff) {
        changed = ResizeStaff(index);
    } else if (const IMTREPORT* report = GetIMTReportAt(index)) {
        // The clicked system is both ends of the starting range; the dialog may widen it.
        changed = ResizeSystem(report->system, report->system);
    }
    if (changed)
        RedrawAfterResize(kResizeClickRedrawHint);
    return true;
}

// The target is found before the menu opens, because both the graying of the items and the chosen
// command depend on the point clicked. Outside the page view the index stays -1 and the page 0,
// which grays all three commands.
bool ResizeContextMenu(const TM_MOUSECLICK_DATA& click) {
    const POINT point{click.x, click.y};
    int32_t index = -1;
    bool onStaff = false;
    int16_t page = 0;
    const bool pageView = InPageView();
    if (pageView) {
        index = FindResizeTarget(click.x, click.y, onStaff);
        page = ResizePageAt(point);
    }
    // Tells a menu that was never set up from one closed without a choice. Only the second may set
    // the swallow flag; otherwise a later, genuine click would be lost.
    bool loaded = false;
    const int32_t command =
        TrackContextSubmenu(click.window, point, ResizeCommand::kMenu, kNoMenuCommand, [&](HMENU popup) {
            loaded = true;
            auto enable = [popup](int id, bool on) {
                EnableMenuItem(popup, static_cast<UINT>(id), MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
            };
            enable(kCmdResizePage, pageView && page != 0);
            enable(kCmdResizeSystem, index >= 0);
            enable(kCmdResizeStaff, index >= 0 && onStaff);
        });
    if (!loaded)
        return true;
    if (command == kNoMenuCommand) {
        resizeSwallowClick = true;
        return true;
    }
    bool changed = false;
    // The report is looked up again from its index after the menu has closed, and the cases below
    // repeat the conditions of the graying before they act.
    const IMTREPORT* report = index >= 0 ? GetIMTReportAt(index) : nullptr;
    switch (command) {
    case kCmdResizePage:
        changed = page != 0 && ResizePage(page);
        break;
    case kCmdResizeSystem:
        changed = report && ResizeSystem(report->system, report->system);
        break;
    case kCmdResizeStaff:
        changed = report && onStaff && ResizeStaff(index);
        break;
    default:
        return true;
    }
    if (changed)
        RedrawAfterResize(kResizeMenuRedrawHint);
    return true;
}

} // namespace

bool GetResizeUpdatesDefaults() {
    return resizeUpdatesDefaults;
}

void SetResizeUpdatesDefaults(bool on) {
    resizeUpdatesDefaults = on;
}

// Walks the reports in order and answers the first that fits, so where the bands of two staves
// overlap the earlier one wins. With y upward, a frame's top is greater than its bottom.
int32_t FindResizeTarget(int32_t x, int32_t y, bool& onStaff) {
    onStaff = false;
    // Report units: page MVPU at the drawing's scale, y upward.
    const EPOINT p = WindowPointToReportUnits(POINT{x, y});
    for (int32_t i = 0; const IMTREPORT* report = GetIMTReportAt(i); ++i) {
        const EHRECT frame = ScaleRectFrom64ths(report->frameRect);
        // The margin follows the staff's own scale: 12 MVPU at a vertical scale of 50 is 6.
        const int32_t tolerance = MulDivRound(kStaffBandMargin, report->vScale, 100);
        // Points above this staff's band, or left or right of it, belong to another report or to
        // none.
        if (p.y > frame.top + tolerance || p.x < frame.left || p.x > frame.right)
            continue;
        if (p.y >= frame.bottom - tolerance) {
            onStaff = true;
            return i;
        }
        // Here the point lies below the staff's band. It counts as the gap only if the next report
        // is of the same system and the point is above that staff's band. With one staff from 0 to
        // -24, the next top at -100 and margins of 12, the gap runs from just below -36 to just
        // above -88; at -88 the next pass finds the lower staff.
        const IMTREPORT* next = GetIMTReportAt(i + 1);
        if (next && next->system == report->system) {
            const EHRECT below = ScaleRectFrom64ths(next->frameRect);
            if (p.y > below.top + MulDivRound(kStaffBandMargin, next->vScale, 100))
                return i;
        }
    }
    return -1;
}

bool ResizeStaff(int32_t reportIndex) {
    const IMTREPORT* report = GetIMTReportAt(reportIndex);
    if (!report)
        return false;
    // System and staff number are copied out first, so nothing after the dialog reads through the
    // report pointer.
    const int16_t system = report->system;
    const auto staff = static_cast<int16_t>(report->staff);
    int16_t percent = GetSystemStaffPercent(system, staff);
    int16_t first = system, last = system;
    if (!RunResizeStaffDialog(ResizeDialogParent(), percent, first, last))
        return false;
    if (StartEditTransaction(LibraryString::ResizeStaffCaption) == 0)
        return false;
    bool changed = false;
    // The test for n >= 1 rejects a range starting at 0 and also ends the loop when last is 32767,
    // where the 16-bit counter wraps to a negative number.
    for (int16_t n = first; n >= 1 && n <= last; ++n) {
        StaffSystemSpec spec;
        // Systems that don't exist, or already have this percentage for the staff, are passed
        // over, so changed stays false when nothing was saved.
        if (!spec.Load(n) || spec.GetStaffPercent(staff) == percent)
            continue;
        spec.SetStaffPercent(staff, percent);
        spec.Save(n);
        changed = true;
    }
    // The layout is updated before the transaction ends, so that it belongs to the same undo step.
    // The transaction is closed even when nothing changed.
    if (changed)
        UpdateLayoutAfterResize();
    EndEditTransaction(true, true);
    return changed;
}

// The dialog opens with the values of the first system. If that one has no record it shows 100
// percent, the standard height and the from-format flag set.
bool ResizeSystem(int16_t first, int16_t last) {
    int16_t percent = 100;
    int32_t height = kStandardStaffHeight64;
    bool fromFormat = true, scalesWithStaff = false;
    StaffSystemSpec current;
    if (current.Load(first)) {
        percent = current.ssysPercent;
        height = current.GetStaffHeight64();
        fromFormat = (current.staveflag & SystemFlag::FromFormat) != 0;
        scalesWithStaff = (current.staveflag & SystemFlag::ScalesWithStaff) != 0;
    }
    bool updatesDefaults = resizeUpdatesDefaults, throughEnd = false;
    if (!RunResizeSystemDialog(ResizeDialogParent(), percent, height, first, last, fromFormat, scalesWithStaff,
                               updatesDefaults, throughEnd))
        return false;
    resizeUpdatesDefaults = updatesDefaults;
    if (StartEditTransaction(LibraryString::ResizeSystemCaption) == 0)
        return false;
    // The dialog only reports that the range runs to the end; the last system is worked out here.
    // A first free number of 8 gives 7.
    if (throughEnd)
        last = static_cast<int16_t>(StaffSystemSpec::GetFreeNumber(1) - 1);
    const int16_t quarterHeight = ClampedQuarter(height);
    // Replaces the two flag bits by the dialog's choices and keeps the other bits. It serves both
    // the comparison and the assignment, so an existing system is skipped exactly when writing it
    // would change nothing.
    auto withFlags = [&](int16_t flags) {
        flags = static_cast<int16_t>(flags & ~(SystemFlag::FromFormat | SystemFlag::ScalesWithStaff));
        return static_cast<int16_t>(flags | (fromFormat ? SystemFlag::FromFormat : 0) |
                                    (scalesWithStaff ? SystemFlag::ScalesWithStaff : 0));
    };
    bool changed = false;
    for (int16_t n = first; n >= 1 && n <= last; ++n) {
        StaffSystemSpec spec;
        if (spec.Load(n)) {
            if (spec.ssysPercent == percent && spec.staffHeight == quarterHeight &&
                spec.staveflag == withFlags(spec.staveflag))
                continue;
            spec.ssysPercent = percent;
            spec.staffHeight = quarterHeight;
            spec.staveflag = withFlags(spec.staveflag);
        } else {
            // A missing system is made only for a size other than the full one.
            if (percent == 100)
                continue;
            spec.InitFromDefaults(n, 0, 0, GetCurrentPageFormat());
            spec.ssysPercent = percent;
            spec.staffHeight = quarterHeight;
        }
        spec.Save(n);
        changed = true;
    }
    // The defaults are written whether or not a system in the range changed. The function's answer
    // speaks of the systems alone.
    if (resizeUpdatesDefaults) {
        ScorePageFormat format = LoadDefaultPageFormat();
        format.Word(ResizeFormatWord::kSystemPercent) = percent;
        format.Word(ResizeFormatWord::kStaffHeight) = quarterHeight;
        StoreDefaultPageFormat(format);
        SaveDocumentOptions();
    }
    if (changed)
        UpdateLayoutAfterResize();
    EndEditTransaction(true, true);
    return changed;
}

// The clicked page supplies the dialog's starting values, 100 percent and the kept size if it
// can't be loaded. The number is also needed after the dialog, to tell the clicked page from
// others in the range.
bool ResizePage(int16_t page) {
    int16_t percent = 100;
    bool keepsSize = true;
    PageSpec clicked;
    if (clicked.Load(page)) {
        percent = clicked.percent;
        keepsSize = (clicked.pageflag & PageFlag::ReducedSize) != 0;
    }
    int16_t first = page, last = page;
    int rangeRadio = 0;
    bool throughEnd = false, updatesDefaults = resizeUpdatesDefaults;
    if (!RunResizePageDialog(ResizeDialogParent(), percent, first, last, rangeRadio, throughEnd, keepsSize,
                             updatesDefaults))
        return false;
    resizeUpdatesDefaults = updatesDefaults;
    if (StartEditTransaction(LibraryString::ResizePageCaption) == 0)
        return false;
    if (throughEnd)
        last = static_cast<int16_t>(PageSpec::CountPages());
    // Other pages than the one clicked count as a change only where the view shows several pages at once.
    const bool othersCount = IsMultiPageDisplay();
    bool changed = false;
    for (int16_t n = first; n >= 1 && n <= last; ++n) {
        PageSpec spec;
        if (!spec.Load(n))
            continue;
        const int16_t flag = keepsSize ? PageFlag::ReducedSize : 0;
        // Only the ReducedSize bit is compared and replaced; the page's other flag bits pass
        // through unchanged.
        if (spec.percent == percent && (spec.pageflag & PageFlag::ReducedSize) == flag)
            continue;
        spec.percent = percent;
        spec.pageflag = static_cast<int16_t>((spec.pageflag & ~PageFlag::ReducedSize) | flag);
        spec.Save(n);
        if (n == page || othersCount)
            changed = true;
    }
    if (resizeUpdatesDefaults) {
        ScorePageFormat format = LoadDefaultPageFormat();
        // The old percentage is read before it is overwritten, since the scaling is relative to
        // it: from 80 to 60 percent a margin of 288 becomes 216. An old value of 0 can't serve as
        // a divisor and leaves the measures as they are.
        const int16_t old = format.Word(ResizeFormatWord::kPercent);
        // The default page itself scales only when pages do not keep their size.
        if (!keepsSize && old != percent && old != 0) {
            format.height = MulDivRound(format.height, percent, old);
            format.width = MulDivRound(format.width, percent, old);
            for (int w = 0; w < ResizeFormatWord::kMargins; ++w) {
                int16_t& margin = format.Word(ResizeFormatWord::kFirstMargin + w);
                // Margins are 16-bit words, so a large enlargement is held at the type's limits
                // instead of wrapping.
                margin = static_cast<int16_t>(std::clamp(MulDivRound(margin, percent, old), static_cast<int>(INT16_MIN),
                                                         static_cast<int>(INT16_MAX)));
            }
        }
        format.Word(ResizeFormatWord::kPercent) = percent;
        StoreDefaultPageFormat(format);
        SaveDocumentOptions();
    }
    if (changed)
        UpdateLayoutAfterResize();
    EndEditTransaction(true, true);
    if (changed)
        RequestViewSwitch(ViewRequest::PageViewToo);
    return changed;
}

bool ResizeToolProc(int message, ToolParam param) {
    switch (message) {
    case ToolMessage::Activate:
    case ToolMessage::Deactivate:
        ClearCurrentHandles(true);
        return true;
    case ToolMessage::OnRightMouseDown:
        // Taken, so that the hand grabber does not stand in for the tool.
        return true;
    case ToolMessage::OnMouseDown: {
        // The mark is good for one mouse-down: it is cleared as it is used, and the following
        // click resizes again.
        if (resizeSwallowClick) {
            resizeSwallowClick = false;
            return true;
        }
        const auto* click = reinterpret_cast<const TM_MOUSECLICK_DATA*>(param);
        const bool handled = click && ResizeClick(*click);
        // Cleared once more, so that a mark set while the click was being handled does not cost
        // the user the next click.
        resizeSwallowClick = false;
        return handled;
    }
    case ToolMessage::OnContextMenu: {
        const auto* click = reinterpret_cast<const TM_MOUSECLICK_DATA*>(param);
        return click && ResizeContextMenu(*click);
    }
    default:
        return false;
    }
}

namespace {
// The tool manager sends the tool's messages here.
const ToolProcedureRegistration resizeToolProc(kCmdResizeTool, kCmdResizeTool, &ResizeToolProc);

// The page layout tool's Resize Page and Resize Systems commands.
struct PageLayoutResizing : ResizeServices {
    // The leading :: is essential: without it each member would call itself without end instead of
    // the tool's function.
    bool ResizePage(int16_t page) override { return ::ResizePage(page); }
    bool ResizeSystem(int16_t first, int16_t last) override { return ::ResizeSystem(first, last); }
};
void RegisterResizeServices() {
    // Static, because the registry is given its address and the object has to outlast this call.
    static PageLayoutResizing resizing;
    RegisterSubsystem<ResizeServices>(&resizing);
}
const GlobalReset resizeServicesRegistered(RegisterResizeServices, ResetRound::StartUp);
} // namespace
