/*
 * Fills a modal dialog from the document options, the transport settings and the
 * expressive-playback record, and writes the fields back when OK is pressed. Until then the
 * pending values live in the controls; OnOK stores nothing unless Validate accepts them. Positions
 * cross the dialog as text through WritePosition and ReadPosition, and the pass lists are sized
 * from that text, so a field must be written before its list is filled. The chosen style decides,
 * through FollowStyle, whether the swing can be edited. While OnInitDialog runs, initialising_
 * stops its own writes from counting as the user's edits.
 */
#include "Scv/Win/Shell/PlaybackMenu/PlaybackSettingsDialog.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Play/ExpressivePlaybackRecord.h"
#include "Mensor/Play/PlaybackRun.h"
#include "Mensor/Play/PlaybackSettings.h"
#include "Mensor/Play/RealTimePositions.h"
#include "Mensor/Play/RepeatPlayOrder.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/Rounding.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Scv/Dialogs/DlgPopupControl.h"
#include "Scv/Dialogs/PresetsMenu.h"
#include "Scv/Midi/MidiFileWriter.h"
#include "Scv/MidiSetup/ClickDialog.h"
#include "Scv/PlugIns/InternalPlugins.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Shell/PlaybackMenu/PlaybackControls.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int kStyleList = 1461;
// In characters, with the terminator: GetDlgItemTextW cuts a longer position text to 63.
constexpr int kPositionTextSize = 64;
constexpr int kSwingDecimals = 2;
// The range of a MIDI key velocity. It bounds the spin control and also the value OnOK stores,
// since the field itself accepts typed numbers.
constexpr int16_t kLowestVelocity = 0, kHighestVelocity = 127;

bool ExpressivePluginLoaded() {
    return IsInternalPluginLoaded(InternalPluginKind::VivenzaPlayback);
}

// ShowSwing converts to the display with this mode and Validate converts back with it. Both must
// use the same one, or an untouched swing would come back as a different value.
int SwingDisplayMode() {
    return GetDocOptions().playbackSettings.playbackMode;
}

// An end at the start of a measure stands for the last tick of the measure before it.
MeasurePos StepBackFromMeasureStart(MeasurePos position) {
    // Measure 1 has no measure before it, so {1, 0} is returned as it is, like any position inside
    // a measure.
    if (position.offset != 0 || position.measure <= 1)
        return position;
    const auto before = static_cast<int16_t>(position.measure - 1);
    TimeSig time;
    if (!time.LoadFromMeasure(before))
        time = TimeSig();
    // With a measure 4096 long before it, {5, 0} becomes {4, 4095}. The max keeps a measure of no
    // duration from giving the offset -1.
    return MeasurePos{before, std::max(time.GetMeasureDuration() - 1, 0)};
}

// An end at {9, 0} is reached as measure 8 finishes, so it is the passes of measure 8 that count,
// not those of measure 9.
int16_t PassesOfEndMeasure(const MeasurePos& end) {
    return CountMeasurePasses(StepBackFromMeasureStart(end).measure);
}

// The pass is needed because a repeated measure sounds at a different time on each pass. The
// result tells whether ms can be used; when it is false, Validate compares positions instead.
bool PlayingTime(MeasurePos position, int16_t pass, int32_t& ms) {
    return MusicPointToRealTime(MusicPoint{position.measure, position.offset}, pass, &ms);
}

} // namespace

int16_t SwingOfPreset(UINT command) {
    // A negative menu value is raised to 0, so the result is never a backward swing.
    return static_cast<int16_t>(std::max(PresetsMenuValue(command), 0));
}

// ---------------------------------------------------------------------------------------------------------------

