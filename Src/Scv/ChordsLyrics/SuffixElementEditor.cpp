/*
 * Edits a chord suffix in a modal dialog whose controls and preview work on one shared vector of
 * elements, one of them current. StoreFields carries the controls into the current element and
 * FillFields carries the element into the controls. Dragging the handle in the preview changes the
 * offsets first and lets the fields follow. The playback notes have a nested dialog that saves by
 * itself, while EditChordSuffix loads the elements beforehand and rewrites them only after OK.
 */
#include "Scv/ChordsLyrics/SuffixElementEditor.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSuffixes.h"
#include "Mensor/Graf/Drvr/Layout/Chords/SuffixNoteListening.h"
#include "Mensor/Graf/Drvr/Notation/ChordSuffixDraw.h"
#include "Mensor/Graf/Drvr/Notation/Chords/DefaultChordLibrary.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/MidiSetup/MidiListenDialogs.h"
#include "Scv/ScoreDialogs/Selectors/SymbolSelectDialog.h"
#include "Scv/Text/FontDialogs.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/TrackMouse.h"
#include "Scv/Views/PreviewPaint.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

namespace ElementItem {
inline constexpr WORD kTemplate = 57154;
inline constexpr int kPreview = 10, kSymbolButton = 20, kText = 30, kNumber = 40, kPrefix = 50, kSharp = 60, kFlat = 70,
                     kPlus = 80, kMinus = 90, kX = 100, kY = 110, kPrevious = 120, kNext = 130, kPlayback = 160,
                     kShowHandle = 140, kLiveDrag = 150, kFontButton = 170, kFontText = 180;
} // namespace ElementItem

namespace NotesItem {
inline constexpr WORD kTemplate = 57152;
// The rows use consecutive ids, values 4 to 7 and row numbers 12 to 15, so the first id plus the
// row index finds the control.
inline constexpr int kClear = 3, kFirstValue = 4, kUp = 8, kDown = 9, kListen = 11, kFirstRow = 12;
inline constexpr int kShown = 4;
// The listening dialogs: the root, then the notes above it.
inline constexpr int kListenRoot = 57153, kListenNotes = 188;
} // namespace NotesItem

// The prefix radio buttons and their bits.
struct PrefixButton {
    int item;
    uint16_t bit;
};
constexpr PrefixButton kPrefixButtons[] = {{ElementItem::kSharp, ChordSuffix::kSharpPrefix},
                                           {ElementItem::kFlat, ChordSuffix::kFlatPrefix},
                                           {ElementItem::kPlus, ChordSuffix::kPlusPrefix},
                                           {ElementItem::kMinus, ChordSuffix::kMinusPrefix}};
constexpr int kElementFontTextBytes = 96;
constexpr int kElementTextSize = 16;
constexpr int kPlaybackCapacity = kSuffixPlaybackCapacity;
// Room for elements the user adds in one opening.
constexpr int kAddedElements = 8;

// The preview draws at 100 per cent.
constexpr float kPreviewZoom = 100;

// The state shared by the dialog procedure, the preview procedure and the drag callback, which
// receive it as an untyped pointer. It lives on the stack of RunSuffixElementEditor and only
// borrows the caller's vector. Element() does not check its index, so current must stay inside the
// vector; the refusal of an empty vector and the clamp in StepElement see to that.
struct ElementEditor {
    HWND dialog = nullptr;
    HWND preview = nullptr;
    int16_t suffix = 0;
    std::vector<ChordSuffix>* elements = nullptr;
    int current = 0;
    // True while code, not the user, fills the controls. Setting the text of an edit box sends
    // EN_CHANGE, and without this flag ElementCommand would store half-filled controls over the
    // element.
    bool loading = false;
    // The current element's handle in the preview, and MVPU per preview pixel.
    SelectionHandleList handles;
    // Set by each paint and 0 before the first one, which SnapToPixels tests for.
    float mvpuPerPixel = 0;
    // While a drag without live redraw runs, the elements stay drawn where the drag began and only the cross moves.
    bool dragging = false;
    std::vector<ChordSuffix> drawnElements;
    ChordSuffix& Element() { return (*elements)[static_cast<size_t>(current)]; }
    void RepaintPreview() const {
        if (preview) {
            InvalidateRect(preview, nullptr, FALSE);
            // Paints at once instead of waiting for the message queue, because PressElementPreview
            // needs the handle list of the new paint straight after the call.
            UpdateWindow(preview);
        }
    }
};

