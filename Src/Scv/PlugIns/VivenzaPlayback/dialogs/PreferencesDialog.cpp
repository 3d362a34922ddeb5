/*
 * Runs the preferences dialog: the user picks, edits, copies, imports and deletes preference sets,
 * and may attach one to the active score. The sets live in a list and the current one is edited in
 * a working copy, which has to be stored back before another set becomes current.
 * PreferencesDialogEvent receives the hits and sends them to one function per button, most of
 * which change the copy or the list and refill the controls from it. The pages are driven by a
 * table that ties control ids to fields of the block, used for both reading and filling. Closing
 * with OK writes the score and the preference file; Cancel loads the file again.
 */
#include "Scv/PlugIns/VivenzaPlayback/dialogs/PreferencesDialog.h"

#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/Support/PdkHost.h"
#include "Scv/PlugIns/VivenzaPlayback/ScoreRecords.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"
#include "Scv/PlugIns/VivenzaPlayback/dialogs/DialogControls.h"
#include "Scv/PlugIns/VivenzaPlayback/dialogs/TechniquesPage.h"
#include "Scv/PlugIns/VivenzaPlayback/dialogs/Uwindow.h"
#include "Scv/PlugIns/VivenzaPlayback/preferences/ImportSets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace vzp {
namespace {

using PB = PreferenceBlock;

// Page 0 holds the instrument techniques, pages 1-6 the settings of the block.
constexpr int kFirstPage = 0, kLastPage = 6;
// The page area in dialog units, which MakePages converts to pixels for the dialog's font.
constexpr int kPageLeft = 104, kPageTop = 7, kPageWidth = 283, kPageHeight = 200;
// The document's name shows in 24 characters.
constexpr int32_t kDocumentNameWidth = 25;
constexpr int kBaseValueTop = 127, kAnticipationTop = 750;
// Stored in hundredths of what the dialog shows: speeds run from 4 to 30, and the fermata value
// goes up to 10.
constexpr int kSpeedLow = 400, kSpeedHigh = 3000, kFermataTop = 1000;
constexpr double kHundredths = 100;
// Bits of the list's flags, shared by all sets. The page table uses the same bit positions in
// playbackOptions, a separate word of each block.
constexpr uint16_t kAllowAdjustmentsBit = 1 << 4, kNeverAsksBit = 1 << 5;
// Popup values, which count rows from 1; ApplyEnablingRules compares them with what the popups
// return.
constexpr int16_t kDynamicsAutomatic = 1, kDynamicsModulation = 3;
constexpr int16_t kGlissandoAutomatic = 1, kGlissandoPitchBend = 2;
constexpr int32_t kOptimizeAttacks = 1112, kBaseValue = 1105, kDynamicApproach = 1159;
constexpr int32_t kGlissandoType = 1156, kPitchBendRange = 1171, kOtherSamplerSlots = 1275;
constexpr int kHelpTechniques = 9955, kHelpNoPage = 9954;

// Items of the plug-in's string tables the dialog shows.
enum PrefText : int16_t {
    kUntitledSetText = 19,
    kPreferencesTitle = 22,
    kAttachedText = 23,
    kCopySuffixText = 25,
    kDetachQuestion = 26,
    kSwitchQuestion = 27,
};
// Items of the kSettingsNames table, not of the texts above; they title the edits that put a set
// into the score or take it out.
enum EditTitle : int16_t { kAttachingTitle = 5, kDetachingTitle = 6 };
enum ChoiceTable : unsigned {
    kPageNames = 300,
    kDataModes = 252,
    kCrescendoTypes = 253,
    kCurves = 254,
    kGlissandoTypes = 255,
    kBendRanges = 256,
    kApproaches = 302,
};

// One control of a page and where its value lives. An option row has a bit of playbackOptions; a
// row of another rule has one of the two field pointers. Which pointer is set tells whether the
// field is signed.
struct PageControl {
    int page;
    int32_t id;
    PageRule rule;
    int16_t PB::*field = nullptr;
    uint16_t PB::*unsignedField = nullptr;
    uint16_t bit = 0;
};

// Both reading and filling walk this table, so a new control with a plain value needs only a row
// here. The count must match the rows: a larger one would leave blank rows with id 0 and no field.
const std::array<PageControl, 31> kPageControls{{
    {1, 1152, PageRule::kChoice, &PB::crescendoType},
    {1, 1154, PageRule::kChoice, &PB::crescendoCurve},
    {1, 1090, PageRule::kSlider, &PB::hairpinPairEmphasis},
    {1, 1092, PageRule::kSlider, &PB::autoExpressionEmphasis},
    {1, 1108, PageRule::kOption, nullptr, nullptr, 1 << 3},
    {1, kDynamicApproach, PageRule::kChoice, &PB::dynamicApproach},
    {1, kOptimizeAttacks, PageRule::kOption, nullptr, nullptr, 1 << 2},
    {1, kBaseValue, PageRule::kBaseValue, nullptr, &PB::baseValue},
    {1, 1094, PageRule::kSlider, &PB::baseInstrumentVolume},
    {2, 1114, PageRule::kChoice, &PB::continuousDataMode},
    {2, 1115, PageRule::kChoice, &PB::velocityMode},
    {2, 1122, PageRule::kChoice, &PB::startStopMode},
    {2, 1117, PageRule::kChoice, &PB::tempoMode},
    {2, 1101, PageRule::kAnticipation, nullptr, &PB::anticipationMs},
    {3, kGlissandoType, PageRule::kChoice, &PB::glissandoType},
    {3, 1160, PageRule::kChoice, &PB::glissandoCurve},
    {3, kPitchBendRange, PageRule::kChoiceFromZero, &PB::pitchBendRange},
    {3, 1162, PageRule::kOption, nullptr, nullptr, 1 << 12},
    {4, 1213, PageRule::kSpeed, &PB::trillMinSpeed},
    {4, 1216, PageRule::kSpeed, &PB::tremoloMinSpeed},
    {4, 1218, PageRule::kOption, nullptr, nullptr, 1 << 4},
    {4, 1220, PageRule::kOption, nullptr, nullptr, 1 << 5},
    {5, 1165, PageRule::kFermata, &PB::fermataMinDuration},
    {5, 1167, PageRule::kOption, nullptr, nullptr, 1 << 13},
    {5, 1169, PageRule::kOption, nullptr, nullptr, 1 << 10},
    {6, 1271, PageRule::kOption, nullptr, nullptr, 1 << 6},
    {6, 1272, PageRule::kOption, nullptr, nullptr, 1 << 7},
    {6, 1274, PageRule::kOption, nullptr, nullptr, 1 << 8},
    {6, kOtherSamplerSlots, PageRule::kOption, nullptr, nullptr, 1 << 9},
    {6, 1277, PageRule::kOption, nullptr, nullptr, 1 << 11},
    {6, 1278, PageRule::kOption, nullptr, nullptr, 1 << 14},
}};

// Each slider with the label that shows its value. The first ids also tell IsPreferenceSlider
// which hits are slider moves.
constexpr std::array<std::pair<int32_t, int32_t>, 3> kSliderLabels{{{1090, 1091}, {1092, 1093}, {1094, 1095}}};

// The string table that fills each popup. The row order of a table is part of the stored data, as
// the block keeps row numbers.
constexpr std::array<std::pair<int32_t, unsigned>, 10> kChoiceLists{{
    {kDynamicApproach, kApproaches},
    {1114, kDataModes},
    {1115, kDataModes},
    {1122, kDataModes},
    {1117, kDataModes},
    {1152, kCrescendoTypes},
    {1154, kCurves},
    {1160, kCurves},
    {kGlissandoType, kGlissandoTypes},
    {kPitchBendRange, kBendRanges},
}};

// The dialog's data, kept between events. While edits are pending, the entry of the list at
// currentIndex may be older than the working copy.
struct PreferencesState {
    PreferenceSetList list;
    PreferenceSet editing;
    // The current set came from the active score.
    bool fromScore = false;
    // The page frames by page number; an entry is null when its frame could not be created.
    std::array<HWND, kLastPage + 1> pages{};
};

Uwindow preferencesWindow;
Uwindow aboutWindow;
PreferencesState state;
// The page shown outlives the dialog.
int currentPage = kFirstPage;

bool Attached(const PreferenceSet& set) {
    return (set.block.setFlags & SetFlag::kAttached) != 0;
}

void Mark(PreferenceSet& set, uint16_t flag, bool on) {
    // The other flags stay as they are. The cast is needed because the bit operations yield an
    // int.
    set.block.setFlags = static_cast<uint16_t>(on ? set.block.setFlags | flag : set.block.setFlags & ~flag);
}

std::string Text(int16_t item) {
    return TableItem(kPassTexts, item);
}

// Callers treat Cancel as nothing happened, Yes as keeping the set in the list and any other
// answer as removing it.
int Ask(HWND owner, int16_t question) {
    return pdk::SX_AlertMessage(owner, MB_YESNOCANCEL | MB_ICONQUESTION, 0, Text(question).c_str(), kVersion);
}

// A page's controls send their notices to the dialog that holds the pages.
intptr_t PageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    // Buttons, edits and lists report with WM_COMMAND, sliders with WM_HSCROLL and the common
    // controls with WM_NOTIFY, each to its direct parent, which is the page.
    if (message == WM_COMMAND || message == WM_HSCROLL || message == WM_NOTIFY)
        return SendMessageW(GetParent(page), message, wParam, lParam);
    return 0;
}

