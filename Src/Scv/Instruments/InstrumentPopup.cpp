/*
 * Runs the popup in which the user picks an instrument, and offers it with name and sound lookups
 * to the score manager's cells. The lists build on one another: the filters give the families, the
 * chosen family gives the instruments, and a row number leads back to an instrument id. The lists
 * hold pointers to the database's records, which stay valid until exit. While the popup is open, a
 * mouse hook cancels it on a click outside, so each way of closing ends the hook first. The last
 * family chosen is remembered for the next popup opened without an instrument.
 */
#include "Scv/Instruments/InstrumentPopup.h"

#include "Mensor/Nutx/TextStreams.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Dialogs/DlgListHelpers.h"
#include "Scv/Dialogs/ScoreManagerCells.h"
#include "Scv/Instruments/InstrumentDatabase.h"
#include "Scv/Instruments/SoundPopup.h"

namespace {

// Longer names are cut to this length before they go into a list.
constexpr int kMostItemCharacters = 1000;
// A position in the filter list, not a filter id: the popup takes its families from the first
// filter.
constexpr int kFilterIndex = 0;

// A row of the family list, not a family id, written when a choice is confirmed.
int rememberedFamily = 0;
const GlobalReset rememberedFamilyReset([] { rememberedFamily = 0; });

// The open popup and its mouse hook, which cancels it on a click outside it.
SVInstrumentPopup* openPopup = nullptr;
HHOOK popupMouseHook = nullptr;

// Can be called repeatedly: without a hook it only clears the pointers. The destructor, OnOK,
// OnCancel and OnInitDialog all rely on this.
void EndOutsideClickWatch() {
    if (popupMouseHook)
        UnhookWindowsHookEx(popupMouseHook);
    popupMouseHook = nullptr;
    openPopup = nullptr;
}

// A low-level hook sees clicks in all windows, with the position in screen coordinates, hence the
// conversion before the test. A click on the popup's own border lies outside the client area and
// cancels too. The nonzero result swallows the click, so the window under it does not react.
// Negative codes must be passed on unhandled.
LRESULT InstrumentPopupMouseHook(int code, WPARAM message, LPARAM event) {
    if (code >= 0 && message == WM_LBUTTONDOWN && openPopup && openPopup->m_hWnd) {
        POINT at = reinterpret_cast<const MSLLHOOKSTRUCT*>(event)->pt;
        ScreenToClient(openPopup->m_hWnd, &at);
        RECT client{};
        GetClientRect(openPopup->m_hWnd, &client);
        if (!PtInRect(&client, at)) {
            openPopup->OnCancel();
            return -1;
        }
    }
    return CallNextHookEx(popupMouseHook, code, message, event);
}

void FillControl(HWND dialog, int control, const std::vector<ScvUString>& texts, int selection) {
    HWND item = GetDlgItem(dialog, control);
    // Drawing is off while the rows are replaced, to avoid flicker. Turning it on again does not
    // repaint what changed meanwhile, so the control is invalidated and updated at the end.
    if (item)
        SendMessageW(item, WM_SETREDRAW, FALSE, 0);
    ResetDlgListContent(dialog, control);
    for (const ScvUString& text : texts)
        AddDlgListString(dialog, control, text);
    if (item)
        SendMessageW(item, WM_SETREDRAW, TRUE, 0);
    SetDlgListSelection(dialog, control, static_cast<int16_t>(selection));
    if (item) {
        InvalidateRect(item, nullptr, TRUE);
        UpdateWindow(item);
    }
}

int ListSelection(HWND dialog, int control) {
    const uint16_t selection = GetDlgListSelection(dialog, control);
    // The 16-bit result 65535 is -1 without its sign and stands for no selection; the list
    // builders and GetInstrumentAt expect it as -1.
    return selection == 65535 ? -1 : selection;
}

} // namespace

ScvUString MakeListItemText(const ScvStringUTF8& name) {
    STRIPPED_TEXT_STREAM stream;
    const ScvUString styled(name);
    stream.SetTextW(styled.GetText());
    ScvUString plain;
    stream.CopyRangeAsLine(plain, 0, stream.GetSize());
    plain.Truncate(kMostItemCharacters);
    return plain;
}

// Returns the variable itself, so a caller can also set the row that the next popup starts with.
int& RememberedInstrumentFamily() {
    return rememberedFamily;
}

SVInstrumentPopupBase::SVInstrumentPopupBase(POINT at, int32_t current, bool same)
    : position(at), currentInstrument(current), sameClefCount(same ? 1 : 0) {
    // The clef count is looked up only when the choice is limited to instruments with as many
    // clefs as the current one.
    if (same)
        if (const SVInstrumentData* instrument = GetInstrumentDatabase()->GetInstrument(current))
            wantedClefCount = instrument->GetClefCount();
}

bool SVInstrumentPopupBase::HasWantedClefCount(const SVInstrumentData& instrument) const {
    return !sameClefCount || instrument.GetClefCount() == wantedClefCount;
}

// The window and control are not used here; only the list is read. It must be filled before
// BuildFamilyList, which otherwise finds every index out of range.
void SVInstrumentPopupBase::LoadFilters(HWND, int) {
    filters = GetInstrumentDatabase()->GetFilters();
}

