/*
 * Runs a modal dialog on a private copy of a line style and draws the style as it stands into a
 * preview window. Controls are parsed into the working state, the state is written into the style
 * copy, and the preview paints from that copy, so a read has to come before a repaint. Values for
 * the solid, dashed and character kinds are held side by side in the state, because the style
 * itself carries one kind at a time. The caller's style is assigned after OK and not otherwise.
 * The preview drawing is also callable by itself, on any canvas and rectangle.
 */
#include "Scv/ScoreDialogs/SmartShapes/SmartLineStyleEditor.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeEndPoints.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapePaths.h"
#include "Mensor/Nutx/PlainTexts.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/Checks.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/ScoreDialogs/Selectors/SymbolSelectDialog.h"
#include "Scv/ScoreDialogs/SmartShapes/SmartShapeOptionDialogs.h"
#include "Scv/Text/EditTextDialogs.h"
#include "Scv/Text/FontDialogs.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace {

// The string list of the line kinds (item = kind + 1 after the first, empty entry).
constexpr UINT kLineStyleKindList = 4095;
// The radio buttons of one end have consecutive ids in the order of the kinds, so a first button
// plus a kind gives that kind's button: 19 + 3 = 22 is the start hook.
constexpr int kLineDecorationKinds = 4;
constexpr int kLineStyleAdjustments = 4;
constexpr float kLinePreviewScale = 100;
// The text whose presence splits the preview into a start piece and a continuation piece.
constexpr int kLineContinuationText = 1;
// The names tell which text is left out, not the value passed: 3 drops text 4, and 4 drops text 3.
constexpr int kLineSuppressFourth = 3, kLineSuppressThird = 4;
constexpr int kLineFontNameLength = 130;
// The index of the fourth adjustment's copy among the five.
constexpr int kLineAdjustmentCopy = 4;

// Registered once at start-up, as the program's other pickers are.
LineStyleTextPositionEditor textPositionEditor = nullptr;

// The working state of one run of the editor.
struct SmartLineStyleEditState {
    // The copy being edited, which the preview paints. The three members after it keep the values
    // of the line kinds apart, so reading a solid line leaves the dashed and character values
    // untouched.
    SmartLineStyle style;
    int16_t solidWidth = 0;
    LineStyleDashed dashed;
    LineStyleCharLine charLine;
    // Stays false until WM_INITDIALOG has finished; the dialog procedure drops commands that
    // arrive earlier, when the fields do not yet show the style.
    bool ready = false;
    // Set while the fields are filled: the changes that makes are not the user's typing.
    bool loading = false;
};

// Position in pointData of the low word of one end's value: words 0 and 1 belong to the start,
// words 2 and 3 to the end.
int LineDecorationIndex(bool start) {
    return start ? 0 : 2;
}

int LineDecorationRadio(bool start) {
    return start ? LineStyleEditor::kStartNone : LineStyleEditor::kEndNone;
}

int LineStyleUnit() {
    return MeasurementUnit::Current;
}

void ShowLineStyleTexts(HWND dialog, const SmartLineStyle& style) {
    for (int i = 0; i < kLineStyleTexts; ++i)
        ShowTextBlockInItem(dialog, LineStyleEditor::kFirstText + LineStyleEditor::kTextStep * i, style.GetTextID(i));
}

// The value fields of the start or end decoration's kinds 1-3.
const int (&LineDecorationFields(bool start))[3] {
    // Ordered by kind, so kind - 1 is the index. The arrays are static because the function
    // returns a reference to them.
    static const int kStart[3] = {LineStyleEditor::kStartPresetNumber, LineStyleEditor::kStartCustomNumber,
                                  LineStyleEditor::kStartHookLength};
    static const int kEnd[3] = {LineStyleEditor::kEndPresetNumber, LineStyleEditor::kEndCustomNumber,
                                LineStyleEditor::kEndHookLength};
    return start ? kStart : kEnd;
}

// The value field of a decoration kind (none has none).
int LineDecorationField(bool start, int16_t kind) {
    // The range test keeps kind 0 from indexing at -1. The 0 returned for it matches none of the
    // value fields' ids.
    return kind >= LineStyleEditor::kDecorationPreset && kind <= LineStyleEditor::kDecorationHook
               ? LineDecorationFields(start)[kind - 1]
               : 0;
}

