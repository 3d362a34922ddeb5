// The text tool's handles: one for every page text and measure text the drawn view shows, placed on the block's
// anchor (the corner or middle of its drawn bounds that its alignment names), found again by their keys after each
// drawing so that the selection stays.

#include "Scv/TextTool/TextTool.h"

#include "Mensor/Graf/Drvr/Notation/ReportObjects/PageReports.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SignReports.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/DrawnItemReports.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Nutx/AlignedTextBlock.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/PageView.h"

namespace {

// Any value other than RightOrBottom and Center falls to low, so an unknown alignment acts as left
// or top. The middle is an integer: low 10 and high 21 give 31 / 2 = 15.
int32_t Between(int32_t alignment, int32_t low, int32_t high) {
    return alignment == TextAlign::RightOrBottom ? high : alignment == TextAlign::Center ? (low + high) / 2 : low;
}

// The anchor of a drawn block: its window rectangle's corner or middle by the alignments.
POINT AnchorOfBounds(const RECT& window, int32_t horizontal, int32_t vertical) {
    // Both axes share the same alignment values: a window rectangle from 100 to 200 across and 50
    // to 80 down, centered and bottom-aligned, gives the point (150, 80).
    return POINT{Between(horizontal, window.left, window.right), Between(vertical, window.top, window.bottom)};
}

void PlaceHandle(SELECTIONS& h, POINT window, bool hidden) {
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    const int32_t x = window.x - origin.x, y = window.y - origin.y;
    // Compared before x and y are overwritten, as the old place is lost afterwards. Only a handle
    // that really moved drops its background.
    if (h.x != x || h.y != y)
        h.DropBackground();
    h.x = x;
    h.y = y;
    // Converted from the full window point, not from x and y, which already have the draw origin
    // taken off.
    const EPOINT page = WindowPointToReportUnits(window);
    h.x2 = page.x;
    h.y2 = page.y;
    // Visible here means claimed by this build, which keeps the handle through
    // RemoveInvisibleHandles. A hidden handle is therefore still visible = true, and only its
    // style keeps it from being drawn.
    h.visible = true;
    h.style = hidden ? HandleStyle::Invisible : HandleStyle::Square;
}

// The handle of the keys from the last build (hidden while the build runs), else a new one; -1 when none can be
// made.
int ReuseOrAddTextHandle(SelectionHandleList& list, int16_t kind, int16_t key, int16_t index, int16_t shownOn) {
    // The first entry of kind 0 ends the used part of the list.
    for (int i = 0; i < list.GetCount() && list[i].kind != 0; ++i) {
        SELECTIONS& h = list[i];
        // Only handles not yet claimed in this build can match. Two reports with the same keys
        // therefore get two handles instead of sharing one.
        if (!h.visible && h.kind == kind && h.keyHigh == key && h.keyLow == index && h.keys[0] == shownOn) {
            h.visible = true;
            return i;
        }
    }
    return list.AddHandle(key, index, kind, 0, shownOn);
}

// Read by BuildTextHandles as it places each handle, so a change shows only after the next build.
bool textHandlesHidden = false;

} // namespace

// The text tool answers whether the handles it builds are drawn (not while it works for the selection tool).
void SetTextHandlesHidden(bool hidden) {
    textHandlesHidden = hidden;
}

// Works by mark and sweep: text handles are first marked not visible, each report then claims its
// old handle or adds a new one, and the unclaimed ones are removed at the end. Claimed handles
// keep their selected flag because they are never recreated.
void BuildTextHandles(bool draw) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i)
        if (IsTextHandle((*list)[i]))
            (*list)[i].visible = false;
    const IMTReportTable& table = GetCurrentReportTable();
    if (InPageView()) {
        for (size_t n = 0; n < table.pageTexts.size(); ++n) {
            const PageTextReport& r = table.pageTexts[n];
            // The division gives all incidents of one assignment the same index.
            // FindTextHandleForItem divides in the same way, and the two must agree or an item
            // won't find its handle.
            const int16_t index = static_cast<int16_t>(r.incident / TextAssignBits::kIncisPerPageText);
            PageTextAssign text;
            // A report whose assignment no longer loads claims nothing, so a handle left from the
            // last build goes in the sweep.
            if (!text.Load(r.cmper, index))
                continue;
            const int at = ReuseOrAddTextHandle(*list, TextHandleKind::Page, r.cmper, index, r.page);
            // Leaves only this loop: the measure texts and the sweep below must still run, or
            // handles marked above would stay in the list unclaimed.
            if (at < 0)
                break;
            SELECTIONS& h = (*list)[at];
            h.keys[1] = r.page;
            // The report's position in its table array, written on every build because a reused
            // handle may belong to a different position after a new drawing.
            h.values[6] = static_cast<int32_t>(n);
            // The horizontal alignment is stored twice, for right (odd) and left (even) pages; the
            // vertical one below is shared by both.
            const int32_t horizontal =
                r.rightPage ? (text.flag & PageTextFlag::HAlignOddMask) >> TextAssignBits::kPageHAlignOddShift
                            : (text.flag & PageTextFlag::HAlignEvenMask) >> TextAssignBits::kPageHAlignShift;
            const int32_t vertical = (text.flag & PageTextFlag::VAlignMask) >> TextAssignBits::kPageVAlignShift;
            const RECT window = ReportRectToWindow(ReportOfPageText(r, table.page).GetHiResRect());
            PlaceHandle(h, AnchorOfBounds(window, horizontal, vertical), textHandlesHidden);
        }
    }
    // Outside the page view test, so measure texts get handles in every view, page texts only in
    // page view.
    for (size_t n = 0; n < table.measureTexts.size(); ++n) {
        const MeasureTextReport& r = table.measureTexts[n];
        MeasTextAssign text;
        if (!text.Load(static_cast<uint16_t>(r.staff), static_cast<uint16_t>(r.measure), r.index))
            continue;
        const int at = ReuseOrAddTextHandle(*list, TextHandleKind::Measure, r.staff, r.index, r.measure);
        if (at < 0)
            break;
        SELECTIONS& h = (*list)[at];
        // The same slot as for page texts but an index into measureTexts; the handle's kind tells
        // which array is meant.
        h.values[6] = static_cast<int32_t>(n);
        const int32_t horizontal = (text.flag & MeasTextFlag::HAlignMask) >> TextAssignBits::kMeasHAlignShift;
        const int32_t vertical = (text.flag & MeasTextFlag::VAlignMask) >> TextAssignBits::kMeasVAlignShift;
        const RECT window = ReportRectToWindow(ReportOfMeasureText(r).GetHiResRect());
        PlaceHandle(h, AnchorOfBounds(window, horizontal, vertical), textHandlesHidden);
    }
    // Must follow both loops, since any handle not yet claimed is dropped here together with its
    // selection.
    list->RemoveInvisibleHandles();
    if (draw)
        RepaintActiveScoreView();
}