void SVInstrumentPopupBase::BuildFamilyList(int filterIndex) {
    // An index out of range leaves the previous list in place rather than emptying it.
    if (filterIndex < 0 || filterIndex >= static_cast<int>(filters.size()))
        return;
    families.clear();
    for (InstrumentFamily* family : filters[static_cast<size_t>(filterIndex)]->families) {
        // Without the clef limit every family is listed, even one with no instruments; with it, a
        // family needs at least one instrument that fits, so that choosing it never gives an empty
        // list for want of clefs.
        bool wanted = !sameClefCount;
        for (const SVInstrumentData* instrument : family->instruments)
            wanted = wanted || HasWantedClefCount(*instrument);
        if (wanted)
            families.push_back(family);
    }
}

void SVInstrumentPopupBase::BuildInstrumentList(int filterIndex, int familyIndex) {
    // With no family selected (-1) the earlier instruments stay, and FillInstruments shows them
    // again.
    if (filterIndex < 0 || filterIndex >= static_cast<int>(filters.size()) || familyIndex < 0 ||
        familyIndex >= static_cast<int>(families.size()))
        return;
    instruments.clear();
    InstrumentDatabase& database = *GetInstrumentDatabase();
    const SVInstrumentData* current = database.GetInstrument(currentInstrument);
    // The generic instrument is offered only when it is the current one; with no current
    // instrument it is left out.
    const bool currentIsGeneric = current && current->instrumentUuid == InstrumentDatabase::GetGenericInstrumentUuid();
    for (SVInstrumentData* instrument : families[static_cast<size_t>(familyIndex)]->instruments) {
        if (!HasWantedClefCount(*instrument))
            continue;
        if (instrument->instrumentUuid == InstrumentDatabase::GetGenericInstrumentUuid() && !currentIsGeneric)
            continue;
        instruments.push_back(instrument);
    }
}

void SVInstrumentPopupBase::FillFamilies(HWND dialog, int control, int filterIndex) {
    BuildFamilyList(filterIndex);
    int selection = 0;
    if (currentInstrument >= 0)
        if (SVInstrumentData* instrument = GetInstrumentDatabase()->GetInstrument(currentInstrument)) {
            const std::vector<InstrumentFamily*> own = instrument->GetFamilies();
            if (!own.empty()) {
                // Only the first of the instrument's families is looked for. If the list does not
                // hold it, no row is selected, instead of a wrong one.
                selection = -1;
                for (size_t i = 0; i < families.size(); ++i)
                    if (families[i]->familyId == own.front()->familyId) {
                        selection = static_cast<int>(i);
                        break;
                    }
            }
        }
    std::vector<ScvUString> texts;
    for (const InstrumentFamily* family : families)
        texts.push_back(MakeListItemText(family->familyName));
    FillControl(dialog, control, texts, selection);
}

void SVInstrumentPopupBase::FillInstruments(HWND dialog, int control, int filterIndex, int familyIndex) {
    BuildInstrumentList(filterIndex, familyIndex);
    // With no current instrument the first row is selected. Otherwise nothing is, unless the
    // current instrument is in this family.
    int selection = currentInstrument < 0 ? 0 : -1;
    for (size_t i = 0; i < instruments.size() && currentInstrument >= 0; ++i)
        if (instruments[i]->instrumentId == currentInstrument)
            selection = static_cast<int>(i);
    std::vector<ScvUString> texts;
    // The texts must keep the order of instruments, since the selection and GetInstrumentAt use
    // the same positions.
    for (const SVInstrumentData* instrument : instruments)
        texts.push_back(MakeListItemText(instrument->instrumentName));
    FillControl(dialog, control, texts, selection);
}

// An index of -1, as ListSelection gives for no selection, yields -1, which OnOK treats as no
// choice.
int32_t SVInstrumentPopupBase::GetInstrumentAt(int index) const {
    return index >= 0 && index < static_cast<int>(instruments.size())
               ? instruments[static_cast<size_t>(index)]->instrumentId
               : -1;
}

BEGIN_MESSAGE_MAP(SVInstrumentPopup, SVScorvoDialog)
ON_CONTROL(CBN_SELCHANGE, InstrumentPopupIds::kFilters, &SVInstrumentPopup::OnFilterChanged)
ON_LBN_SELCHANGE(InstrumentPopupIds::kFamilies, &SVInstrumentPopup::OnFamilyChanged)
ON_CONTROL(LBN_DBLCLK, InstrumentPopupIds::kInstruments, &SVInstrumentPopup::OnOK)
END_MESSAGE_MAP()

SVInstrumentPopup::SVInstrumentPopup() : SVScorvoDialog(InstrumentPopupIds::kTemplate, nullptr, false) {}

SVInstrumentPopup::SVInstrumentPopup(CWnd* parent, POINT at, int32_t current, bool same)
    : SVScorvoDialog(InstrumentPopupIds::kTemplate, parent, false), SVInstrumentPopupBase(at, current, same) {}