void SVDropDownButton::Paint(HDC dc, const RECT& client) {
    const bool enabled = ::IsWindowEnabled(m_hWnd) != FALSE;
    // The face goes first, then the edges and the arrow over it; another order would paint them
    // out.
    WindowCore::FillSolid(dc, client, GetSysColor(down_ ? COLOR_BTNSHADOW : COLOR_BTNFACE));
    const COLORREF edge = GetSysColor(COLOR_3DDKSHADOW);
    // Each edge is a filled strip one pixel thick. The right and bottom of a RECT are exclusive,
    // so the far edges start one pixel inside the client area.
    WindowCore::FillSolid(dc, RECT{client.left, client.top, client.right, client.top + 1}, edge);
    WindowCore::FillSolid(dc, RECT{client.left, client.bottom - 1, client.right, client.bottom}, edge);
    WindowCore::FillSolid(dc, RECT{client.left, client.top, client.left + 1, client.bottom}, edge);
    WindowCore::FillSolid(dc, RECT{client.right - 1, client.top, client.right, client.bottom}, edge);
    // The arrow: rows narrowing by a pixel each side, centred.
    const COLORREF ink = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    // The shorter side sets the arrow's height, with two rows at least. On a 20 by 16 button half
    // is 4, cx is 10 and top is 6, which gives rows 8, 6, 4 and 2 pixels wide.
    const int half =
        std::max<int>(2, static_cast<int>(std::min(client.right - client.left, client.bottom - client.top) / 4));
    const int cx = static_cast<int>((client.left + client.right) / 2);
    const int top = static_cast<int>((client.top + client.bottom) / 2) - half / 2;
    for (int row = 0; row < half; ++row)
        WindowCore::FillSolid(dc, RECT{cx - half + row, top + row, cx + half - row, top + row + 1}, ink);
}

// ---------------------------------------------------------------------------------------------------------------

SVPlaybackSettings::SVPlaybackSettings(CWnd* parent) : SVScorvoDialog(PlaybackSettingsItem::kTemplate, parent, true) {}

SVPlaybackSettings::~SVPlaybackSettings() = default;

// Sets each button by hand because the ids of the group are not consecutive: a CheckRadioButton
// range from 57240 to 57247 would also take in kStopAtEnd (57244), which belongs to the other
// group.
void SVPlaybackSettings::CheckStartRadio(int id) {
    for (int radio : {PlaybackSettingsItem::kStartStored, PlaybackSettingsItem::kStartLeftmost,
                      PlaybackSettingsItem::kStartCounter})
        CheckDlgButton(m_hWnd, radio, radio == id ? BST_CHECKED : BST_UNCHECKED);
}

// Set one by one for the same reason: the span from 57244 to 57249 holds two of the start radios.
void SVPlaybackSettings::CheckEndRadio(int id) {
    for (int radio : {PlaybackSettingsItem::kStopAtEnd, PlaybackSettingsItem::kStopAtPosition})
        CheckDlgButton(m_hWnd, radio, radio == id ? BST_CHECKED : BST_UNCHECKED);
}