void ShowPreferenceSliderLabels(Uwindow& window) {
    const std::string none = Text(kNoneText);
    for (const auto& [slider, label] : kSliderLabels) {
        // A slider at 40 shows "40"; at 0 the word for none appears instead.
        const int value = static_cast<int>(window.GetValue(slider));
        window.SetText(label, DynString(value == 0 ? none : std::to_string(value)));
    }
}

void LabelTimer(HWND, UINT, UINT_PTR, DWORD) {
    // A timer callback is given no Uwindow, so it uses the one of this dialog. The handle is
    // tested because a tick without an open dialog has nothing to update.
    if (preferencesWindow.Handle())
        ShowPreferenceSliderLabels(preferencesWindow);
}

// Rebuilds the popup so that row i + 1 stands for set i, which ChooseSet relies on. Emptying the
// popup drops its selection, so the current set is selected again at the end.
void FillSetList(Uwindow& window) {
    HWND list = window.ControlHandle(PrefItem::kSetList);
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (size_t i = 0; i < state.list.sets.size(); ++i) {
        // The current set is taken from the working copy, whose name or mark may be newer than the
        // entry in the list.
        const PreferenceSet& set = static_cast<int>(i) == state.list.currentIndex ? state.editing : state.list.sets[i];
        AddComboBoxItem(list, DynString(set.name + (Attached(set) ? Text(kAttachedText) : "")));
    }
    window.SetValue(PrefItem::kSetList, static_cast<float>(state.list.currentIndex + 1));
}