SVInstrumentPopup::~SVInstrumentPopup() {
    // Ends the watch only if it belongs to this popup, so destroying one popup leaves another's
    // hook alone.
    if (openPopup == this)
        EndOutsideClickWatch();
}

BOOL SVInstrumentPopup::OnInitDialog() {
    const BOOL result = SVScorvoDialog::OnInitDialog();
    ::SetWindowPos(m_hWnd, nullptr, position.x, position.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // The order matters: families are built from the filters, and instruments from the families.
    LoadFilters(m_hWnd, InstrumentPopupIds::kFilters);
    FillFamilies(m_hWnd, InstrumentPopupIds::kFamilies, kFilterIndex);
    int family = rememberedFamily;
    // For a current instrument, FillFamilies has already selected its family, and that row is read
    // back. Without one, the remembered row replaces the default first row.
    if (currentInstrument > 0)
        family = ListSelection(m_hWnd, InstrumentPopupIds::kFamilies);
    else
        SetDlgListSelection(m_hWnd, InstrumentPopupIds::kFamilies, static_cast<int16_t>(family));
    FillInstruments(m_hWnd, InstrumentPopupIds::kInstruments, kFilterIndex, family);
    // An earlier watch is ended first, as its hook handle would be overwritten and could no longer
    // be removed. Thread id 0 is required for a low-level mouse hook, and its calls arrive through
    // this thread's message loop.
    EndOutsideClickWatch();
    popupMouseHook = SetWindowsHookExW(WH_MOUSE_LL, InstrumentPopupMouseHook, GetModuleHandleW(nullptr), 0);
    openPopup = this;
    return result;
}

void SVInstrumentPopup::OnFamilyChanged() {
    // If the current instrument is not in the new family, no row is selected, and confirming then
    // cancels.
    FillInstruments(m_hWnd, InstrumentPopupIds::kInstruments, kFilterIndex,
                    ListSelection(m_hWnd, InstrumentPopupIds::kFamilies));
}

void SVInstrumentPopup::OnOK() {
    const int32_t chosen = GetInstrumentAt(ListSelection(m_hWnd, InstrumentPopupIds::kInstruments));
    // Reached when no instrument row is selected; the popup then closes as cancelled, with the
    // remembered family unchanged.
    if (chosen < 1) {
        OnCancel();
        return;
    }
    chosenInstrument = chosen;
    // The selection is read while the list still exists, before the base class closes the dialog.
    rememberedFamily = ListSelection(m_hWnd, InstrumentPopupIds::kFamilies);
    currentInstrument = chosen;
    EndOutsideClickWatch();
    SVScorvoDialog::OnOK();
}

void SVInstrumentPopup::OnCancel() {
    // The watch ends before the dialog closes, so no further click can reach a popup that is going
    // away. The mouse hook itself comes here.
    EndOutsideClickWatch();
    SVScorvoDialog::OnCancel();
}

namespace {

class InstrumentCellServices : public ScoreManagerCellServices {
public:
    std::u16string FindInstrumentName(int32_t id) override {
        const SVInstrumentData* instrument = GetInstrumentDatabase()->GetInstrument(id);
        // An id the database does not know gives an empty name.
        return instrument ? std::u16string(MakeListItemText(instrument->instrumentName).GetText()) : std::u16string();
    }
    bool FindSoundByUuid(const char16_t* text, SoundRecord& sound) override {
        UuidBytes uuid{};
        // The identifier comes as UTF-16 and is turned into UTF-8 for parsing. If it is null,
        // unreadable or unknown, the result is false and sound is left untouched.
        if (!text || !ParseUuid(ScvStringUTF8(ScvUString(text)).GetText(), uuid))
            return false;
        const SVSound* found = GetInstrumentDatabase()->FindSoundByUuid(uuid);
        if (!found)
            return false;
        sound.id = found->databaseId;
        sound.nameUtf8 = found->name.GetText() ? found->name.GetText() : "";
        return true;
    }
    bool ChooseInstrument(HWND parent, POINT at, int32_t current, bool same, int32_t& chosen) override {
        // FromHandlePermanent gives null when no lasting window object belongs to the handle; the
        // popup then gets no parent. The caller's chosen id changes only when the popup ends with
        // OK.
        SVInstrumentPopup popup(CWnd::FromHandlePermanent(parent), at, current, same);
        if (popup.DoModal() != IDOK)
            return false;
        chosen = popup.chosenInstrument;
        return true;
    }
    bool ChooseSound(HWND parent, POINT at, int32_t current, SoundRecord& chosen) override {
        SVSoundPopup popup(CWnd::FromHandlePermanent(parent), at, current);
        // Closing with OK is not enough: without a sound the call also fails and chosen keeps its
        // value.
        if (popup.DoModal() != IDOK || !popup.sound)
            return false;
        chosen.id = popup.sound->databaseId;
        chosen.nameUtf8 = popup.sound->name.GetText() ? popup.sound->name.GetText() : "";
        return true;
    }
};

} // namespace

void RegisterInstrumentCellServices() {
    // The registration gets a pointer, so the object is static and outlives this call.
    static InstrumentCellServices services;
    RegisterScoreManagerCellServices(&services);
}
