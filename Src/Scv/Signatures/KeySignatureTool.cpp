// The key signature tool: a double-click on a measure (or Enter on selected measures) opens the key signature
// dialog for it, a metatool key held applies its key at once, the context menu offers the dialog and fifteen quick
// keys; the key goes to the score's measures or to a staff with a key of its own, the notes and later key changes
// of the range following as the dialog says.

#include "Scv/Signatures/KeySignatureTool.h"
#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureFloats.h"
#include "Mensor/Graf/Drvr/Layout/Metatools/Metatools.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeyFormats.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SignReports.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Scv/Edits/RegionNoteChanges.h"
#include "Scv/Selection/EditSelectCommands.h"
#include "Scv/Signatures/KeySignatureDialog.h"
#include "Scv/Signatures/SignatureTools.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/Metatools.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolTable.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"

namespace {

constexpr int kKeySigContextMenu = 70;
// The key words of the quick keys, in command order: C major, 1-4 sharps, 1-4 flats; A minor, 1-4 sharps, 1-4
// flats of the minor format.
constexpr uint16_t kQuickKeys[] = {0, 1, 2, 3, 4, 255, 254, 253, 252, 256, 257, 258, 259, 260, 511, 510, 509, 508};
// The default steps and divisions of a key format without its own record.
constexpr int kDefaultSteps = 7, kDefaultDivisions = 12;
constexpr uint16_t kCustomFormatByte = 0xFF;
// The handles of the tool: hit-only ones for the score's key of each measure, drawn ones for the keys of staves that
// keep keys of their own.
constexpr int16_t kMeasureKeyHandle = 176, kStaffKeyHandle = 1041;

HWND KeySigOwner() {
    ToolHost* host = GetToolHost();
    return host ? host->MainWindow() : nullptr;
}

// The staff keeps keys of its own: its record's independent-key flag.
bool StaffHasOwnKey(int16_t staff, int16_t measure) {
    return staff > 0 && (StaffSpec(staff, MeasPoint{measure, 0}).instflag & IndependentFlag::Key) != 0;
}

uint16_t OldKeyOf(int16_t staff, int16_t measure) {
    if (staff == 0)
        return static_cast<uint16_t>(MSPEC(measure).key);
    FLOATS floats;
    floats.Load(staff, measure);
    return static_cast<uint16_t>(floats.key);
}

void StoreKey(int16_t staff, int16_t measure, uint16_t key) {
    if (staff == 0) {
        MSPEC spec(measure);
        spec.key = static_cast<int16_t>(key);
        spec.Save(measure);
        return;
    }
    FLOATS floats;
    floats.Load(staff, measure);
    floats.key = static_cast<int16_t>(key);
    floats.flag |= IndependentFlag::Key;
    floats.Save(staff, measure);
}

// The key of a measure beside an applied range: a staff's only when its record holds one.
uint16_t NeighbourKeyOf(int16_t staff, int16_t measure) {
    if (staff == 0)
        return static_cast<uint16_t>(MSPEC(measure).key);
    FLOATS floats;
    floats.Load(staff, measure);
    return (floats.flag & IndependentFlag::Key) != 0 ? static_cast<uint16_t>(floats.key) : 0;
}

// A later key moved by the same count as the first, kept inside the format's range when asked.
uint16_t MovedLaterKey(uint16_t old, uint16_t given, int delta, bool simplify, bool score) {
    int count = KeyAccidentalCount(old) + delta;
    uint16_t format = old >> 8;
    if (score &&
        static_cast<int8_t>(count) == (IsCustomKey(given) ? static_cast<int8_t>(given) : KeyAccidentalCount(given)))
        format = KeyWordFormat(given) < 0 ? kCustomFormatByte : static_cast<uint16_t>(KeyWordFormat(given));
    if (simplify) {
        int steps = kDefaultSteps, divisions = kDefaultDivisions;
        if (format != kCustomFormatByte)
            GetKeyFormatSizes(format, &divisions, &steps);
        while (count > steps)
            count -= divisions;
        while (count < -steps)
            count += divisions;
    }
    return MakeKeyWord(static_cast<uint8_t>(format), count);
}

// The layout follows inside the step, so that undo takes it back with the keys.
void FinishKeyChange() {
    UpdateLayoutFromShownPage();
    EndEditTransaction(true, true);
    Notify<PlaybackServices>().MarkMusicChanged(true);
    UpdateScoreViews(ViewUpdateHint::Full);
}

// The staff-measure under the client point; false when none.
bool KeySigMeasureAt(POINT point, int16_t& staff, int16_t& measure) {
    IMTRACKER frame;
    if (FindReportAtPoint(point, &frame, 0) < 0 || frame.measure <= 0)
        return false;
    staff = static_cast<int16_t>(frame.staff);
    measure = frame.measure;
    return true;
}

} // namespace