void RefreshManagement(Uwindow& window) {
    const bool attached = Attached(state.editing);
    window.SetTitle(DynString(Text(kPreferencesTitle) + ": \"" + state.editing.name + "\"" +
                              (attached ? Text(kAttachedText) : "")));
    window.SetText(PrefItem::kDocumentName, DynString(DocumentFileName()).FitWidth(kDocumentNameWidth));
    window.Enable(PrefItem::kDocumentName, attached);
    // At least one set must remain, and a set that came from the score is not deleted while
    // attached; clearing the attach box is the way to remove that one.
    window.Enable(PrefItem::kDelete, state.list.sets.size() >= 2 && !(state.fromScore && attached));
    // Reads the name control, not the working copy, so the control must be filled before this
    // runs.
    window.Enable(PrefItem::kDuplicate, !window.GetText(PrefItem::kName).IsEmpty());
    FillSetList(window);
}

// Works in two passes: the page controls are first switched together by the lock, then those that
// depend on another choice are narrowed down. The choices are read from the controls, so these
// must hold their values already.
void ApplyEnablingRules(Uwindow& window) {
    const bool locked = (state.editing.block.setFlags & SetFlag::kLocked) != 0;
    // The kOtherSamplerSlots option stays disabled whether the set is locked or not.
    for (const PageControl& control : kPageControls)
        window.Enable(control.id, !locked && control.id != kOtherSamplerSlots);
    EnableTechniquesPage(window, locked);
    if (locked)
        return;
    const auto approach = static_cast<int16_t>(window.GetValue(kDynamicApproach));
    const bool optimizable = approach == kDynamicsAutomatic || approach == kDynamicsModulation;
    window.Enable(kOptimizeAttacks, optimizable);
    // The base value needs both an approach that allows optimized attacks and the option itself
    // switched on.
    window.Enable(kBaseValue, optimizable && window.GetValue(kOptimizeAttacks) == 1);
    const auto glissando = static_cast<int16_t>(window.GetValue(kGlissandoType));
    window.Enable(kPitchBendRange, glissando == kGlissandoAutomatic || glissando == kGlissandoPitchBend);
}