void DescribeElementFont(ElementEditor& e) {
    char text[kElementFontTextBytes] = {};
    FontDescriptionText(e.Element().Font(), text, kElementFontTextBytes, true, true);
    SetDlgItemTextA(e.dialog, ElementItem::kFontText, text);
}

void EnablePrefixButtons(HWND dialog, bool on) {
    for (const PrefixButton& button : kPrefixButtons)
        SetDlgItemEnabled(dialog, button.item, on);
}

void FillFields(ElementEditor& e) {
    ChordSuffix& element = e.Element();
    // An empty element takes the default font whenever it is shown, so that a symbol typed into it
    // has one.
    if (element.IsEmpty())
        element.SetFont(DefaultSuffixFont());
    HWND dialog = e.dialog;
    e.loading = true;
    DescribeElementFont(e);
    const bool number = (element.flags & ChordSuffix::kNumber) != 0;
    if (number) {
        // In a number element the value itself is held: 7 shows as the digit 7, not as the
        // character with code 7.
        SetDlgItemTextA(dialog, ElementItem::kText, std::to_string(static_cast<uint16_t>(element.charLow)).c_str());
    } else {
        const int32_t c = element.Character();
        const ScvUString text =
            c == 0 ? ScvUString("") : ScvUString(std::u16string(1, static_cast<char16_t>(c)).c_str());
        SetDlgItemUString(dialog, ElementItem::kText, text);
    }
    SetDlgItemCheckState(dialog, ElementItem::kNumber, number ? 1 : 0);
    SetDlgItemEnabled(dialog, ElementItem::kSymbolButton, !number);
    const uint16_t prefix = element.flags & ChordSuffix::kPrefixes;
    SetDlgItemCheckState(dialog, ElementItem::kPrefix, prefix != 0 ? 1 : 0);
    EnablePrefixButtons(dialog, prefix != 0);
    // One radio shows, in this order of precedence.
    const int chosen = prefix == 0                            ? 0
                       : (prefix & ChordSuffix::kFlatPrefix)  ? ElementItem::kFlat
                       : (prefix & ChordSuffix::kSharpPrefix) ? ElementItem::kSharp
                       : (prefix & ChordSuffix::kMinusPrefix) ? ElementItem::kMinus
                                                              : ElementItem::kPlus;
    for (const PrefixButton& button : kPrefixButtons)
        SetDlgItemCheckState(dialog, button.item, button.item == chosen ? 1 : 0);
    SetDlgItemUnits16(dialog, ElementItem::kX, element.xOffset, MeasurementUnit::Current);
    SetDlgItemUnits16(dialog, ElementItem::kY, element.yOffset, MeasurementUnit::Current);
    SetDlgItemEnabled(dialog, ElementItem::kPrevious, e.current > 0);
    SetDlgItemEnabled(dialog, ElementItem::kNext, e.current < static_cast<int>(e.elements->size()) - 1);
    e.loading = false;
}

