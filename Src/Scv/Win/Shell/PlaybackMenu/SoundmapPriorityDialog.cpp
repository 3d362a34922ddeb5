/*
 * Lets the user reorder the soundmaps and carries that order between the instrument database and
 * the program's settings. The dialog works on its own copy, loaded when it opens, and the moves
 * change only that copy until OK writes it to both places. The settings hold just the names, so
 * ApplySavedSoundmapPriorities has to match them against the entries the database loads before it
 * can save the merged order back.
 */
#include "Scv/Win/Shell/PlaybackMenu/SoundmapPriorityDialog.h"

#include "Mensor/Util/ProgramStringIds.h"
#include "Mensor/Util/ScvUString.h"
#include "Scv/Dialogs/DlgListHelpers.h"
#include "Scv/Instruments/InstrumentDatabase.h"
#include "Scv/Win/Prefs/Settings.h"

#include <cstring>
#include <string>

namespace {

namespace Ids {
inline constexpr UINT kTemplate = 50520;
inline constexpr int kList = 50521, kDown = 50522, kUp = 50523;
} // namespace Ids

constexpr SettingID kPrioritySetting =
    MakeSettingID(ProgramString::SectionSettings, ProgramString::KeySoundmapPriority);
// The names in the setting, a tab between two (the settings file keeps no blanks at a value's end).
constexpr char16_t kNameSeparator = u'\t';
constexpr DWORD kSettingUnits = 4096;

// Saving and restoring both take the name through this conversion, so the texts compare equal.
std::u16string NameOf(const SVSoundmapPriority& entry) {
    return ScvUString(entry.name).GetText();
}

// Three entries A, B and C are written as A, tab, B, tab, C; the position in the text is the
// priority.
void SaveOrder(const std::vector<SVSoundmapPriority>& list) {
    std::u16string text;
    for (const SVSoundmapPriority& entry : list)
        text += (text.empty() ? u"" : std::u16string(1, kNameSeparator)) + NameOf(entry);
    WriteSettingString(kPrioritySetting, text.c_str());
}

} // namespace

// The second of two quick clicks arrives as a double-click notification, so it is mapped to the
// same move and is not lost.
BEGIN_MESSAGE_MAP(SVSoundmapPriorityDlg, SVScorvoDialog)
ON_CONTROL(1, Ids::kList, &SVSoundmapPriorityDlg::UpdateButtons)
ON_BN_CLICKED(Ids::kUp, &SVSoundmapPriorityDlg::OnMoveUp)
ON_CONTROL(BN_DOUBLECLICKED, Ids::kUp, &SVSoundmapPriorityDlg::OnMoveUp)
ON_BN_CLICKED(Ids::kDown, &SVSoundmapPriorityDlg::OnMoveDown)
ON_CONTROL(BN_DOUBLECLICKED, Ids::kDown, &SVSoundmapPriorityDlg::OnMoveDown)
END_MESSAGE_MAP()

SVSoundmapPriorityDlg::SVSoundmapPriorityDlg() : SVScorvoDialog(Ids::kTemplate, nullptr, true) {}

BOOL SVSoundmapPriorityDlg::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    // Without a database the list stays empty, and UpdateButtons then disables both buttons.
    if (InstrumentDatabase* database = GetInstrumentDatabase())
        database->LoadSoundmapPriorities(priorities_);
    FillList();
    UpdateButtons();
    return TRUE;
}

void SVSoundmapPriorityDlg::FillList() {
    DlgListControl list(m_hWnd, Ids::kList);
    list.ResetContent();
    for (const SVSoundmapPriority& entry : priorities_)
        list.AddString(ScvUString(entry.name));
}

// With three entries and row 2 selected, Down is off (2 < 2 fails) and Up is on; a negative
// selection turns both off.
void SVSoundmapPriorityDlg::UpdateButtons() {
    const DlgListControl list(m_hWnd, Ids::kList);
    const int selection = list.GetSelection(), count = list.GetCount();
    EnableItem(Ids::kDown, selection >= 0 && selection < count - 1);
    EnableItem(Ids::kUp, selection > 0);
}

// Row numbers double as indices into priorities_, so the list must be refilled after each change.
// Moving row 2 of A, B, C by -1 gives target 1 and the order A, C, B; moving row 0 by 1 gives B,
// A, C. A move past either end, or without a selection, does nothing.
void SVSoundmapPriorityDlg::MoveSelection(int direction) {
    const int selection = DlgListControl(m_hWnd, Ids::kList).GetSelection();
    const int target = selection + direction;
    if (selection < 0 || target < 0 || target >= static_cast<int>(priorities_.size()))
        return;
    // This must be a copy, as the erase below would invalidate a reference.
    const SVSoundmapPriority entry = priorities_[static_cast<size_t>(selection)];
    priorities_.erase(priorities_.begin() + selection);
    priorities_.insert(priorities_.begin() + target, entry);
    FillList();
    // Refilling emptied the list, so the moved entry is selected again and can be moved further.
    DlgListControl(m_hWnd, Ids::kList).SetSelection(static_cast<int16_t>(target));
    UpdateButtons();
}

void SVSoundmapPriorityDlg::OnMoveUp() {
    MoveSelection(-1);
    UncheckItem(Ids::kUp);
}

void SVSoundmapPriorityDlg::OnMoveDown() {
    MoveSelection(1);
    UncheckItem(Ids::kDown);
}

void SVSoundmapPriorityDlg::OnOK() {
    // An empty list is not saved, so a load that gave nothing cannot wipe the stored order.
    if (InstrumentDatabase* database = GetInstrumentDatabase(); database && !priorities_.empty()) {
        database->SaveSoundmapPriorities(priorities_);
        SaveOrder(priorities_);
    }
    SVScorvoDialog::OnOK();
}

void ShowSoundmapPriorityDialog() {
    SVSoundmapPriorityDlg dialog;
    dialog.DoModal();
}

void ApplySavedSoundmapPriorities() {
    InstrumentDatabase* database = GetInstrumentDatabase();
    std::vector<SVSoundmapPriority> loaded;
    if (!database || !database->LoadSoundmapPriorities(loaded))
        return;
    WCHAR buffer[kSettingUnits] = {};
    ReadSettingString(kPrioritySetting, u"", buffer, kSettingUnits);
    const std::u16string text(buffer);
    if (text.empty())
        return;
    std::vector<SVSoundmapPriority> ordered;
    // For A, tab, B (size 3) the names start at 0 and 2; the next start is 4, which ends the loop.
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find(kNameSeparator, start);
        if (end == std::u16string::npos)
            end = text.size();
        const std::u16string name = text.substr(start, end - start);
        start = end + 1;
        for (auto it = loaded.begin(); it != loaded.end(); ++it)
            if (NameOf(*it) == name) {
                ordered.push_back(*it);
                // Removing the match keeps a repeated name from adding it twice and leaves only
                // the unnamed entries for the end. The break must follow, since the erase
                // invalidates the iterator.
                loaded.erase(it);
                break;
            }
    }
    ordered.insert(ordered.end(), loaded.begin(), loaded.end());
    database->SaveSoundmapPriorities(ordered);
}