// The two decorations as one record: the start and end kinds, then the start and end values of two words each.
using LineDecorationRecord = std::array<int16_t, 6>;
// Six words of two bytes: two kinds and four value words, 12 bytes in all. A change in the size of
// these members stops the build here instead of letting the copies below run over.
static_assert(sizeof(LineDecorationRecord) ==
              sizeof SmartLineStyle::endPointStyleStart * 2 + sizeof SmartLineStyle::pointData);

// Lays both ends out in one array, with kinds at 0 and 1, the start value at 2 and 3 and the end
// value at 4 and 5. The dialog helpers take this array together with !start, which is 0 for the
// start and 1 for the end.
LineDecorationRecord DecorationRecordOf(const SmartLineStyle& style) {
    LineDecorationRecord record{style.endPointStyleStart, style.endPointStyleEnd};
    std::copy(std::begin(style.pointData), std::end(style.pointData), record.begin() + 2);
    return record;
}

// The inverse of DecorationRecordOf: it overwrites both kinds and all four value words, so the
// record should begin as a copy of the style's own.
void StoreDecorationRecord(SmartLineStyle& style, const LineDecorationRecord& record) {
    style.endPointStyleStart = record[0];
    style.endPointStyleEnd = record[1];
    std::copy(record.begin() + 2, record.end(), std::begin(style.pointData));
}

void ShowLineStyleFont(HWND dialog, const MENSORFONT& font) {
    char text[kLineFontNameLength] = {};
    FontDescriptionText(font, text, sizeof text, true, true);
    SetDlgItemTextA(dialog, LineStyleEditor::kFontDescription, text);
}

// A code point above 0xFFFF needs two UTF-16 units. For 0x1D11E, v is 0xD11E; its upper bits give
// 0xD834 and its low ten bits 0xDD1E. The third element stays 0 and ends the string.
void ShowLineCharacter(HWND dialog, uint32_t character) {
    WCHAR text[3] = {};
    if (character > 0xFFFF) {
        const uint32_t v = character - 0x10000;
        text[0] = static_cast<WCHAR>(0xD800 + (v >> 10));
        text[1] = static_cast<WCHAR>(0xDC00 + (v & 0x3FF));
    } else
        text[0] = static_cast<WCHAR>(character);
    SetDlgItemTextW(dialog, LineStyleEditor::kCharacter, text);
}

// Takes the first character of the field and ignores what follows; an empty field keeps the
// previous character. A surrogate pair is joined again: 0xD834 and 0xDD1E give 0x10000 + 0xD000 +
// 0x11E = 0x1D11E.
uint32_t ReadLineCharacter(HWND dialog, uint32_t previous) {
    WCHAR text[4] = {};
    GetDlgItemTextW(dialog, LineStyleEditor::kCharacter, text, 4);
    if (text[0] == 0)
        return previous;
    if (text[0] >= 0xD800 && text[0] < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000)
        return 0x10000 + ((static_cast<uint32_t>(text[0]) - 0xD800) << 10) + (text[1] - 0xDC00);
    return text[0];
}

void FillLineStyleFields(HWND dialog, const SmartLineStyleEditState& state);

// Setting an edit field's text sends EN_CHANGE. Without the loading mark, filling the hook length
// field would select the hook button and read back a half-filled dialog.
void LoadLineStyleFields(HWND dialog, SmartLineStyleEditState& state) {
    state.loading = true;
    FillLineStyleFields(dialog, state);
    state.loading = false;
}