// clearEmpty is passed when the element is left or the dialog closes with OK: an empty element is
// then reset as a whole, so no offset, prefix or font stays behind. During typing it is false, so
// that a text box emptied for a moment does not cost the element its offsets and font.
void StoreFields(ElementEditor& e, bool clearEmpty) {
    ChordSuffix& element = e.Element();
    HWND dialog = e.dialog;
    if (IsDlgItemChecked(dialog, ElementItem::kNumber)) {
        // 300 typed is 0x12C and is stored as 0x2C, which is 44; the box goes on showing 300 until
        // FillFields runs again.
        const auto number = static_cast<uint16_t>(GetDlgItemUnsigned(dialog, ElementItem::kText));
        // A number element keeps the low eight bits of what was typed.
        element.SetCharacter(number & 0xFF);
        element.flags |= ChordSuffix::kNumber;
    } else {
        WCHAR text[kElementTextSize] = {};
        GetDlgItemTextW(dialog, ElementItem::kText, text, kElementTextSize);
        // Only the first character of the box counts, and an empty box gives 0.
        int32_t c = text[0];
        // A character beyond 0xFFFF comes as two UTF-16 units: 0xD834 and 0xDD1E give 0x10000 +
        // (0x34 << 10) + 0x11E = 0x1D11E. A first unit without its partner is kept as it is.
        if (c >= 0xD800 && c < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[1] - 0xDC00);
        element.SetCharacter(c);
        element.flags &= static_cast<uint16_t>(~ChordSuffix::kNumber);
    }
    // The prefix bits are built anew each time. The prefix box is asked before the radio buttons
    // because a disabled button can still be checked; with the box on and no button chosen, the
    // element has no prefix either.
    element.flags &= static_cast<uint16_t>(~ChordSuffix::kPrefixes);
    if (IsDlgItemChecked(dialog, ElementItem::kPrefix))
        for (const PrefixButton& button : kPrefixButtons)
            if (IsDlgItemChecked(dialog, button.item))
                element.flags |= button.bit;
    element.xOffset = GetDlgItemUnits16(dialog, ElementItem::kX, MeasurementUnit::Current);
    element.yOffset = GetDlgItemUnits16(dialog, ElementItem::kY, MeasurementUnit::Current);
    if (clearEmpty && element.IsEmpty())
        element = ChordSuffix();
}

// The common end of the commands that change a setting. It stores the controls into the element,
// so a caller that has changed the character, prefix or offsets in the element itself must call
// FillFields first, or the old control values come back.
void RefreshElement(ElementEditor& e) {
    SetDlgItemEnabled(e.dialog, ElementItem::kSymbolButton, !IsDlgItemChecked(e.dialog, ElementItem::kNumber));
    StoreFields(e, false);
    e.RepaintPreview();
    FocusDlgItem(e.dialog, ElementItem::kText);
    SelectDlgItemText(e.dialog, ElementItem::kText, 0, -1);
    DescribeElementFont(e);
}

// The right end of the elements that hold a symbol, at 100 %.
int16_t SuffixRightEnd(const std::vector<ChordSuffix>& elements) {
    std::vector<ChordSuffix> held;
    for (const ChordSuffix& element : elements)
        if (!element.IsEmpty())
            held.push_back(element);
    // Starting at 0 means that a suffix without symbols, or one lying wholly left of the origin,
    // ends at 0.
    int32_t end = 0;
    // The farthest reach counts, not the last element: offsets 0 and 24 with widths 20 and 18 give
    // max(20, 42) = 42.
    for (const ChordSuffix& element : held)
        end = std::max(end, element.xOffset + MeasureSuffixElementWidth(element));
    return static_cast<int16_t>(std::clamp<int32_t>(end, INT16_MIN, INT16_MAX));
}

void StepElement(ElementEditor& e, int by) {
    // The controls still show the element being left, so they must be stored before the index
    // moves.
    StoreFields(e, true);
    const int last = static_cast<int>(e.elements->size()) - 1;
    e.current = std::clamp(e.current + by, 0, last);
    // Going forward onto an empty element places it behind the symbols already there. This has to
    // precede FillFields, which shows the offset; otherwise the next StoreFields would write the
    // old one back.
    if (by > 0 && e.Element().IsEmpty())
        e.Element().xOffset = SuffixRightEnd(*e.elements);
    FillFields(e);
    e.RepaintPreview();
    SelectDlgItemText(e.dialog, ElementItem::kText, 0, -1);
}

