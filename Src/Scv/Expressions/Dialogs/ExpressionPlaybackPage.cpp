/*
 * Shows the playback setting of the active expression in dialog controls and writes the controls
 * back when the page is left. The page works through pointers to definitions it does not own:
 * OnSetActive loads them by way of ShowPlayback, and OnKillActive saves them by way of
 * StorePlayback. In between, OnCommand reacts to clicks and edits, while UpdateEnabling keeps the
 * dependent fields in step with the tick boxes. When the tempo is taken from the text, the text
 * page is asked to detect it and the controls are then filled again.
 */
#include "Scv/Expressions/Dialogs/ExpressionPlaybackPage.h"

#include "Mensor/Graf/Dyna/MarkingCategory.h"
#include "Mensor/Graf/Dyna/ShapeExpression.h"
#include "Mensor/Graf/Dyna/TextExpression.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/PresetsMenu.h"
#include "Scv/Expressions/Dialogs/ExpressionRawDataDialog.h"
#include "Scv/Expressions/Dialogs/MarkingDesignerPage.h"
#include "Scv/ScoreDialogs/Selectors/LibrarySelectDialogs.h"

#include <algorithm>
#include <iterator>

namespace {

// Playback kind by item of the kind popup (from item 1).
constexpr int kPlaybackItemKinds[] = {0, 1, 176, 2, 3, 5, 192, 19, 224, 208, 6, 4, 7, 8, 14, 15, 16, 17};
// Beat unit by item of the beat-unit popup.
constexpr int kBeatUnitItems[] = {4096, 2048, 1024, 512, 256, 3072, 1536, 768, 384};
// Item values of popup 1003 by position.
constexpr long kKindFifteenValues[] = {1, 25, 2, 26, 27, 3,  28, 29, 4,  30, 5,  31, 32, 33, 34, 35, 36, 6,
                                       7, 8,  9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23, 24, 20};
constexpr int kKindListResource = 1014, kBeatUnitListResource = 1015, kKindFifteenListResource = 1117;
constexpr int kPresetMenu = 1538;
// Items of the kind popup that show their own fields.
constexpr int kControllerItem = 3, kPatchItem = 7, kPercussionItem = 8, kKindFifteenItem = 16;
// The fallback beat unit, used when a setting holds no unit or the popup has no valid selection;
// it is item 3 of the beat-unit popup.
constexpr int kQuarterUnit = 1024;

} // namespace

SVExpressionPlaybackPage::SVExpressionPlaybackPage() : SVScvPropertyPage(PlaybackPageItem::kTemplate, 0) {}

// Stores the addresses only, so the definitions must outlive the page. The caller value is read
// once, in OnInitDialog, and must be set before the page window is created.
void SVExpressionPlaybackPage::SetDefinitions(TextExpression* text, ShapeExpression* shape, uint8_t* isText,
                                              int16_t callerValue) {
    text_ = text;
    shape_ = shape;
    isText_ = isText;
    callerValue_ = callerValue;
}

// Popup items count from 1, so the table index is raised by one: kind 176 sits at index 2 and
// gives item 3. A kind that is not in the table gives item 1.
int SVExpressionPlaybackPage::PlaybackKindToItem(int kind) {
    const auto at = std::find(std::begin(kPlaybackItemKinds), std::end(kPlaybackItemKinds), kind);
    return at == std::end(kPlaybackItemKinds) ? 1 : static_cast<int>(at - std::begin(kPlaybackItemKinds)) + 1;
}

// The reverse lookup: item 3 reads index 2 and gives kind 176. Item 0, no selection, and items
// past the table give kind 0.
int SVExpressionPlaybackPage::ItemToPlaybackKind(int item) {
    if (item < 1 || item > static_cast<int>(std::size(kPlaybackItemKinds)))
        return 0;
    return kPlaybackItemKinds[item - 1];
}

