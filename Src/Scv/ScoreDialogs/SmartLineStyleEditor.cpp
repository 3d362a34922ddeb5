/*
 * Edits a smart line style in a modal dialog with a live preview, and also packs the end
 * decorations and draws the preview for other callers. EditSmartLineStyle puts a copy of the style
 * into a state object that EditorProc and PreviewProc share; LoadFields writes that state to the
 * controls and ReadFields takes it back. After a change the state is read first and the preview
 * then invalidated, so PreviewProc paints from the new state. The caller's style is replaced on OK
 * alone.
 */
#include "Scv/ScoreDialogs/SmartLineStyleEditor.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeEndPoints.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapePaths.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/ScoreDialogs/SymbolSelectDialog.h"
#include "Scv/Text/FontDialogs.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using namespace LineStyleEditor;

// The string list of the line kinds (item = kind + 1 after the first, empty entry).
constexpr UINT kLineKindList = 4095;
constexpr int kDecorationKinds = 4;
constexpr int kAdjustments = 4;
constexpr int kAdjustmentDecimals = 5;
constexpr float kFullScale = 100;
// The text whose presence splits the preview into a start piece and a continuation piece.
constexpr int kContinuationText = 1;
constexpr int kSuppressFourth = 3, kSuppressThird = 4;
constexpr int kFontNameLength = 130;
// The index of the fourth adjustment's copy among the five.
constexpr int kAdjustmentCopy = 4;

// The working state of one run of the editor.
struct SmartLineStyleEditState {
    // Holds the result. The three members below keep the values of the line kinds apart, so a kind
    // that is not chosen keeps its last values while ReadFields refreshes the chosen one.
    SmartLineStyle style;
    int16_t solidWidth = 0;
    LineStyleDashed dashed;
    LineStyleCharLine charLine;
    bool ready = false;
};

// Each end owns two neighbouring 16-bit words of pointData: 0 and 1 for the start, 2 and 3 for the
// end.
int EndIndex(bool start) {
    return start ? 0 : 2;
}

// The four radio buttons of an end have consecutive ids in the order of the decoration kinds, so
// base plus kind is a button and button minus base is a kind.
int RadioBase(bool start) {
    return start ? kStartNone : kEndNone;
}

// The value field of a decoration kind (none has none).
int ValueField(bool start, int16_t kind) {
    switch (kind) {
    case kDecorationPreset:
        return start ? kStartPresetNumber : kEndPresetNumber;
    case kDecorationCustom:
        return start ? kStartCustomNumber : kEndCustomNumber;
    case kDecorationHook:
        return start ? kStartHookLength : kEndHookLength;
    default:
        return 0;
    }
}

int Unit() {
    return MeasurementUnit::Current;
}

void ShowTexts(HWND dialog, const SmartLineStyle& style) {
    for (int i = 0; i < kLineStyleTexts; ++i) {
        ScvUString text;
        const int16_t id = style.GetTextID(i);
        if (id > 0)
            LoadTextUString(kSmartShapeTextTag, static_cast<uint16_t>(id), text);
        SetDlgItemUString(dialog, kFirstText + kTextStep * i, text);
    }
}

void ShowFont(HWND dialog, const MENSORFONT& font) {
    char text[kFontNameLength] = {};
    FontDescriptionText(font, text, sizeof text, true, true);
    SetDlgItemTextA(dialog, kFontDescription, text);
}

void EnableKindFields(HWND dialog, int16_t kind) {
    for (int id : {kWidth})
        SetDlgItemEnabled(dialog, id, kind != kLineCharacter);
    for (int id : {kDash, kGap})
        SetDlgItemEnabled(dialog, id, kind == kLineDashed);
    for (int id : {kCharacter, kChooseCharacter, kCharacterValue, kChooseFont, kFontDescription})
        SetDlgItemEnabled(dialog, id, kind == kLineCharacter);
}