void FillLineStyleFields(HWND dialog, const SmartLineStyleEditState& state) {
    const SmartLineStyle& style = state.style;
    SetDlgComboSelection(dialog, LineStyleEditor::kLineKind, style.lineType + 1);
    // One width field serves more than one kind: a dashed line shows its own width, the other
    // kinds show the solid width.
    const int16_t width = style.lineType == kLineDashed ? state.dashed.width : state.solidWidth;
    SetDlgItemHiResUnits16(dialog, LineStyleEditor::kWidth, width, LineStyleUnit());
    SetDlgItemHiResUnits16(dialog, LineStyleEditor::kDash, state.dashed.dashOn, LineStyleUnit());
    SetDlgItemHiResUnits16(dialog, LineStyleEditor::kGap, state.dashed.dashOff, LineStyleUnit());
    ShowLineCharacter(dialog, state.charLine.lineChar);
    SetDlgItemLong(dialog, LineStyleEditor::kCharacterValue, state.charLine.baselineShiftEms);
    ShowLineStyleFont(dialog, state.charLine.font);
    const LineDecorationRecord decorations = DecorationRecordOf(style);
    for (bool start : {true, false})
        ShowChoicePair(dialog, decorations.data(), !start, LineDecorationRadio(start), LineDecorationFields(start),
                       LineStyleUnit());
    ShowLineStyleTexts(dialog, style);
    // Check boxes and fields alternate with a step of 3: boxes 62, 65, 68, 71 and fields 64, 67,
    // 70, 73. The flag bits come from a table because they do not follow that order; the third box
    // is 0x8 and the fourth 0x4.
    for (int i = 0; i < kLineStyleAdjustments; ++i) {
        CheckDlgButton(dialog, LineStyleEditor::kFirstFlag + LineStyleEditor::kFlagStep * i,
                       (style.flag & LineStyleEditor::kFlagBits[i]) ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemUnitsDouble(dialog, LineStyleEditor::kFirstAdjustment + LineStyleEditor::kFlagStep * i,
                              style.lineAdjust[i], LineStyleUnit());
    }
}

// Carries the dialog into the state and the style. The selected line kind decides which fields are
// parsed, while decorations, flags and adjustments are read whatever the kind.
void ReadLineStyleFields(HWND dialog, SmartLineStyleEditState& state) {
    SmartLineStyle& style = state.style;
    // Entry 1 is kind 0 and entry 3 is kind 2. The empty first entry, or no selection at all,
    // would give a negative kind and is clamped to 0.
    const int16_t kind =
        static_cast<int16_t>(std::clamp(GetDlgComboSelection(dialog, LineStyleEditor::kLineKind) - 1, 0, 2));
    switch (kind) {
    case kLineSolid:
        state.solidWidth = GetDlgItemHiResUnits16(dialog, LineStyleEditor::kWidth, LineStyleUnit());
        style.SetSolid(state.solidWidth);
        break;
    case kLineDashed:
        state.dashed = LineStyleDashed{GetDlgItemHiResUnits16(dialog, LineStyleEditor::kWidth, LineStyleUnit()),
                                       GetDlgItemHiResUnits16(dialog, LineStyleEditor::kDash, LineStyleUnit()),
                                       GetDlgItemHiResUnits16(dialog, LineStyleEditor::kGap, LineStyleUnit())};
        style.SetDashed(state.dashed);
        break;
    default:
        // The font has no field to parse, so SetCharLine gets the one already in the state;
        // ChooseLineFont is what replaces it.
        state.charLine.lineChar = ReadLineCharacter(dialog, state.charLine.lineChar);
        state.charLine.baselineShiftEms = GetDlgItemLong(dialog, LineStyleEditor::kCharacterValue);
        style.SetCharLine(state.charLine);
        break;
    }
    // Starts from the style's present values, so words that ReadChoicePair does not write are
    // stored back unchanged.
    LineDecorationRecord decorations = DecorationRecordOf(style);
    for (bool start : {true, false})
        ReadChoicePair(dialog, decorations.data(), !start, LineDecorationRadio(start), LineDecorationFields(start),
                       LineStyleUnit());
    StoreDecorationRecord(style, decorations);
    for (int i = 0; i < kLineStyleAdjustments; ++i) {
        const bool on =
            IsDlgItemChecked(dialog, LineStyleEditor::kFirstFlag + LineStyleEditor::kFlagStep * i) == BST_CHECKED;
        // Touches the box's own bit alone, so flag bits without a check box survive the read.
        style.flag = static_cast<int16_t>(on ? style.flag | LineStyleEditor::kFlagBits[i]
                                             : style.flag & ~LineStyleEditor::kFlagBits[i]);
        // Rounds to the nearest whole unit, halves away from zero, where a plain cast would cut
        // the fraction off: 12.75 becomes 13, not 12.
        style.lineAdjust[i] = static_cast<int16_t>(std::lround(GetDlgItemUnitsDouble(
            dialog, LineStyleEditor::kFirstAdjustment + LineStyleEditor::kFlagStep * i, LineStyleUnit())));
    }
    // With the first box checked a flag of 0x11 becomes 0x1; with it unchecked the 0x10 bit stays
    // as it was.
    if (style.flag & LineStyleEditor::kFlagBits[0])
        style.flag = static_cast<int16_t>(style.flag & ~LineStyleEditor::kOverriddenFlag);
    // The fifth entry has no field of its own. It is refreshed from the fourth on each read so
    // that the two stay equal.
    style.lineAdjust[kLineAdjustmentCopy] = style.lineAdjust[kLineStyleAdjustments - 1];
}

// Paints the style into a bitmap and copies that to the window in one step, so the cleared
// background does not flash. Messages other than WM_PAINT take the default handling.
int LineStylePreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* data) {
    auto* state = static_cast<SmartLineStyleEditState*>(data);
    if (message != WM_PAINT || !state)
        return static_cast<int>(DefWindowProcW(window, message, wParam, lParam));
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    // An empty client area still asks for a bitmap of 1 by 1. If none can be made the drawing is
    // skipped, but EndPaint below must still run, or Windows keeps sending WM_PAINT.
    if (std::unique_ptr<GdiDC> bitmap =
            GdiDC::CreateBitmap(std::max<int>(1, client.right), std::max<int>(1, client.bottom))) {
        bitmap->FillRect(0, 0, client.right, client.bottom, GetSysColor(COLOR_WINDOW));
        DrawLineStylePreview(*bitmap, state->style, client, LineStyleEditor::kAllTexts);
        bitmap->PaintOnto(WindowCore::CairoOf(dc), 0, 0);
    }
    EndPaint(window, &paint);
    return 0;
}