// The tests run from large to small, so a value between two listed units falls to the lower one:
// 3500 gives item 6 (3072) and 1000 gives item 8 (768). The item numbers jump because the popup
// lists 4096 to 256 first and 3072 to 384 after them. Anything below 384, zero and negatives
// included, gives item 5.
int SVExpressionPlaybackPage::BeatUnitToItem(int d) {
    if (d > 4095)
        return 1;
    if (d >= 3072)
        return 6;
    if (d >= 2048)
        return 2;
    if (d >= 1536)
        return 7;
    if (d >= 1024)
        return 3;
    if (d >= 768)
        return 8;
    if (d >= 512)
        return 4;
    if (d >= 384)
        return 9;
    return 5;
}

int SVExpressionPlaybackPage::ItemToBeatUnit(int item) {
    if (item < 1 || item > static_cast<int>(std::size(kBeatUnitItems)))
        return kQuarterUnit;
    return kBeatUnitItems[item - 1];
}

// The Presets button treats a negative answer as no tempo and leaves the field alone.
int SVExpressionPlaybackPage::PresetCommandToTempo(UINT command) {
    return PresetsMenuValue(command);
}

BOOL SVExpressionPlaybackPage::OnInitDialog() {
    kindPopup_.Attach(m_hWnd, PlaybackPageItem::KindPopup, kKindListResource);
    kindPopup_.SetSelection(1);
    kindFifteenPopup_.AttachWithValues(m_hWnd, PlaybackPageItem::KindFifteenPopup, kKindFifteenListResource, false);
    // Positions count from 1 and the table from 0, so position 3 receives the value 2.
    // ShowPlayback later selects by these values, not by position.
    for (int i = 0; i < static_cast<int>(std::size(kKindFifteenValues)); ++i)
        kindFifteenPopup_.SetItemValue(i + 1, kKindFifteenValues[i]);
    kindFifteenPopup_.SetSelection(1);
    percussionMap_.Bind(m_hWnd, PlaybackPageItem::PercussionMap, GetPercMIDIMapChoiceMenu());
    patchGroup_.Init(m_hWnd,
                     {PlaybackPageItem::PatchKind, PlaybackPageItem::PatchKindLabel, PlaybackPageItem::PatchMsb,
                      PlaybackPageItem::PatchMsbLabel, PlaybackPageItem::PatchLsb, PlaybackPageItem::PatchLsbLabel,
                      PlaybackPageItem::PatchProgram, PlaybackPageItem::PatchProgramLabel,
                      PlaybackPageItem::PatchGeneralMidi, 0, 0, 0},
                     callerValue_, true);
    beatUnitPopup_.Attach(m_hWnd, PlaybackPageItem::BeatUnitPopup, kBeatUnitListResource);
    beatUnitPopup_.SetSelection(1);
    return SVScvPropertyPage::OnInitDialog();
}

// A missing flag counts as text, and a missing expression gives a default setting. The shape's
// setting is put together here because its kind and two switches are packed into one flag word.
// The result is a copy, so changing it does not touch the expression.
PlaybackSetting SVExpressionPlaybackPage::ActiveSetting() const {
    if (!isText_ || *isText_)
        return text_ ? text_->GetPlayback() : PlaybackSetting{};
    PlaybackSetting setting;
    if (shape_) {
        setting.kind = shape_->flag & ShapeExprFlag::KindMask;
        setting.value = shape_->value;
        setting.auxdata1 = shape_->auxdata1;
        setting.playPass = shape_->playPass;
        setting.executableShape = (shape_->flag & ShapeExprFlag::ExecutableShape) ? 1 : 0;
        setting.option = (shape_->flag & ShapeExprFlag::PlaybackOption) ? 1 : 0;
    }
    return setting;
}