void ShowCharacter(HWND dialog, uint32_t character) {
    WCHAR text[3] = {};
    // Above 0xFFFF a character needs a surrogate pair: 0x1D11E less 0x10000 is 0xD11E, whose top
    // bits 0x34 give 0xD834 and whose low ten bits 0x11E give 0xDD1E. The third element stays zero
    // as the terminator.
    if (character > 0xFFFF) {
        const uint32_t v = character - 0x10000;
        text[0] = static_cast<WCHAR>(0xD800 + (v >> 10));
        text[1] = static_cast<WCHAR>(0xDC00 + (v & 0x3FF));
    } else
        text[0] = static_cast<WCHAR>(character);
    // Character 0 leaves the field empty, which ReadCharacter takes as no change.
    SetDlgItemTextW(dialog, kCharacter, text);
}

// Takes the first character of the field and ignores what follows. A valid surrogate pair is
// joined, so 0xD834 and 0xDD1E give 0x1D11E again; a lone surrogate is returned as it stands.
uint32_t ReadCharacter(HWND dialog, uint32_t previous) {
    WCHAR text[4] = {};
    GetDlgItemTextW(dialog, kCharacter, text, 4);
    if (text[0] == 0)
        return previous;
    if (text[0] >= 0xD800 && text[0] < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000)
        return 0x10000 + ((static_cast<uint32_t>(text[0]) - 0xD800) << 10) + (text[1] - 0xDC00);
    return text[0];
}

void LoadFields(HWND dialog, const SmartLineStyleEditState& state) {
    const SmartLineStyle& style = state.style;
    SetDlgComboSelection(dialog, kLineKind, style.lineType + 1);
    // Solid and dashed lines share one width field, so the number shown depends on the kind. A
    // character line shows the solid width, in a field that EnableKindFields disables.
    const int16_t width = style.lineType == kLineDashed ? state.dashed.width : state.solidWidth;
    SetDlgItemHiResUnits16(dialog, kWidth, width, Unit());
    SetDlgItemHiResUnits16(dialog, kDash, state.dashed.dashOn, Unit());
    SetDlgItemHiResUnits16(dialog, kGap, state.dashed.dashOff, Unit());
    ShowCharacter(dialog, state.charLine.lineChar);
    SetDlgItemLong(dialog, kCharacterValue, state.charLine.baselineShiftEms);
    ShowFont(dialog, state.charLine.font);
    for (bool start : {true, false}) {
        const int16_t kind = DecorationKind(style, start);
        CheckRadioButton(dialog, RadioBase(start), RadioBase(start) + kDecorationKinds - 1, RadioBase(start) + kind);
        for (int16_t k = kDecorationPreset; k <= kDecorationHook; ++k) {
            // The style stores a value for the chosen kind alone, so the other fields show 0. A
            // hook's value is a length and appears in the current unit; arrowhead numbers are
            // shown as they are.
            const int32_t value = k == kind ? DecorationValue(style, start) : 0;
            if (k == kDecorationHook && k == kind)
                SetDlgItemHiResUnits(dialog, ValueField(start, k), value, Unit());
            else
                SetDlgItemLong(dialog, ValueField(start, k), value);
        }
    }
    ShowTexts(dialog, style);
    for (int i = 0; i < kAdjustments; ++i) {
        CheckDlgButton(dialog, kFirstFlag + kFlagStep * i, (style.flag & kFlagBits[i]) ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemUnitsDouble(dialog, kFirstAdjustment + kFlagStep * i, style.lineAdjust[i], Unit());
    }
}

void ReadFields(HWND dialog, SmartLineStyleEditState& state) {
    SmartLineStyle& style = state.style;
    // The empty first entry gives -1, which the clamp turns into kind 0.
    const int16_t kind = static_cast<int16_t>(std::clamp(GetDlgComboSelection(dialog, kLineKind) - 1, 0, 2));
    switch (kind) {
    case kLineSolid:
        state.solidWidth = GetDlgItemHiResUnits16(dialog, kWidth, Unit());
        style.SetSolid(state.solidWidth);
        break;
    case kLineDashed:
        state.dashed = LineStyleDashed{GetDlgItemHiResUnits16(dialog, kWidth, Unit()),
                                       GetDlgItemHiResUnits16(dialog, kDash, Unit()),
                                       GetDlgItemHiResUnits16(dialog, kGap, Unit())};
        style.SetDashed(state.dashed);
        break;
    default:
        // The font is not read from the dialog, so charLine keeps the one ChooseFont put there.
        state.charLine.lineChar = ReadCharacter(dialog, state.charLine.lineChar);
        state.charLine.baselineShiftEms = GetDlgItemLong(dialog, kCharacterValue);
        style.SetCharLine(state.charLine);
        break;
    }
    for (bool start : {true, false}) {
        const int checked = GetCheckedRadioButton(dialog, RadioBase(start), RadioBase(start) + kDecorationKinds - 1);
        const int16_t decoration = static_cast<int16_t>(checked >= RadioBase(start) ? checked - RadioBase(start) : 0);
        int32_t value = 0;
        if (decoration == kDecorationHook)
            value = GetDlgItemHiResUnits(dialog, ValueField(start, decoration), Unit());
        else if (decoration != kDecorationNone)
            value = GetDlgItemUnsigned(dialog, ValueField(start, decoration));
        SetDecoration(style, start, decoration, value);
    }
    for (int i = 0; i < kAdjustments; ++i) {
        const bool on = IsDlgItemChecked(dialog, kFirstFlag + kFlagStep * i) == BST_CHECKED;
        style.flag = static_cast<int16_t>(on ? style.flag | kFlagBits[i] : style.flag & ~kFlagBits[i]);
        style.lineAdjust[i] = static_cast<int16_t>(
            std::lround(GetDlgItemUnitsDouble(dialog, kFirstAdjustment + kFlagStep * i, Unit())));
    }
    if (style.flag & kFlagBits[0])
        style.flag = static_cast<int16_t>(style.flag & ~kOverriddenFlag);
    // The fifth entry has no field of its own and repeats the fourth, so it is written after the
    // loop has read that one.
    style.lineAdjust[kAdjustmentCopy] = style.lineAdjust[kAdjustments - 1];
}

// Draws into an off-screen bitmap that is copied over in one step, so no half-drawn line shows.
// EndPaint stands outside the bitmap branch because BeginPaint must be matched even when no bitmap
// could be made. The bitmap is at least 1 by 1, as an empty client area would otherwise ask for
// one of no size.
int PreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* data) {
    auto* state = static_cast<SmartLineStyleEditState*>(data);
    if (message != WM_PAINT || !state)
        return static_cast<int>(DefWindowProcW(window, message, wParam, lParam));
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    if (std::unique_ptr<GdiDC> bitmap =
            GdiDC::CreateBitmap(std::max<int>(1, client.right), std::max<int>(1, client.bottom))) {
        bitmap->FillRect(0, 0, client.right, client.bottom, GetSysColor(COLOR_WINDOW));
        DrawLineStylePreview(*bitmap, state->style, client, kAllTexts);
        bitmap->PaintOnto(WindowCore::CairoOf(dc), 0, 0);
    }
    EndPaint(window, &paint);
    return 0;
}

