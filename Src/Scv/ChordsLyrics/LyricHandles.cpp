// The lyric tool's handles in modes 3 and 4: one for each drawn syllable (its place, alignment and justification),
// or, in mode 4 with smart word extensions, the smart-shape tool's handles at the ends of the word extensions, which
// that tool makes, drags and nudges for the lyric tool; the syllables dragged, nudged, reset and deleted, and the
// word extensions lengthened, deleted and placed again.

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricShapeUpdater.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricSyllableText.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricsModel.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Notation/LayerLyrics.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/HitListItem.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/MultiPointReports.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Scv/ChordsLyrics/LyricDragger.h"
#include "Scv/ChordsLyrics/LyricTool.h"
#include "Scv/Selection/BeatAttachment.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/RubberBands.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolProcedures.h"
#include "Scv/Tools/TrackMouse.h"
#include "Scv/Tools/WordExtensionServices.h"
#include "Scv/Views/ScoreViews.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// Device pixels a drag may stray on either axis and still count as a click: a move of 2 and -2 is
// a click, a move of 3 is a drag.
constexpr int kLyricClickSlop = 2;

// Offsets are added in 32 bits and stored in 16, so a sum such as 32760 + 20 is held at 32767 and
// does not wrap to a negative offset.
int16_t ClampLyricWord(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// A syllable handle carries the detail tag of its assignment as its kind, which is what separates
// it from the word-extension handles of the smart-shape tool.
bool IsSyllableTag(int16_t kind) {
    return kind == DetailTag::VerseLyricAssign || kind == DetailTag::ChorusLyricAssign ||
           kind == DetailTag::SectionLyricAssign;
}

int32_t HandleEntry(const SELECTIONS& h) {
    return h.GetItemKey();
}

// The pointers lead into the current handle list, so they must not be used once the list is
// cleared or rebuilt. The result is empty when there is no list.
std::vector<SELECTIONS*> SelectedSyllableHandles() {
    std::vector<SELECTIONS*> out;
    SelectionHandleList* list = GetHandleList();
    for (SELECTIONS* h = list ? list->NextSelectedHandle(nullptr) : nullptr; h; h = list->NextSelectedHandle(h))
        if (IsSyllableTag(h->kind))
            out.push_back(h);
    return out;
}

// Mode 4 has two forms. With smart word extensions the handles and their editing belong to the
// smart-shape tool; without them mode 4 uses syllable handles and changes the extension length
// kept in the assignment.
bool SmartExtensionMode() {
    return GetLyricToolState().mode == 4 && GetDocOptions().smartWordExtensions;
}

WordExtensionServices& WordExtensions() {
    return Notify<WordExtensionServices>();
}

// A message to the smart-shape tool, which edits the word extensions for the lyric tool.
void SendToSmartShapeTool(int message, ToolParam param) {
    // When no smart-shape tool is registered the message is dropped.
    if (const ToolProc proc = RegisteredToolProcedure(kCmdSmartShapesTool))
        proc(message, param);
}

bool IsExtensionHandle(const SELECTIONS& h) {
    return WordExtensions().IsWordExtensionHandle(h);
}

SELECTIONS* FirstSelectedExtensionHandle() {
    SelectionHandleList* list = GetHandleList();
    for (SELECTIONS* h = list ? list->NextSelectedHandle(nullptr) : nullptr; h; h = list->NextSelectedHandle(h))
        if (IsExtensionHandle(*h))
            return h;
    return nullptr;
}

// The current word extension: the one the smart-shape tool edits, else the first selected one.
void NoteCurrentExtension() {
    // When nothing is edited or selected the earlier id stays, so callers still have to load the
    // shape and check what they got.
    LyricToolState& s = GetLyricToolState();
    if (int16_t edited = 0; WordExtensions().EditedShape(true, edited))
        s.currentExtension = edited;
    else if (const SELECTIONS* h = FirstSelectedExtensionHandle())
        s.currentExtension = WordExtensions().HandleShapeId(*h);
}

// Left or Right on the current word extension: its first syllable keeps an extension, and the smart-shape tool moves
// the extension's end, as one undo step.
void NudgeExtensionEnd(const TM_KEYDOWN_DATA& key) {
    // A handle still selected after a redraw has its extension opened again.
    if (const SELECTIONS* h = FirstSelectedExtensionHandle())
        WordExtensions().OpenExtensionEnd(*h);
    // Must follow the reopening above, since the extension the smart-shape tool is editing takes
    // precedence over a selected handle.
    NoteCurrentExtension();
    SmartShape shape;
    if (int16_t edited = 0; !WordExtensions().EditedShape(false, edited) ||
                            !shape.Load(GetLyricToolState().currentExtension) ||
                            shape.shapeType != SmartShapeType::WordExtension)
        return;
    {
        // Both the change to the assignment and the key sent to the smart-shape tool lie inside
        // this edit, so one undo takes back the two together.
        KeptEdit edit(LibraryString::EditWordExtensionCaption);
        LyricAssign a;
        const int32_t entry = shape.startTerm.entryOrPos;
        // The assignment is saved only when its extension word differs from the wanted value, so
        // repeated nudges do not write it again.
        if (shape.startLyricTag != 0 && LoadLyricAssignment(shape.startLyricTag, entry, 0, a, nullptr) &&
            a.words[kWordExtensionWord] != kWordExtensionWithoutAdjustment) {
            a.words[kWordExtensionWord] = kWordExtensionWithoutAdjustment;
            SaveLyricAssignment(shape.startLyricTag, entry, 0, a);
        }
        SendToSmartShapeTool(ToolMessage::OnKeyDown, reinterpret_cast<ToolParam>(&key));
    }
    GetLyricToolState().nudgePending = true;
}

// Keys are refused while the smart-shape tool is handling a mouse press for the lyric tool (busy),
// and when no extension handle is selected.
bool SmartExtensionKeyDown(const TM_KEYDOWN_DATA& key) {
    if (GetLyricToolState().busy || !FirstSelectedExtensionHandle())
        return false;
    if (key.key == (kVirtualKeyMark | VK_DELETE))
        DeleteCurrentWordExtension();
    else if (key.key == (kVirtualKeyMark | VK_BACK)) {
        // Backspace first tries to attach the extension to its first syllable again; when that is
        // not possible it is placed afresh.
        if (!ReattachCurrentWordExtension())
            ReplaceCurrentWordExtension();
    } else if (key.key == (kVirtualKeyMark | VK_LEFT) || key.key == (kVirtualKeyMark | VK_RIGHT))
        NudgeExtensionEnd(key);
    else
        return false;
    // Reached for every key taken, even when the edit changed nothing, so the handles match the
    // extensions as they now stand.
    RebuildLyricHandles();
    return true;
}

// The views are updated first, because the handles are built from the reports of the drawn
// syllables. Handle pointers collected before this call are not to be used after it.
void AfterLyricEdit() {
    UpdateScoreViews(ViewUpdateHint::Full);
    RebuildLyricHandles();
    RepaintActiveScoreView();
}

// Each selected syllable's assignment changed in one undoable step; whether any changed.
template <typename Change> bool ChangeSelectedSyllables(int32_t caption, Change change) {
    // Shared by moving, resetting and changing extension lengths: the caller's function edits a
    // loaded copy of the assignment, and this one decides whether it needs saving. With nothing
    // selected no transaction is opened.
    const std::vector<SELECTIONS*> handles = SelectedSyllableHandles();
    if (handles.empty())
        return false;
    StartEditTransaction(caption);
    bool changed = false;
    for (SELECTIONS* h : handles) {
        LyricAssign a;
        // An assignment that no longer loads is skipped and the other syllables still get their
        // change.
        if (!LoadLyricAssignment(h->kind, HandleEntry(*h), h->subKey, a, nullptr))
            continue;
        const LyricAssign before = a;
        change(a);
        // Only the words are compared, so a change has to show in them to be saved.
        if (std::equal(std::begin(a.words), std::end(a.words), std::begin(before.words)))
            continue;
        // The save stands before the ||. The other way round, the first success would keep the
        // later syllables from being saved at all.
        changed = SaveLyricAssignment(h->kind, HandleEntry(*h), h->subKey, a) || changed;
    }
    EndEditTransaction(changed, true);
    if (changed)
        AfterLyricEdit();
    return changed;
}

// The selected syllables moved by a device distance: the offsets take the move, the automatic offset folded in.
void MoveSelectedSyllables(int32_t dx, int32_t dy, int32_t caption) {
    // The distance comes from the screen, while the offsets are kept at full size, so it is
    // converted once for all the selected syllables.
    const auto [mx, my] = DeviceMoveToFullSize(dx, dy);
    ChangeSelectedSyllables(caption, [mx = mx, my = my](LyricAssign& a) {
        int16_t& horz = a.words[LyricAssign::kHorizontalWord];
        int16_t& automatic = a.autoHorzOffset();
        if (mx != 0) {
            // The syllable moves from where it is seen, which is the sum of both offsets. With an
            // offset of 10, an automatic one of -4 and a move of 6, the new offset is 12 and the
            // automatic one 0. Without clearing it, the -4 would count twice. A purely vertical
            // move leaves both as they are.
            horz = ClampLyricWord(horz + automatic + mx);
            automatic = 0;
        }
        a.words[LyricAssign::kVerticalWord] = ClampLyricWord(a.words[LyricAssign::kVerticalWord] + my);
    });
}

// Only the horizontal distance matters, and a length stops at zero: 30 moved by -50 gives 0, not
// -20.
void ChangeWordExtensions(int32_t dx, int32_t caption) {
    const auto [mx, my] = DeviceMoveToFullSize(dx, 0);
    (void)my;
    ChangeSelectedSyllables(caption, [mx = mx](LyricAssign& a) {
        a.words[kWordExtensionWord] = ClampLyricWord(std::max<int32_t>(0, a.words[kWordExtensionWord] + mx));
    });
}

// The report id a syllable handle keeps of its drawn syllable.
constexpr int kSyllableReportIdValue = 6;

// The drawn syllable of a handle, null when it is not on the page.
const Lyric_Object* DrawnSyllableOf(const SELECTIONS& h) {
    // Report id 0 is not matched, so a handle without an id does not pick up a report that has
    // none either.
    for (const Lyric_Object& report : GetCurrentReportTable().lyrics)
        if (report.reportId == h.values[kSyllableReportIdValue] && report.reportId != 0)
            return &report;
    return nullptr;
}

// Four bars one pixel thick, all inside the rectangle: right and bottom are exclusive, hence the -
// 1 on those sides.
void DrawSyllableOutline(GdiDC& work, const RECT& r, COLORREF colour) {
    work.FillRect(r.left, r.top, r.right, r.top + 1, colour);
    work.FillRect(r.left, r.bottom - 1, r.right, r.bottom, colour);
    work.FillRect(r.left, r.top, r.left + 1, r.bottom, colour);
    work.FillRect(r.right - 1, r.top, r.right, r.bottom, colour);
}

constexpr COLORREF kSyllableOutline = RGBColor(0, 96, 255);

} // namespace