bool SVExpressionPlaybackPage::EditRawPlaybackData() {
    // Picks the expression by the same rule as ActiveSetting, but takes the address of its
    // playback array, so the dialog works on the record itself.
    int16_t* record =
        !isText_ || *isText_ ? (text_ ? text_->playback : nullptr) : (shape_ ? shape_->playback : nullptr);
    if (!record || !RunExpressionRawDataDialog(m_hWnd, record))
        return false;
    modified = true;
    return true;
}

void SVExpressionPlaybackPage::ShowPlayback(const PlaybackSetting& setting) {
    const int item = PlaybackKindToItem(setting.kind);
    kindPopup_.SetSelection(item);
    SetItemCheck(PlaybackPageItem::Tempo, item == 2 ? BST_CHECKED : BST_UNCHECKED);
    // The meaning of auxdata1 depends on the kind: beat unit, controller number, part of a patch
    // or a popup value. It is therefore read here only for a tempo whose option is set. With
    // option 1 and 1536 the popup shows item 7; with option 0 it shows item 3, for 1024.
    beatUnitPopup_.SetSelection(BeatUnitToItem(item == 2 && setting.option ? setting.auxdata1 : kQuarterUnit));
    SetItemInt(PlaybackPageItem::ControllerEdit, item == kControllerItem ? setting.auxdata1 : 0);
    ScvPatch patch;
    // For other kinds the patch stays as constructed, so words that mean something else never
    // reach the patch controls.
    if (item == kPatchItem)
        patch.SetWords(setting.value, setting.auxdata1);
    patchGroup_.SetPatch(patch);
    if (item == kPatchItem)
        patchGroup_.EnableGroup();
    else
        patchGroup_.DisableGroup();
    percussionMapValue_ = item == kPercussionItem ? setting.value : 0;
    if (item == kPercussionItem)
        percussionMap_.SelectMap(setting.value, 0);
    else
        percussionMap_.SelectMap(kPercMapNone, 0);
    if (item == kKindFifteenItem)
        kindFifteenPopup_.SelectValue(setting.auxdata1);
    // CheckRadioGroup clears every button whose id lies between the two given, so these ids must
    // stay in order with no unrelated button among them.
    CheckRadioGroup(PlaybackPageItem::PlaysNothing, PlaybackPageItem::PlaysExecShape,
                    setting.executableShape ? PlaybackPageItem::PlaysExecShape : PlaybackPageItem::PlaysNothing);
    SetItemInt(PlaybackPageItem::TempoValue, setting.value);
    if (setting.executableShape)
        SetItemInt(PlaybackPageItem::ExecShapeNumber, setting.value);
    // A pass of 0 means no restriction to one pass: the box is cleared and the number field keeps
    // its earlier text.
    SetItemCheck(PlaybackPageItem::OnePass, setting.playPass != 0 ? BST_CHECKED : BST_UNCHECKED);
    if (setting.playPass != 0)
        SetItemInt(PlaybackPageItem::Pass, setting.playPass);
}

BOOL SVExpressionPlaybackPage::OnSetActive() {
    // Filling the edit fields raises the same change messages as typing. Marking is held off until
    // the fields are loaded, or merely showing the page would count as a change.
    notifyModified_ = false;
    ShowPlayback(ActiveSetting());
    detectFromText = text_ && (text_->flag & TextExprFlag::DetectsTempo);
    SetItemCheck(PlaybackPageItem::DetectFromText, detectFromText ? BST_CHECKED : BST_UNCHECKED);
    // This reads the tick box back into detectFromText, so the box has to be set first. With
    // detection on it also detects again, which picks up text edited since the last visit.
    OnAutoPlaybackClicked();
    notifyModified_ = true;
    UpdateEnabling();
    return SVScvPropertyPage::OnSetActive();
}

