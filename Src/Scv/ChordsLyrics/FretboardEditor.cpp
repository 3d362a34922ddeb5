// The fretboard editor: one item of a chord's fret group — its name, instrument and twelve diagrams — edited with
// a palette of tools in a zoomed editing area, twelve small root previews and the flags of the roots the user
// entered. Nothing is stored before OK, which saves the item in one undoable step.

#include "Scv/ChordsLyrics/FretboardEditor.h"
#include "Scv/ChordsLyrics/FretStyleDialog.h"

#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSpelling.h"
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "Mensor/Graf/Drvr/Notation/Chords/FretboardDrawing.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvString.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/ChordsLyrics/ChordTool.h"
#include "Scv/ChordsLyrics/FretInstrumentDialog.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/TrackMouse.h"
#include "Scv/Views/PreviewPaint.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace FretEditItem {
inline constexpr WORD kTemplate = 23106;
// The ranges are laid end to end: with twelve roots the flags take 60 to 71 and the previews 72 to
// 83, so an id minus the first of its range is the root. Inserting an item inside a range breaks
// that arithmetic.
inline constexpr int kName = 3, kInstrument = 4, kEditInstrument = 5, kPlay = 7, kFretCount = 8, kAboveNut = 10,
                     kFretNumber = 11, kZoom = 12, kStyle = 13, kClearRoot = 14, kMultipleMarks = 15,
                     kClearGenerated = 16, kFillMissing = 17, kFlagAll = 18, kFlagNone = 19, kArea = 50,
                     kFirstFlag = 60, kFirstPreview = 72, kFirstTool = 1061;
} // namespace FretEditItem

// The tool of each button from 1061 on.
constexpr int kToolOfButton[] = {FretTool::Pan,
                                 FretTool::Open,
                                 FretTool::Dot,
                                 FretTool::Muted,
                                 FretTool::Custom,
                                 FretTool::FirstFinger,
                                 FretTool::FirstFinger + 1,
                                 FretTool::FirstFinger + 2,
                                 FretTool::FirstFinger + 3,
                                 FretTool::LastFinger,
                                 FretTool::Barre,
                                 FretTool::Erase};
// Must equal the number of entries in kToolOfButton, because loops and range checks index the
// table with it; the buttons run from 1061 to 1072.
constexpr int kToolButtons = 12;

// The notes the Play button sounds at most.
constexpr int kMostPlayedNotes = 64;

// What outlives one opening for the program's run; the expander button shown (0: the dialog large).
struct FretEditorMemory {
    int tool = FretTool::Dot;
    int zoom = 300;
    int16_t expander = 0;
};
FretEditorMemory fretEditorMemory;
// The reset brings back the dot tool, 300 percent and the large dialog.
const GlobalReset fretEditorMemoryReset([] { fretEditorMemory = FretEditorMemory{}; });

// The state shared by the dialog procedure, the editing area and the previews, each of which gets
// a pointer to it. The edits go into item, a working copy that EditChordFretboard saves after OK,
// so Cancel needs no undoing of them.
struct FretEditor {
    FretItem item;
    // The chord's staff and measure, whose layer plays the diagram.
    int16_t staff = 0, measure = 0;
    // Used for painting and for hit tests alike, so a press lands on the cell that is seen.
    int16_t style = 0;
    HWND dialog = nullptr;
    HWND area = nullptr;
    // Indexed by root; PreviewProc searches it to find which root a window shows.
    std::array<HWND, kFretRoots> previews{};
    // Where the diagram's zero point lies in the area, in client pixels; presses are made relative
    // to it before they reach the item.
    POINT origin{};
    bool barreDrag = false;
    POINT barreStart{}, barreEnd{};
    // Set while code fills the controls, so that the change notifications this causes are not
    // taken for the user's edits.
    bool loading = false;
};

// A drawing session at the editor's zoom, for the hit tests of a press.
class FretEditScale {
public:
    // Nothing is drawn on the bitmap, so one pixel is enough; it exists to give GState a surface
    // at the wanted zoom. Without a bitmap no session begins and drawing_ stays false.
    explicit FretEditScale(int zoom) : bitmap_(GdiDC::CreateBitmap(1, 1)) {
        drawing_ =
            bitmap_ && GetGState().BeginDrawingOn(bitmap_.get(), static_cast<float>(zoom), OutputType::Screen, 0);
    }
    // Ends just a session that did begin. The body runs before the members are destroyed, so the
    // bitmap still exists while the drawing is closed.
    ~FretEditScale() {
        if (drawing_)
            GetGState().EndDrawing();
    }
    // A copy would end the same session a second time.
    FretEditScale(const FretEditScale&) = delete;
    FretEditScale& operator=(const FretEditScale&) = delete;

private:
    std::unique_ptr<GdiDC> bitmap_;
    bool drawing_ = false;
};