// Starting from a zero offset matters because Move works out its steps from the offset of the last
// move.
bool LyricDragHelper::BeginDrag(GdiDC& work, POINT) {
    dx = dy = 0;
    Draw(work);
    return true;
}

bool LyricDragHelper::Move(GdiDC& work, int32_t toX, int32_t toY) {
    // The vertical part is dropped before anything uses it, so handles, outlines and the
    // remembered offset all stay on the line.
    if (horizontalOnly)
        toY = 0;
    // The handles follow by the step since the last move.
    for (SELECTIONS* h : SelectedSyllableHandles())
        h->Offset(toX - dx, toY - dy);
    dx = toX, dy = toY;
    Draw(work);
    return true;
}

// Only the drawn rectangles are forgotten here. The edit itself is made by LyricHandlesMouseDown
// once tracking has returned.
bool LyricDragHelper::EndDrag(POINT, POINT, bool) {
    rects.Clear();
    return true;
}

// Collects in rects every area it draws, the old ones being dropped first, so the list describes
// the present position only.
void LyricDragHelper::Draw(GdiDC& work) {
    rects.Clear();
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    for (const SELECTIONS* h : SelectedSyllableHandles()) {
        // The syllable lifted off the page is outlined where the drop would put it (its word extension's end in the
        // extension mode, where only the handle moves).
        if (const Lyric_Object* drawn = DrawnSyllableOf(*h); drawn && !horizontalOnly) {
            RECT r = ReportRectToWindow(drawn->GetHiResRect());
            // The corners are put in order before the offset is added, so the outline has its left
            // and top edges first whatever order the conversion gave.
            r = RECT{std::min(r.left, r.right) + dx, std::min(r.top, r.bottom) + dy, std::max(r.left, r.right) + dx,
                     std::max(r.top, r.bottom) + dy};
            DrawSyllableOutline(work, r, kSyllableOutline);
            rects.AppendRect(r);
        }
        // The handle needs no offset here, because Move has already shifted it.
        const RECT handle = h->GetHitRect(origin.x, origin.y);
        DrawSyllableOutline(work, handle, kSyllableOutline);
        rects.AppendRect(handle);
    }
}