void RepaintPreview(HWND dialog) {
    InvalidateDlgItem(dialog, kPreview, true, true);
}

void ReadAndRepaint(HWND dialog, SmartLineStyleEditState& state) {
    ReadFields(dialog, state);
    RepaintPreview(dialog);
}

void ChooseCharacter(HWND dialog, SmartLineStyleEditState& state) {
    // Reads the dialog first, so that typing not yet taken over survives and the selector opens on
    // the character now in the field.
    ReadFields(dialog, state);
    int32_t character = static_cast<int32_t>(state.charLine.lineChar);
    if (!RunSymbolSelectDialog(dialog, character, state.charLine.font))
        return;
    // The choice goes through the field, because ReadFields takes the character from there and
    // would otherwise bring back the old one.
    ShowCharacter(dialog, static_cast<uint32_t>(character));
    ReadAndRepaint(dialog, state);
}

void ChooseFont(HWND dialog, SmartLineStyleEditState& state) {
    ReadFields(dialog, state);
    MENSORFONT font = state.charLine.font;
    if (!RunFontDialog(dialog, font, ScvUString(), true, true))
        return;
    // The font must be in the state before the second read, because that read hands charLine, font
    // included, to the style. A cancelled font dialog has already returned and leaves it
    // unchanged.
    state.charLine.font = font;
    ShowFont(dialog, font);
    ReadAndRepaint(dialog, state);
}