// Repaints the area and the current root's preview, or all twelve previews when a change such as
// the instrument or the style affects every diagram.
void RepaintFretEditor(FretEditor& e, bool allPreviews) {
    if (e.area)
        InvalidateRect(e.area, nullptr, FALSE);
    for (int r = 0; r < kFretRoots; ++r)
        if (e.previews[static_cast<size_t>(r)] && (allPreviews || r == e.item.currentRoot))
            InvalidateRect(e.previews[static_cast<size_t>(r)], nullptr, FALSE);
}

// The item is the source of truth for the flag. Call this after each edit that may mark or clear
// the root, or the check box falls behind.
void RefreshRootFlag(FretEditor& e, int root) {
    SetDlgItemCheckState(e.dialog, FretEditItem::kFirstFlag + root, e.item.IsRootEdited(root) ? 1 : 0);
}

// The fret number can be typed only while the diagram's kAboveNut flag is set, so this must follow
// each change of the flag or of the current root.
void RefreshFretNumberField(FretEditor& e) {
    EnableWindow(GetDlgItem(e.dialog, FretEditItem::kFretNumber),
                 (e.item.CurrentDiagram().fretFlags & Fretboard::kAboveNut) != 0);
}

void CentreDiagram(FretEditor& e) {
    RECT client{};
    if (e.area)
        GetClientRect(e.area, &client);
    // Half way across and a sixth of the way down: an area of 600 by 480 pixels gives the origin
    // (300, 80). Without an area the rectangle stays zero and so does the origin.
    e.origin = POINT{(client.left + client.right) / 2, (client.bottom - client.top) / 6};
}

// Makes a root current and loads its frets, fret number and flag into the controls. A root out of
// range, such as the -1 passed after the dialog is resized, keeps the current one and just centres
// and repaints.
void SelectRoot(FretEditor& e, int root) {
    CentreDiagram(e);
    if (root >= 0 && root < kFretRoots) {
        const int before = e.item.currentRoot;
        e.item.currentRoot = static_cast<int16_t>(root);
        const Fretboard& d = e.item.CurrentDiagram();
        // Writing the fields sends EN_CHANGE, which FretEditorCommand would otherwise treat as
        // typing and write back into the diagram.
        e.loading = true;
        SetDlgItemShort(e.dialog, FretEditItem::kFretCount, d.numFrets);
        SetDlgItemShort(e.dialog, FretEditItem::kFretNumber, d.fretNum);
        SetDlgItemCheckState(e.dialog, FretEditItem::kAboveNut, (d.fretFlags & Fretboard::kAboveNut) ? 1 : 0);
        SetDlgItemCheckState(e.dialog, FretEditItem::kMultipleMarks, GetFretMultipleMarks() ? 1 : 0);
        e.loading = false;
        // The preview that was current is drawn differently from the others, so it must be
        // repainted too; RepaintFretEditor below covers just the new current one.
        if (e.previews[static_cast<size_t>(before)])
            InvalidateRect(e.previews[static_cast<size_t>(before)], nullptr, FALSE);
    }
    RefreshFretNumberField(e);
    RepaintFretEditor(e, false);
}

// The button must lie in the tool range, as it indexes the table unchecked: 1063 gives entry 2,
// the dot. Setting all twelve check states makes the buttons behave as one group.
void ChooseFretTool(FretEditor& e, int button) {
    fretEditorMemory.tool = kToolOfButton[button - FretEditItem::kFirstTool];
    for (int i = 0; i < kToolButtons; ++i)
        SetDlgItemCheckState(e.dialog, FretEditItem::kFirstTool + i, FretEditItem::kFirstTool + i == button ? 1 : 0);
}

void PaintArea(FretEditor& e, HWND window) {
    PaintPreviewWindow(window, static_cast<float>(fretEditorMemory.zoom), [&](const RECT&) {
        GState& g = GetGState();
        // This changes the origin and page height of the shared GState, which EditChordFretboard
        // puts back after the dialog closes.
        g.SetOrigin(e.origin.x, e.origin.y);
        g.SetPageHeight(0);
        const FretStyle& style = e.item.Style(e.style);
        DrawFretboardDiagram(e.item.CurrentDiagram(), style.horzHandleOff.Get(), style.vertHandleOff.Get(), style,
                             e.item.Instrument(), 100);
    });
}