// Syllables that are selected but not drawn on the page are left out, so the result can be shorter
// than the selection.
std::vector<int32_t> SelectedSyllableReportIds() {
    std::vector<int32_t> ids;
    for (const SELECTIONS* h : SelectedSyllableHandles())
        if (const Lyric_Object* drawn = DrawnSyllableOf(*h))
            ids.push_back(drawn->reportId);
    return ids;
}

LyricDragger::LyricDragger(bool horizontalOnly) : ScvHelperDragger(SelectedSyllableReportIds()) {
    helper.horizontalOnly = horizontalOnly;
    // Along the line only the extensions' ends move: the syllables stay on the page.
    if (horizontalOnly)
        draggedIds.clear();
    // In the extension mode no picture of lifted syllables is shown, which goes with the emptied
    // list of dragged ids.
    showLifted = !horizontalOnly;
}

namespace {

// The handle keeps what later edits need without its report: the assignment's key, tag and index,
// the place and lyric number, and the alignment and justification the menus show.
void AddSyllableHandle(SelectionHandleList& list, const Lyric_Object& report, int mode) {
    // The 32-bit entry number is split into two 16-bit keys: 70000 is stored as 1 and 4464, since
    // 65536 + 4464 = 70000. HandleEntry reads the number back from the handle.
    const int index =
        list.AddHandle(static_cast<int16_t>(static_cast<uint32_t>(report.entry) >> 16),
                       static_cast<int16_t>(report.entry & 0xFFFF), report.typeTag, report.indexInType, report.staff);
    if (index < 0)
        return;
    SELECTIONS& h = list[index];
    LyricEntryInfo info;
    // An entry without settings of its own counts as 0, the default, for both alignment and
    // justification.
    const bool own = LoadLyricEntryInfo(info, report.entry) && !IsLyricEntryInfoEmpty(info);
    const int alignment = own ? GetLyricAlignment(info) : 0, justification = own ? GetLyricJustification(info) : 0;
    const RECT r = ReportRectToWindow(report.GetHiResRect());
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    // The handle sits at the side the syllable is aligned by: left for 2, right for 3, the middle
    // for the rest. A syllable from 100 to 140 gets 100, 140 or 120. Mode 4 then replaces this by
    // the extension's end.
    int32_t x = alignment == 2 ? r.left : alignment == 3 ? r.right : (r.left + r.right) / 2;
    if (mode == 4) {
        const POINT end = ReportPointToWindow(static_cast<int32_t>(report.extensionEnd), report.baseline64 / 64);
        x = end.x;
    }
    // Kept relative to the draw origin, which is added again when a handle is looked up or drawn.
    h.x = x - origin.x;
    h.y = r.bottom - origin.y;
    h.visible = true;
    h.style = HandleStyle::Square;
    h.keys[LyricHandleField::Staff] = report.staff;
    h.keys[LyricHandleField::Measure] = report.measure;
    h.keys[LyricHandleField::Number] = report.lyricNumber;
    h.keys[LyricHandleField::Alignment] = static_cast<int16_t>(alignment);
    h.keys[LyricHandleField::Justification] = static_cast<int16_t>(justification);
    // DrawnSyllableOf finds the report again by this id while the syllable is dragged.
    h.values[kSyllableReportIdValue] = report.reportId;
    LYRIC_SEL_AUX_INFO aux;
    const EHRECT drawn = report.GetHiResRect();
    aux.left = drawn.left / kHiResPerMVPU;
    aux.right = drawn.right / kHiResPerMVPU;
    aux.baseline = report.baseline64 / kHiResPerMVPU;
    aux.startX = static_cast<int16_t>(std::clamp<int32_t>(x, INT16_MIN, INT16_MAX));
    // The record in the auxiliary data is a copy taken now; edits load the assignment again by the
    // handle's keys.
    LoadLyricAssignment(report.typeTag, report.entry, report.indexInType, aux.record, nullptr);
    aux.staff = report.staff;
    aux.measure = report.measure;
    aux.syllable = report.lyricNumber;
    h.SetAuxData(aux);
}

} // namespace

