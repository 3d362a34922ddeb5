/*
 * Runs a modal dialog that edits eight clef definitions as working copies held in the selector's
 * button items. Commands reach the dialog procedure, which in most cases first reads the fields
 * into the shown definition, then changes it, refills the fields, redraws that clef's button and
 * sets which items are enabled. The updating flag is shared by filling and enabling, so that notes
 * caused by the page itself are not taken for edits. The caller's array is written only after OK.
 */
#include "Scv/ScoreDialogs/Staves/ClefDefinitionPage.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvString.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/ScoreDialogs/MeasureRangeFields.h"
#include "Scv/Text/FontDialogs.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

namespace {

namespace Id = ClefDefinitionPageId;
constexpr int kUnit = MeasurementUnit::Current;

const ClefDef& DocumentDefinition(int16_t clef) {
    return GetDocOptions().clefDefs[static_cast<size_t>(clef)];
}

void CheckItem(HWND dialog, int id, bool on) {
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

} // namespace

// UpdateItems relies on this to tell whether a reset has anything to restore. A field of ClefDef
// left out of the comparison would leave Reset disabled after a change to that field alone.
bool ClefDefinitionsEqual(const ClefDef& a, const ClefDef& b) {
    const uint32_t charA = a.clefChar, charB = b.clefChar;
    return a.adjust == b.adjust && charA == charB && a.clefYdisp == b.clefYdisp && a.baseAdjust == b.baseAdjust &&
           a.shapeID == b.shapeID && a.font == b.font && a.flag == b.flag;
}

void ClefDefinitionPage::ShowClef() {
    // The items' own change notes while they are filled are not edits.
    const bool was = updating;
    updating = true;
    const ClefDef d = Shown();
    const bool shape = (d.flag & ClefDef::kDrawnFromShape) != 0;
    CheckItem(dialog, Id::kFromShape, shape);
    CheckItem(dialog, Id::kFromCharacter, !shape);
    // The check box states the opposite of the flag: checked means the clef has no font of its
    // own.
    CheckItem(dialog, Id::kMusicFont, (d.flag & ClefDef::kOwnFont) == 0);
    SetDlgItemChar(dialog, Id::kCharacter, d.clefChar);
    SetDlgItemShort(dialog, Id::kMiddleLine, d.adjust);
    SetDlgItemShort(dialog, Id::kGlyphShift, d.clefYdisp);
    SetDlgItemHiResUnits16(dialog, Id::kBaseAdjust, d.baseAdjust, kUnit);
    // The id passes through uint16_t so that it is shown unsigned. An id of -1 appears as 65535,
    // and StoreClef's cast turns that back into -1.
    SetDlgItemUnsigned(dialog, Id::kShape, static_cast<uint16_t>(d.shapeID));
    // The former value is put back instead of false, so a call made while the flag is already set
    // does not clear it too early.
    updating = was;
}

// Must run while the fields still belong to the shown clef, so before shown changes and before
// ShowClef refills them. Disabled fields are read too, which keeps the character while a shape is
// in use and the other way round.
void ClefDefinitionPage::StoreClef() {
    ClefDef& d = Shown();
    d.clefChar = GetDlgItemChar(dialog, Id::kCharacter);
    d.adjust = GetDlgItemShort(dialog, Id::kMiddleLine);
    d.clefYdisp = GetDlgItemShort(dialog, Id::kGlyphShift);
    d.baseAdjust = GetDlgItemHiResUnits16(dialog, Id::kBaseAdjust, kUnit);
    d.shapeID = static_cast<int16_t>(GetDlgItemUnsigned(dialog, Id::kShape));
}

void ClefDefinitionPage::UpdateItems() {
    if (updating)
        return;
    updating = true;
    const ClefDef& d = Shown();
    // Looks at all eight items, so Reset All can be enabled while the shown clef itself equals the
    // document's and Reset is disabled.
    bool anyDiffers = false;
    for (const ClefSelector::ButtonItem& item : selector.items)
        anyDiffers = anyDiffers || !ClefDefinitionsEqual(item.definition, DocumentDefinition(item.index));
    const bool shape = (d.flag & ClefDef::kDrawnFromShape) != 0;
    const int16_t shapeId = d.shapeID;
    EnableDlgItems(dialog, {Id::kReset}, !ClefDefinitionsEqual(d, DocumentDefinition(shown)));
    EnableDlgItems(dialog, {Id::kResetAll}, anyDiffers);
    EnableDlgItems(dialog, {Id::kShape, Id::kShapeLabel}, shape);
    EnableDlgItems(dialog, {Id::kClearShape}, shape && shapeId != 0);
    EnableDlgItems(dialog, {Id::kCharacterLabel, Id::kCharacter, Id::kMusicFont, Id::kFont}, !shape);
    updating = false;
}

namespace {

// The button paints from the definition in its item, so a repaint is enough to show an edit.
// UpdateWindow makes it happen now, not when the message queue runs empty.
void Redraw(ClefDefinitionPage& page, int16_t clef) {
    if (HWND button = GetDlgItem(page.dialog, Id::kButtons + clef)) {
        InvalidateRect(button, nullptr, FALSE);
        UpdateWindow(button);
    }
}

// A change of the shown definition made by a button of the page: shown, redrawn and the items updated.
void Changed(ClefDefinitionPage& page) {
    page.ShowClef();
    Redraw(page, page.shown);
    page.UpdateItems();
}

void SetFlag(ClefDefinitionPage& page, uint16_t bit, bool on) {
    ClefDef& d = page.Shown();
    const uint16_t flag = d.flag;
    d.flag = static_cast<uint16_t>(on ? flag | bit : flag & ~bit);
}

bool IsEditOfDefinition(int id) {
    return id == Id::kCharacter || id == Id::kMiddleLine || id == Id::kGlyphShift || id == Id::kBaseAdjust ||
           id == Id::kShape;
}

int ClefDefinitionPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* page = static_cast<ClefDefinitionPage*>(userData);
    if (!page)
        return 0;
    if (message == WM_INITDIALOG) {
        // The window must be known before ShowClef and UpdateItems, which reach the items through
        // this member. Likewise selectedClef must be set before Attach, which takes the checked
        // button from it.
        page->dialog = dialog;
        page->selector.selectedClef = page->shown;
        page->selector.Attach(dialog, Id::kButtons, false);
        page->ShowClef();
        page->UpdateItems();
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id >= Id::kButtons && id < Id::kButtons + ClefSelector::kButtonCount) {
        // The fields still hold the clef shown so far, so they are stored before shown moves on.
        // Id 13, for example, then makes clef 3 the shown one.
        page->StoreClef();
        page->shown = static_cast<int16_t>(id - Id::kButtons);
        page->ShowClef();
        page->UpdateItems();
        return 1;
    }
    if (IsEditOfDefinition(id)) {
        // Filling a field sends EN_CHANGE as well. Without the flag, StoreClef would run halfway
        // through ShowClef and read fields that still hold the former clef's values.
        if (code == EN_CHANGE && !page->updating) {
            page->StoreClef();
            Redraw(*page, page->shown);
            page->UpdateItems();
        }
        return 1;
    }
    switch (id) {
    case Id::kFromCharacter:
    case Id::kFromShape:
        page->StoreClef();
        SetFlag(*page, ClefDef::kDrawnFromShape, id == Id::kFromShape);
        Changed(*page);
        return 1;
    case Id::kMusicFont:
        page->StoreClef();
        SetFlag(*page, ClefDef::kOwnFont, IsDlgButtonChecked(dialog, Id::kMusicFont) != BST_CHECKED);
        Changed(*page);
        return 1;
    case Id::kFont: {
        page->StoreClef();
        // The font dialog works on a copy, so cancelling it leaves the definition alone. Accepting
        // a font also sets the own-font flag, and the refill then unchecks the music font box.
        MENSORFONT font = page->Shown().font;
        if (RunFontDialog(dialog, font, ScvUString(u""), true, true)) {
            page->Shown().font = font;
            SetFlag(*page, ClefDef::kOwnFont, true);
        }
        Changed(*page);
        return 1;
    }
    case Id::kClearShape:
        page->StoreClef();
        page->Shown().shapeID = 0;
        Changed(*page);
        return 1;
    case Id::kReset:
        // No StoreClef here or in Reset All, since the fields hold just the values being thrown
        // away.
        page->Shown() = DocumentDefinition(page->shown);
        Changed(*page);
        return 1;
    case Id::kResetAll:
        for (ClefSelector::ButtonItem& item : page->selector.items) {
            item.definition = DocumentDefinition(item.index);
            Redraw(*page, item.index);
        }
        Changed(*page);
        return 1;
    case IDOK:
        page->StoreClef();
        EndDialogBool(dialog, TRUE);
        return 1;
    case IDCANCEL:
        EndDialogBool(dialog, FALSE);
        return 1;
    default:
        return 0;
    }
}

} // namespace

bool RunClefDefinitionPage(HWND parent, ClefDefinitions& definitions) {
    ClefDefinitionPage page;
    // The selector's constructor has filled the items from the document; the caller's definitions
    // replace them, while Reset still compares with and copies from the document.
    for (size_t i = 0; i < definitions.size(); ++i)
        page.selector.items[i].definition = definitions[i];
    if (!RunModalDialogBool(Id::kDialog, ClefDefinitionPageProc, parent, &page, ResourceLibraryHandle))
        return false;
    for (size_t i = 0; i < definitions.size(); ++i)
        definitions[i] = page.selector.items[i].definition;
    return true;
}