void PaintPreview(FretEditor& e, HWND window, int root) {
    // The zoom stays at 100 whatever the area uses, because DrawFretboardFitted fits the diagram
    // to the client rectangle. The last argument tells it whether this is the current root.
    PaintPreviewWindow(window, 100, [&](const RECT& client) {
        DrawFretboardFitted(e.item.Diagram(root), client, e.item.Style(e.style), e.item.Instrument(),
                            root == e.item.currentRoot);
    });
}

// Null when there is no tool host; callers then leave the cursor as it is.
HCURSOR HandCursor() {
    ToolHost* host = GetToolHost();
    return host ? host->LoadProgramCursor(kHandCursorId) : nullptr;
}

// The drag moves the diagram with the mouse under the hand cursor; the cursor before returns at release.
void PanArea(FretEditor& e, HWND window, POINT point) {
    const HCURSOR hand = HandCursor();
    const HCURSOR before = hand ? SetCursor(hand) : nullptr;
    TrackMouseDrag(
        window, point,
        [](HWND w, POINT& last, POINT current, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const RECT&,
           void* data, int16_t) {
            auto& editor = *static_cast<FretEditor*>(data);
            editor.origin.x += current.x - last.x;
            editor.origin.y += current.y - last.y;
            // Each step adds the distance from the previous point, so last must move along: from
            // (100, 100) to (110, 95) the origin shifts by (10, -5). Without this the earlier
            // movement would be added again at every step.
            last = current;
            InvalidateRect(w, nullptr, FALSE);
            return true;
        },
        &e, TrackAxis::Free);
    if (hand)
        SetCursor(before);
}

// Applies the current tool to a press. Panning starts a drag, the barre tool deletes the barre
// under the press or drags out a new one, and the remaining tools act once through ApplyTool.
void PressInArea(FretEditor& e, HWND window, POINT point) {
    const int tool = fretEditorMemory.tool;
    // Has to live until the end of the function, since the item's hit tests run inside its
    // session; the destructor closes it on every return path.
    const FretEditScale scale(fretEditorMemory.zoom);
    const POINT relative{point.x - e.origin.x, point.y - e.origin.y};
    // The tools work on a loaded diagram only.
    e.item.CurrentDiagram();
    if (tool == FretTool::Pan) {
        PanArea(e, window, point);
        return;
    }
    if (tool == FretTool::Barre) {
        // Deleting is tried first, so pressing an existing barre removes it instead of starting
        // another on top.
        if (e.item.DeleteBarreAt(relative, e.style)) {
            RepaintFretEditor(e, false);
            RefreshRootFlag(e, e.item.currentRoot);
            return;
        }
        // A barre has to start on a cell; string and fret are filled for this check alone, as
        // AddBarreByDrag gets the two points instead.
        int string = 0, fret = 0;
        if (!e.item.HitTest(relative, e.style, string, fret))
            return;
        e.barreDrag = true;
        // Both ends start at the press, so a click without movement hands AddBarreByDrag the same
        // point twice and never an end left from an earlier drag.
        e.barreStart = e.barreEnd = point;
        TrackMouseDrag(
            window, point,
            [](HWND w, POINT& last, POINT current, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const RECT&,
               void* data, int16_t) {
                auto& editor = *static_cast<FretEditor*>(data);
                editor.barreEnd = current;
                last = current;
                InvalidateRect(w, nullptr, FALSE);
                return true;
            },
            &e, TrackAxis::Free);
        e.barreDrag = false;
        // The origin does not change during a barre drag, so subtracting it here puts the end in
        // the same coordinates as relative, which was taken at the press.
        const POINT end{e.barreEnd.x - e.origin.x, e.barreEnd.y - e.origin.y};
        e.item.AddBarreByDrag(relative, end, e.style);
        RepaintFretEditor(e, false);
        RefreshRootFlag(e, e.item.currentRoot);
        return;
    }
    // The repaint and the flag follow when ApplyTool reports true; otherwise the press leaves the
    // display alone.
    if (e.item.ApplyTool(relative, tool, e.style)) {
        RepaintFretEditor(e, false);
        RefreshRootFlag(e, e.item.currentRoot);
    }
}