// True for both families of handles, those of syllables and those the smart-shape tool makes for
// word extensions.
bool IsLyricHandle(const SELECTIONS& handle) {
    return IsSyllableTag(handle.kind) || IsExtensionHandle(handle);
}

void ClearLyricHandles() {
    // The smart-shape tool let go of the word extensions it edits for the lyric tool.
    if (WordExtensions().ActsForLyrics())
        SendToSmartShapeTool(ToolMessage::Deactivate, 0);
    // The tool is told before the handles are cleared, while the list it works with still exists.
    ClearCurrentHandles(true);
}

// Called after each edit, redraw or mode change that can leave the handles out of date. Outside
// modes 3 and 4 the list ends up empty.
void RebuildLyricHandles() {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    const LyricToolState& s = GetLyricToolState();
    if (SmartExtensionMode()) {
        // The smart-shape tool makes the handles of the drawn word extensions, and keeps them after a redraw.
        if (WordExtensions().ActsForLyrics())
            SendToSmartShapeTool(ToolMessage::OnEndRedraw, 0);
        else
            SendToSmartShapeTool(ToolMessage::Message49, 0);
        return;
    }
    // The selection survives a rebuild by the handles' keys.
    const SelectionHandleList saved = *list;
    list->ClearHandles();
    const IMTReportTable& table = GetCurrentReportTable();
    if (s.mode == 3 || s.mode == 4) {
        // Mode 3 shows a handle for every drawn syllable, mode 4 only for those that have an
        // extension.
        for (const Lyric_Object& report : table.lyrics)
            if (s.mode == 3 || report.hasExtension)
                AddSyllableHandle(*list, report, s.mode);
    }
    list->ApplySelectionFromList(saved);
    RepaintActiveScoreView();
}