void RepaintLineStylePreview(HWND dialog) {
    InvalidateDlgItem(dialog, LineStyleEditor::kPreview, true, true);
}

void ReadLineStyleAndRepaint(HWND dialog, SmartLineStyleEditState& state) {
    ReadLineStyleFields(dialog, state);
    RepaintLineStylePreview(dialog);
}

// The first read lets the selector open on a character just typed. The choice travels back through
// the field: it is shown there, and the second read parses it into the state while the character
// kind is selected.
void ChooseLineCharacter(HWND dialog, SmartLineStyleEditState& state) {
    ReadLineStyleFields(dialog, state);
    int32_t character = static_cast<int32_t>(state.charLine.lineChar);
    if (!RunSymbolSelectDialog(dialog, character, state.charLine.font))
        return;
    ShowLineCharacter(dialog, static_cast<uint32_t>(character));
    ReadLineStyleAndRepaint(dialog, state);
}

void ChooseLineFont(HWND dialog, SmartLineStyleEditState& state) {
    ReadLineStyleFields(dialog, state);
    MENSORFONT font = state.charLine.font;
    if (!RunFontDialog(dialog, font, ScvUString(), true, true))
        return;
    // Stored in the state before the second read, since that read passes the state's font to the
    // style. After a cancelled font dialog this line is not reached and the old font remains.
    state.charLine.font = font;
    ShowLineStyleFont(dialog, font);
    ReadLineStyleAndRepaint(dialog, state);
}