int AreaProc(HWND window, UINT message, WPARAM, LPARAM lParam, void*) {
    auto* e = static_cast<FretEditor*>(GetDispWindowUserData(window));
    if (!e)
        return 0;
    switch (message) {
    case WM_PAINT:
        PaintArea(*e, window);
        return 1;
    case WM_LBUTTONDOWN:
        // The two halves of lParam are signed 16-bit coordinates; without the casts 0xFFFE would
        // read as 65534 instead of -2.
        PressInArea(*e, window, POINT{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))});
        return 1;
    // The right button pans with any tool selected, so the diagram can be moved without giving up
    // the current tool.
    case WM_RBUTTONDOWN:
        PanArea(*e, window, POINT{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))});
        return 1;
    // The hand shows over the area just for the pan tool; for the others 0 is returned and no
    // cursor is set here.
    case WM_SETCURSOR:
        if (fretEditorMemory.tool != FretTool::Pan)
            return 0;
        if (const HCURSOR hand = HandCursor())
            SetCursor(hand);
        return 1;
    default:
        return 0;
    }
}

int PreviewProc(HWND window, UINT message, WPARAM, LPARAM, void*) {
    auto* e = static_cast<FretEditor*>(GetDispWindowUserData(window));
    if (!e)
        return 0;
    // One procedure serves all twelve previews and finds its root by window handle. Until
    // InitFretEditor has stored a window's handle no root matches, and its messages return 0.
    int root = -1;
    for (int r = 0; r < kFretRoots; ++r)
        if (e->previews[static_cast<size_t>(r)] == window)
            root = r;
    if (root < 0)
        return 0;
    switch (message) {
    case WM_PAINT:
        PaintPreview(*e, window, root);
        return 1;
    case WM_LBUTTONDOWN:
        SelectRoot(*e, root);
        return 1;
    default:
        return 0;
    }
}

// The selection counts from 1 with 0 for none, while CB_GETITEMDATA counts from 0: selection 3
// reads entry 2. No selection gives 0.
int16_t SelectedComboId(HWND dialog, int id) {
    const int position = GetDlgComboSelection(dialog, id);
    return position > 0 ? static_cast<int16_t>(SendDlgItemMessageW(dialog, id, CB_GETITEMDATA, WPARAM(position - 1), 0))
                        : int16_t{0};
}

// Fills the controls from the item and the remembered settings, then puts the drawing windows in
// place of their placeholders. The loading flag covers all of it, since filling boxes can send
// commands.
void InitFretEditor(FretEditor& e, HWND dialog) {
    e.dialog = dialog;
    e.loading = true;
    // The item's own name: the instrument's shows in its own box, and typing here renames the item only.
    SetDlgItemTextW(dialog, FretEditItem::kName, e.item.record.name);
    FillFretInstCombo(dialog, FretEditItem::kInstrument, e.item.record.fretInstID);
    FillFretStylePopup(e.dialog, FretEditItem::kStyle, e.style);
    for (const int zoom : kFretboardZooms)
        AddComboEntry(dialog, FretEditItem::kZoom, ScvString((std::to_string(zoom) + "%").c_str()), zoom);
    // Selects the remembered zoom by its place in the table, counted from 1: 300 is entry 2, so
    // selection 3. This relies on the box listing the zooms in the table's order.
    for (int i = 0; i < static_cast<int>(std::size(kFretboardZooms)); ++i)
        if (kFretboardZooms[i] == fretEditorMemory.zoom)
            SetDlgComboSelection(dialog, FretEditItem::kZoom, i + 1);
    // Turns the remembered tool back into its button, so reopening the editor shows the tool that
    // a press will apply.
    for (int i = 0; i < kToolButtons; ++i)
        if (kToolOfButton[i] == fretEditorMemory.tool)
            ChooseFretTool(e, FretEditItem::kFirstTool + i);
    // The editor is handed over as the window's user data, where AreaProc picks it up again.
    e.area = ReplaceDlgItemWithDispWindow(&dialog, FretEditItem::kArea, AreaProc, &e);
    for (int r = 0; r < kFretRoots; ++r) {
        e.previews[static_cast<size_t>(r)] =
            ReplaceDlgItemWithDispWindow(&dialog, FretEditItem::kFirstPreview + r, PreviewProc, &e);
        RefreshRootFlag(e, r);
    }
    ToggleDialogExpansion(
        dialog, fretEditorMemory.expander == 0 ? ExpandedDialog::kExpandButton : ExpandedDialog::kShrinkButton, false);
    e.loading = false;
    // Comes last because centring needs the area window at its final size, and because SelectRoot
    // clears the loading flag itself.
    SelectRoot(e, e.item.currentRoot);
}