void PaintElementPreview(ElementEditor& e, HWND window) {
    const bool frozen = e.dragging && !IsDlgItemChecked(e.dialog, ElementItem::kLiveDrag);
    const std::vector<ChordSuffix>& shown = frozen ? e.drawnElements : *e.elements;
    // The first callback draws the elements and computes the handle's place while the origin is
    // set; the second draws the guide lines and the handle into the bitmap from that list.
    PaintPreviewWindow(
        window, kPreviewZoom,
        [&](const RECT& client) {
            GState& g = GetGState();
            // The suffix's origin lies a quarter of the width from the left and halfway down,
            // which leaves more room to the right, where elements are added.
            g.SetOrigin(client.left + (client.right - client.left) / 4, (client.top + client.bottom) / 2);
            g.SetPageHeight(0);
            // Kept for the drag, whose steps run outside this drawing and must turn pixels into
            // MVPU.
            e.mvpuPerPixel = g.DeviceToMVPUXf(1);
            DrawChordSuffixElements(shown.data(), static_cast<int>(shown.size()), 0, 0, true, nullptr, false);
            // The handle and the cross stand at the current element's offsets.
            e.handles.ClearHandles();
            const int index = e.handles.AddHandle(0, static_cast<int16_t>(e.current), OtherTag::ChordSuffix, 0, 0);
            if (index >= 0) {
                SELECTIONS& handle = e.handles[index];
                // The place comes from the live element even while the drawn elements are frozen,
                // and so the cross can move alone during a drag.
                handle.x = static_cast<int32_t>(std::lround(g.PlaceX(e.Element().xOffset)));
                handle.y = static_cast<int32_t>(std::lround(g.PlaceY(e.Element().yOffset)));
                handle.showGuides = true;
            }
        },
        [&](GdiDC& bitmap) {
            DrawHandleGuideLines(bitmap, e.handles, POINT{0, 0});
            // The check box governs only the handle; the guide lines are drawn without asking it.
            if (IsDlgItemChecked(e.dialog, ElementItem::kShowHandle) && e.handles.CountHandles(0, false) > 0)
                DrawHandle(bitmap, e.handles[0], POINT{0, 0});
        });
}

// A preview pixel's distance as a whole number of MVPU, and an offset snapped to the preview's pixels.
int32_t PixelsToMVPU(const ElementEditor& e, int32_t pixels) {
    return static_cast<int32_t>(std::lround(static_cast<float>(pixels) * e.mvpuPerPixel));
}

int16_t SnapToPixels(const ElementEditor& e, int32_t mvpu) {
    // At 2.5 MVPU per pixel an offset of 11 is 4.4 pixels, rounds to 4 and becomes 10 MVPU.
    // Without a scale yet the value stays unsnapped.
    const int32_t snapped =
        e.mvpuPerPixel > 0 ? PixelsToMVPU(e, static_cast<int32_t>(std::lround(mvpu / e.mvpuPerPixel))) : mvpu;
    // Held within 16 bits, since a long drag could otherwise wrap the offset round to the other
    // side.
    return static_cast<int16_t>(std::clamp<int32_t>(snapped, INT16_MIN, INT16_MAX));
}

// Adds dx and dy to the present offsets on each call, so they are taken as the movement since the
// last step, not since the press. Without movement it returns before snapping, and the offsets
// keep their exact values.
bool ElementDragStep(HWND, POINT&, POINT, int32_t dx, int32_t dy, int32_t, int32_t, int32_t, int32_t, const RECT&,
                     void* data, int16_t) {
    auto& e = *static_cast<ElementEditor*>(data);
    if (dx == 0 && dy == 0)
        return false;
    ChordSuffix& element = e.Element();
    // The preview's y runs downward, the offsets' upward.
    element.xOffset = SnapToPixels(e, element.xOffset + PixelsToMVPU(e, dx));
    // Moving up 4 pixels gives dy = -4; at 2.5 MVPU per pixel that adds 10 to the offset.
    element.yOffset = SnapToPixels(e, element.yOffset - PixelsToMVPU(e, dy));
    e.loading = true;
    SetDlgItemUnits16(e.dialog, ElementItem::kX, element.xOffset, MeasurementUnit::Current);
    SetDlgItemUnits16(e.dialog, ElementItem::kY, element.yOffset, MeasurementUnit::Current);
    e.loading = false;
    e.RepaintPreview();
    return true;
}