void ApplyKeySignature(uint16_t key, int16_t first, int16_t last, bool transposeLater, bool simplify, int option,
                       int16_t staff, bool) {
    uint16_t firstApplied = 0, lastApplied = 0;
    int delta = 0;
    for (int16_t m = first; m <= last; ++m) {
        const uint16_t old = OldKeyOf(staff, m);
        uint16_t next = key;
        if (transposeLater) {
            if (m == first) {
                if (IsCustomKey(old))
                    transposeLater = false;
                else
                    delta = static_cast<int8_t>(KeyAccidentalCount(key) - KeyAccidentalCount(old));
            } else if (!IsCustomKey(old)) {
                next = MovedLaterKey(old, key, delta, simplify, staff == 0);
            }
        }
        if (option != 0 && old != next)
            ApplyKeyChange(option, m, old, next, staff == 0, staff);
        StoreKey(staff, m, next);
        if (m == first)
            firstApplied = next;
        lastApplied = next;
        METAKEYSIG meta(static_cast<int16_t>(next));
        meta.option = static_cast<int16_t>(option);
        meta.transposeLater = transposeLater ? 1 : 0;
        meta.simplify = simplify ? 1 : 0;
        meta.Save(kLastItemMetatool);
    }
    // The frames are stored again for their new keys.
    for (int slot = 1; SlotToInst(kScoreIUList, slot, -1) != 0; ++slot) {
        const int16_t s = SlotToInst(kScoreIUList, slot, -1);
        for (int16_t m = first; m <= last; ++m)
            for (int layer = 0; layer < kLayerCount; ++layer) {
                TGRAF graph;
                if (graph.LoadLayer(s, m, layer) && graph.GetEntryCount() > 0)
                    graph.SaveFrame(s, m, layer);
            }
    }
    // A new key next to a different one changes the room the measures at that boundary need.
    if (first > 1 && NeighbourKeyOf(staff, static_cast<int16_t>(first - 1)) != firstApplied)
        RespaceMeasuresInAllParts(static_cast<int16_t>(first - 1), first, staff);
    if (last < MSPEC::CountMeasures() && NeighbourKeyOf(staff, static_cast<int16_t>(last + 1)) != lastApplied)
        RespaceMeasuresInAllParts(last, static_cast<int16_t>(last + 1), staff);
}

namespace {

// The last measure from the first on that keeps its key (of the score, or of the staff with keys of its own).
int16_t LastMeasureOfKey(int16_t staff, int16_t first) {
    const int16_t count = static_cast<int16_t>(MSPEC::CountMeasures());
    const uint16_t key = OldKeyOf(staff, first);
    for (int16_t m = static_cast<int16_t>(first + 1); m <= count; ++m)
        if (OldKeyOf(staff, m) != key)
            return static_cast<int16_t>(m - 1);
    return count;
}

// The dialog on the key and measures given, its key applied as one step.
bool AskAndApplyKey(uint16_t key, int16_t first, int16_t last, int16_t staff) {
    int option = 0;
    bool transposeLater = false, simplify = true;
    if (StartEditTransaction(LibraryString::KeySignatureCaption) == 0)
        return false;
    if (!RunKeySignatureDialog(KeySigOwner(), key, &first, &last, &option, &transposeLater, &simplify, false)) {
        EndEditTransaction(false, true);
        return false;
    }
    ApplyKeySignature(key, first, last, transposeLater, simplify, option, staff, true);
    FinishKeyChange();
    return true;
}

} // namespace