void SelectAllLyricHandles() {
    if (SelectionHandleList* list = GetHandleList())
        list->SelectAllHandles(false);
    RepaintActiveScoreView();
}

// Three cases: the smart-shape tool takes the whole press, a handle is selected and perhaps
// dragged, or a press on empty space opens a selection band. The click is taken in all of them.
bool LyricHandlesMouseDown(const TM_MOUSECLICK_DATA& click) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return true;
    const POINT point{click.x, click.y};
    LyricToolState& s = GetLyricToolState();
    if (SmartExtensionMode()) {
        // While busy is set SmartExtensionKeyDown refuses keys, so an extension is not deleted or
        // placed again in the middle of its own drag.
        s.busy = true;
        SendToSmartShapeTool(ToolMessage::OnMouseDown, reinterpret_cast<ToolParam>(&click));
        s.busy = false;
        // The press may have selected or opened another extension, so the current one is worked
        // out again before a key or menu command acts on it.
        NoteCurrentExtension();
        return true;
    }
    SELECTIONS* handle = list->FindHandleAtPoint(point, GetCurrentReportTable().DrawOrigin(), true);
    if (handle && IsLyricHandle(*handle)) {
        LyricAttachmentLine().Redraw(*handle, click.shift);
        // The selection has been brought up to date by now. A handle left unselected, as a Shift
        // click can do, has nothing to drag.
        if (!handle->selected) {
            RepaintActiveScoreView();
            return true;
        }
        // The guide lines show for the length of the tracking and are turned off right after it,
        // before any edit or rebuild.
        SetHandleGuideLinesShown(true);
        RepaintActiveScoreView();
        LyricDragger tracker(s.mode == 4);
        // Mode 4 can track freely because the helper itself drops the vertical part; in mode 3 the
        // Shift key can constrain the axis.
        tracker.Track(point, s.mode == 4 ? TrackAxis::Free : TrackAxis::WithShift);
        SetHandleGuideLinesShown(false);
        const int32_t dx = tracker.currentPoint.x - point.x, dy = tracker.currentPoint.y - point.y;
        // Both conditions count: something must have moved, and by more than the slop on at least
        // one axis. A drag out and back to the start therefore changes nothing.
        if (tracker.moved && (std::abs(dx) > kLyricClickSlop || std::abs(dy) > kLyricClickSlop)) {
            if (s.mode == 4)
                ChangeWordExtensions(dx, LibraryString::WordExtensionCaption);
            else
                MoveSelectedSyllables(dx, dy, LibraryString::AdjustLyricsCaption);
        } else {
            // The drag may have shifted the handles without an edit following, so they are built
            // again at their syllables.
            RebuildLyricHandles();
        }
        return true;
    }
    ScvDragRectHandles band(click.window, point);
    band.Track(point, TrackAxis::Free);
    // The lines of the syllables selected before give way to those of the band's.
    RECT swept = band.rect;
    LyricAttachmentLine().RedrawForDrag(swept, GetCurrentReportTable().DrawOrigin(), !click.shift);
    RepaintActiveScoreView();
    return true;
}

// Characters are refused at once; only virtual keys act on handles. False leaves the key to the
// caller.
bool LyricHandlesKeyDown(const TM_KEYDOWN_DATA& key) {
    if (!(key.key & kVirtualKeyMark))
        return false;
    LyricToolState& s = GetLyricToolState();
    int32_t dx = 0, dy = 0;
    const bool arrow = ArrowKeyStep(key.key, dx, dy);
    // Tested before the mode 4 branch, which is meant for extensions kept as a length in the
    // assignment.
    if (SmartExtensionMode())
        return SmartExtensionKeyDown(key);
    if (s.mode == 4) {
        if (key.key == (kVirtualKeyMark | VK_DELETE)) {
            // A length of zero is how an assignment says that it has no extension.
            ChangeSelectedSyllables(LibraryString::DeleteWordExtensionCaption,
                                    [](LyricAssign& a) { a.words[kWordExtensionWord] = 0; });
            return true;
        }
        // Up and Down are not taken in mode 4, since a length changes along the line only.
        if (arrow && dx != 0) {
            ChangeWordExtensions(dx, LibraryString::NudgeWordExtensionCaption);
            return true;
        }
        return false;
    }
    if (key.key == (kVirtualKeyMark | VK_DELETE)) {
        DeleteSelectedSyllables();
        return true;
    }
    if (key.key == (kVirtualKeyMark | VK_BACK)) {
        ResetSelectedSyllables();
        return true;
    }
    if (arrow) {
        MoveSelectedSyllables(dx, dy, LibraryString::NudgeSyllablesCaption);
        // Set for arrow nudges and not for drags, whose edit is complete when the button is
        // released.
        s.nudgePending = true;
        return true;
    }
    return false;
}