BOOL SVPlaybackSettings::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    // The fields written here are not the user's choice of a stored start or end.
    initialising_ = true;
    DlgPopupControl styleList;
    styleList.Attach(m_hWnd, PlaybackSettingsItem::kStyle, kStyleList);
    HWND styles = GetDlgItem(m_hWnd, PlaybackSettingsItem::kStyle);
    // styleItem_ counts from 1 and the list from 0, so the initial value 2 selects the second
    // entry. This is the choice that stays when no record can be loaded below.
    SendMessageW(styles, CB_SETCURSEL, static_cast<WPARAM>(styleItem_ - 1), 0);

    DOCOPTIONBLOCK& options = GetDocOptions();
    if (ExpressivePluginLoaded()) {
        ExpressivePlaybackRecord record;
        // Starts from the item already shown, so that FollowStyle has a key to work with even when
        // the record does not load. A loaded record replaces the key, the item and the list
        // selection together.
        int16_t key = StyleKeyOfIndex(styleItem_ - 1);
        bool customWithoutSwing = false;
        if (LoadExpressivePlaybackSettings(record)) {
            key = record.Style();
            customWithoutSwing = record.IsCustomWithoutSwing();
            styleItem_ = StyleIndexOfKey(key) + 1;
            SendMessageW(styles, CB_SETCURSEL, static_cast<WPARAM>(styleItem_ - 1), 0);
        }
        EnableItem(PlaybackSettingsItem::kStyle, true);
        EnableItem(PlaybackSettingsItem::kStyleOptions, true);
        FollowStyle(key, customWithoutSwing);
    } else {
        // Without the plug-in no style can be chosen here, so nothing but the user sets the swing
        // and its fields stay open.
        EnableItem(PlaybackSettingsItem::kStyle, false);
        EnableItem(PlaybackSettingsItem::kStyleOptions, false);
        EnableSwing(true);
    }

    // The end of the piece is the start of the measure after the last one. If it lies at measure
    // 33 there are 32 measures, and both spin controls run to 33 so that the end itself can be
    // reached.
    const int measures = EndOfPiece().measure - 1;
    SendDlgItemMessageW(m_hWnd, PlaybackSettingsItem::kStartSpin, UDM_SETRANGE32, 1, measures + 1);
    SendDlgItemMessageW(m_hWnd, PlaybackSettingsItem::kEndSpin, UDM_SETRANGE32, 1, measures + 1);
    SendDlgItemMessageW(m_hWnd, PlaybackSettingsItem::kVelocitySpin, UDM_SETRANGE32, kLowestVelocity, kHighestVelocity);

    const TransportSettings& transport = GetTransportSettings();
    SetItemInt(PlaybackSettingsItem::kVelocity, transport.baseVelocity);
    SendDlgItemMessageW(m_hWnd, PlaybackSettingsItem::kVelocitySpin, UDM_SETPOS32, 0, transport.baseVelocity);
    // The spin control knows only the measure number. The text written after it also carries the
    // offset, so a start inside a measure is shown in full.
    SendDlgItemMessageW(m_hWnd, PlaybackSettingsItem::kStartSpin, UDM_SETPOS32, 0, transport.storedStart.measure);
    WritePosition(PlaybackSettingsItem::kStartField, transport.storedStart);
    // FillPassList reads the field just written, and the selection can be set only once its entry
    // exists. Passes count from 1 and entries from 0, so pass 2 is index 1.
    FillPassList(PlaybackSettingsItem::kStartPass, false);
    SendDlgItemMessageW(m_hWnd, PlaybackSettingsItem::kStartPass, CB_SETCURSEL,
                        static_cast<WPARAM>(transport.storedStartPass - 1), 0);
    const PlaybackRange& range = options.playbackRange;
    // An open end can be marked by the flag or by the special measure number. Either way the field
    // shows the end of the piece, never the marker itself.
    const MeasurePos end = range.toEnd || range.end.measure == PlaybackRange::kToTheEnd
                               ? EndOfPiece()
                               : MeasurePos{range.end.measure, range.end.position};
    SendDlgItemMessageW(m_hWnd, PlaybackSettingsItem::kEndSpin, UDM_SETPOS32, 0, end.measure);
    WritePosition(PlaybackSettingsItem::kEndField, end);
    FillPassList(PlaybackSettingsItem::kEndPass, true);
    SendDlgItemMessageW(m_hWnd, PlaybackSettingsItem::kEndPass, CB_SETCURSEL,
                        static_cast<WPARAM>(transport.storedEndPass - 1), 0);

    // Any start mode other than the two named here falls to the counter, the same fallback OnOK
    // uses when it reads the radios back.
    CheckStartRadio(transport.startMode == PlaybackStartMode::LeftmostMeasure ? PlaybackSettingsItem::kStartLeftmost
                    : transport.startMode == PlaybackStartMode::StoredStart   ? PlaybackSettingsItem::kStartStored
                                                                              : PlaybackSettingsItem::kStartCounter);
    CheckEndRadio(range.toEnd ? PlaybackSettingsItem::kStopAtEnd : PlaybackSettingsItem::kStopAtPosition);

    // The replacement button copies its enabled state from the swing field, which EnableSwing has
    // already set by this point. Creating it earlier would copy a state that is not yet decided.
    if (presetsButton_.ReplaceDialogButton(m_hWnd, PlaybackSettingsItem::kSwingPresets))
        ::EnableWindow(presetsButton_.m_hWnd, ::IsWindowEnabled(GetDlgItem(m_hWnd, PlaybackSettingsItem::kSwing)));
    // Replaces whatever swing FollowStyle wrote above with the document's own, so on opening only
    // the enabled state comes from the style.
    ShowSwing(options.playbackSwing);
    RefreshFromDocument();
    initialising_ = false;
    return TRUE;
}