void PlayCurrentDiagram(FretEditor& e) {
    // The array size and the limit passed to GetMidiNotes are the same constant, which keeps the
    // notes within the array; count then says how many of them are sounded.
    int16_t notes[kMostPlayedNotes] = {};
    const int count = e.item.GetMidiNotes(notes, kMostPlayedNotes, 0);
    SoundFretKeys(std::vector<int>(notes, notes + count), e.staff, e.measure);
}

// Carries out one command of the dialog; true means the control was recognised, even when its
// notification changed nothing. The item is edited first and the windows are repainted afterwards,
// so they show the new state.
bool FretEditorCommand(FretEditor& e, int id, int code) {
    HWND dialog = e.dialog;
    // InitFretEditor and SelectRoot write to the controls themselves; their notifications stop
    // here.
    if (e.loading)
        return false;
    // A reference into the item, so the fret fields below edit the current root's diagram
    // directly.
    Fretboard& d = e.item.CurrentDiagram();
    switch (id) {
    case FretEditItem::kName:
        if (code == EN_CHANGE) {
            // GetDlgItemTextW counts the terminating zero in the size it is given, so a name keeps
            // at most kNameUnits - 1 units.
            WCHAR text[FretGroupItem::kNameUnits] = {};
            GetDlgItemTextW(dialog, id, text, FretGroupItem::kNameUnits);
            e.item.SetName(reinterpret_cast<const char16_t*>(text));
        }
        return true;
    case FretEditItem::kInstrument:
        if (code == CBN_SELCHANGE) {
            e.item.ChangeInstrument(SelectedFretInst(dialog, id), true);
            RepaintFretEditor(e, true);
        }
        return true;
    case FretEditItem::kEditInstrument: {
        int16_t instrument = SelectedFretInst(dialog, FretEditItem::kInstrument);
        // After OK the item takes the instrument the dialog ended on. After Cancel it keeps its
        // own, or takes the default one if its own was deleted in the dialog.
        if (!RunFretInstDialog(dialog, instrument))
            // What the dialog stored before Cancel stays: the list and the item's instrument follow it.
            instrument = FretInstExists(e.item.record.fretInstID) ? e.item.record.fretInstID : GetDefaultFretInst();
        // The list is rebuilt because the dialog may have changed the instruments; the flag keeps
        // the refill from counting as a choice, and ChangeInstrument is then called once by hand.
        e.loading = true;
        FillFretInstCombo(dialog, FretEditItem::kInstrument, instrument);
        e.loading = false;
        e.item.ChangeInstrument(instrument, true);
        RepaintFretEditor(e, true);
        return true;
    }
    case FretEditItem::kPlay:
        PlayCurrentDiagram(e);
        return true;
    case ExpandedDialog::kShrinkButton:
    case ExpandedDialog::kExpandButton:
        // A true result means the dialog is now large, remembered as 0. The area may have a new
        // size, so SelectRoot with -1 centres the diagram again.
        fretEditorMemory.expander = ToggleDialogExpansion(dialog, id, true) ? 0 : 1;
        SelectRoot(e, -1);
        return true;
    case FretEditItem::kFretCount:
        if (code == EN_CHANGE) {
            d.numFrets = static_cast<int16_t>(static_cast<uint16_t>(GetDlgItemShort(dialog, id)));
            RepaintFretEditor(e, false);
        }
        return true;
    case FretEditItem::kAboveNut:
        // Changes this one bit according to the check box and leaves the other fret flags as they
        // were.
        d.fretFlags = static_cast<uint16_t>(IsDlgItemChecked(dialog, id) ? d.fretFlags | Fretboard::kAboveNut
                                                                         : d.fretFlags & ~Fretboard::kAboveNut);
        RefreshFretNumberField(e);
        RepaintFretEditor(e, false);
        return true;
    case FretEditItem::kFretNumber:
        if (code == EN_CHANGE) {
            d.fretNum = static_cast<int16_t>(static_cast<uint16_t>(GetDlgItemShort(dialog, id)));
            RepaintFretEditor(e, false);
        }
        return true;
    case FretEditItem::kZoom:
        if (code == CBN_SELCHANGE) {
            fretEditorMemory.zoom = SelectedComboId(dialog, id);
            RepaintFretEditor(e, false);
        }
        return true;
    case FretEditItem::kStyle:
        if (code == CBN_SELCHANGE) {
            // A style affects how every root is drawn, hence the repaint of all previews.
            e.style = SelectedComboId(dialog, id);
            RepaintFretEditor(e, true);
        }
        return true;
    case FretEditItem::kClearRoot:
        e.item.ClearCurrentRoot();
        RepaintFretEditor(e, false);
        RefreshRootFlag(e, e.item.currentRoot);
        return true;
    case FretEditItem::kMultipleMarks:
        SetFretMultipleMarks(IsDlgItemChecked(dialog, id) != 0, true);
        return true;
    case FretEditItem::kClearGenerated:
        e.item.ClearGeneratedRoots();
        RepaintFretEditor(e, true);
        // The current root may be among those cleared, so its fields are loaded again from the
        // item.
        SelectRoot(e, e.item.currentRoot);
        return true;
    case FretEditItem::kFillMissing:
        e.item.FillMissingRoots();
        RepaintFretEditor(e, true);
        return true;
    case FretEditItem::kFlagAll:
    case FretEditItem::kFlagNone:
        for (int r = 0; r < kFretRoots; ++r) {
            e.item.SetRootEdited(r, id == FretEditItem::kFlagAll);
            RefreshRootFlag(e, r);
        }
        return true;
    default:
        break;
    }
    if (id >= FretEditItem::kFirstFlag && id < FretEditItem::kFirstFlag + kFretRoots) {
        const int root = id - FretEditItem::kFirstFlag;
        // The item's flag is flipped and the box is then set from it, so the two agree whatever
        // the click did to the box.
        e.item.SetRootEdited(root, !e.item.IsRootEdited(root));
        RefreshRootFlag(e, root);
        return true;
    }
    if (id >= FretEditItem::kFirstTool && id < FretEditItem::kFirstTool + kToolButtons) {
        ChooseFretTool(e, id);
        return true;
    }
    return false;
}