// A reported word extension just becomes the current one. A reported syllable opens for typing, or
// has its handle selected in modes 3 and 4. False means the item is not a lyric or its handle was
// not found.
bool SelectReportedLyric(const HitList_Item& item) {
    LyricToolState& s = GetLyricToolState();
    if (const auto* shape = dynamic_cast<const Lyric_Att_Smartshape_Object*>(item.report.get())) {
        s.currentExtension = shape->shapeId;
        return true;
    }
    const auto* report = dynamic_cast<const Lyric_Object*>(item.report.get());
    if (!report)
        return false;
    s.staff = report->staff;
    s.measure = report->measure;
    if (s.mode != 3 && s.mode != 4) {
        // The reported lyric has to be current before typing begins, because the syllable may
        // belong to another verse or kind than the one being typed.
        SetCurrentLyric(report->lyricNumber, report->typeTag);
        return BeginTypingAt(report->staff, report->measure, report->entry);
    }
    // The reported syllable may have been drawn after the handles were last built, so they are
    // renewed before the search.
    RebuildLyricHandles();
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return false;
    list->DeselectAllHandles();
    // Tag, entry and lyric number must all agree, since one entry can carry syllables of several
    // lyrics.
    for (SELECTIONS* h = list->NextVisibleHandle(nullptr); h; h = list->NextVisibleHandle(h))
        if (h->kind == report->typeTag && HandleEntry(*h) == report->entry &&
            h->keys[LyricHandleField::Number] == report->lyricNumber) {
            h->selected = true;
            RepaintActiveScoreView();
            return true;
        }
    return false;
}

// Gives -2 when no syllable is selected and -1 when the selected ones differ, otherwise their
// common value. Alignments 2, 2, 3 run through 2, 2, -1, and once -1 is reached it stays.
void SelectedLyricPlacement(int& alignment, int& justification) {
    alignment = justification = -2;
    for (SELECTIONS* h : SelectedSyllableHandles()) {
        const int a = h->keys[LyricHandleField::Alignment], j = h->keys[LyricHandleField::Justification];
        alignment = alignment == -2 ? a : alignment == a ? a : -1;
        justification = justification == -2 ? j : justification == j ? j : -1;
    }
}

void SetSelectedLyricAlignment(int alignment) {
    const std::vector<SELECTIONS*> handles = SelectedSyllableHandles();
    if (handles.empty())
        return;
    {
        KeptEdit edit(LibraryString::AdjustLyricsCaption);
        for (SELECTIONS* h : handles) {
            LyricEntryInfo info;
            // The settings are loaded first so that setting the alignment keeps the entry's other
            // values.
            LoadLyricEntryInfo(info, HandleEntry(*h));
            SetLyricAlignment(info, alignment);
            SaveLyricEntryInfo(info, HandleEntry(*h), true);
            // The automatic offsets were worked out for the old alignment and are cleared so that
            // they do not add to the new one.
            ClearEntryAutoOffsets(HandleEntry(*h));
        }
    }
    AfterLyricEdit();
}

void SetSelectedLyricJustification(int justification) {
    const std::vector<SELECTIONS*> handles = SelectedSyllableHandles();
    if (handles.empty())
        return;
    const int32_t entry = HandleEntry(*handles.front());
    {
        KeptEdit edit(LibraryString::AdjustLyricsCaption);
        LyricEntryInfo info;
        LoadLyricEntryInfo(info, entry);
        SetLyricJustification(info, justification);
        SaveLyricEntryInfo(info, entry, true);
        // The entry's syllables are placed afresh by the new justification.
        ClearEntryAutoOffsets(entry);
    }
    AfterLyricEdit();
}

// Puts syllables back to their automatic place. A horizontal offset that exactly cancels the
// automatic one, such as -12 against 12, is left as it is; the vertical offset is always cleared.
void ResetSelectedSyllables() {
    ChangeSelectedSyllables(LibraryString::ResetSyllablesCaption, [](LyricAssign& a) {
        if (a.words[LyricAssign::kHorizontalWord] + a.autoHorzOffset() != 0)
            a.words[LyricAssign::kHorizontalWord] = 0;
        a.words[LyricAssign::kVerticalWord] = 0;
    });
}

