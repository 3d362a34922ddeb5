/*
 * Moves option values between the document's option words, a page's working values and its
 * controls, driven by the field table. ReadOptions fills the working values, OnSetActive shows
 * them, OnKillActive reads the controls back, and OnOK writes the values out inside an edit
 * transaction if a change was noted. Symbol choices follow the same path, but ChooseSymbol changes
 * their working characters directly. The live flag separates the user's changes from the page's
 * own filling.
 */
#include "Scv/ScoreDialogs/OptionPropertyPage.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/ScoreDialogs/Selectors/SymbolSelectDialog.h"
#include "Scv/Win/Mfc/DialogItems.h"

#include <algorithm>

namespace {

std::unique_ptr<FontOptionsBlock> musicFontSettings;
const GlobalReset musicFontSettingsReset([] { musicFontSettings.reset(); });

constexpr int kCurrentUnit = MeasurementUnit::Current;

bool IsWide(OptionFieldKind kind) {
    return kind == OptionFieldKind::Distance32 || kind == OptionFieldKind::HiRes32;
}

bool IsCheck(OptionFieldKind kind) {
    return kind == OptionFieldKind::Check || kind == OptionFieldKind::CheckBit ||
           kind == OptionFieldKind::CheckBitInverted;
}

// A slot that has no music character reads as 0, and SetCharacter drops a write to it, so such a
// slot does no harm in a set.
int32_t Character(const SymbolChoice::Slot& slot) {
    const int index = FindMusicCharacterSlot(slot.tag, slot.inci, slot.word);
    return index >= 0 ? GetMusicCharacters()[index] : 0;
}

void SetCharacter(const SymbolChoice::Slot& slot, int32_t character) {
    const int index = FindMusicCharacterSlot(slot.tag, slot.inci, slot.word);
    if (index >= 0)
        GetMusicCharacters()[index] = character;
}

} // namespace

namespace {
std::vector<RegisteredOptionPage>& RegisteredPages() {
    // Being local to the function, the list is built on the first call, so a static initializer in
    // another source file can register a page whatever the initialization order.
    static std::vector<RegisteredOptionPage> pages;
    return pages;
}
} // namespace

void RegisterDocumentOptionPage(OptionPageFactory factory, UINT afterTemplateId) {
    RegisteredPages().push_back({factory, afterTemplateId});
}

const std::vector<RegisteredOptionPage>& RegisteredDocumentOptionPages() {
    return RegisteredPages();
}

FontOptionsBlock* GetMusicFontSettings() {
    return musicFontSettings.get();
}

// The values run parallel to the fields by index and start at 0. OnSetActive shows them without
// reading the options, so ReadOptions has to run before the page is first shown.
SVScvOptionPropertyPage::SVScvOptionPropertyPage(UINT templateId, UINT titleId, UINT captionId,
                                                 std::initializer_list<OptionField> fieldList)
    : SVScvPropertyPage(templateId, titleId), titleId(titleId), captionId(captionId), fields(fieldList),
      values(fields.size(), 0) {
    if (!musicFontSettings)
        musicFontSettings = std::make_unique<FontOptionsBlock>();
    // The snapshot is refreshed for each page made, even when an earlier page has already created
    // it.
    musicFontSettings->FromGlobals();
}

SVScvOptionPropertyPage::~SVScvOptionPropertyPage() {
    musicFontSettings.reset();
}

// Adds a row of zeros parallel to the choice's slots. Call it before ReadOptions: a choice added
// later keeps its zeros, and WriteOptions would store them as characters.
void SVScvOptionPropertyPage::AddSymbolChoice(SymbolChoice choice) {
    symbols.push_back(std::move(choice));
    // The size comes from the stored element because the parameter has been moved from.
    symbolValues.emplace_back(symbols.back().slots.size(), 0);
}

// Finds the working value by its control id; when two fields name the same control, the first one
// is used.
int32_t& SVScvOptionPropertyPage::Value(int control) {
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].control == control)
            return values[i];
    static int32_t none = 0;
    return none;
}

void SVScvOptionPropertyPage::ReadOptions() {
    for (size_t i = 0; i < fields.size(); ++i) {
        const OptionField& f = fields[i];
        int32_t stored = 0;
        ReadOptionWord(f.tag, f.inci, f.word, stored, IsWide(f.kind));
        // Check kinds are reduced to 0 or 1 here, so the rest of the page need not know the mask.
        // With stored 0x000C and mask 0x0004, CheckBit gives 1 and CheckBitInverted gives 0.
        switch (f.kind) {
        case OptionFieldKind::Check:
            values[i] = stored != 0;
            break;
        case OptionFieldKind::CheckBit:
            values[i] = (stored & f.mask) != 0;
            break;
        case OptionFieldKind::CheckBitInverted:
            values[i] = (stored & f.mask) == 0;
            break;
        default:
            values[i] = stored;
            break;
        }
    }
    for (size_t s = 0; s < symbols.size(); ++s)
        for (size_t k = 0; k < symbols[s].slots.size(); ++k)
            symbolValues[s][k] = Character(symbols[s].slots[k]);
}