void SVExpressionPlaybackPage::UpdateEnabling() {
    const bool tempo = IsItemChecked(PlaybackPageItem::Tempo);
    // The tempo tick box decides, and the kind popup follows it: item 2 for tempo, item 1
    // otherwise.
    kindPopup_.SetSelection(tempo ? 2 : 1);
    EnableItem(PlaybackPageItem::BeatUnitPopup, tempo && !detectFromText);
    EnableItem(PlaybackPageItem::TempoValue, tempo && !detectFromText);
    EnableItem(PlaybackPageItem::TempoUnitLabel, tempo && !detectFromText);
    bool staffList = false;
    if (text_) {
        MarkingCategory category;
        // The category is loaded on each call, so one newly assigned on the text page takes effect
        // here. Without a text expression, or when loading fails, the detection box is hidden.
        staffList = category.Load(text_->GetCategoryId()) && category.GetUsesStaffList();
    }
    ShowItem(PlaybackPageItem::DetectFromText, staffList);
    EnableItem(PlaybackPageItem::ExecShapeNumber, IsItemChecked(PlaybackPageItem::PlaysExecShape));
    EnableItem(PlaybackPageItem::ChooseExecShape, IsItemChecked(PlaybackPageItem::PlaysExecShape));
    EnableItem(PlaybackPageItem::Pass, IsItemChecked(PlaybackPageItem::OnePass));
}

void SVExpressionPlaybackPage::OnAutoPlaybackClicked() {
    detectFromText = IsItemChecked(PlaybackPageItem::DetectFromText);
    const bool tempo = IsItemChecked(PlaybackPageItem::Tempo);
    for (int id : {PlaybackPageItem::KindPopup, PlaybackPageItem::ControllerEdit, PlaybackPageItem::PlaysNothing,
                   PlaybackPageItem::PlaysExecShape, PlaybackPageItem::Tempo})
        EnableItem(id, !detectFromText);
    for (int id : {PlaybackPageItem::BeatUnitPopup, PlaybackPageItem::TempoValue, PlaybackPageItem::TempoUnitLabel})
        EnableItem(id, !detectFromText && tempo);
    // Turning detection off only gives the fields back; the values last shown stay as a starting
    // point for editing.
    if (!detectFromText)
        return;
    // Detection has to come before ActiveSetting is read, so that the controls show whatever it
    // stored in the shared expression.
    if (textPage_)
        textPage_->DetectTempoFromEditor();
    ShowPlayback(ActiveSetting());
    UpdateEnabling();
}

void SVExpressionPlaybackPage::StorePlayback() {
    PlaybackSetting setting;
    setting.kind = IsItemChecked(PlaybackPageItem::Tempo) ? ExprPlaybackKind::Tempo : ExprPlaybackKind::None;
    if (setting.kind == ExprPlaybackKind::Tempo) {
        // The option marks auxdata1 as holding a beat unit; without it ShowPlayback would ignore
        // the unit and show 1024. Item 7 is stored as 1536 and comes back as item 7.
        setting.option = 1;
        const int item = beatUnitPopup_.GetSelection();
        setting.auxdata1 = static_cast<int16_t>(item > 0 ? ItemToBeatUnit(item) : kQuarterUnit);
    }
    // One value field serves both uses, so a ticked executable shape stores its number there in
    // place of the tempo.
    if (IsItemChecked(PlaybackPageItem::PlaysExecShape)) {
        setting.executableShape = 1;
        setting.value = GetItemInt16(PlaybackPageItem::ExecShapeNumber);
    } else {
        setting.value = GetItemInt16(PlaybackPageItem::TempoValue);
    }
    setting.playPass = IsItemChecked(PlaybackPageItem::OnePass) ? GetItemInt16(PlaybackPageItem::Pass) : 0;
    // Both expressions get the same setting when both are present, so switching between text and
    // shape keeps the playback. The detection flag exists only on the text, and its other flag
    // bits are preserved.
    if (text_) {
        text_->SetPlayback(setting);
        text_->flag = static_cast<uint16_t>(detectFromText ? (text_->flag | TextExprFlag::DetectsTempo)
                                                           : (text_->flag & ~TextExprFlag::DetectsTempo));
    }
    if (shape_)
        shape_->SetPlayback(setting);
}