void ShowPage(Uwindow& window, int page) {
    // Clamped because it indexes the page array. The value is also what the next opening of the
    // dialog starts with.
    currentPage = std::clamp(page, kFirstPage, kLastPage);
    for (int p = kFirstPage; p <= kLastPage; ++p)
        ShowWindow(state.pages[static_cast<size_t>(p)], p == currentPage ? SW_SHOW : SW_HIDE);
    SelectListBoxItem(window.ControlHandle(PrefItem::kPageList), currentPage - kFirstPage);
    ApplyEnablingRules(window);
}

// `forget`: the remembered technique selection goes, as after a new set of techniques.
void FillControls(Uwindow& window, bool forget = false) {
    // The order matters below: the name goes in before RefreshManagement, which looks at it for
    // the duplicate button, and the page values before the labels and the enabling rules, which
    // read them back from the controls.
    const PreferenceBlock& block = state.editing.block;
    window.SetText(PrefItem::kName, DynString(state.editing.name));
    window.SetValue(PrefItem::kAllowAdjustments, (state.list.listFlags & kAllowAdjustmentsBit) ? 1 : 0);
    window.SetValue(PrefItem::kNeverShowMessages, (state.list.listFlags & kNeverAsksBit) ? 1 : 0);
    window.SetValue(PrefItem::kAttach, Attached(state.editing) ? 1 : 0);
    window.SetValue(PrefItem::kLocked, (block.setFlags & SetFlag::kLocked) ? 1 : 0);
    FillPageControls(block, [&window](int32_t id, double value) { window.SetValue(id, static_cast<float>(value)); });
    ShowPreferenceSliderLabels(window);
    LoadTechniqueTree(window, state.editing, forget);
    RefreshManagement(window);
    ApplyEnablingRules(window);
}

// Brings the working copy and the list's flags up to date with the controls, but does not store
// the copy in the list; callers do that next or act on the copy first.
void ReadAllControls(Uwindow& window) {
    const int row = ListBoxSelection(window.ControlHandle(PrefItem::kPageList));
    if (row >= 0)
        currentPage = row + kFirstPage;
    PreferenceBlock& block = state.editing.block;
    // The flags are built anew from the boxes, so a further flag needs a line here to outlive this
    // call.
    block.setFlags = static_cast<uint16_t>((window.GetValue(PrefItem::kAttach) == 1 ? SetFlag::kAttached : 0) |
                                           (window.GetValue(PrefItem::kLocked) == 1 ? SetFlag::kLocked : 0));
    state.list.listFlags =
        static_cast<uint16_t>((window.GetValue(PrefItem::kAllowAdjustments) == 1 ? kAllowAdjustmentsBit : 0) |
                              (window.GetValue(PrefItem::kNeverShowMessages) == 1 ? kNeverAsksBit : 0));
    ReadPageControls([&window](int32_t id) { return window.GetValue(id); }, block);
    StoreTechniquePanel(window, state.editing);
    std::string name = window.GetText(PrefItem::kName).Text();
    if (name.empty())
        name = Text(kUntitledSetText);
    DynString unique(name);
    // The position of the current set goes along, since the list still holds that set's entry.
    SetNames(state.list).MakeUniqueName(unique, nullptr, state.list.currentIndex);
    // The length limit matches the one applied while the name is typed. The result goes to both
    // the control and the copy, so they agree.
    name = unique.Text().substr(0, kSetNameBytes - 1);
    window.SetText(PrefItem::kName, DynString(name));
    state.editing.name = name;
}

void TakeCurrentSet() {
    // Overwrites the working copy, so edits worth keeping must be stored first.
    state.editing = CurrentSet(state.list);
}