// Can run while the dialog has no window; then only styleItem_ is brought up to date. With a
// window it sets the check boxes and time radios too, but leaves the selection of the style list
// alone. Without a current document nothing changes.
void SVPlaybackSettings::RefreshFromDocument() {
    if (GetCurrentDocumentNumber() <= 0)
        return;
    PlaybackSettings settings;
    LoadPlaybackSettings(settings);
    if (m_hWnd) {
        CheckDlgButton(m_hWnd, PlaybackSettingsItem::kFollowView,
                       settings.Has(PlaybackSettingFlag::kFollowView) ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(m_hWnd, PlaybackSettingsItem::kRangeOnlyMidiFiles,
                       GetMidiFileRangeFlag() ? BST_CHECKED : BST_UNCHECKED);
        // Two radios show one stored flag, so they are set as opposites; OnOK reads back only the
        // time-code one.
        CheckDlgButton(m_hWnd, PlaybackSettingsItem::kTimeCode, settings.ShowsTimeCode() ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(m_hWnd, PlaybackSettingsItem::kClockTime,
                       settings.ShowsTimeCode() ? BST_UNCHECKED : BST_CHECKED);
    }
    // Only a complete record names the style; otherwise the document's kind decides.
    ExpressivePlaybackRecord record;
    // Without a record, a document that uses expressive playback by default gets the swing style
    // when its swing is above 0, say 512, and the standard style at 0 or below. Other documents
    // get no style. The added 1 turns the index into the item number.
    if (ReadExpressivePlaybackSettings(record))
        styleItem_ = StyleIndexOfKey(record.Style()) + 1;
    else if (GetExpressivePlaybackByDefault())
        styleItem_ =
            StyleIndexOfKey(GetDocOptions().playbackSwing > 0 ? PlaybackStyle::kSwing : PlaybackStyle::kStandard) + 1;
    else
        styleItem_ = StyleIndexOfKey(PlaybackStyle::kNone) + 1;
}

void SVPlaybackSettings::WritePosition(int field, const MeasurePos& position) {
    // {5, 0} is written as "5" and {5, 512} as "5|1|512". The offset must go into the text,
    // because the field is the only place the dialog keeps it.
    std::string text = std::to_string(position.measure);
    // A position inside the measure as ticks from its first beat, which the counter text reads back.
    if (position.offset != 0)
        text += "|1|" + std::to_string(position.offset);
    SetItemTextA(field, text.c_str());
}

// Returns what the text parses to without checking that it lies in the piece; callers that store
// the position go through Validate.
MeasurePos SVPlaybackSettings::ReadPosition(int field) {
    WCHAR text[kPositionTextSize] = {};
    GetDlgItemTextW(m_hWnd, field, text, kPositionTextSize);
    return ParseCounterText(text);
}

// Adds or removes entries at the end instead of refilling the list, so a selection whose pass
// still exists is kept. A list of three for a measure with two passes loses index 2 and nothing
// else.
void SVPlaybackSettings::FillPassList(int combo, bool end) {
    const MeasurePos position = ReadPosition(end ? PlaybackSettingsItem::kEndField : PlaybackSettingsItem::kStartField);
    const int passes = end ? PassesOfEndMeasure(position) : CountMeasurePasses(position.measure);
    HWND list = GetDlgItem(m_hWnd, combo);
    int count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (; count < passes; ++count) {
        const std::string number = std::to_string(count + 1);
        // The digits are plain ASCII, so widening them one by one gives correct UTF-16 for the
        // message.
        const std::u16string text(number.begin(), number.end());
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    while (count > passes)
        SendMessageW(list, CB_DELETESTRING, static_cast<WPARAM>(--count), 0);
}

// Entry 0 is pass 1. A list with nothing selected also counts as pass 1.
int16_t SVPlaybackSettings::SelectedPass(int combo) {
    const auto selection = static_cast<int>(SendDlgItemMessageW(m_hWnd, combo, CB_GETCURSEL, 0, 0));
    return static_cast<int16_t>(selection < 0 ? 1 : selection + 1);
}

void SVPlaybackSettings::ShowSwing(int16_t swing) {
    SetItemDouble(PlaybackSettingsItem::kSwing, PlaybackValueToDisplay(swing, SwingDisplayMode()), kSwingDecimals);
}

// The field and its presets button go together, since a preset writes into the field.
void SVPlaybackSettings::EnableSwing(bool on) {
    EnableItem(PlaybackSettingsItem::kSwing, on);
    EnableItem(PlaybackSettingsItem::kSwingPresets, on);
}

void SVPlaybackSettings::FollowStyle(int16_t key, bool customWithoutSwing) {
    // StyleSetsSwing fills this in when the style has a swing of its own. That swing is only a
    // starting value: the field stays open for changes.
    int16_t swing = 0;
    if (StyleSetsSwing(key, &swing)) {
        EnableSwing(true);
        ShowSwing(swing);
    } else if (key == PlaybackStyle::kCustom && customWithoutSwing) {
        // A custom style without swing leaves the number in the field as it was.
        EnableSwing(true);
    } else {
        // OnOK reads the swing field even when it is disabled, so after a change to such a style
        // this 0 is what gets stored.
        EnableSwing(false);
        ShowSwing(0);
    }
}

void SVPlaybackSettings::StyleChanged() {
    ExpressivePlaybackRecord record;
    // Read before the choice is examined, because the record also tells FollowStyle whether a
    // custom style lacks swing. It is read again after the custom-style editor, which may have
    // changed it.
    ReadExpressivePlaybackSettings(record);
    const auto selection =
        static_cast<int>(SendDlgItemMessageW(m_hWnd, PlaybackSettingsItem::kStyle, CB_GETCURSEL, 0, 0));
    int16_t key = StyleKeyOfIndex(selection);
    if (ExpressivePluginLoaded() && key == PlaybackStyle::kCustom) {
        // The custom-style editor stores the style it makes; the dialog follows it.
        InvokeInternalPlugin(InternalPluginKind::VivenzaPlayback, VivenzaPlaybackCommand::kCustomStyle, 0, nullptr);
        if (ReadExpressivePlaybackSettings(record)) {
            // The style now in the record wins over the entry picked in the list, and the
            // selection is moved to match. If the record cannot be read, the key stays the custom
            // one.
            key = record.Style();
            SendDlgItemMessageW(m_hWnd, PlaybackSettingsItem::kStyle, CB_SETCURSEL,
                                static_cast<WPARAM>(StyleIndexOfKey(key)), 0);
        }
    }
    FollowStyle(key, record.IsCustomWithoutSwing());
}

void SVPlaybackSettings::ChooseSwingPreset() {
    HMENU resource = LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(PlaybackSettingsItem::kSwingPresetMenu));
    if (!resource)
        return;
    // TrackPopupMenu needs a popup, and the loaded resource is a menu that holds it. The popup
    // belongs to that menu and is destroyed with it, so only the resource is released.
    HMENU presets = GetSubMenu(resource, 0);
    RECT button;
    ::GetWindowRect(GetDlgItem(m_hWnd, PlaybackSettingsItem::kSwingPresets), &button);
    // TPM_RETURNCMD hands the command back here and TPM_NONOTIFY keeps the window from being told,
    // so the choice does not also pass through OnCmdMsg. Zero means that the menu closed without a
    // choice.
    const auto chosen = static_cast<UINT>(TrackPopupMenu(presets, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN,
                                                         button.left, button.bottom, 0, m_hWnd, nullptr));
    DestroyMenu(resource);
    if (chosen != 0)
        ShowSwing(SwingOfPreset(chosen));
}

bool SVPlaybackSettings::Refuse(int field, UINT what, int low, int high) {
    // A subject of 0 takes the general wording; the position and pass checks use that and differ
    // only in their bounds.
    AlertBox(m_hWnd, MB_OK | MB_ICONEXCLAMATION, LibraryString::RangeErrorAlert,
             CachedStringResource(what ? what : LibraryString::RangeDefaultWhat).c_str(), low, high);
    FocusItem(field);
    return false;
}

// Checks the swing, the two positions, the two passes and then their order, and stops at the first
// failure after an alert and a focus change. The results are filled in along the way, so after
// false they may be partly set and must not be used.
bool SVPlaybackSettings::Validate(int16_t& swing, MeasurePos& start, int16_t& startPass, MeasurePos& end,
                                  int16_t& endPass) {
    const int mode = SwingDisplayMode();
    const int32_t stored = DisplayToPlaybackValue(GetItemDouble(PlaybackSettingsItem::kSwing), mode);
    // The limit is tested in stored units while the value is still 32 bits wide; narrowing first
    // could wrap a huge number into range. The alert turns the same limits into display units, so
    // the user sees the bounds in the unit typed.
    if (stored < -kMostSwing || stored > kMostSwing)
        return Refuse(PlaybackSettingsItem::kSwing, LibraryString::SwingWhat,
                      RoundHalfAway(PlaybackValueToDisplay(-kMostSwing, mode)),
                      RoundHalfAway(PlaybackValueToDisplay(kMostSwing, mode)));
    swing = static_cast<int16_t>(stored);

    const MeasurePos pieceEnd = EndOfPiece();
    const bool stopAtEnd = IsItemChecked(PlaybackSettingsItem::kStopAtEnd);
    start = ReadPosition(PlaybackSettingsItem::kStartField);
    if (stopAtEnd) {
        // The end field and its pass list are ignored when playback stops at the end, so whatever
        // they hold cannot block OK.
        end = pieceEnd;
        endPass = 1;
    } else {
        // An end past the piece is drawn back to its end instead of being refused: with the end at
        // measure 33, a typed 40 becomes 33.
        end = std::min(ReadPosition(PlaybackSettingsItem::kEndField), pieceEnd);
        endPass = SelectedPass(PlaybackSettingsItem::kEndPass);
    }
    const MeasurePos first{1, 0};
    // A start exactly at the end of the piece passes this check; whether it may stand there is
    // left to the order check below.
    if (start < first || start > pieceEnd)
        return Refuse(PlaybackSettingsItem::kStartField, 0, 1, pieceEnd.measure);
    if (!stopAtEnd && (end < first || end > pieceEnd))
        return Refuse(PlaybackSettingsItem::kEndField, 0, 1, pieceEnd.measure);
    startPass = SelectedPass(PlaybackSettingsItem::kStartPass);
    // Counted anew because the pass list is refilled only when it drops down. If pass 2 was chosen
    // and the field then moved to a measure played once, the list still says 2, and this refuses
    // it.
    const int16_t startPasses = CountMeasurePasses(start.measure);
    if (startPass < 1 || startPass > startPasses)
        return Refuse(PlaybackSettingsItem::kStartPass, 0, 1, startPasses);
    const int16_t endPasses = PassesOfEndMeasure(end);
    if (!(endPass >= 1 && endPass <= endPasses) && !(stopAtEnd && endPass == 0))
        return Refuse(PlaybackSettingsItem::kEndPass, 0, 1, endPasses);

    // The start must come before the end: in time when both convert, else by position.
    int32_t startMs = 0, endMs = 0;
    // Time is not used while a playback run is active. Nor is it used when either point fails to
    // convert: both must be known, or the comparison goes back to positions.
    bool byTime = !IsPlaybackRunActive() && PlayingTime(start, startPass, startMs);
    if (byTime && !stopAtEnd)
        byTime = PlayingTime(StepBackFromMeasureStart(end), endPass, endMs);
    // With measures 1 to 8 repeated, a start in measure 7 on pass 1 comes before an end at {3, 0}
    // on pass 2, though its measure is the later one; only time shows that. By time the start must
    // be strictly earlier, while by position an equal start and end are accepted.
    const bool inOrder = byTime ? (stopAtEnd || startMs < endMs) : !(start > end);
    if (inOrder)
        return true;
    AlertBox(m_hWnd, MB_OK | MB_ICONEXCLAMATION,
             byTime ? LibraryString::PlaybackStartTimeAfterEndAlert : LibraryString::PlaybackStartAfterEndAlert);
    // Puts the start where the end is, giving the user a valid position to correct from. The
    // dialog stays open because the result is false.
    WritePosition(PlaybackSettingsItem::kStartField, end);
    FocusItem(PlaybackSettingsItem::kStartField);
    return false;
}

void SVPlaybackSettings::OnOK() {
    int16_t swing = 0, startPass = 1, endPass = 1;
    MeasurePos start, end;
    // Returning without the base OnOK keeps the dialog open, with the focus on the refused field.
    if (!Validate(swing, start, startPass, end, endPass))
        return;
    DOCOPTIONBLOCK& options = GetDocOptions();
    TransportSettings& transport = GetTransportSettings();
    // The options are written back before the edit begins and again, with the new values, before
    // it ends. The assignments between change only the options in memory, so the second call is
    // what stores them.
    SaveDocumentOptions();
    StartEditTransaction(LibraryString::PlaybackSettingsCaption);
    options.playbackSwing = swing;
    transport.storedStart = start;
    transport.storedStartPass = startPass;
    // The start is kept twice, in the transport settings and in the document's playback range, and
    // both must be written to stay in step. The start mode and the velocity below are doubled in
    // the same way.
    options.playbackRange.start = PlaybackPoint{start.measure, start.offset};
    const bool stopAtEnd = IsItemChecked(PlaybackSettingsItem::kStopAtEnd);
    PlaybackPoint storedEnd{end.measure, end.offset};
    // When playback stops at the end, the measure number found by Validate is not stored; the
    // reset position takes its place.
    if (stopAtEnd)
        ResetPosition(storedEnd);
    SetStoredEndPosition(storedEnd);
    transport.storedEndPass = endPass;
    transport.startMode = IsItemChecked(PlaybackSettingsItem::kStartStored)     ? PlaybackStartMode::StoredStart
                          : IsItemChecked(PlaybackSettingsItem::kStartLeftmost) ? PlaybackStartMode::LeftmostMeasure
                                                                                : PlaybackStartMode::Counter;
    options.playbackRange.startChoice = static_cast<int16_t>(transport.startMode);

    PlaybackSettings settings;
    LoadPlaybackSettings(settings);
    PlaybackSettings changed = settings;
    // Works on a copy and changes one bit in each field, so other flags and the rest of frameRate
    // survive. Comparing with the loaded record avoids a save when neither bit moved.
    changed.flags = static_cast<uint16_t>(IsItemChecked(PlaybackSettingsItem::kFollowView)
                                              ? changed.flags | PlaybackSettingFlag::kFollowView
                                              : changed.flags & ~PlaybackSettingFlag::kFollowView);
    changed.frameRate = static_cast<int16_t>(IsItemChecked(PlaybackSettingsItem::kTimeCode)
                                                 ? changed.frameRate | PlaybackFrameField::kTimeCodeDisplay
                                                 : changed.frameRate & ~PlaybackFrameField::kTimeCodeDisplay);
    if (changed.flags != settings.flags || changed.frameRate != settings.frameRate)
        SavePlaybackSettings(changed);

    if (ExpressivePluginLoaded()) {
        styleItem_ =
            static_cast<int>(SendDlgItemMessageW(m_hWnd, PlaybackSettingsItem::kStyle, CB_GETCURSEL, 0, 0)) + 1;
        ExpressivePlaybackRecord record;
        ReadExpressivePlaybackSettings(record);
        // The record is read first so that only its style is replaced. It must be saved before the
        // plug-in is called, since the call itself carries no style.
        record.SetStyle(StyleKeyOfIndex(styleItem_ - 1));
        SaveExpressivePlaybackSettings(record);
        InvokeInternalPlugin(InternalPluginKind::VivenzaPlayback, VivenzaPlaybackCommand::kApplyStyle, 0, nullptr);
    }
    // A velocity out of range is corrected, not refused: 200 is stored as 127 and -5 as 0. The
    // clamp comes before the narrowing to 16 bits, so a large number cannot wrap.
    const auto velocity = static_cast<int16_t>(
        std::clamp<int32_t>(GetItemInt(PlaybackSettingsItem::kVelocity), kLowestVelocity, kHighestVelocity));
    transport.baseVelocity = velocity;
    options.playbackT50W5 = velocity;
    SetMidiFileRangeFlag(IsItemChecked(PlaybackSettingsItem::kRangeOnlyMidiFiles));
    SaveDocumentOptions();
    EndEditTransaction(true, true);
    SVScorvoDialog::OnOK();
}

// TRUE means the command was dealt with here; everything else, OK and Cancel included, goes on to
// the base class.
BOOL SVPlaybackSettings::OnCmdMsg(UINT id, int code, void* extra) {
    const auto item = static_cast<int>(id);
    if (code == BN_CLICKED) {
        switch (item) {
        case PlaybackSettingsItem::kClick:
            RunPlaybackDetailDialog(this);
            return TRUE;
        case PlaybackSettingsItem::kPerformanceFlags:
            TogglePlaybackFlagGroup();
            return TRUE;
        case PlaybackSettingsItem::kSwingPresets:
            ChooseSwingPreset();
            return TRUE;
        case PlaybackSettingsItem::kStyleOptions:
            InvokeInternalPlugin(InternalPluginKind::VivenzaPlayback, VivenzaPlaybackCommand::kPreferences, 0, nullptr);
            return TRUE;
        default:
            break;
        }
        // BN_CLICKED is 0, the code that menu commands also carry, so preset commands sent by a
        // menu arrive in this branch. The range test relies on their ids being consecutive.
        if (id >= kCmdPresetsNone && id <= kCmdPresets1536) {
            ShowSwing(SwingOfPreset(id));
            return TRUE;
        }
    }
    if (code == EN_CHANGE && (item == PlaybackSettingsItem::kStartField || item == PlaybackSettingsItem::kEndField)) {
        // Typing a position is taken as choosing it, so the matching radio is checked. During
        // OnInitDialog this would override the stored mode.
        if (!initialising_)
            item == PlaybackSettingsItem::kStartField ? CheckStartRadio(PlaybackSettingsItem::kStartStored)
                                                      : CheckEndRadio(PlaybackSettingsItem::kStopAtPosition);
        return TRUE;
    }
    if (code == CBN_SELCHANGE && item == PlaybackSettingsItem::kStyle) {
        StyleChanged();
        return TRUE;
    }
    if (code == CBN_DROPDOWN && (item == PlaybackSettingsItem::kStartPass || item == PlaybackSettingsItem::kEndPass)) {
        // Refilled just before it opens, because the position may have been edited since the list
        // was last built.
        FillPassList(item, item == PlaybackSettingsItem::kEndPass);
        return TRUE;
    }
    return SVScorvoDialog::OnCmdMsg(id, code, extra);
}

BOOL SVPlaybackSettings::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_VSCROLL && LOWORD(wParam) == SB_THUMBPOSITION) {
        const auto spin = reinterpret_cast<HWND>(lParam);
        // The spin control reports its new position in the high word. It steps by whole measures,
        // so an offset is dropped: "5|1|512" spun up becomes "6".
        const MeasurePos position{static_cast<int16_t>(HIWORD(wParam)), 0};
        if (spin == GetDlgItem(m_hWnd, PlaybackSettingsItem::kStartSpin)) {
            WritePosition(PlaybackSettingsItem::kStartField, position);
            *result = 0;
            return TRUE;
        }
        if (spin == GetDlgItem(m_hWnd, PlaybackSettingsItem::kEndSpin)) {
            WritePosition(PlaybackSettingsItem::kEndField, position);
            *result = 0;
            return TRUE;
        }
    }
    // The velocity spin control matches neither handle and is left to the base class.
    return SVScorvoDialog::OnWndMsg(message, wParam, lParam, result);
}

// A dialog passed in is run with the parent it was built with, and the caller can still ask it for
// StyleItem afterwards. Otherwise a local one is used, and its state ends with the call.
bool RunPlaybackSettingsDialog(CWnd* parent, SVPlaybackSettings* dialog) {
    if (dialog)
        return dialog->DoModal() == IDOK;
    SVPlaybackSettings own(parent);
    return own.DoModal() == IDOK;
}