BOOL SVExpressionPlaybackPage::OnKillActive() {
    // A property sheet sends this when the user changes page and also on OK, so the working copies
    // are current before the sheet hands them back. A page that was never shown does not store its
    // controls.
    StorePlayback();
    return SVScvPropertyPage::OnKillActive();
}

void SVExpressionPlaybackPage::OnOK() {
    modified = false;
    SVScvPropertyPage::OnOK();
}

void SVExpressionPlaybackPage::MarkModified() {
    if (notifyModified_)
        modified = true;
}

BOOL SVExpressionPlaybackPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    // A case that returns TRUE ends the handling here; one that breaks lets the base class see the
    // message as well.
    switch (id) {
    case PlaybackPageItem::Tempo:
    case PlaybackPageItem::PlaysNothing:
    case PlaybackPageItem::PlaysExecShape:
    case PlaybackPageItem::OnePass:
        if (code != BN_CLICKED)
            break;
        MarkModified();
        UpdateEnabling();
        return TRUE;
    case PlaybackPageItem::DetectFromText:
        if (code != BN_CLICKED)
            break;
        OnAutoPlaybackClicked();
        return TRUE;
    case PlaybackPageItem::KindPopup:
        if (code != CBN_SELCHANGE)
            break;
        UpdateEnabling();
        MarkModified();
        return TRUE;
    case PlaybackPageItem::TempoValue:
    case PlaybackPageItem::ControllerEdit:
        if (code == EN_CHANGE)
            MarkModified();
        break;
    case PlaybackPageItem::PatchKind:
    case PlaybackPageItem::PatchGeneralMidi:
    case PlaybackPageItem::PatchProgram:
        // A nonzero answer means the patch group has dealt with the message.
        if (patchGroup_.OnCommand(id, code) != 0)
            return TRUE;
        break;
    case PlaybackPageItem::RawData:
        if (code != BN_CLICKED)
            break;
        EditRawPlaybackData();
        return TRUE;
    case PlaybackPageItem::ChooseExecShape: {
        if (code != BN_CLICKED)
            break;
        uint16_t number = GetItemUInt16(PlaybackPageItem::ExecShapeNumber);
        // The old number is kept so that confirming the dialog with the same shape does not count
        // as a change.
        const uint16_t before = number;
        if (RunExecShapeSelectDialog(m_hWnd, number, nullptr, true)) {
            SetItemUInt16(PlaybackPageItem::ExecShapeNumber, number);
            if (number != before)
                MarkModified();
        }
        return TRUE;
    }
    case PlaybackPageItem::Presets: {
        if (code != BN_CLICKED)
            break;
        HMENU menu = LoadMenuW(ResourceLibraryHandle, MAKEINTRESOURCEW(kPresetMenu));
        HMENU presets = menu ? GetSubMenu(menu, 0) : nullptr;
        if (!presets)
            return TRUE;
        RECT button{};
        ::GetWindowRect(GetItem(PlaybackPageItem::Presets), &button);
        // TPM_RETURNCMD makes the call return the chosen id instead of sending a command message,
        // and 0 when the menu is dismissed. The menu belongs to no window, so it is destroyed by
        // hand, which also frees the submenu.
        const UINT command = static_cast<UINT>(
            TrackPopupMenu(presets, TPM_RETURNCMD | TPM_LEFTALIGN, button.left, button.bottom, 0, m_hWnd, nullptr));
        DestroyMenu(menu);
        const int tempo = PresetCommandToTempo(command);
        if (tempo >= 0)
            SetItemInt(PlaybackPageItem::TempoValue, tempo);
        return TRUE;
    }
    default:
        break;
    }
    return SVScvPropertyPage::OnCommand(wParam, lParam);
}