void PressElementPreview(ElementEditor& e, HWND window, POINT point) {
    // The handle stands where the last paint put it: painted now, it is where the fields say.
    e.RepaintPreview();
    if (!IsDlgItemChecked(e.dialog, ElementItem::kShowHandle) || !e.handles.FindHandleAtPoint(point, {0, 0}, false))
        return;
    // Typed offsets are otherwise stored when their field loses the focus, which a press on the
    // preview need not cause. They are taken in here so that the drag starts from them, and before
    // the copy is made so that the frozen picture has them too.
    StoreFields(e, false);
    e.drawnElements = *e.elements;
    e.dragging = true;
    TrackMouseDrag(window, point, ElementDragStep, &e, TrackAxis::WithShift);
    // The flag has to fall before the copy is emptied and the preview repainted: a paint that
    // still took the drag as running could draw the emptied copy.
    e.dragging = false;
    e.drawnElements.clear();
    e.RepaintPreview();
}

int ElementPreviewProc(HWND window, UINT message, WPARAM, LPARAM lParam, void*) {
    auto* e = static_cast<ElementEditor*>(GetDispWindowUserData(window));
    if (!e)
        return 0;
    switch (message) {
    case WM_PAINT:
        PaintElementPreview(*e, window);
        return 1;
    case WM_LBUTTONDOWN:
        PressElementPreview(*e, window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 1;
    default:
        return 0;
    }
}

// ---- The playback notes of a suffix ----

struct PlaybackNotes {
    // A 0 ends the list when it is saved, so a value behind a 0 has no effect.
    std::array<int16_t, kPlaybackCapacity> values{};
    // Index of the value in the top row, from 0 to the capacity less the four rows shown.
    int first = 0;
};

void ShowNotes(HWND dialog, PlaybackNotes& n) {
    for (int row = 0; row < NotesItem::kShown; ++row) {
        // With first at 3 the rows show values[3] to values[6], numbered 4 to 7.
        SetDlgItemShort(dialog, NotesItem::kFirstValue + row, n.values[static_cast<size_t>(n.first + row)]);
        SetDlgItemShort(dialog, NotesItem::kFirstRow + row, static_cast<int16_t>(n.first + row + 1));
    }
    SetDlgItemEnabled(dialog, NotesItem::kUp, n.first > 0);
    SetDlgItemEnabled(dialog, NotesItem::kDown, n.first < kPlaybackCapacity - NotesItem::kShown);
}

// Files the four visible rows under the present first, so it must run before first changes.
void ReadNotes(HWND dialog, PlaybackNotes& n) {
    for (int row = 0; row < NotesItem::kShown; ++row)
        n.values[static_cast<size_t>(n.first + row)] = GetDlgItemShort(dialog, NotesItem::kFirstValue + row);
}

// Each tick takes what has come in; the notes struck together are over once the driver's resolution has passed.
int ListenNotesHandler(HWND, UINT message, WPARAM wParam, LPARAM, void* data) {
    auto& listening = *static_cast<SuffixNoteListening*>(data);
    if (message == WM_COMMAND)
        return LOWORD(wParam) == IDCANCEL;
    if (message != WM_TIMER)
        return 0;
    MIDIPACKET packet{};
    // Stops as soon as the set is complete and leaves later packets unread.
    while (!listening.complete && ScvRcv(&packet, false)) {
        // The low four bits hold the channel; dropping them accepts notes from every channel.
        const uint8_t status = packet.status & 0xF0;
        // A note-on with velocity 0 is a note-off in MIDI and is not taken as a note.
        if (status == DriverStatus::kNoteOn && packet.data[1] != 0)
            listening.TakeNote(packet.data[0], packet.time);
        else if (status == DriverStatus::kController || status == DriverStatus::kPitchBend)
            listening.TakeEnding();
    }
    // Asked on each tick, with or without a packet, because the end of the notes shows only in the
    // passing of time.
    return listening.CheckTime(ScvTimeMIDI(false), ScvResoMIDI()) ? 1 : 0;
}

void ListenForPlaybackNotes(HWND dialog, PlaybackNotes& n) {
    // The root comes from a first dialog of its own, and the second collects the notes with that
    // root. Cancelling either one leaves the values alone.
    int16_t root = 0;
    if (!ListenForNote(dialog, 0, 0, nullptr, &root, 0, nullptr, NotesItem::kListenRoot))
        return;
    SuffixNoteListening listening;
    listening.Start(root);
    RunMidiInputDialog(NotesItem::kListenNotes, ListenNotesHandler, dialog, &listening);
    // Cancelled, or the input could not start: the values stay.
    if (!listening.complete)
        return;
    n.values = listening.values;
    n.first = 0;
    ShowNotes(dialog, n);
}

int NotesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    auto& n = *static_cast<PlaybackNotes*>(data);
    if (message == WM_INITDIALOG) {
        ShowNotes(dialog, n);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    case NotesItem::kUp:
    case NotesItem::kDown:
        // What was typed in the visible rows is saved before they scroll by one; ShowNotes would
        // otherwise overwrite it.
        ReadNotes(dialog, n);
        n.first =
            std::clamp(n.first + (LOWORD(wParam) == NotesItem::kUp ? -1 : 1), 0, kPlaybackCapacity - NotesItem::kShown);
        ShowNotes(dialog, n);
        return 1;
    case NotesItem::kListen:
        ListenForPlaybackNotes(dialog, n);
        return 1;
    case NotesItem::kClear:
        // Clears only the dialog's copy; the stored notes change after the dialog has been
        // accepted.
        n.values.fill(0);
        n.first = 0;
        ShowNotes(dialog, n);
        return 1;
    default:
        // The other rows were read when they scrolled, so just the visible ones remain to be read.
        return EndDialogOnOkOrCancel(dialog, wParam, [&] { ReadNotes(dialog, n); });
    }
}