// Makes the set at a popup position, counted from 1, the current one. An attachment passes from
// the old set to the new one, so the score's link follows the choice. Position 0, a position past
// the end and the set already current change nothing.
void ChooseSet(Uwindow& window, int position) {
    int chosen = position - 1;
    if (chosen < 0 || chosen >= static_cast<int>(state.list.sets.size()) || chosen == state.list.currentIndex)
        return;
    bool passAttachment = false;
    ReadAllControls(window);
    // Here the old set is the score's own, and the user decides whether it stays as an ordinary
    // set or leaves the list.
    if (state.fromScore && Attached(state.editing)) {
        const int answer = Ask(window.Handle(), kSwitchQuestion);
        if (answer == IDCANCEL) {
            // The popup already shows the new choice; filling it again puts the selection back on
            // the current set.
            FillSetList(window);
            return;
        }
        state.fromScore = false;
        if (answer == IDYES) {
            Mark(state.editing, SetFlag::kAttached, false);
            StoreCurrentSet(state.list, state.editing);
        } else {
            // Removing an entry moves the later ones down by one. With set 1 current and set 3
            // chosen, the chosen set is at index 2 afterwards.
            state.list.sets.erase(state.list.sets.begin() + state.list.currentIndex);
            if (state.list.currentIndex < chosen)
                --chosen;
        }
        passAttachment = true;
    } else {
        state.fromScore = false;
        // Remembered before the mark is cleared on the next line, or the new set would never
        // receive it.
        passAttachment = Attached(state.editing);
        Mark(state.editing, SetFlag::kAttached, false);
        StoreCurrentSet(state.list, state.editing);
    }
    // Moves only now, since the old set had to be stored or removed at its own index.
    state.list.currentIndex = static_cast<int16_t>(chosen);
    TakeCurrentSet();
    if (passAttachment) {
        // The old set has lost its mark or is gone, so passing it on leaves no second marked set
        // behind.
        Mark(state.editing, SetFlag::kAttached, true);
        StoreCurrentSet(state.list, state.editing);
    }
    FillControls(window);
}

// Changes the mark in the working copy and the list; the score itself is not touched until
// SaveAndClose.
void ToggleAttachment(Uwindow& window) {
    const bool on = window.GetValue(PrefItem::kAttach) == 1;
    // The box has changed already but the copy still holds the old mark, so this detects the
    // moment a set from the score is detached.
    if (state.fromScore && !on && Attached(state.editing)) {
        const int answer = Ask(window.Handle(), kDetachQuestion);
        if (answer == IDCANCEL) {
            // The box is ticked again, because the click had cleared it before the question was
            // asked.
            window.SetValue(PrefItem::kAttach, 1);
            return;
        }
        state.fromScore = false;
        if (answer == IDYES) {
            Mark(state.editing, SetFlag::kAttached, false);
        } else {
            DeleteCurrentSet(state.list);
            TakeCurrentSet();
            // The set that takes the place of the deleted one starts unattached, matching the box
            // the user has just cleared.
            Mark(state.editing, SetFlag::kAttached, false);
            FillControls(window);
        }
    } else {
        Mark(state.editing, SetFlag::kAttached, on);
    }
    StoreCurrentSet(state.list, state.editing);
    RefreshManagement(window);
}

void Duplicate(Uwindow& window) {
    ReadAllControls(window);
    // Stored before copying, so the duplicate includes edits still in the controls.
    StoreCurrentSet(state.list, state.editing);
    const int copy = DuplicateSet(state.list, state.list.currentIndex, Text(kCopySuffixText));
    if (copy < 0)
        return;
    // The copy is an ordinary set: the score carries one set at most.
    Mark(state.list.sets[static_cast<size_t>(copy)], SetFlag::kAttached, false);
    // An attached original stays current, so the dialog remains on the score's set; otherwise the
    // copy becomes current and is ready for editing.
    if (!Attached(state.editing))
        state.list.currentIndex = static_cast<int16_t>(copy);
    TakeCurrentSet();
    FillControls(window, true);
}

// Replaces the settings and techniques but keeps the name and the attachment.
void ResetToDefaults(Uwindow& window) {
    // Read before the block is replaced, since the mark lives in the block's own flags. The lock
    // is not saved this way and takes the default's state.
    const bool attached = Attached(state.editing);
    const PreferenceSet defaults = DefaultSetList(pdk::HostVersion()).sets.front();
    state.editing.block = defaults.block;
    state.editing.techniques = defaults.techniques;
    Mark(state.editing, SetFlag::kAttached, attached);
    StoreCurrentSet(state.list, state.editing);
    FillControls(window, true);
}

void DeleteSet(Uwindow& window) {
    // When nothing could be deleted, the working copy and its pending edits stay as they are.
    if (!DeleteCurrentSet(state.list))
        return;
    state.fromScore = false;
    TakeCurrentSet();
    FillControls(window);
}