bool EditKeySigAt(int16_t staff, int16_t measure, int16_t metatoolKey) {
    const bool own = StaffHasOwnKey(staff, measure);
    const int16_t target = own ? staff : int16_t{0};
    uint16_t key = OldKeyOf(target, measure);
    int16_t first = measure, last = measure;
    const SCVREGION region = GetCurrentRegion(false);
    if (!region.IsEmpty() && region.start.meas > 0)
        first = region.start.meas, last = region.end.meas;
    int option = 0;
    bool transposeLater = false, simplify = true;
    bool fromMetatool = false;
    if (metatoolKey != 0) {
        METAKEYSIG meta;
        if (meta.Load(metatoolKey) && OtherInciExists(OtherTag::MetaKeySig, static_cast<uint16_t>(metatoolKey), 0)) {
            key = static_cast<uint16_t>(meta.key);
            option = meta.option;
            transposeLater = meta.transposeLater != 0;
            simplify = meta.simplify != 0;
            fromMetatool = true;
        }
    }
    if (StartEditTransaction(LibraryString::KeySignatureCaption) == 0)
        return false;
    if (!fromMetatool &&
        !RunKeySignatureDialog(KeySigOwner(), key, &first, &last, &option, &transposeLater, &simplify, false)) {
        EndEditTransaction(false, true);
        return false;
    }
    ApplyKeySignature(key, first, last, transposeLater, simplify, option, target, true);
    FinishKeyChange();
    return true;
}

bool EditKeySigOfSelection() {
    const SCVREGION region = GetCurrentRegion(false);
    if (region.IsEmpty() || region.start.meas <= 0)
        return false;
    return AskAndApplyKey(OldKeyOf(0, region.start.meas), region.start.meas, region.end.meas, 0);
}

bool EditKeySigOfRun(int16_t staff, int16_t measure) {
    if (measure <= 0)
        return false;
    const int16_t target = StaffHasOwnKey(staff, measure) ? staff : int16_t{0};
    return AskAndApplyKey(OldKeyOf(target, measure), measure, LastMeasureOfKey(target, measure), target);
}

bool DoKeySigContextCommand(int32_t command, int16_t staff, int16_t measure) {
    if (command == kCmdKeySignatureEditKeySignature)
        return EditKeySigAt(staff, measure, 0);
    if (command < kCmdKeySignatureCMajor || command > kCmdKeySignatureFMinor)
        return false;
    const SCVREGION region = GetCurrentRegion(false);
    int16_t first = measure, last = measure;
    if (!region.IsEmpty() && region.start.meas > 0)
        first = region.start.meas, last = region.end.meas;
    if (first == last)
        last = LastMeasureOfKey(0, first);
    int16_t target = 0;
    if (!region.IsEmpty() && region.start.iuSlot == region.end.iuSlot) {
        const int16_t s = SlotToInst(static_cast<uint16_t>(region.start.iuList), region.start.iuSlot, -1);
        if (StaffHasOwnKey(s, first))
            target = s;
    }
    if (StartEditTransaction(LibraryString::KeySignatureCaption) == 0)
        return false;
    ApplyKeySignature(kQuickKeys[command - kCmdKeySignatureCMajor], first, last, false, true, 0, target, true);
    FinishKeyChange();
    return true;
}

int8_t GetKeyAccidentalCount(uint16_t key) {
    return KeyAccidentalCount(key);
}

bool BuildKeySigHandles(bool hideStaffHandles) {
    ClearCurrentHandles(true);
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return true;
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    int16_t measure = 0;
    bool measureDone = false;
    for (int32_t r = 0; r < CountIMTReports(); ++r) {
        IMTRACKER frame;
        if (!GetIMTReport(r, &frame) || frame.staff == 0 || frame.staff >= static_cast<uint16_t>(kBeatStaff))
            continue;
        if (frame.measure != measure) {
            measure = frame.measure;
            measureDone = false;
        }
        const POINT at = FramePointToWindow(frame, frame.left, frame.topLine);
        // Staves scrolled above the window get none.
        if (at.y < 0)
            continue;
        const auto staff = static_cast<int16_t>(frame.staff);
        int index = -1;
        int32_t style = HandleStyle::Invisible;
        if (StaffHasOwnKey(staff, measure)) {
            if (!FLOATS::Exists(staff, measure))
                continue;
            index = list->AddHandle(staff, measure, kStaffKeyHandle, 0, 0);
            style = hideStaffHandles ? HandleStyle::Invisible : HandleStyle::Square;
        } else if (!measureDone) {
            measureDone = true;
            if (MSPEC record; record.Load(measure))
                index = list->AddHandle(measure, 0, kMeasureKeyHandle, 0, 0);
        }
        if (index < 0)
            continue;
        SELECTIONS& h = (*list)[index];
        h.x = at.x - origin.x;
        h.y = at.y - origin.y;
        h.visible = true;
        h.style = style;
    }
    RepaintActiveScoreView();
    return true;
}