// Typing a value into a decoration's field chooses that decoration.
bool CheckRadioOfValueField(HWND dialog, int id) {
    // True tells EditorProc that the id was one of the decoration fields and the state must be
    // read again. The kind without a decoration is left out, as it has no field.
    for (bool start : {true, false})
        for (int16_t kind = kDecorationPreset; kind <= kDecorationHook; ++kind)
            if (ValueField(start, kind) == id) {
                CheckRadioButton(dialog, RadioBase(start), RadioBase(start) + kDecorationKinds - 1,
                                 RadioBase(start) + kind);
                return true;
            }
    return false;
}

bool IsValueField(int id) {
    return id == kWidth || id == kDash || id == kGap || id == kCharacter || id == kCharacterValue ||
           (id >= kFirstAdjustment && id <= kFirstAdjustment + kFlagStep * (kAdjustments - 1) &&
            (id - kFirstAdjustment) % kFlagStep == 0);
}

int EditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    auto* state = static_cast<SmartLineStyleEditState*>(data);
    if (!state)
        return 0;
    if (message == WM_INITDIALOG) {
        HWND window = dialog;
        ReplaceDlgItemWithDispWindow(&window, kPreview, PreviewProc, state);
        FillComboFromResource(dialog, kLineKind, kLineKindList);
        LoadFields(dialog, *state);
        RepaintPreview(dialog);
        EnableKindFields(dialog, state->style.lineType);
        // Filling the fields can send change notices of its own; with ready still false the test
        // below drops them, so they cannot check a radio button or read half-filled fields.
        state->ready = true;
        return 1;
    }
    if (message != WM_COMMAND || !state->ready)
        return 0;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case IDOK:
        // Pressing Enter can confirm while a field still has the focus, so the last typing may not
        // have been read yet.
        ReadFields(dialog, *state);
        EndDialogBool(dialog, true);
        return 1;
    case IDCANCEL:
        EndDialogBool(dialog, false);
        return 1;
    case kLineKind:
        if (code != CBN_SELCHANGE)
            return 0;
        ReadFields(dialog, *state);
        // The fields of the new kind show the values that kind last had.
        LoadFields(dialog, *state);
        RepaintPreview(dialog);
        EnableKindFields(dialog, state->style.lineType);
        return 1;
    case kChooseCharacter:
        ChooseCharacter(dialog, *state);
        return 1;
    case kChooseFont:
        ChooseFont(dialog, *state);
        return 1;
    default:
        break;
    }
    if ((id >= kStartNone && id < kStartNone + kDecorationKinds) || (id >= kEndNone && id < kEndNone + kDecorationKinds) ||
        (id >= kFirstFlag && id <= kFirstFlag + kFlagStep * (kAdjustments - 1) && (id - kFirstFlag) % kFlagStep == 0)) {
        ReadAndRepaint(dialog, *state);
        return 1;
    }
    if (code == EN_CHANGE && CheckRadioOfValueField(dialog, id)) {
        ReadAndRepaint(dialog, *state);
        return 1;
    }
    if (code == EN_KILLFOCUS && (IsValueField(id) || ValueField(true, kDecorationPreset) == id)) {
        ReadAndRepaint(dialog, *state);
        return 1;
    }
    return 0;
}

// One piece of the preview along y (pixels), from margin to margin.
void DrawPreviewPiece(const SmartLineStyle& style, const RECT& rect, int y, int segmentKind) {
    GState& g = GetGState();
    // The y is negated to turn the downward pixel axis into an upward one; this goes with the
    // origin and page height of 0 that DrawLineStylePreview sets.
    const EPOINT start{g.DeviceToMVPUX(rect.left + kPreviewMargin), g.DeviceToMVPUY(-y)};
    const EPOINT end{g.DeviceToMVPUX(rect.right - kPreviewMargin), start.y};
    const float scale[2] = {kFullScale, kFullScale};
    Shape path;
    if (BuildStyledLinePath(path, start, end, segmentKind, scale, style, true))
        path.CalcBoundingBox(start.x, start.y, true);
}

} // namespace

