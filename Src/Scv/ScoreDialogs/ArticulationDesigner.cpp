/*
 * Runs the dialog that edits articulation definitions, with previews of the main and the flipped
 * symbol and a spin control that steps through the numbers. One ArticDesignerData serves the
 * dialog callback and both previews; it holds the definition being edited and the one last loaded
 * or saved. Symbols, fonts, offsets and playback values go into the edited definition during the
 * dialog, while the other controls are read only by ApplyArticDesigner. That happens on OK and
 * before each move to another number, so Cancel drops the changes to the definition shown but not
 * those already saved by stepping.
 */
#include "Scv/ScoreDialogs/ArticulationDesigner.h"

#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/Records/ArticDefMaintenance.h"
#include "Mensor/File/Records/StandardArticulations.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFont.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvString.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Dialogs/SpinControl.h"
#include "Scv/ScoreDialogs/Selectors/LibrarySelectDialogs.h"
#include "Scv/ScoreDialogs/Selectors/SymbolSelectDialog.h"
#include "Scv/Text/FontDialogs.h"
#include "Scv/Views/PreviewPaint.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <cmath>
#include <cstring>

namespace {

namespace add = ArticulationDesignerDialog;

// A bit of the definition's flags word. kStartPercent below has the same value but belongs to
// flags2, so the two must not be mixed.
constexpr uint16_t kCentred = 0x0010;
// Bits of flags2: one percent mark for each playback kind, and the mark that the definition has a
// playback effect at all.
constexpr uint16_t kAmpPercent = 0x0008, kStartPercent = 0x0010, kDurPercent = 0x0020, kPlays = 0x0040;
// A new definition's symbols and their default vertical position.
constexpr int32_t kNewSymbol = 62;
constexpr int16_t kNewSymbolSize = 24;
constexpr int16_t kNewVerticalPosition = 24;
// Copies of a definition's symbol: the run length of a horizontal copy, and how far below a vertical one reaches.
constexpr int16_t kCopyDistance = 24;
constexpr int kNeutralPercent = 100;
constexpr int32_t kFullSize = 100;
// The playback kinds' values (first index of the pair) and their percent flags, by kind 2-4.
constexpr int kKindIndex[] = {ArticDef::kStartTopNote, ArticDef::kDurTopNote, ArticDef::kAmpTopNote};
constexpr uint16_t kKindPercent[] = {kStartPercent, kDurPercent, kAmpPercent};
constexpr int kStartKind = 2, kLastKind = 4;

uint16_t WithBit(uint16_t word, uint16_t bit, bool on) {
    return static_cast<uint16_t>(on ? word | bit : word & ~bit);
}

bool Checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void Check(HWND dialog, int id, bool on) {
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

// Takes kinds 2 to 4 only, as the kind indexes the tables. Neutral depends on the percent bit: 100
// for both notes with it, 0 for both without it. A pair of 0 and 0 marked as percent is therefore
// a change.
bool KindNeutral(const ArticDef& def, int kind) {
    const int at = kKindIndex[kind - kStartKind];
    const bool percent = def.flags2 & kKindPercent[kind - kStartKind];
    const int16_t neutral = percent ? kNeutralPercent : 0;
    return def.placement19to24[at] == neutral && def.placement19to24[at + 1] == neutral;
}

// Compares the playback values and their four bits and ignores the rest of flags2. kPlays is among
// those bits, so both definitions must be compared before that bit is worked out anew.
bool SamePlayback(const ArticDef& a, const ArticDef& b) {
    constexpr uint16_t kPlaybackBits = kAmpPercent | kStartPercent | kDurPercent | kPlays;
    return (a.flags2 & kPlaybackBits) == (b.flags2 & kPlaybackBits) &&
           std::memcmp(a.placement19to24, b.placement19to24, sizeof a.placement19to24) == 0;
}

void ClearPlayback(ArticDef& def) {
    for (int16_t& v : def.placement19to24)
        v = 0;
    def.flags2 = static_cast<uint16_t>(def.flags2 & ~(kAmpPercent | kStartPercent | kDurPercent | kPlays));
}

void SetPercentLabels(HWND dialog, bool percent) {
    for (int id : {add::kTopPercent, add::kBottomPercent})
        SetDlgItemTextW(dialog, id, percent ? u"%" : u"");
}

// The copy controls are open only for characters without an automatic position; copying leaves the flipped
// symbol's sides at their first choice.
void UpdateFlipControls(HWND dialog) {
    // Combo selections count from 1 here, so this covers the first choice as well as no selection.
    const bool autoOff = GetDlgComboSelection(dialog, add::kAutoPosition) <= 1;
    const bool characters = !Checked(dialog, add::kMainShape) && !Checked(dialog, add::kAltShape);
    SetDlgItemEnabled(dialog, add::kTopNote, autoOff);
    SetDlgItemEnabled(dialog, add::kCopy, autoOff && characters);
    // Closing the copy box does not uncheck it. That is why the other two conditions are tested
    // again here, and again in ApplyArticDesigner.
    const bool copying = autoOff && characters && Checked(dialog, add::kCopy);
    SetDlgItemEnabled(dialog, add::kCopyCombo, copying);
    if (copying) {
        SetDlgComboSelection(dialog, add::kAboveCombo, 1);
        SetDlgComboSelection(dialog, add::kBelowCombo, 1);
    }
}

// Declared ahead because Show, inside the struct, calls a function that itself needs the struct.
struct ArticDesignerData;

// The adjustment shown: its two values and whether they are percentages.
void ShowAdjustmentControls(HWND dialog, const ArticDesignerData& data);

// What a symbol preview window shows: the main or the flipped symbol of the definition being edited.
struct PreviewBinding {
    ArticDesignerData* state = nullptr;
    bool main = true;
};

// The state of one run of the dialog. The two preview bindings hold a pointer to this very object,
// so it must not be copied or moved and has to live until the dialog has closed.
struct ArticDesignerData {
    // The designer's dialog, once it is made.
    HWND window = nullptr;
    int16_t number = 0;
    // def takes the edits; loaded is the baseline that ApplyArticDesigner compares with to find
    // what changed.
    ArticDef def, loaded;
    bool isNew = false;
    // The playback kind shown: 1 is none, 2 start, 3 duration, 4 amplitude.
    int kind = 1;
    USpinControl spin;
    PreviewBinding mainPreview{this, true}, altPreview{this, false};
    // The fonts the two previews draw the main and the flipped symbol in: the definition's as last shown.
    MENSORFONT mainFont, altFont;

    // A number of 0 asks for a new definition at a free number. A number that can't be loaded also
    // begins as a new definition, under that same number.
    void LoadDefinition(int16_t n) {
        number = n != 0 ? n : FreeArticDefNumber();
        if (!def.Load(number)) {
            def = ArticDef();
            // Symbol and font are set before the standard articulation is looked up, since the
            // lookup is given the definition.
            def.SetMainChar(kNewSymbol);
            def.SetAltChar(kNewSymbol);
            const MENSORFONT font{kMusicFontNumber, kNewSymbolSize, 0};
            def.fontMain = def.fontAlt = font.font;
            def.sizeMain = def.sizeAlt = font.size;
            def.efxMain = def.efxAlt = font.efx;
            def.placement11 = kNewVerticalPosition;
            // A new definition plays as its symbol is played until the user sets its playback.
            if (const StandardArticulation* standard = FindStandardArticulation(def))
                SetStandardArticPlayback(def, *standard);
            isNew = true;
        }
        // The baseline is taken after the defaults and the standard playback are in, so these
        // don't count as the user's changes.
        loaded = def;
        TakePreviewFonts();
    }
    void TakePreviewFonts() {
        mainFont = def.GetMainFont();
        altFont = def.GetAltFont();
    }
    // Brings the definition into the controls; ApplyArticDesigner is the way back, and a control
    // added to one needs its counterpart in the other.
    void Show(HWND dialog) {
        SetDlgItemInt(dialog, add::kNumber, static_cast<UINT>(number), FALSE);
        // Opens on the first kind that has an effect, so an existing adjustment is visible at
        // once.
        kind = FirstChangedAdjustment(def);
        ShowAdjustmentControls(dialog, *this);
        // In both side lists the second choice stands for the flipped symbol and the first for the
        // main one.
        SetDlgComboSelection(dialog, add::kAboveCombo, (def.flags & ArticDef::kAltAbove) ? 2 : 1);
        SetDlgComboSelection(dialog, add::kBelowCombo, (def.flags & ArticDef::kAltBelow) ? 2 : 1);
        const uint16_t copy = def.flags & ArticDef::kCopyMask;
        SetDlgComboSelection(dialog, add::kCopyCombo, copy == ArticDef::kHorizontalRun ? 2 : 1);
        Check(dialog, add::kCopy, copy == ArticDef::kHorizontalRun || copy == ArticDef::kVerticalRun);
        Check(dialog, add::kTopNote, def.flags & ArticDef::kTopNoteOnly);
        Check(dialog, add::kCentre, def.flags & kCentred);
        Check(dialog, add::kOutsideStaff, def.flags & ArticDef::kOutsideStaff);
        Check(dialog, add::kHandedBack, def.flags & ArticDef::kHandedBack);
        Check(dialog, add::kHidden, def.flags & ArticDef::kHidden);
        Check(dialog, add::kSnap, def.flags2 & ArticDef::kSnapToSpace);
        SetDlgComboSelection(dialog, add::kAutoPosition, def.GetPositionChoice());
        SetDlgItemUnits16(dialog, add::kDefaultPosition, def.placement11, CurrentMeasurementUnit);
        CheckRadioButton(dialog, add::kMainShape, add::kMainChar,
                         (def.flags2 & ArticDef::kMainIsShape) ? add::kMainShape : add::kMainChar);
        CheckRadioButton(dialog, add::kAltShape, add::kAltChar,
                         (def.flags2 & ArticDef::kAltIsShape) ? add::kAltShape : add::kAltChar);
        // Comes after the radio buttons are set: the previews are painted at once, and they ask
        // those buttons whether to draw a shape or a character.
        ShowPreviews(dialog);
        UpdateFlipControls(dialog);
    }
    void ShowPreviews(HWND dialog) {
        TakePreviewFonts();
        for (int id : {add::kMainPreview, add::kAltPreview})
            if (HWND preview = GetDlgItem(dialog, id)) {
                // Invalidating alone would leave the painting for later; UpdateWindow has it done
                // before the call returns.
                InvalidateRect(preview, nullptr, TRUE);
                UpdateWindow(preview);
            }
    }
};

void ShowAdjustmentControls(HWND dialog, const ArticDesignerData& data) {
    const ArticDef& def = data.def;
    const bool none = data.kind < kStartKind;
    // The index of the top note's value; the bottom note's follows directly after it. For kind 1
    // the index is not used, as the fields then show 0 and are closed.
    const int at = none ? 0 : kKindIndex[data.kind - kStartKind];
    SetDlgComboSelection(dialog, add::kPlaybackKind, data.kind);
    // The value is widened with its sign and shown as signed, so -12 appears as -12 in spite of
    // the UINT parameter.
    SetDlgItemInt(dialog, add::kTopValue, none ? 0 : static_cast<UINT>(def.placement19to24[at]), TRUE);
    SetDlgItemInt(dialog, add::kBottomValue, none ? 0 : static_cast<UINT>(def.placement19to24[at + 1]), TRUE);
    const bool percent = !none && (def.flags2 & kKindPercent[data.kind - kStartKind]);
    Check(dialog, add::kPercent, percent);
    SetPercentLabels(dialog, percent);
    for (int id : {add::kTopValue, add::kBottomValue, add::kPercent})
        SetDlgItemEnabled(dialog, id, !none);
}

// The adjustment shown takes the controls; "none" shown clears every adjustment.
void ReadAdjustmentControls(HWND dialog, ArticDesignerData& data) {
    // data.kind must still name the kind whose values stand in the fields; a kind newly chosen in
    // the list is stored only after this call.
    ArticDef& def = data.def;
    // A neutral definition held as 100 percent throughout also shows as none, and so comes out as
    // zeros without percent bits. ArticPlaybackNeutral accepts both forms.
    if (data.kind < kStartKind) {
        for (int16_t& v : def.placement19to24)
            v = 0;
        def.flags2 = static_cast<uint16_t>(def.flags2 & ~(kStartPercent | kDurPercent));
        def.flags2 = static_cast<uint16_t>(def.flags2 & ~kAmpPercent);
        return;
    }
    const int at = kKindIndex[data.kind - kStartKind];
    // GetDlgItemInt gives 0 for an empty field or one that isn't a number.
    def.placement19to24[at] = static_cast<int16_t>(GetDlgItemInt(dialog, add::kTopValue, nullptr, TRUE));
    def.placement19to24[at + 1] = static_cast<int16_t>(GetDlgItemInt(dialog, add::kBottomValue, nullptr, TRUE));
    def.flags2 = WithBit(def.flags2, kKindPercent[data.kind - kStartKind], Checked(dialog, add::kPercent));
}

// Every assignment of a definition, each changed by the operation and saved; whether any was.
template <typename Change> bool ChangeAssignmentsOf(int16_t number, Change change) {
    bool any = false;
    int32_t entry = 0;
    // NextArticAssign moves entry and index on to the next assignment and ends the loop when there
    // are no more. Assignments that fail to load or belong to another definition are left alone.
    for (int index = 0; NextArticAssign(entry, index);) {
        ArticAssign assign;
        if (!LoadArticulationAssign(assign, entry, index) || assign.def != number)
            continue;
        change(assign);
        // The save stands before the || on purpose: the other way round, the first success would
        // keep later assignments from being saved.
        any = SaveArticulationAssign(entry, index, assign) || any;
    }
    return any;
}

// The width of a character in its font at full size (MVPU, rounded).
int32_t CharWidth(int32_t character, const MENSORFONT& font) {
    const SCVPAINT measuring(kFullSize);
    SetCurrentFont(font);
    EGraphicsContext* context = CurrentContext();
    return context ? GetCharWidthRounded(*context, character, 1) : 0;
}

int32_t MainCharWidth(const ArticDef& def) {
    return CharWidth(def.MainChar(), def.GetMainFont());
}

// A symbol preview: the shape fitted into the window, or the character in its font, centred on the window's middle
// and made smaller when it takes more than three quarters of the width.
void PaintArticPreview(HWND window, const PreviewBinding& binding) {
    const ArticDesignerData& state = *binding.state;
    const ArticDef& def = state.def;
    // The designer's window is stored before the previews are made; the parent is the fallback
    // while none is stored.
    HWND dialog = state.window ? state.window : GetParent(window);
    // The radio button decides and not the shape bit of the definition, because that bit isn't
    // updated until the dialog's values are applied.
    if (Checked(dialog, binding.main ? add::kMainShape : add::kAltShape)) {
        PaintShapePreviewWindow(window, static_cast<uint16_t>(binding.main ? def.mainShape : def.flipShape), 0);
        return;
    }
    const int32_t character = binding.main ? def.MainChar() : def.AltChar();
    const MENSORFONT font = binding.main ? state.mainFont : state.altFont;
    RECT client{};
    GetClientRect(window, &client);
    int32_t widthMvpu = 0;
    {
        // The window's width is converted at full size, the same scale CharWidth measures at, so
        // that the two can be compared. The scope ends before the preview's own painting starts.
        const SCVPAINT measuring(kFullSize);
        widthMvpu = GetGState().DeviceToMVPUX(client.right - client.left);
    }
    const float zoom = static_cast<float>(ArticPreviewPercent(widthMvpu, CharWidth(character, font)));
    PaintPreviewWindow(window, zoom, [&](const RECT& area) {
        GState& g = GetGState();
        g.SetOrigin(0, 0);
        g.SetPageHeight(0);
        SetCurrentFont(font);
        EGraphicsContext* context = CurrentContext();
        if (!context)
            return;
        // Measured again inside the preview's painting, since the position is worked out at the
        // zoom chosen above.
        const auto w = GetCharWidthRounded(*context, character, 1);
        // The middle of the area less half the character's width, both in device units: an area of
        // 0 to 80 and a character 20 wide give 30, which is then converted to MVPU.
        const int32_t x = g.DeviceToMVPUX(area.left + (area.right - area.left) / 2 - g.MVPUToDeviceX(w) / 2);
        const int32_t y = g.DeviceToMVPUY(-(area.top + area.bottom) / 2);
        DrawCharGetX(*context, character, x, y, true, 0);
    });
}

int PreviewCallback(HWND window, UINT message, WPARAM, LPARAM, void* userData) {
    const auto* binding = static_cast<const PreviewBinding*>(userData);
    // Only painting is handled here; other messages, and a window without a binding, get 0.
    if (message != WM_PAINT || !binding || !binding->state)
        return 0;
    PaintArticPreview(window, *binding);
    return 1;
}

// Moves the dialog's values into the definition, adjusts the assignments that depend on them and
// saves. Answers whether the definition was saved or an assignment changed. The order matters:
// several steps compare the new value with the old one before overwriting it.
bool ApplyArticDesigner(HWND dialog, ArticDesignerData& data) {
    ArticDef& def = data.def;
    const int16_t number = data.number;
    // The definition and the assignments it moves are one undo step.
    const KeptEdit edit(LibraryString::ChangeArticulationsCaption);
    const bool characters = !Checked(dialog, add::kMainShape) && !Checked(dialog, add::kAltShape);
    const bool autoOff = GetDlgComboSelection(dialog, add::kAutoPosition) <= 1;
    uint16_t copy = 0;
    // Copying needs all three conditions, because a closed copy box can still be checked.
    if (Checked(dialog, add::kCopy) && autoOff && characters)
        copy = GetDlgComboSelection(dialog, add::kCopyCombo) == 2 ? ArticDef::kHorizontalRun : ArticDef::kVerticalRun;
    def.flags = static_cast<uint16_t>((def.flags & ~ArticDef::kCopyMask) | copy);
    bool assignmentsChanged = false;
    // Asked only after the copy bits are in, so that it gives the new kind to set against the
    // loaded definition's.
    const int flip = def.GetFlipKind();
    if (flip != data.loaded.GetFlipKind())
        assignmentsChanged = ChangeAssignmentsOf(number, [flip](ArticAssign& a) {
            // A horizontal copy gets a run of 24 and no limit; a vertical one no run and a limit
            // 24 below the assignment's own offset, so an offset of 30 gives 6. With no copy both
            // become 0.
            a.run = flip == ArticDef::kFlipHorizontal ? kCopyDistance : 0;
            a.runLimit = flip == ArticDef::kFlipVertical ? static_cast<int16_t>(a.yOffset - kCopyDistance) : 0;
        });
    // The side bits are kept only for a symbol that isn't copied. For a copy they stay clear
    // whatever the lists show.
    def.flags = static_cast<uint16_t>(def.flags & ~(ArticDef::kAltAbove | ArticDef::kAltBelow));
    if (flip == ArticDef::kFlipNone) {
        def.flags = WithBit(def.flags, ArticDef::kAltAbove, GetDlgComboSelection(dialog, add::kAboveCombo) == 2);
        def.flags = WithBit(def.flags, ArticDef::kAltBelow, GetDlgComboSelection(dialog, add::kBelowCombo) == 2);
    }
    def.SetPositionChoice(GetDlgComboSelection(dialog, add::kAutoPosition));
    def.placement11 = GetDlgItemUnits16(dialog, add::kDefaultPosition, CurrentMeasurementUnit);
    // A selection below 1 counts as none, which keeps the kind within the range the tables rely
    // on.
    data.kind = std::max(1, GetDlgComboSelection(dialog, add::kPlaybackKind));
    ReadAdjustmentControls(dialog, data);
    def.flags2 = WithBit(def.flags2, ArticDef::kMainIsShape, Checked(dialog, add::kMainShape));
    def.flags2 = WithBit(def.flags2, ArticDef::kAltIsShape, Checked(dialog, add::kAltShape));
    def.SetPlaybackOption1(Checked(dialog, add::kSnap));
    def.SetOption80(Checked(dialog, add::kTopNote));
    def.SetOption1000(Checked(dialog, add::kOutsideStaff));
    def.SetOption200(Checked(dialog, add::kHandedBack));
    def.flags = WithBit(def.flags, ArticDef::kHidden, Checked(dialog, add::kHidden));
    bool centred = false;
    // Assignments are moved only when centring is switched on, so this test must come before the
    // bit is written below. Switching it off leaves their offsets as they are.
    if (Checked(dialog, add::kCentre) && !(def.flags & kCentred)) {
        // Centres the symbol on a width of 24 MVPU: a character 10 wide is moved by 7, one 30 wide
        // by -3. The halving drops the fraction toward 0.
        const auto posadd = static_cast<int16_t>((kCopyDistance - MainCharWidth(def)) / 2);
        centred = ChangeAssignmentsOf(number, [posadd](ArticAssign& a) { a.xOffset = posadd; });
    }
    def.flags = WithBit(def.flags, kCentred, Checked(dialog, add::kCentre));
    // A new definition whose playback was left as it came takes the playback of the symbol finally chosen.
    if (data.isNew && SamePlayback(def, data.loaded)) {
        if (const StandardArticulation* standard = FindStandardArticulation(def))
            SetStandardArticPlayback(def, *standard);
        else
            ClearPlayback(def);
    }
    // Worked out last, since the lines above can still replace the playback and SamePlayback
    // compares this bit as well.
    def.flags2 = WithBit(def.flags2, kPlays, !ArticPlaybackNeutral(def));
    // A definition that does not exist yet is saved even if the user changed nothing, because it
    // differs from the store by being absent.
    const bool same = !centred && ArticDefExists(number) && std::memcmp(&def, &data.loaded, sizeof def) == 0;
    if (same)
        return assignmentsChanged;
    def.Save(number);
    // The saved state becomes the new baseline.
    data.loaded = def;
    // A definition that no assignment uses has no effect on the score, so the views aren't redrawn
    // for it.
    if (ArticDefIsAssigned(number))
        UpdateScoreViews(ViewUpdateHint::Full);
    return true;
}

// The four offsets of the symbols (dialog 150).
struct OffsetsState {
    // Points at the caller's values, in the order of the fields. They are written on OK alone, so
    // Cancel leaves them untouched, and they must outlive the dialog.
    int16_t* offsets[4];
};

int OffsetsCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* state = static_cast<OffsetsState*>(userData);
    // The four fields have consecutive ids, 3 to 6, matching the order of the pointers.
    constexpr int kFirstField = 3;
    if (!state)
        return 0;
    if (message == WM_INITDIALOG) {
        for (int i = 0; i < 4; ++i)
            SetDlgItemUnits16(dialog, kFirstField + i, *state->offsets[i], CurrentMeasurementUnit);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    if (LOWORD(wParam) == IDOK) {
        for (int i = 0; i < 4; ++i)
            *state->offsets[i] = GetDlgItemUnits16(dialog, kFirstField + i, CurrentMeasurementUnit);
        EndDialogWithResult(dialog, IDOK);
        return 1;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialogWithResult(dialog, IDCANCEL);
        return 1;
    }
    return 0;
}

// Chooses for the main or the flipped symbol, as a shape or a character according to its radio
// button. The choice goes into the edited definition only and reaches the document when the
// dialog's values are applied.
void ChooseSymbol(HWND dialog, ArticDesignerData& state, bool main) {
    ArticDef& def = state.def;
    if (Checked(dialog, main ? add::kMainShape : add::kAltShape)) {
        auto shape = static_cast<uint16_t>(main ? def.mainShape : def.flipShape);
        bool edited = false;
        if (RunShapeSelectDialog(dialog, 0, 0, shape, &edited, true))
            (main ? def.mainShape : def.flipShape) = static_cast<int16_t>(shape);
        // Separate from the selection: a shape can be edited in that dialog without being chosen,
        // and the score may already show it.
        if (edited)
            UpdateScoreViews(ViewUpdateHint::Full);
    } else {
        int32_t character = main ? def.MainChar() : def.AltChar();
        if (RunSymbolSelectDialog(dialog, character, main ? def.GetMainFont() : def.GetAltFont())) {
            if (main)
                def.SetMainChar(character);
            else
                def.SetAltChar(character);
        }
    }
    state.ShowPreviews(dialog);
}

// The designer has one font choice for both symbols. It starts from the main symbol's font and,
// when accepted, overwrites the flipped symbol's font too.
void ChooseFont(HWND dialog, ArticDesignerData& state) {
    ArticDef& def = state.def;
    MENSORFONT font = def.GetMainFont();
    const char16_t sample[2] = {static_cast<char16_t>(def.MainChar()), 0};
    if (!RunFontDialog(dialog, font, ScvUString(sample), true, true))
        return;
    def.fontMain = def.fontAlt = font.font;
    def.sizeMain = def.sizeAlt = font.size;
    def.efxMain = def.efxAlt = font.efx;
    state.ShowPreviews(dialog);
}

int DesignerCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData) {
    auto* state = static_cast<ArticDesignerData*>(userData);
    if (!state)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        // Set before the previews are created, as their painting looks up the radio buttons
        // through it.
        state->window = dialog;
        // The lists must be filled before Show can select anything in them.
        FillComboFromResource(dialog, add::kAboveCombo, add::kSideList);
        FillComboFromResource(dialog, add::kBelowCombo, add::kSideList);
        FillComboFromResource(dialog, add::kAutoPosition, add::kAutoList);
        FillComboFromResource(dialog, add::kCopyCombo, add::kCopyList);
        FillComboFromResource(dialog, add::kPlaybackKind, add::kPlaybackList);
        ReplaceDlgItemWithDispWindow(&dialog, add::kMainPreview, PreviewCallback, &state->mainPreview);
        ReplaceDlgItemWithDispWindow(&dialog, add::kAltPreview, PreviewCallback, &state->altPreview);
        state->Show(dialog);
        // The upper end includes the first free number, so a new definition lies within the range.
        // An existing number above it widens the range: 12 with 5 free gives 1 to 12.
        state->spin.Init(dialog, add::kSpin, 1, std::max<int>(state->number, FreeArticDefNumber()), state->number,
                         state);
        return 1;
    case WM_NOTIFY: {
        const auto* nm = reinterpret_cast<const NMUPDOWN*>(lParam);
        if (nm && nm->hdr.code == UDN_DELTAPOS && static_cast<int>(nm->hdr.idFrom) == add::kSpin) {
            // The position the spin control is about to take. UDN_DELTAPOS treats a nonzero answer
            // as a refusal, so the control stops at numbers below 1 and at those without a
            // definition.
            const int target = nm->iPos + nm->iDelta;
            return target < 1 || !ArticDefExists(static_cast<int16_t>(target)) ? 1 : 0;
        }
        return 0;
    }
    case WM_VSCROLL:
        if (IsSpinThumbPosition(dialog, add::kSpin, wParam, lParam)) {
            // The definition being left is saved first, because loading the next one overwrites
            // it. The new number comes in the high word of wParam.
            ApplyArticDesigner(dialog, *state);
            state->LoadDefinition(static_cast<int16_t>(HIWORD(wParam)));
            state->Show(dialog);
            state->spin.Init(dialog, add::kSpin, 1, std::max<int>(1, FreeArticDefNumber() - 1), state->number, state);
        }
        return 1;
    case WM_COMMAND:
        break;
    default:
        return 0;
    }
    switch (LOWORD(wParam)) {
    case IDOK:
        ApplyArticDesigner(dialog, *state);
        EndDialogWithResult(dialog, IDOK);
        return 1;
    case IDCANCEL:
        EndDialogWithResult(dialog, IDCANCEL);
        return 1;
    case add::kMainSymbol:
    case add::kAltSymbol:
        ChooseSymbol(dialog, *state, LOWORD(wParam) == add::kMainSymbol);
        return 1;
    case add::kFont:
        ChooseFont(dialog, *state);
        return 1;
    case add::kMainShape:
    case add::kMainChar:
    case add::kAltShape:
    case add::kAltChar:
    case add::kCopy:
    case add::kAutoPosition:
        // The buttons decide what the previews draw and which copy controls are open, so both are
        // brought up to date after a click on one of them.
        state->ShowPreviews(dialog);
        UpdateFlipControls(dialog);
        return 1;
    case add::kPlaybackKind:
        if (HIWORD(wParam) == CBN_SELCHANGE) {
            // The fields still hold the values of the kind shown until now, so they are read
            // before the kind changes; otherwise they would be stored under the new kind.
            ReadAdjustmentControls(dialog, *state);
            state->kind = std::max(1, GetDlgComboSelection(dialog, add::kPlaybackKind));
            ShowAdjustmentControls(dialog, *state);
        }
        return 1;
    case add::kPercent:
        // Only the labels follow the box here; the typed numbers aren't converted, and the bit is
        // stored when the adjustment is read.
        SetPercentLabels(dialog, Checked(dialog, add::kPercent));
        return 1;
    case add::kOffsets: {
        ArticDef& d = state->def;
        // Main x, main y, flipped x, flipped y, the order of the offset dialog's fields. OK there
        // writes straight into the edited definition, which is still dropped if the designer is
        // cancelled.
        int16_t* distances[4] = {&d.xOffsetMain, &d.yOffsetMain, &d.xOffsetAlt, &d.yOffsetAlt};
        EditArticDistances(dialog, distances);
        return 1;
    }
    default:
        return 0;
    }
}

} // namespace