// OK and Cancel are handled before FretEditorCommand, so the loading flag cannot hold them back.
// Both just end the dialog; saving is left to EditChordFretboard.
int FretEditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    auto* e = static_cast<FretEditor*>(data);
    if (!e)
        return 0;
    if (message == WM_INITDIALOG) {
        InitFretEditor(*e, dialog);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == IDOK) {
        EndDialogBool(dialog, TRUE);
        return 1;
    }
    if (id == IDCANCEL) {
        EndDialogBool(dialog, FALSE);
        return 1;
    }
    return FretEditorCommand(*e, id, code) ? 1 : 0;
}

} // namespace

bool EditChordFretboard(HWND parent, int16_t staff, int16_t measure, int index) {
    ChordAssign chord;
    if (!chord.Load(staff, measure, index))
        return false;
    KeySigInfo key;
    // The key is read at the chord's own position in the measure, as it may change within it;
    // LoadForChord needs it to work out the chord's root.
    GetKeySigForChord(key, staff, measure, chord.horzEdu);
    // Owned here and outliving the modal dialog, since the dialog and its windows hold plain
    // pointers to it.
    auto editor = std::make_unique<FretEditor>();
    editor->staff = staff;
    editor->measure = measure;
    editor->style = chord.fbStyleID;
    // A chord whose fret group has no item yet edits the defaults, stored on OK as that item; only a chord without a
    // root (a key without twelve steps) belongs to no group, and OK stores nothing of it.
    editor->item.LoadForChord(chord, true, key);
    const float savedZoom = GetGState().uniformZoom;
    // Painting in the dialog moves the origin and page height of the shared GState, so they are
    // saved here and restored after OK and Cancel alike.
    const int32_t savedX = GetGState().originX, savedY = GetGState().originY, savedHeight = GetGState().pageHeight;
    const bool ok =
        RunModalDialogBool(FretEditItem::kTemplate, FretEditorProc, parent, editor.get(), ResourceLibraryHandle);
    GState& g = GetGState();
    g.SetOrigin(savedX, savedY);
    g.SetPageHeight(savedHeight);
    (void)savedZoom;
    if (!ok)
        return false;
    StartEditTransaction(LibraryString::EditFretboardCaption);
    // The result decides how the transaction ends and what the caller hears. After a successful
    // save the fretboards are switched on if they were hidden, so the edited diagram can be seen,
    // and this falls within the same transaction.
    const bool saved = editor->item.Save(true);
    if (saved && !GetShowFretboards())
        ToggleChordFretboards();
    EndEditTransaction(saved, true);
    return saved;
}