void EditPlaybackNotes(ElementEditor& e) {
    PlaybackNotes n;
    // Everything after the first 0 is cleared.
    LoadSuffixPlaybackNotes(e.suffix, n.values.data(), kPlaybackCapacity);
    if (!RunModalDialogBool(NotesItem::kTemplate, NotesProc, e.dialog, &n, ResourceLibraryHandle))
        return;
    // Values 4, 7, 0, 10 give a count of 2, and the 10 is not saved.
    int count = 0;
    while (count < kPlaybackCapacity && n.values[static_cast<size_t>(count)] != 0)
        ++count;
    // Begun after the dialog, so cancelling starts no edit. The notes are saved here at once, and
    // Cancel in the element editor does not take them back.
    const KeptEdit edit(LibraryString::SuffixCaption);
    SaveSuffixPlaybackNotes(e.suffix, n.values.data(), count);
}

// ---- The element editor ----

bool ElementCommand(ElementEditor& e, int id, int code) {
    HWND dialog = e.dialog;
    switch (id) {
    case ElementItem::kText:
        if (code == EN_CHANGE) {
            StoreFields(e, false);
            e.RepaintPreview();
        }
        return true;
    case ElementItem::kNumber:
        RefreshElement(e);
        return true;
    case ElementItem::kSymbolButton:
        if (IsDlgItemChecked(dialog, ElementItem::kNumber)) {
            SelectDlgItemText(dialog, ElementItem::kText, 0, -1);
            return true;
        }
        // Brings the typed character into the element first, so that the symbol dialog starts from
        // it.
        StoreFields(e, false);
        if (int32_t c = e.Element().Character(); RunSymbolSelectDialog(dialog, c, e.Element().Font())) {
            e.Element().SetCharacter(c);
            // Needed before RefreshElement, which stores the controls and would put the previous
            // character back over the chosen one.
            FillFields(e);
        }
        RefreshElement(e);
        return true;
    case ElementItem::kPrefix:
        EnablePrefixButtons(dialog, IsDlgItemChecked(dialog, id) != 0);
        RefreshElement(e);
        return true;
    case ElementItem::kSharp:
    case ElementItem::kFlat:
    case ElementItem::kPlus:
    case ElementItem::kMinus:
        // The buttons are made exclusive here by hand: the pressed one is checked and the other
        // three are cleared.
        for (const PrefixButton& button : kPrefixButtons)
            SetDlgItemCheckState(dialog, button.item, button.item == id ? 1 : 0);
        RefreshElement(e);
        return true;
    case ElementItem::kX:
    case ElementItem::kY:
        // An offset takes effect when its field is left, so a half-typed number does not move the
        // element on its own.
        if (code == EN_KILLFOCUS) {
            StoreFields(e, false);
            e.RepaintPreview();
        }
        return true;
    case ElementItem::kShowHandle:
    case ElementItem::kLiveDrag:
        RefreshElement(e);
        return true;
    case ElementItem::kPrevious:
    case ElementItem::kNext:
        StepElement(e, id == ElementItem::kNext ? 1 : -1);
        return true;
    case ElementItem::kPlayback:
        EditPlaybackNotes(e);
        return true;
    case ElementItem::kFontButton: {
        StoreFields(e, false);
        MENSORFONT font = e.Element().Font();
        const int32_t c = e.Element().Character();
        // The sample is the element's own character if it fits one UTF-16 unit; an empty element
        // or a character such as 0x1D11E shows an m instead.
        const std::u16string sample(1, static_cast<char16_t>(c > 0 && c < 0x10000 ? c : u'm'));
        if (RunFontDialog(dialog, font, ScvUString(sample.c_str()), true, true))
            e.Element().SetFont(font);
        RefreshElement(e);
        return true;
    }
    default:
        return false;
    }
}

int ElementEditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    auto* e = static_cast<ElementEditor*>(data);
    if (!e)
        return 0;
    if (message == WM_INITDIALOG) {
        e->dialog = dialog;
        // The preview must exist before the user can act on the dialog; it gets the same state
        // pointer, which its procedure reads back from the window.
        e->preview = ReplaceDlgItemWithDispWindow(&dialog, ElementItem::kPreview, ElementPreviewProc, e);
        SetDlgItemCheckState(dialog, ElementItem::kShowHandle, 1);
        FillFields(*e);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == IDOK) {
        // Catches an offset whose field still has the focus, and resets the current element if it
        // is empty.
        StoreFields(*e, true);
        EndDialogBool(dialog, TRUE);
        return 1;
    }
    if (id == IDCANCEL) {
        EndDialogBool(dialog, FALSE);
        return 1;
    }
    // Commands that arrive while the controls are being filled are dropped here; OK and Cancel
    // above are not subject to this.
    return !e->loading && ElementCommand(*e, id, code) ? 1 : 0;
}

} // namespace

// The elements change while the dialog is open and Cancel does not restore them, so a caller must
// discard its vector when this returns false. An empty vector is refused, since there would be no
// current element.
bool RunSuffixElementEditor(HWND parent, int16_t suffix, std::vector<ChordSuffix>& elements) {
    if (elements.empty())
        return false;
    ElementEditor e;
    e.suffix = suffix;
    e.elements = &elements;
    GState& g = GetGState();
    // The preview moves the origin and page height of the shared graphics state, so both are put
    // back after the dialog for whatever draws next.
    const int32_t savedX = g.originX, savedY = g.originY, savedHeight = g.pageHeight;
    const bool ok = RunModalDialogBool(ElementItem::kTemplate, ElementEditorProc, parent, &e, ResourceLibraryHandle);
    g.SetOrigin(savedX, savedY);
    g.SetPageHeight(savedHeight);
    return ok;
}

bool EditChordSuffix(HWND parent, int16_t suffix) {
    if (suffix <= 0 || !SuffixExists(suffix))
        return false;
    std::vector<ChordSuffix> elements;
    ChordSuffix element;
    // Elements are numbered from 0 without gaps, and the first failed load ends the list.
    for (int k = 0; LoadSuffixElement(element, suffix, k); ++k)
        elements.push_back(element);
    // A suffix with 3 elements opens with 11, the last 8 empty. This also gives a suffix without
    // elements something to edit.
    elements.resize(elements.size() + kAddedElements);
    if (!RunSuffixElementEditor(parent, suffix, elements))
        return false;
    // Opened before the deletion so that removing the old elements and appending the new ones
    // belong to one edit.
    const KeptEdit edit(LibraryString::SuffixCaption);
    DeleteSuffixElements(suffix);
    // Empty elements are skipped wherever they stand, so the later ones move up. If all are empty,
    // the suffix is left without elements.
    for (const ChordSuffix& kept : elements)
        if (!kept.IsEmpty())
            AppendSuffixElement(kept, suffix);
    return true;
}