void SVScvOptionPropertyPage::ShowField(const OptionField& f, int32_t value) {
    switch (f.kind) {
    case OptionFieldKind::Distance:
        SetItemUnits16(f.control, static_cast<int16_t>(value), kCurrentUnit);
        break;
    case OptionFieldKind::NegatedDistance:
        // The sign is turned here and turned back in ReadField: a stored -24 is shown as 24, and
        // 24 in the control reads back as -24.
        SetItemUnits16(f.control, static_cast<int16_t>(-value), kCurrentUnit);
        break;
    case OptionFieldKind::Distance32:
        SetItemUnits(f.control, value, kCurrentUnit);
        break;
    case OptionFieldKind::HiRes:
        SetItemHiResUnits16(f.control, static_cast<int16_t>(value), kCurrentUnit);
        break;
    case OptionFieldKind::HiRes32:
        SetItemHiResUnits(f.control, value, kCurrentUnit);
        break;
    case OptionFieldKind::Number:
        SetItemInt16(f.control, static_cast<int16_t>(value));
        break;
    case OptionFieldKind::UnsignedNumber:
        SetItemUInt16(f.control, static_cast<uint16_t>(value));
        break;
    case OptionFieldKind::Check:
    case OptionFieldKind::CheckBit:
    case OptionFieldKind::CheckBitInverted:
        SetItemCheck(f.control, value ? BST_CHECKED : BST_UNCHECKED);
        break;
    }
}

int32_t SVScvOptionPropertyPage::ReadField(const OptionField& f) {
    switch (f.kind) {
    case OptionFieldKind::Distance:
        return GetItemUnits16(f.control, kCurrentUnit);
    case OptionFieldKind::NegatedDistance:
        return static_cast<int16_t>(-GetItemUnits16(f.control, kCurrentUnit));
    case OptionFieldKind::Distance32:
        return GetItemUnits(f.control, kCurrentUnit);
    case OptionFieldKind::HiRes:
        return GetItemHiResUnits16(f.control, kCurrentUnit);
    case OptionFieldKind::HiRes32:
        return GetItemHiResUnits(f.control, kCurrentUnit);
    case OptionFieldKind::Number:
        return GetItemInt16(f.control);
    case OptionFieldKind::UnsignedNumber:
        return GetItemUInt16(f.control);
    // The three check kinds all read as 0 or 1; the inversion and the mask are applied later, in
    // WriteOptions.
    default:
        return IsItemChecked(f.control) ? 1 : 0;
    }
}

void SVScvOptionPropertyPage::ShowOptions() {
    for (size_t i = 0; i < fields.size(); ++i)
        ShowField(fields[i], values[i]);
    ShowSymbolChoices();
}

void SVScvOptionPropertyPage::ShowSymbolChoices() {
    for (const SymbolChoice& choice : symbols)
        if (choice.combo != 0) {
            // The page can be activated many times, so the strings are added only while the combo
            // is empty.
            if (GetComboCount(m_hWnd, choice.combo) == 0)
                FillComboFromStringTable(m_hWnd, choice.combo, choice.firstString);
            // The kept selection is 1-based; a 0, meaning nothing chosen yet, shows the first
            // entry.
            SetDlgComboSelection(m_hWnd, choice.combo, std::max(*choice.selection, 1));
        }
}

void SVScvOptionPropertyPage::ReadControls() {
    for (size_t i = 0; i < fields.size(); ++i)
        values[i] = ReadField(fields[i]);
}