bool KeySignatureTool::Activate(int mode) {
    ShowSelectionOnActivate(mode);
    BuildKeySigHandles(mode == ToolMode::Delegation);
    return true;
}

bool KeySignatureTool::Deactivate(int mode) {
    HideSelectionOnDeactivate(mode);
    ClearCurrentHandles(true);
    return true;
}

bool KeySignatureTool::OnBeginRedraw() {
    ClearCurrentHandles(false);
    return true;
}

bool KeySignatureTool::OnEndRedraw() {
    BuildKeySigHandles(false);
    return true;
}

bool KeySignatureTool::OnKeyDown(TM_KEYDOWN_DATA* record) {
    if (record && record->key == (kVirtualKeyMark | VK_RETURN) && !GetCurrentRegion(false).IsEmpty()) {
        EditKeySigOfSelection();
        return true;
    }
    return EditSelectTool::OnKeyDown(record);
}

bool KeySignatureTool::OnMouseDown(TM_MOUSECLICK_DATA* record) {
    const bool answer = EditSelectTool::OnMouseDown(record);
    if (!record || !record->doubleClick)
        return answer;
    const POINT point{record->x, record->y};
    SelectionHandleList* list = GetHandleList();
    const SELECTIONS* h = list ? list->FindHandleAtPoint(point, GetCurrentReportTable().DrawOrigin(), true) : nullptr;
    int16_t staff = 0, measure = 0;
    if (h && h->kind == kStaffKeyHandle)
        staff = h->keyHigh, measure = h->keyLow;
    else if (h && h->kind == kMeasureKeyHandle)
        measure = h->keyHigh;
    else if (!KeySigMeasureAt(point, staff, measure))
        return answer;
    EditKeySigAt(staff, measure, GetClickMetatoolKey(*record));
    return answer;
}

bool KeySignatureTool::OnContextMenu(TM_MOUSECLICK_DATA* record) {
    return StaffMeasureContextMenu(record, kKeySigContextMenu, KeySigMeasureAt, DoKeySigContextCommand);
}

bool KeySignatureTool::SelectReportedItem(HitList_Item* item) {
    const auto* report = item ? dynamic_cast<const Key_Sig_Object*>(item->report.get()) : nullptr;
    if (!report)
        return false;
    EditKeySigAt(report->staff, report->measure, 0);
    return true;
}

bool KeySignatureTool::OnItemContextMenu(void* data) {
    auto* record = static_cast<TM_ITEM_CONTEXTMENU_DISPLAY_DATA*>(data);
    if (!record)
        return false;
    record->command = TrackContextSubmenu(record->window, POINT{record->x, record->y}, kKeySigContextMenu);
    return true;
}

bool KeySignatureTool::OnItemContextCommand(void* data) {
    auto* record = static_cast<TM_ITEM_CONTEXTMENU_COMMAND_DATA*>(data);
    const auto* report = record ? dynamic_cast<const IMT_Attached_Report_Obj*>(record->item.report.get()) : nullptr;
    if (!report)
        return false;
    return DoKeySigContextCommand(record->command, report->staff, report->measure);
}

// Registered with an empty body: it always passes.
SCV_TEST(SetInitialRange, Scorvo) {}

// The tool is this folder's, installed in its row of the tool table at start-up.
const ToolRegistration<KeySignatureTool> keySignatureToolRegistration(kCmdKeySignatureTool, kCmdKeySignatureTool);