// Sets of another preference file or of a score appended to the list; the list and the controls follow.
void Import(Uwindow& window) {
    ReadAllControls(window);
    // The import works on the list, so the pending edits are put there first.
    StoreCurrentSet(state.list, state.editing);
    if (ImportPreferenceSets(state.list, window.Handle()))
        FillControls(window);
}

bool ScoreCarriesSet() {
    // The loaded set is thrown away; only whether there is one matters.
    PreferenceSet stored;
    return LoadAttachedSet(stored);
}

// An attached set is written to the score; without one, a set the score still carries is taken
// out. The preference file is then written in either case.
void SaveAndClose(Uwindow& window) {
    // Kept aside because deleting the score's set below moves the current index, which then
    // replaces this value.
    int16_t chosen = state.list.currentIndex;
    ReadAllControls(window);
    const std::string attaching = TableItem(kSettingsNames, kAttachingTitle);
    const std::string detaching = TableItem(kSettingsNames, kDetachingTitle);
    if (Attached(state.editing)) {
        AttachSetToScore(state.editing, attaching.c_str());
        // The score's set was added to the list only for the dialog, so it is removed before the
        // file is saved. When it is the only set it stays, or the list would be empty.
        if (state.fromScore && state.list.sets.size() > 1) {
            DeleteCurrentSet(state.list);
            TakeCurrentSet();
            Mark(state.editing, SetFlag::kAttached, false);
            StoreCurrentSet(state.list, state.editing);
            chosen = state.list.currentIndex;
        }
    } else {
        // Only a score that carries a set gets the edit that takes it out.
        if (ScoreCarriesSet())
            DetachSetFromScore(detaching.c_str());
        StoreCurrentSet(state.list, state.editing);
    }
    state.fromScore = false;
    // Must be in place before the save, which is given the whole list with its index.
    state.list.currentIndex = chosen;
    SavePreferenceFile(state.list);
    window.Close(false);
}