// Works from the working values alone, so the controls must have been read back before it is
// called. Every field is written, changed or not.
void SVScvOptionPropertyPage::WriteOptions() {
    for (size_t i = 0; i < fields.size(); ++i) {
        const OptionField& f = fields[i];
        // A bit field owns only its mask, so its word is read afresh and merged. This also lets
        // several fields share one word, each seeing the bits written by those before it.
        if (IsCheck(f.kind) && f.kind != OptionFieldKind::Check) {
            int32_t stored = 0;
            ReadOptionWord(f.tag, f.inci, f.word, stored);
            // True when the bit is to be set: a checked CheckBit or an unchecked CheckBitInverted.
            // A checked CheckBitInverted with mask 0x0004 turns 0x000D into 0x0009.
            const bool set = (f.kind == OptionFieldKind::CheckBit) == (values[i] != 0);
            stored = set ? stored | f.mask : stored & ~static_cast<int32_t>(f.mask);
            WriteOptionWord(f.tag, f.inci, f.word, stored);
        } else {
            WriteOptionWord(f.tag, f.inci, f.word, values[i], IsWide(f.kind));
        }
    }
    for (size_t s = 0; s < symbols.size(); ++s)
        for (size_t k = 0; k < symbols[s].slots.size(); ++k)
            SetCharacter(symbols[s].slots[k], symbolValues[s][k]);
}

BOOL SVScvOptionPropertyPage::OnSetActive() {
    // Setting a control's text or selection can send the same notifications as typing; with the
    // flag off, NoteChange ignores them and the page stays unchanged.
    live = false;
    ShowOptions();
    live = true;
    return SVScvPropertyPage::OnSetActive();
}

// Takes the controls into the working values whenever the page is left, which is what a later OnOK
// writes. It always lets the page go, without checking the entries.
BOOL SVScvOptionPropertyPage::OnKillActive() {
    ReadControls();
    return TRUE;
}

void SVScvOptionPropertyPage::NoteChange() {
    if (!live)
        return;
    changed = true;
    SetModified(TRUE);
}

void SVScvOptionPropertyPage::OnOK() {
    if (!changed)
        return;
    // The options are saved once before the transaction opens and again inside it, after
    // WriteOptions, so the page's new values are saved within the edit.
    SaveDocumentOptions();
    StartEditTransaction(static_cast<int32_t>(captionId));
    WriteOptions();
    SaveDocumentOptions();
    EndEditTransaction(false, true);
    // A page that answers false stays changed, so the next OK or Apply writes its values again.
    if (ClearsChangeOnWrite()) {
        changed = false;
        SetModified(FALSE);
    }
}

BOOL SVScvOptionPropertyPage::OnApply() {
    OnOK();
    return TRUE;
}

bool SVScvOptionPropertyPage::ChooseSymbol(SymbolChoice& choice, size_t index) {
    // Turns the 1-based combo selection into a slot index: entry 3 gives slot 2, and no selection
    // gives slot 0. A choice without a combo uses slot 0.
    const int which = choice.combo != 0 ? std::max(GetDlgComboSelection(m_hWnd, choice.combo), 1) - 1 : 0;
    if (which < 0 || static_cast<size_t>(which) >= choice.slots.size())
        return false;
    int32_t& character = symbolValues[index][static_cast<size_t>(which)];
    int32_t chosen = character;
    MENSORFONT font;
    // Without a snapshot, or with a font kind out of range, the chooser gets a default-constructed
    // font.
    if (const FontOptionsBlock* settings = GetMusicFontSettings();
        settings && choice.fontKind >= 0 && choice.fontKind < kFontKindCount)
        font = settings->fonts[choice.fontKind];
    // Cancelling, or picking the character already held, leaves the page unchanged.
    if (!RunSymbolSelectDialog(m_hWnd, chosen, font) || chosen == character)
        return false;
    character = chosen;
    NoteChange();
    return true;
}

bool SVScvOptionPropertyPage::IsFieldControl(int id) const {
    return std::any_of(fields.begin(), fields.end(), [id](const OptionField& f) { return f.control == id; });
}

// Symbol choices are tried first, then the page's own HandleCommand, then the field table. A page
// that returns true for a table field's control therefore bypasses the NoteChange below and must
// call it itself.
BOOL SVScvOptionPropertyPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    for (size_t s = 0; s < symbols.size(); ++s) {
        SymbolChoice& choice = symbols[s];
        if (id == choice.button && code == BN_CLICKED) {
            ChooseSymbol(choice, s);
            return TRUE;
        }
        // The combo only picks which character the button edits, so no change is noted. The test
        // for 0 keeps a choice without a combo from matching a command with id 0.
        if (id == choice.combo && choice.combo != 0 && code == CBN_SELCHANGE) {
            *choice.selection = GetDlgComboSelection(m_hWnd, choice.combo);
            return TRUE;
        }
    }
    if (HandleCommand(id, code))
        return TRUE;
    if (IsFieldControl(id) && (code == EN_CHANGE || code == BN_CLICKED)) {
        NoteChange();
        return TRUE;
    }
    return SVScvPropertyPage::OnCommand(wParam, lParam);
}
