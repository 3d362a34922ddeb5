/*
 * Runs the sound chooser as a modal dialog: it opens at a given point, lists the groups of the
 * starting sound's soundmap and the sounds of the current group, and keeps the choice for
 * GetSoundName. Opening resolves the sound id, fills the groups, which picks the current group,
 * and then the sounds, which depend on it. A low-level mouse hook, held in two file-wide
 * variables, runs while the popup is open; OK, cancel and destruction release it.
 */
#include "Scv/Instruments/SoundPopup.h"

#include "Scv/Dialogs/DlgListHelpers.h"
#include "Scv/Instruments/InstrumentDatabase.h"
#include "Scv/Instruments/InstrumentPopup.h"
#include "Scv/Instruments/Soundmap.h"

#include <algorithm>

namespace {

// The open popup and its mouse hook, which cancels it on a click outside its client area.
SVSoundPopup* hookTarget = nullptr;
HHOOK soundPopupHook = nullptr;

void EndSoundPopupHook() {
    if (soundPopupHook)
        UnhookWindowsHookEx(soundPopupHook);
    soundPopupHook = nullptr;
    hookTarget = nullptr;
}

// The hook gets screen coordinates, so the point is converted before the test against the client
// rectangle, which starts at 0,0. With the client area's corner at 300,200 on screen, a click at
// 290,210 becomes -10,10 and cancels. The nonzero result swallows that click, so the window under
// it does not react.
LRESULT SoundPopupMouseHook(int code, WPARAM message, LPARAM event) {
    if (code >= 0 && message == WM_LBUTTONDOWN && hookTarget && hookTarget->m_hWnd) {
        POINT at = reinterpret_cast<const MSLLHOOKSTRUCT*>(event)->pt;
        ScreenToClient(hookTarget->m_hWnd, &at);
        RECT client{};
        GetClientRect(hookTarget->m_hWnd, &client);
        if (!PtInRect(&client, at)) {
            hookTarget->OnCancel();
            return -1;
        }
    }
    return CallNextHookEx(soundPopupHook, code, message, event);
}

// 65535 is -1 in 16 bits, no selection; widened plainly it would pass for a row number.
int SoundListSelection(HWND dialog, int control) {
    const uint16_t selection = GetDlgListSelection(dialog, control);
    return selection == 65535 ? -1 : selection;
}

void SetSoundListRedraw(HWND dialog, int control, bool on) {
    if (HWND item = GetDlgItem(dialog, control)) {
        SendMessageW(item, WM_SETREDRAW, on ? TRUE : FALSE, 0);
        // Turning redraw back on paints nothing by itself, so the list is invalidated and updated
        // here.
        if (on) {
            InvalidateRect(item, nullptr, TRUE);
            UpdateWindow(item);
        }
    }
}

bool GroupHolds(const SVSoundGroup& group, int32_t id) {
    return std::any_of(group.sounds.begin(), group.sounds.end(),
                       [id](const SVSound* s) { return s && s->databaseId == id; });
}

} // namespace

BEGIN_MESSAGE_MAP(SVSoundPopup, SVScorvoDialog)
ON_CONTROL(CBN_SELCHANGE, SoundPopupIds::kGroups, &SVSoundPopup::OnGroupChanged)
ON_CONTROL(LBN_DBLCLK, SoundPopupIds::kSounds, &SVSoundPopup::OnOK)
END_MESSAGE_MAP()

SVSoundPopup::SVSoundPopup() : SVScorvoDialog(SoundPopupIds::kTemplate, nullptr, false) {}

SVSoundPopup::SVSoundPopup(CWnd* parent, const POINT& position, int32_t id)
    : SVScorvoDialog(SoundPopupIds::kTemplate, parent, false), x(position.x), y(position.y), soundID(id) {}

// Covers a popup destroyed without OK or cancel; the test keeps it from removing another popup's
// hook.
SVSoundPopup::~SVSoundPopup() {
    if (hookTarget == this)
        EndSoundPopupHook();
}

BOOL SVSoundPopup::OnInitDialog() {
    const BOOL result = SVScorvoDialog::OnInitDialog();
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    sound = GetInstrumentDatabase()->GetSound(soundID);
    if (sound) {
        soundmap = sound->soundmap;
        FillGroups();
        FillSounds();
    }
    EndSoundPopupHook();
    soundPopupHook = SetWindowsHookExW(WH_MOUSE_LL, SoundPopupMouseHook, GetModuleHandleW(nullptr), 0);
    hookTarget = this;
    return result;
}

void SVSoundPopup::FillGroups() {
    SetSoundListRedraw(m_hWnd, SoundPopupIds::kGroups, false);
    ResetDlgListContent(m_hWnd, SoundPopupIds::kGroups);
    group = nullptr;
    int position = -1;
    if (soundmap)
        for (SVSoundGroup* each : soundmap->groups) {
            AddDlgListString(m_hWnd, SoundPopupIds::kGroups, MakeListItemText(each->name));
            // The position counts up only until the first group that holds the sound: with groups
            // A, B, C and the sound in B it goes 0, 1 and stays 1, the row selected below.
            if (!group) {
                ++position;
                if (sound && GroupHolds(*each, sound->databaseId))
                    group = each;
            }
        }
    SetSoundListRedraw(m_hWnd, SoundPopupIds::kGroups, true);
    SetDlgListSelection(m_hWnd, SoundPopupIds::kGroups, static_cast<int16_t>(position));
}

void SVSoundPopup::FillSounds() {
    SetSoundListRedraw(m_hWnd, SoundPopupIds::kSounds, false);
    ResetDlgListContent(m_hWnd, SoundPopupIds::kSounds);
    int kept = -1;
    if (group)
        for (size_t i = 0; i < group->sounds.size(); ++i) {
            const SVSound* each = group->sounds[i];
            AddDlgListString(m_hWnd, SoundPopupIds::kSounds, MakeListItemText(each->name));
            if (sound && each->databaseId == sound->databaseId)
                kept = static_cast<int>(i);
        }
    SetSoundListRedraw(m_hWnd, SoundPopupIds::kSounds, true);
    if (kept >= 0)
        SetDlgListSelection(m_hWnd, SoundPopupIds::kSounds, static_cast<int16_t>(kept));
}

void SVSoundPopup::OnGroupChanged() {
    const int selection = SoundListSelection(m_hWnd, SoundPopupIds::kGroups);
    // Rows were added in the order of soundmap->groups, so the row number is the index; the range
    // check also covers no selection, which is -1.
    group = soundmap && selection >= 0 && selection < static_cast<int>(soundmap->groups.size())
                ? soundmap->groups[static_cast<size_t>(selection)]
                : nullptr;
    FillSounds();
}

void SVSoundPopup::OnOK() {
    // Without a group or a chosen sound the popup keeps the sound it started at.
    const int selection = SoundListSelection(m_hWnd, SoundPopupIds::kSounds);
    if (group && selection >= 0 && selection < static_cast<int>(group->sounds.size()))
        sound = group->sounds[static_cast<size_t>(selection)];
    EndSoundPopupHook();
    SVScorvoDialog::OnOK();
}

void SVSoundPopup::OnCancel() {
    EndSoundPopupHook();
    SVScorvoDialog::OnCancel();
}

// Reads the record and not the list, so it does not need the window; after a cancel it is the
// starting sound's name.
ScvUString SVSoundPopup::GetSoundName() const {
    return sound ? MakeListItemText(sound->name) : ScvUString();
}