// Text i in the expression text editor. Its own edits are undo steps of their own: the edit the caller opened is
// closed (kept) around them and opened again.
void EditLineStyleText(HWND dialog, SmartLineStyleEditState& state, int index) {
    ReadLineStyleFields(dialog, state);
    // Remembered now because the depth changes below. The transaction is reopened at the end just
    // when one was open here, so the caller's own closing call still has its partner.
    const bool inEdit = GetEditTransactionDepth() > 0;
    if (inEdit)
        EndEditTransaction(true, true);
    // A negative text number would turn into a large unsigned one, -1 into 65535, so it is raised
    // to 0 first.
    uint16_t number = static_cast<uint16_t>(std::max<int16_t>(state.style.GetTextID(index), 0));
    if (EditExpressionRawText(dialog, number)) {
        if (LoadPlainText(kSmartShapeTextTag, number).IsEmpty()) {
            // An emptied text goes with its record.
            StartEditTransaction(LineStyleEditor::kTextEditCaption);
            DeleteText(kSmartShapeTextTag, number);
            EndEditTransaction(false, true);
            // The record is gone, so the style must not go on naming it; 0 stands for no text.
            number = 0;
        }
        state.style.SetTextID(index, static_cast<int16_t>(number));
        ShowLineStyleTexts(dialog, state.style);
    }
    if (inEdit)
        StartEditTransaction(LineStyleEditor::kTextEditCaption);
    RepaintLineStylePreview(dialog);
}

// Typing a value into a decoration's field chooses that decoration.
bool CheckLineDecorationOfField(HWND dialog, int id) {
    // Tries both ends with kinds 1 to 3. Field 27 is the start's kind 3, so button 22 is checked
    // within the group 19 to 22. An id that is no decoration field returns false and leaves the
    // buttons alone.
    for (bool start : {true, false})
        for (int16_t kind = LineStyleEditor::kDecorationPreset; kind <= LineStyleEditor::kDecorationHook; ++kind)
            if (LineDecorationField(start, kind) == id) {
                CheckRadioButton(dialog, LineDecorationRadio(start),
                                 LineDecorationRadio(start) + kLineDecorationKinds - 1,
                                 LineDecorationRadio(start) + kind);
                return true;
            }
    return false;
}

// Adjustment fields share their id range with check boxes 65, 68 and 71; the remainder test keeps
// those out, as 65 - 64 leaves 1.
bool IsLineStyleValueField(int id) {
    return id == LineStyleEditor::kWidth || id == LineStyleEditor::kDash || id == LineStyleEditor::kGap ||
           id == LineStyleEditor::kCharacter || id == LineStyleEditor::kCharacterValue ||
           (id >= LineStyleEditor::kFirstAdjustment &&
            id <= LineStyleEditor::kFirstAdjustment + LineStyleEditor::kFlagStep * (kLineStyleAdjustments - 1) &&
            (id - LineStyleEditor::kFirstAdjustment) % LineStyleEditor::kFlagStep == 0);
}

int LineStyleEditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    auto* state = static_cast<SmartLineStyleEditState*>(data);
    if (!state)
        return 0;
    if (message == WM_INITDIALOG) {
        HWND window = dialog;
        // The preview window receives the state pointer, so the state has to outlive the dialog.
        // It does: it is a local of EditSmartLineStyle, which waits for the modal run.
        ReplaceDlgItemWithDispWindow(&window, LineStyleEditor::kPreview, LineStylePreviewProc, state);
        FillComboFromResource(dialog, LineStyleEditor::kLineKind, kLineStyleKindList);
        LoadLineStyleFields(dialog, *state);
        RepaintLineStylePreview(dialog);
        EnableItemsForMode(dialog, state->style.lineType);
        state->ready = true;
        return 1;
    }
    if (message != WM_COMMAND || !state->ready || state->loading)
        return 0;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case IDOK:
        // Most plain value fields are read when they lose focus, and pressing Enter need not move
        // it, so a last read picks up what was just typed.
        ReadLineStyleFields(dialog, *state);
        EndDialogBool(dialog, true);
        return 1;
    // The edited copy is simply dropped. Text records changed through the text editor are not part
    // of that copy and keep their changes.
    case IDCANCEL:
        EndDialogBool(dialog, false);
        return 1;
    case LineStyleEditor::kLineKind:
        if (code != CBN_SELCHANGE)
            return 0;
        // The combo box already holds the new kind here, so the fields on screen, the shared width
        // among them, are taken as that kind's values before the reload.
        ReadLineStyleFields(dialog, *state);
        // The fields of the new kind show the values that kind last had.
        LoadLineStyleFields(dialog, *state);
        RepaintLineStylePreview(dialog);
        EnableItemsForMode(dialog, state->style.lineType);
        return 1;
    case LineStyleEditor::kChooseCharacter:
        ChooseLineCharacter(dialog, *state);
        return 1;
    case LineStyleEditor::kChooseFont:
        ChooseLineFont(dialog, *state);
        return 1;
    default:
        break;
    }
    // The text buttons are 3 ids apart, and the division turns an id into a text index: (45 - 39)
    // / 3 = 2.
    if (id >= LineStyleEditor::kFirstEditText &&
        id <= LineStyleEditor::kFirstEditText + LineStyleEditor::kTextStep * (kLineStyleTexts - 1) &&
        (id - LineStyleEditor::kFirstEditText) % LineStyleEditor::kTextStep == 0) {
        EditLineStyleText(dialog, *state, (id - LineStyleEditor::kFirstEditText) / LineStyleEditor::kTextStep);
        return 1;
    }
    if (id >= LineStyleEditor::kFirstTextPosition && id < LineStyleEditor::kFirstTextPosition + kLineStyleTexts) {
        // Brings the style up to date first, because the position editor works directly on it and
        // would otherwise see values older than the fields.
        ReadLineStyleFields(dialog, *state);
        if (SCV_CHECK(textPositionEditor != nullptr) &&
            textPositionEditor(id - LineStyleEditor::kFirstTextPosition, state->style, dialog))
            RepaintLineStylePreview(dialog);
        return 1;
    }
    // A click on a decoration button or a check box is complete in itself, so it is read and
    // previewed at once.
    if ((id >= LineStyleEditor::kStartNone && id < LineStyleEditor::kStartNone + kLineDecorationKinds) ||
        (id >= LineStyleEditor::kEndNone && id < LineStyleEditor::kEndNone + kLineDecorationKinds) ||
        (id >= LineStyleEditor::kFirstFlag &&
         id <= LineStyleEditor::kFirstFlag + LineStyleEditor::kFlagStep * (kLineStyleAdjustments - 1) &&
         (id - LineStyleEditor::kFirstFlag) % LineStyleEditor::kFlagStep == 0)) {
        ReadLineStyleAndRepaint(dialog, *state);
        return 1;
    }
    // Decoration fields respond to each change of their text. The button is checked before the
    // read, so the read finds the decoration the typed value belongs to.
    if (code == EN_CHANGE && CheckLineDecorationOfField(dialog, id)) {
        ReadLineStyleAndRepaint(dialog, *state);
        return 1;
    }
    // These fields wait until the focus leaves them, which keeps half-typed numbers out of the
    // style and the preview.
    if (code == EN_KILLFOCUS &&
        (IsLineStyleValueField(id) || LineDecorationField(true, LineStyleEditor::kDecorationPreset) == id)) {
        ReadLineStyleAndRepaint(dialog, *state);
        return 1;
    }
    return 0;
}

// One piece of the preview along y (pixels), from margin to margin.
void DrawLinePreviewPiece(const SmartLineStyle& style, const RECT& rect, int y, int segmentKind) {
    GState& g = GetGState();
    const EPOINT start{g.DeviceToMVPUX(rect.left + LineStyleEditor::kPreviewMargin), g.DeviceToMVPUY(-y)};
    const EPOINT end{g.DeviceToMVPUX(rect.right - LineStyleEditor::kPreviewMargin), start.y};
    const float scale[2] = {kLinePreviewScale, kLinePreviewScale};
    Shape path;
    if (BuildStyledLinePath(path, start, end, segmentKind, scale, style, true))
        path.CalcBoundingBox(start.x, start.y, true);
}

} // namespace

int16_t DecorationKind(const SmartLineStyle& style, bool start) {
    return start ? style.endPointStyleStart : style.endPointStyleEnd;
}

// Joins the two words, low word first: 4464 and 1 give 4464 + 65536 = 70000.
int32_t DecorationValue(const SmartLineStyle& style, bool start) {
    const int i = LineDecorationIndex(start);
    return static_cast<int32_t>(static_cast<uint32_t>(style.pointData[i]) |
                                (static_cast<uint32_t>(style.pointData[i + 1]) << 16));
}