// Creates one frame per page in the same area of the dialog; ShowPage later leaves one of them
// visible.
void MakePages(Uwindow& window) {
    HWND dialog = window.Handle();
    RECT area{kPageLeft, kPageTop, kPageLeft + kPageWidth, kPageTop + kPageHeight};
    // The conversion depends on the dialog's font, so the position in pixels is known only at run
    // time.
    MapDialogRect(dialog, &area);
    for (int p = kFirstPage; p <= kLastPage; ++p) {
        const int resource = PrefItem::kFirstPageDialog + p - kFirstPage;
        // The page's controls are copied into a frame of its own, which tells the dialog what happens in them.
        HWND page =
            CreateDialogParamW(pdk::PlugInModule(), MAKEINTRESOURCEW(PrefItem::kPageFrameDialog), dialog, PageProc, 0);
        if (page) {
            MergeDialogTemplate(page, resource, pdk::PlugInModule(), 0);
            // Only the corner of the area is used; the frame keeps the size of its template. It is
            // set directly because PlaceWindow would ignore a position of (0, 0).
            SetWindowPos(page, nullptr, area.left, area.top, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
        }
        // Stored even when null, so that no handle from an earlier opening remains.
        state.pages[static_cast<size_t>(p)] = page;
    }
}

// Loads the sets, builds the pages, fills their lists and ranges, then sets the values. The pages
// come before anything that looks up a control on them, and the window is shown last, when it is
// complete.
void OpenPreferencesWindow(Uwindow& window) {
    LoadPreferenceFile(state.list);
    state.fromScore = false;
    PreferenceSet attached;
    // The score's set is added at the end and made current: with three sets in the file it gets
    // index 3, the fourth popup row. The other marks are cleared first, so it is the only attached
    // one.
    if (LoadAttachedSet(attached)) {
        ClearAttachedMarks(state.list);
        state.list.sets.push_back(attached);
        state.list.currentIndex = static_cast<int16_t>(state.list.sets.size() - 1);
        state.fromScore = true;
        state.editing = attached;
    } else {
        TakeCurrentSet();
        // The score carries no set, so a mark left in the stored one must not show as an
        // attachment.
        Mark(state.editing, SetFlag::kAttached, false);
    }
    MakePages(window);
    HWND pageList = window.ControlHandle(PrefItem::kPageList);
    SendMessageW(pageList, LB_RESETCONTENT, 0, 0);
    const std::vector<std::string> pageNames = TableItems(kPageNames);
    // The row number serves as the page number, so names beyond the last page are left out.
    for (size_t p = kFirstPage; p < pageNames.size() && p <= kLastPage; ++p) {
        AddListBoxItem(pageList, DynString(pageNames[p]));
    }
    // The popups sit on the page frames and GetDlgItem finds only direct children, so the
    // control's own parent is passed instead of the dialog.
    for (const auto& [id, table] : kChoiceLists)
        FillComboBox(id, table, GetParent(window.ControlHandle(id)));
    // The ranges come before FillControls, because a trackbar keeps its position within its range.
    for (const auto& [slider, label] : kSliderLabels)
        SetSliderRange(window.ControlHandle(slider), 0, kSliderTop);
    OpenTechniquesPage(window);
    FillControls(window);
    ShowPage(window, currentPage);
    StartTimer(window.TimerId(), LabelTimer, kLabelPeriodMs, window.Handle());
    window.Show();
}

void OpenHelp() {
    // Topics follow the page numbers: page 2 opens 9957.
    const int topic = currentPage >= kFirstPage ? kHelpTechniques + currentPage : kHelpNoPage;
    pdk::SX_OpenHelpItem(std::to_string(topic).c_str(), kVersion);
}

bool IsPreferenceSlider(int32_t id) {
    return std::any_of(kSliderLabels.begin(), kSliderLabels.end(), [id](const auto& s) { return s.first == id; });
}

// Answers 1 for an event it has handled and 0 for one it leaves alone. Commands go to the
// techniques page at once; for the rest, DialogEventPreamble runs first and only kGoOnWithHit
// leads on to the switch over control ids.
int PreferencesDialogEvent(Uevent* event) {
    if (event->eventClass == EventClass::cmds)
        return TechniquesPageCommand(*event->window, event->command, event->TargetWindow(), state.editing) ? 1 : 0;
    if (const int answer = DialogEventPreamble(event, OpenPreferencesWindow); answer != kGoOnWithHit)
        return answer;
    Uwindow& window = *event->window;
    const int32_t id = event->TargetControlId();
    switch (id) {
    case IDOK:
        SaveAndClose(window);
        return 1;
    case IDCANCEL:
        // The list outlives the dialog, so it is read again from the file to drop what was changed
        // in it.
        LoadPreferenceFile(state.list);
        window.Close(false);
        return 1;
    case PrefItem::kPageList: {
        const int row = ListBoxSelection(window.ControlHandle(PrefItem::kPageList));
        // The techniques panel is stored before the page changes, so its edits are in the working
        // copy. With no row selected the current page stays.
        StoreTechniquePanel(window, state.editing);
        ShowPage(window, row < 0 ? currentPage : row + kFirstPage);
        return 1;
    }
    case PrefItem::kSetList:
        ChooseSet(window, static_cast<int>(window.GetValue(PrefItem::kSetList)));
        return 1;
    case PrefItem::kName:
        // The name is only cut to length while it is typed; ReadAllControls makes it unique later.
        state.editing.name = window.GetText(PrefItem::kName).Text().substr(0, kSetNameBytes - 1);
        RefreshManagement(window);
        return 1;
    case PrefItem::kAttach:
        ToggleAttachment(window);
        return 1;
    case PrefItem::kDuplicate:
        Duplicate(window);
        return 1;
    case PrefItem::kDefault:
        ResetToDefaults(window);
        return 1;
    case PrefItem::kImport:
        Import(window);
        return 1;
    case PrefItem::kDelete:
        DeleteSet(window);
        return 1;
    case PrefItem::kLocked:
        Mark(state.editing, SetFlag::kLocked, window.GetValue(PrefItem::kLocked) == 1);
        ApplyEnablingRules(window);
        return 1;
    case PrefItem::kAbout:
        OpenAboutBox(window.Handle());
        return 1;
    case PrefItem::kHelp:
        OpenHelp();
        return 1;
    // The values of these three decide which other controls are usable.
    case kOptimizeAttacks:
    case kGlissandoType:
    case kDynamicApproach:
        ApplyEnablingRules(window);
        return 1;
    default:
        if (IsPreferenceSlider(id)) {
            ShowPreferenceSliderLabels(window);
            return 1;
        }
        // An id not handled above is offered to the techniques page. The event's data is cast
        // without a check, so whoever sends such an event must pass a UbrowserNotice or null.
        return TechniquesPageHit(window, id, state.editing, static_cast<const UbrowserNotice*>(event->data)) ? 1 : 0;
    }
}

int AboutEvent(Uevent* event) {
    if (const int answer = DialogEventPreamble(event, [](Uwindow& window) { window.Show(); }); answer != kGoOnWithHit)
        return answer;
    // Any button closes it.
    event->window->Close(false);
    return 1;
}

} // namespace