int16_t DecorationKind(const SmartLineStyle& style, bool start) {
    return start ? style.endPointStyleStart : style.endPointStyleEnd;
}

// Joins the two words without sign extension and reads the result as signed: 4464 and 1 give 65536
// + 4464 = 70000, and two words of 0xFFFF give -1.
int32_t DecorationValue(const SmartLineStyle& style, bool start) {
    const int i = EndIndex(start);
    return static_cast<int32_t>(static_cast<uint32_t>(style.pointData[i]) |
                                (static_cast<uint32_t>(style.pointData[i + 1]) << 16));
}

// The counterpart of DecorationValue: a hook of 70000 is stored as 4464 and 1. The kind without a
// decoration clears both words whatever value comes in, so no old number stays behind.
void SetDecoration(SmartLineStyle& style, bool start, int16_t kind, int32_t value) {
    (start ? style.endPointStyleStart : style.endPointStyleEnd) = kind;
    const int i = EndIndex(start);
    const uint32_t bits = kind == kDecorationNone ? 0u : static_cast<uint32_t>(value);
    // A hook's length takes both halves; an arrowhead number only the low one.
    style.pointData[i] = static_cast<uint16_t>(bits & 0xFFFF);
    style.pointData[i + 1] = kind == kDecorationHook ? static_cast<uint16_t>(bits >> 16) : 0;
}

void SetHookDecoration(SmartLineStyle& style, bool start, int32_t length) {
    SetDecoration(style, start, kDecorationHook, length);
}

bool EditSmartLineStyle(HWND owner, SmartLineStyle& style) {
    SmartLineStyleEditState state;
    state.style = style;
    // Kinds the style does not use start from defaults, so switching to them shows usable values.
    // The dashed set borrows a solid line's width, and it must be filled first because the solid
    // width falls back on it.
    if (style.lineType == kLineDashed)
        state.dashed = style.GetDashed();
    else
        state.dashed = LineStyleDashed{style.lineType == kLineSolid ? style.GetWidth() : kCharacterLineWidth,
                                       kDefaultDash, kDefaultDash};
    state.solidWidth = style.lineType == kLineSolid ? style.GetWidth() : state.dashed.width;
    state.charLine = style.lineType == kLineCharacter ? style.GetCharLine() : DefaultCharLine();
    const bool confirmed = RunModalDialogBool(static_cast<WORD>(kTemplate), EditorProc, owner, &state,
                                              ResourceLibraryHandle);
    if (confirmed)
        style = state.style;
    // The score views are updated after Cancel as well as after OK.
    UpdateScoreViews(ViewUpdateHint::PaintNow);
    return confirmed;
}

void DrawLineStylePreview(GdiDC& canvas, const SmartLineStyle& style, const RECT& rect, int suppressedText) {
    SmartLineStyle copy = style;
    if (suppressedText == kSuppressFourth)
        copy.SetTextID(4, 0);
    else if (suppressedText == kSuppressThird)
        copy.SetTextID(3, 0);
    GState& g = GetGState();
    if (!g.BeginDrawingOn(&canvas, kFullScale, OutputType::Screen, 0))
        return;
    {
        // The inner block makes sure the saver is destroyed before EndDrawing runs, so the scales
        // and origin set here do not outlast the drawing.
        const GStateSaver saver;
        g.SetUniformScale(kFullScale, true, true);
        g.SetFontScale(kFullScale, true);
        g.SetOrigin(0, 0);
        g.SetPageHeight(0);
        if (copy.GetTextID(kContinuationText) != 0) {
            // The start piece lies a quarter of the height down and the continuation piece a
            // quarter up from the bottom: at 20 and 60 in a rectangle from 0 to 80. A style
            // without that text gets one line, at 40.
            const int quarter = (rect.bottom - rect.top) / 4;
            DrawPreviewPiece(copy, rect, rect.top + quarter, SSSegmentKind::First);
            DrawPreviewPiece(copy, rect, rect.bottom - quarter, SSSegmentKind::Middle);
        } else
            DrawPreviewPiece(copy, rect, (rect.top + rect.bottom) / 2, SSSegmentKind::Whole);
    }
    g.EndDrawing();
}