// Kind and value are set together so that no stale words remain: choosing none clears both, and an
// arrowhead clears the high one. A hook of 70000 is stored as 4464 and 1.
void SetDecoration(SmartLineStyle& style, bool start, int16_t kind, int32_t value) {
    (start ? style.endPointStyleStart : style.endPointStyleEnd) = kind;
    const int i = LineDecorationIndex(start);
    const uint32_t bits = kind == LineStyleEditor::kDecorationNone ? 0u : static_cast<uint32_t>(value);
    // A hook's length takes both halves; an arrowhead number only the low one.
    style.pointData[i] = static_cast<uint16_t>(bits & 0xFFFF);
    style.pointData[i + 1] = kind == LineStyleEditor::kDecorationHook ? static_cast<uint16_t>(bits >> 16) : 0;
}

LineStyleTextPositionEditor SetLineStyleTextPositionEditor(LineStyleTextPositionEditor editor) {
    const LineStyleTextPositionEditor before = textPositionEditor;
    textPositionEditor = editor;
    return before;
}

void SetHookDecoration(SmartLineStyle& style, bool start, int32_t length) {
    SetDecoration(style, start, LineStyleEditor::kDecorationHook, length);
}

// Fills the values of all three kinds before the dialog opens, since the user may switch to a kind
// the style does not have. A character line starts with dashed width 224 and dash and gap 1152; a
// solid line lends its own width to the dashed kind.
bool EditSmartLineStyle(HWND owner, SmartLineStyle& style) {
    SmartLineStyleEditState state;
    state.style = style;
    if (style.lineType == kLineDashed)
        state.dashed = style.GetDashed();
    else
        state.dashed =
            LineStyleDashed{style.lineType == kLineSolid ? style.GetWidth() : LineStyleEditor::kCharacterLineWidth,
                            LineStyleEditor::kDefaultDash, LineStyleEditor::kDefaultDash};
    // Must follow the dashed setup, whose width it borrows when the style is not solid.
    state.solidWidth = style.lineType == kLineSolid ? style.GetWidth() : state.dashed.width;
    state.charLine = style.lineType == kLineCharacter ? style.GetCharLine() : DefaultCharLine();
    const bool confirmed = RunModalDialogBool(static_cast<WORD>(LineStyleEditor::kTemplate), LineStyleEditorProc, owner,
                                              &state, ResourceLibraryHandle);
    if (confirmed)
        style = state.style;
    // Runs after Cancel too, when texts edited from the dialog may already have changed in the
    // score.
    UpdateScoreViews(ViewUpdateHint::PaintNow);
    return confirmed;
}

void DrawLineStylePreview(GdiDC& canvas, const SmartLineStyle& style, const RECT& rect, int suppressedText) {
    // Texts are suppressed in a copy, so the caller's style keeps its text numbers.
    SmartLineStyle copy = style;
    if (suppressedText == kLineSuppressFourth)
        copy.SetTextID(4, 0);
    else if (suppressedText == kLineSuppressThird)
        copy.SetTextID(3, 0);
    GState& g = GetGState();
    // When drawing cannot begin, the function leaves without EndDrawing, which belongs to a
    // successful start.
    if (!g.BeginDrawingOn(&canvas, kLinePreviewScale, OutputType::Screen, 0))
        return;
    {
        // Its scope closes before EndDrawing, so the saver is destroyed while drawing on the
        // canvas is still under way.
        const GStateSaver saver;
        g.SetUniformScale(kLinePreviewScale, true, true);
        g.SetFontScale(kLinePreviewScale, true);
        g.SetOrigin(0, 0);
        g.SetPageHeight(0);
        // The two pieces lie a quarter of the height in from top and bottom: a rectangle from 0 to
        // 80 puts them at 20 and 60, while a single whole line runs at 40.
        if (copy.GetTextID(kLineContinuationText) != 0) {
            const int quarter = (rect.bottom - rect.top) / 4;
            DrawLinePreviewPiece(copy, rect, rect.top + quarter, SSSegmentKind::First);
            DrawLinePreviewPiece(copy, rect, rect.bottom - quarter, SSSegmentKind::Middle);
        } else
            DrawLinePreviewPiece(copy, rect, (rect.top + rect.bottom) / 2, SSSegmentKind::Whole);
    }
    g.EndDrawing();
}