SELECTIONS* FindPageTextHandle(int16_t cmper, int16_t commonPage, int16_t index) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return nullptr;
    SelectionHandleKey key;
    key.kind = TextHandleKind::Page;
    key.keyHigh = cmper;
    key.keyLow = index;
    // The page goes in keys[1], the slot BuildTextHandles fills itself; a measure text is matched
    // by its measure in keys[0].
    key.keys[1] = commonPage;
    return list->MatchHandle(key);
}

SELECTIONS* FindMeasureTextHandle(int16_t staff, int16_t index, int16_t measure) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return nullptr;
    SelectionHandleKey key;
    key.kind = TextHandleKind::Measure;
    key.keyHigh = staff;
    key.keyLow = index;
    key.keys[0] = measure;
    return list->MatchHandle(key);
}

// An item that is neither kind of text, or has no handle, returns null before the selection is
// touched or an edit is started.
SELECTIONS* FindTextHandleForItem(const HitList_Item& item, bool select, bool startEditing) {
    SELECTIONS* h = nullptr;
    bool page = false;
    if (const auto* text = dynamic_cast<const Meas_Att_Text_Object*>(item.report.get())) {
        h = FindMeasureTextHandle(text->staff, text->textIndex, text->measure);
    } else if (const auto* pageText = dynamic_cast<const Page_Att_Text_Object*>(item.report.get())) {
        h = FindPageTextHandle(pageText->assignmentValue, pageText->assignmentPage,
                               static_cast<int16_t>(pageText->incidentIndex / TextAssignBits::kIncisPerPageText));
        page = true;
    }
    if (!h)
        return nullptr;
    if (select) {
        // Deselecting comes first, otherwise it would clear the handle selected just below.
        if (SelectionHandleList* list = GetHandleList())
            list->DeselectAllHandles();
        h->selected = true;
        RepaintActiveScoreView();
    }
    if (startEditing) {
        // The edit works on its own copy, not on the list's element. It is taken after the
        // selection step, so it carries the selected flag set there.
        const SELECTIONS copy = *h;
        StartTextEdit(copy, page, false);
    }
    return h;
}

void SelectLinkedTextHandles(bool allParities) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    // Collected before anything is marked: handles selected during the walk would be picked up by
    // it as further starting points. The pointers hold because the loop below only sets flags and
    // adds no handle.
    std::vector<const SELECTIONS*> selected;
    for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h))
        if (h->kind == TextHandleKind::Page)
            selected.push_back(h);
    for (const SELECTIONS* s : selected) {
        PageTextAssign text;
        if (!text.Load(TextHandleKey(*s), TextHandleIndex(*s)))
            continue;
        // Example: a text with RightPagePosition is selected on page 3 and allParities is false.
        // Its handles on pages 1 and 5 are selected too, the one on page 4 is not.
        const bool sameParityOnly = !allParities && (text.flag & PageTextFlag::RightPagePosition);
        for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i) {
            SELECTIONS& other = (*list)[i];
            if (other.visible && other.kind == TextHandleKind::Page && other.keyHigh == s->keyHigh &&
                other.keyLow == s->keyLow &&
                (!sameParityOnly || (TextHandlePage(other) & 1) == (TextHandlePage(*s) & 1)))
                other.selected = true;
        }
    }
}

// Selected handles of other kinds are passed over. Null means no list or no text handle among the
// selected ones.
SELECTIONS* FirstSelectedTextHandle() {
    SelectionHandleList* list = GetHandleList();
    for (SELECTIONS* h = list ? list->NextSelectedHandle(nullptr) : nullptr; h; h = list->NextSelectedHandle(h))
        if (IsTextHandle(*h))
            return h;
    return nullptr;
}

// The stored text blocks keep no link: none carries one.
bool OpenTextLink(const SELECTIONS&, bool, bool) {
    return false;
}