void DeleteSelectedSyllables() {
    std::vector<SELECTIONS*> handles = SelectedSyllableHandles();
    if (handles.empty())
        return;
    // Later assignments of an entry first, so that the earlier indexes stay right.
    std::sort(handles.begin(), handles.end(), [](const SELECTIONS* a, const SELECTIONS* b) {
        // With indexes 0 and 2 selected on one entry, 2 is removed first and 0 still names the
        // same assignment.
        return HandleEntry(*a) != HandleEntry(*b) ? HandleEntry(*a) < HandleEntry(*b) : a->subKey > b->subKey;
    });
    {
        KeptEdit edit(LibraryString::DeleteSyllablesCaption);
        for (SELECTIONS* h : handles) {
            const int32_t entry = HandleEntry(*h);
            // The handle's own keys tell which lyric and place to repair, so the assignment need
            // not be read again after its removal.
            const int16_t tag = h->kind, number = h->keys[LyricHandleField::Number];
            RemoveLyricAssignment(tag, entry, h->subKey);
            // An extension starting at the removed syllable has lost its beginning and goes with
            // it. The shapes after the entry are then placed again, in the same undo step.
            DeleteWordExtensionFrom(entry, tag, number);
            ReplaceShapesAfterEntry(h->keys[LyricHandleField::Staff], h->keys[LyricHandleField::Measure], entry, tag,
                                    number, false, false);
        }
    }
    // Drops the selection before the rebuild. RebuildLyricHandles restores selection by key, and a
    // remaining syllable could otherwise take over the key of a deleted one and appear selected.
    ClearCurrentHandles(true);
    AfterLyricEdit();
}

// Returns the chosen command without carrying it out; DoLyricContextCommand does that. Away from a
// lyric handle no menu opens.
int32_t ChooseLyricContextCommand(HWND window, POINT point) {
    SelectionHandleList* list = GetHandleList();
    SELECTIONS* h = list ? list->FindHandleAtPoint(point, GetCurrentReportTable().DrawOrigin(), true) : nullptr;
    if (!h || !IsLyricHandle(*h))
        return kNoMenuCommand;
    // A click on an unselected handle makes it the whole selection, while one on a selected handle
    // keeps the others, so the command reaches all of them.
    if (!h->selected) {
        list->DeselectAllHandles();
        h->selected = true;
        RepaintActiveScoreView();
    }
    LyricToolState& s = GetLyricToolState();
    if (IsExtensionHandle(*h)) {
        s.currentExtension = WordExtensions().HandleShapeId(*h);
        SmartShape shape;
        // The extension menu needs the smart option on and a shape that still loads; otherwise its
        // commands would have nothing to act on.
        if (!GetDocOptions().smartWordExtensions || !shape.Load(s.currentExtension))
            return kNoMenuCommand;
        return TrackContextSubmenu(window, point, LyricCommand::ExtensionMenu);
    }
    return TrackContextSubmenu(window, point, LyricCommand::SyllableMenu);
}

bool DoLyricContextCommand(int command) {
    // Four consecutive commands stand for the alignments 0 to 3: the first command plus 2 sets
    // alignment 2. The justification commands below work the same way.
    if (command >= kCmdSyllableAlignmentDefault && command < kCmdSyllableAlignmentDefault + 4) {
        SetSelectedLyricAlignment(command - kCmdSyllableAlignmentDefault);
        return true;
    }
    if (command >= kCmdSyllableJustificationDefault && command < kCmdSyllableJustificationDefault + 4) {
        SetSelectedLyricJustification(command - kCmdSyllableJustificationDefault);
        return true;
    }
    switch (command) {
    case kCmdSyllableResetPosition:
        ResetSelectedSyllables();
        return true;
    case kCmdWordExtensionEditEnd:
        // The mode has to change before the rebuild, which chooses the kind of handles by it.
        GetLyricToolState().mode = 4;
        RebuildLyricHandles();
        return true;
    case kCmdWordExtensionDelete:
        DeleteCurrentWordExtension();
        return true;
    case kCmdWordExtensionPlaceAgain:
        ReplaceCurrentWordExtension();
        return true;
    // Both scope commands are taken with no action here.
    case kCmdScopeThisOnly:
    case kCmdScopeAll:
        return true;
    default:
        return false;
    }
}