// Turns what a control shows into the number the block keeps, forcing typed values into their
// limits.
int32_t StoredPageValue(PageRule rule, double shown) {
    switch (rule) {
    case PageRule::kChoiceFromZero:
        // The first row is stored as 0, and a popup without a selection as -1.
        return static_cast<int32_t>(shown) - 1;
    case PageRule::kBaseValue:
        // Rounded and then limited: 130.6 becomes 131 and is stored as 127, and -3 is stored as 0.
        return std::clamp(static_cast<int32_t>(std::lround(shown)), 0, kBaseValueTop);
    case PageRule::kAnticipation:
        return std::clamp(static_cast<int32_t>(std::lround(shown)), 0, kAnticipationTop);
    case PageRule::kSpeed:
        // 12.5 is stored as 1250, 2 gives 200 and is raised to 400, and -5 loses its sign and
        // becomes 500.
        return std::clamp(std::abs(static_cast<int32_t>(std::trunc(shown * kHundredths))), kSpeedLow, kSpeedHigh);
    case PageRule::kFermata:
        // Has an upper limit only: 12 gives 1200 and is stored as 1000, while 0 stays 0.
        return std::min(std::abs(static_cast<int32_t>(std::trunc(shown * kHundredths))), kFermataTop);
    default:
        return static_cast<int32_t>(shown);
    }
}

// Undoes the shift or scaling of StoredPageValue, but not its limits: a speed typed as 2 comes
// back as 4.
double ShownPageValue(PageRule rule, int32_t stored) {
    switch (rule) {
    case PageRule::kChoiceFromZero:
        return stored + 1;
    case PageRule::kSpeed:
    case PageRule::kFermata:
        // The divisor is a double, so 1250 shows as 12.5 and not as 12.
        return stored / kHundredths;
    default:
        return stored;
    }
}

// Takes the values from a function instead of a window, so the table can be read without a dialog.
void ReadPageControls(const std::function<double(int32_t)>& valueOf, PreferenceBlock& block) {
    uint16_t options = 0;
    for (const PageControl& control : kPageControls) {
        const double shown = valueOf(control.id);
        if (control.rule == PageRule::kOption) {
            if (shown == 1)
                options |= control.bit;
            continue;
        }
        const int32_t stored = StoredPageValue(control.rule, shown);
        if (control.field)
            block.*control.field = static_cast<int16_t>(stored);
        else if (control.unsignedField)
            block.*control.unsignedField = static_cast<uint16_t>(stored);
    }
    // The word is replaced as a whole: a bit without a row in the table ends up cleared.
    block.playbackOptions = options;
}

void FillPageControls(const PreferenceBlock& block, const std::function<void(int32_t, double)>& setValue) {
    for (const PageControl& control : kPageControls) {
        if (control.rule == PageRule::kOption) {
            setValue(control.id, (block.playbackOptions & control.bit) ? 1 : 0);
            continue;
        }
        // A row that is not an option must have one of the two pointers, as the second is used
        // without a test when the first is null.
        const int32_t stored = control.field ? block.*control.field : block.*control.unsignedField;
        setValue(control.id, ShownPageValue(control.rule, stored));
    }
}

void OpenPreferencesDialog(HWND owner) {
    // This is the window whose handle LabelTimer checks, so the dialog has to run in it.
    preferencesWindow.RunOver(PrefItem::kDialog, PreferencesDialogEvent, pdk::PlugInModule(), owner);
}

void OpenAboutBox(HWND owner) {
    // The about box has a window object of its own, so it can open over the preferences dialog
    // without disturbing that one's state.
    aboutWindow.RunOver(PrefItem::kAboutDialog, AboutEvent, pdk::PlugInModule(), owner);
}

} // namespace vzp