int32_t ArticPreviewPercent(int32_t widthMvpu, int32_t charWidth) {
    constexpr int32_t kQuarters = 4, kShownQuarters = 3;
    // A character that fits three quarters of the width is shown at full size. A width of 0 also
    // ends here for any window that isn't negative, so the division below never has 0 as its
    // divisor.
    if (kShownQuarters * widthMvpu / kQuarters >= charWidth)
        return kFullSize;
    // For a window 200 wide and a character 300 wide this is 200 * 100 * 3 / (300 * 4) = 50.
    const int32_t percent = widthMvpu * kFullSize * kShownQuarters / (charWidth * kQuarters);
    // A window of no width, or a result rounded down to 0, gives full size, so the zoom is never
    // 0.
    return percent != 0 ? percent : kFullSize;
}

// Tries start, duration and amplitude in that order and answers 1 when all three are neutral, the
// number the playback list uses for none.
int FirstChangedAdjustment(const ArticDef& def) {
    for (int kind = kStartKind; kind <= kLastKind; ++kind)
        if (!KindNeutral(def, kind))
            return kind;
    return 1;
}

// Stricter than testing the kinds one by one: the values must all be 0 with no percent bit, or all
// 100 with all three bits. A mixture, such as a start of 0 without percent beside a duration of
// 100 percent, is not neutral here although KindNeutral accepts each.
bool ArticPlaybackNeutral(const ArticDef& def) {
    bool zero = true, hundred = true;
    for (int16_t v : def.placement19to24) {
        zero = zero && v == 0;
        hundred = hundred && v == kNeutralPercent;
    }
    const uint16_t percents = def.flags2 & (kAmpPercent | kStartPercent | kDurPercent);
    return (zero && percents == 0) || (hundred && percents == (kAmpPercent | kStartPercent | kDurPercent));
}

bool EditArticDistances(HWND parent, int16_t* const (&distances)[4]) {
    // The pointers are copied into the state, but they still lead to the caller's values, which
    // change when the dialog ends with OK.
    OffsetsState offsets{{distances[0], distances[1], distances[2], distances[3]}};
    return RunModalDialog(add::kOffsetsTemplate, OffsetsCallback, parent, &offsets, ResourceLibraryHandle) == IDOK;
}

// On OK the number becomes that of the definition shown last, which may differ from the one passed
// in after stepping or when 0 asked for a new one. On Cancel it keeps its value, even if
// definitions were saved on the way.
bool RunArticulationDesigner(HWND parent, int16_t& number) {
    ArticDesignerData state;
    state.LoadDefinition(number);
    if (RunModalDialog(add::kTemplate, DesignerCallback, parent, &state, ResourceLibraryHandle) != IDOK)
        return false;
    number = state.number;
    return true;
}