// Removes all traces of the extension in one undo step: the underscore in the lyric text, the
// length in the assignment and the shape itself. Returns false, with no transaction opened, when
// there is no current word extension.
bool DeleteCurrentWordExtension() {
    LyricToolState& s = GetLyricToolState();
    NoteCurrentExtension();
    SmartShape shape;
    // The type is checked because the id could name another kind of smart shape.
    if (s.currentExtension == 0 || !shape.Load(s.currentExtension) || shape.shapeType != SmartShapeType::WordExtension)
        return false;
    StartEditTransaction(LibraryString::DeleteWordExtensionCaption);
    // The underscore that ends the first syllable goes from the lyric text; its assignment loses the extension.
    const int32_t entry = shape.startTerm.entryOrPos;
    const int16_t tag = shape.startLyricTag, number = shape.startLyricNumber;
    LyricAssign a;
    // The index comes out negative when the first syllable has no assignment; the text is then
    // left alone and only the shape is deleted.
    const int16_t k = tag != 0 ? FindLyricAssignment(tag, entry, number, &a) : int16_t{-1};
    if (k >= 0) {
        const int16_t textTag = LyricTextTagOf(tag);
        std::u16string text = LoadLyricCaretText(textTag, number, nullptr);
        const std::vector<LyricSyllableSpan> spans = FindLyricSyllables(text, true);
        const int syllable = AssignmentSyllable(a);
        // Syllables count from 1 and spans from 0, so syllable 1 uses spans[0]. A number beyond
        // the text's syllables changes nothing in the text.
        if (syllable >= 1 && syllable <= static_cast<int>(spans.size())) {
            const auto end = static_cast<size_t>(spans[static_cast<size_t>(syllable - 1)].end);
            // In "sky_ blue" with the first syllable ending at 3, text[3] is the underscore and
            // turns into a space. Replacing it, not erasing it, keeps the length and the later
            // positions unchanged.
            if (end < text.size() && text[end] == u'_') {
                text[end] = u' ';
                const ScvUString saved(text.c_str(), static_cast<int>(text.size()));
                SaveTextW(static_cast<uint16_t>(textTag), static_cast<uint16_t>(number), saved);
            }
        }
        a.words[kWordExtensionWord] = 0;
        SaveLyricAssignment(tag, entry, k, a);
    }
    // The smart-shape tool must let go of the shape before it is deleted, or it would go on
    // editing one that is gone.
    ClearLyricHandles();
    SmartShape::Delete(s.currentExtension);
    // The id is dropped with the shape, so later commands do not act on a deleted extension.
    s.currentExtension = 0;
    EndEditTransaction(true, true);
    AfterLyricEdit();
    return true;
}

// Has the current extension worked out again. The transaction is closed with the result, and views
// and handles are renewed only after a real change.
bool ReplaceCurrentWordExtension() {
    LyricToolState& s = GetLyricToolState();
    NoteCurrentExtension();
    if (s.currentExtension == 0)
        return false;
    StartEditTransaction(LibraryString::ReplaceWordExtensionCaption);
    const bool changed = ReplaceWordExtension(s.currentExtension);
    EndEditTransaction(changed, true);
    if (changed)
        AfterLyricEdit();
    return changed;
}

// Replaces the extension by a new one that starts and ends at its first syllable. False, for no
// usable extension or one that lacks its end lyric, lets SmartExtensionKeyDown fall back to
// placing it again.
bool ReattachCurrentWordExtension() {
    LyricToolState& s = GetLyricToolState();
    NoteCurrentExtension();
    SmartShape shape;
    if (s.currentExtension == 0 || !shape.Load(s.currentExtension) ||
        shape.shapeType != SmartShapeType::WordExtension || shape.WordExtensionLacksEndLyric())
        return false;
    {
        KeptEdit edit(LibraryString::ReattachExtensionCaption);
        // The start is copied out before the shape is deleted, since the new extension is created
        // from it.
        const SmartShapeLyricAnchor from = shape.GetStartLyricAnchor();
        const SmartShapeLyricPos start{from.staff, from.measure, from.entry, from.lyricNumber, from.lyricTag, 0};
        ClearLyricHandles();
        SmartShape::Delete(s.currentExtension);
        // The new shape's id replaces the deleted one's, so the following commands keep working on
        // the same extension.
        s.currentExtension = SmartShape::CreateWordExtension(start, start, 0);
        LyricAssign a;
        const int16_t k =
            start.lyricTag != 0 ? FindLyricAssignment(start.lyricTag, start.entry, start.lyricNumber, &a) : int16_t{-1};
        // As in a nudge, the first syllable's assignment has to keep its extension word, and it is
        // saved only when the value differs.
        if (k >= 0 && a.words[kWordExtensionWord] != kWordExtensionWithoutAdjustment) {
            a.words[kWordExtensionWord] = kWordExtensionWithoutAdjustment;
            SaveLyricAssignment(start.lyricTag, start.entry, k, a);
        }
    }
    AfterLyricEdit();
    return true;
}
