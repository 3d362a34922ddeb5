#pragma once
// The Instruments page of the Score Manager as model and view. The view half owns the tree of rows built from the
// document (kept expanded across rebuilds), fills the table from it and works out the details of the selected row;
// the page implements what touches controls. The model half is where every change the user makes to the
// instrument list reaches the document, each as one undoable edit, after which the staff groups of every part that
// shows the staves are regrouped and the view rebuilds.

#include "Scv/ScoreManager/MVCFrame.h"
#include "Scv/ScoreManager/ScoreManagerNodes.h"

#include "Mensor/Graf/Drvr/Layout/Parts/PartSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class ScoreManagerInstrumentsController;
struct StaffSpecData;

// The details of the selected row for the controls below the table; all zero with empty names for none.
struct InstrumentDetails {
    bool namesOnly = false;
    bool optionA = false;
    // The staff names are numbered; the numbering style.
    bool optionB = false;
    int32_t optionValue = 0;
    // 1 standard, 2 percussion, 3 tablature.
    int32_t notationKind = 0;
    int32_t transpositionEntry = 0;
    int32_t staffLinesEntry = 0;
    // The clef number + 1.
    int32_t clef = 0;
    std::u16string fullName, abbreviatedName;
};

// The entries of the notation-kind list (1-based) as notation kinds: 2 percussion, 3 tablature, else 1 standard.
int PopupIndexToValueA(int entry);
// The entries of the staff-lines list (1-based) as the staff-lines value: 2, 3, 4 and 5 give 1, 3, 2 and 4, any other
// entry 0.
int PopupIndexToValueB(int entry);

// The transposition list's entry (1-13) of a transposed clef and transposition word; 13: one the list lacks.
int TranspositionListEntry(int transposedClef, uint16_t word);

class ScoreManagerInstrumentsView : public MVCViewBase<ScoreManagerInstrumentsView, ScoreManagerInstrumentsController> {
public:
    ~ScoreManagerInstrumentsView() override;

    // The tree built from the document again (mode 1 also gives the staves their default sounds again) and, when
    // the view can update, the table filled from it; false when it had to wait.
    virtual bool Rebuild(int mode, bool keep);
    virtual void SelectScoreOrderEntry() {}
    virtual void AddScoreOrderEntry(const std::u16string& /*text*/, int /*value*/) {}
    virtual void OnColumnModeChanged() {}
    // The mode-dependent columns again after the instrument list window changed its columns.
    virtual void OnColumnModeChanged2() {}
    // A library file was loaded or data imported while the window showed; the page has nothing to redo.
    virtual void NotifyChanged() {}
    virtual void SaveColumnSettings() {}
    virtual void SelectInstrument(int /*staff*/) {}
    virtual void UpdateEnabling() {}
    // The text of the full (or abbreviated) name field.
    virtual std::u16string GetNameText(bool full) = 0;
    virtual bool CanUpdate();
    virtual void ClearTable() {}
    virtual void FillTable(ScoreManagerTreeNode& /*root*/) {}
    virtual void ShowDeleteColumn(bool /*show*/) {}
    virtual void ShowSelectionDetails(const InstrumentDetails& /*details*/) {}
    virtual void UpdateSelectionControls(bool /*hasSelection*/, bool /*allowOption*/) {}
    virtual int GetSelectedRow() { return -1; }
    virtual void SelectRow(int /*row*/) {}
    virtual void GetTopRow(int& /*row*/) {}
    virtual void EnsureRowVisible(int /*row*/) {}
    // A playback slot's mute, solo or record-target icons, or its volume and pan, shown again in the rows of its
    // staff's instrument (every entry of the slot alike).
    virtual void RefreshMuteIcons(int /*slot*/, int /*entry*/) {}
    virtual void RefreshSoloIcons(int /*slot*/, int /*entry*/) {}
    virtual void RefreshRecordTargetIcons(int /*slot*/, int /*entry*/) {}
    virtual void RefreshVolumeAndPan(int /*slot*/, int /*entry*/) {}

    // The table cleared and filled again from the tree, keeping the selected and the top row.
    void RefreshTable();
    // The details of the current node shown; with rename the row's label is read again first.
    void OnSelectionChanged(bool rename);
    // Every instrument row's label read again from the document.
    void RefreshNames();
    ScoreManagerTreeNode* Root() const { return root_.get(); }
    // The details of a node as the controls below the table show them; false for none.
    static bool GetDetails(const ScoreManagerTreeNode& node, InstrumentDetails& details, bool& allowOption);

    ScoreManagerTreeNode* currentNode = nullptr;
    bool updatesEnabled = true;
    bool redrawPending = false;
    bool rebuildPending = false;

protected:
    std::unique_ptr<ScoreManagerTreeNode> root_;
    int16_t documentIndex_ = -1;
    int16_t partId_ = -1;
};

struct AddInstrumentRequest {
    int32_t instrumentId = 0;
    // The new staves go after this node's staves; none: after the last staff.
    const ScoreManagerTreeNode* insertAfter = nullptr;
    int32_t distanceAdjustment = 0;
    bool notifyPlayback = true;
    bool update = true;
};

// The staff list and the automatic staff groups of a part before an edit.
struct GroupsForPart {
    uint16_t partId = 0;
    IULIST list;
    SCVLIST<SVPartNodeGroup> groups;
};

// Whether edits of the Score Manager give the instruments their automatic staff groups (a program option, on unless
// the user turns it off).
bool& AutomaticGroupingOption();

class ScoreManagerInstrumentsController
    : public MVCControllerBase<ScoreManagerInstrumentsController, ScoreManagerInstrumentsView, false> {
public:
    // The staves of the view's instrument rows in their order.
    virtual void CollectStaffOrder(std::deque<int16_t>& out);

    // The part nodes of the staves (the view's order, or the score's list) with their automatic groups.
    void BuildPartNodes(SVPartSpec& part, bool fromView);
    // The current part's staff groups with what they cover.
    void CollectAutomaticGroups(SCVLIST<SVPartNodeGroup>& out);
    // The score and each linked part that shows one of the staves, with their lists and groups.
    void CaptureGroupsForParts(std::vector<GroupsForPart>& out, const std::deque<int16_t>& staves, bool skipFlagged);
    // The current part's groups made to fit its instruments again after an edit of the staves first to last
    // (1 to 0x7FFF: all), keeping the groups the user named or kept where they still fit.
    void Regroup(const IULIST& before, const SCVLIST<SVPartNodeGroup>& groupsBefore, int16_t first, int16_t last,
                 bool fromView, bool force);
    void RestoreGroupsForParts(std::vector<GroupsForPart>& parts, int16_t first, int16_t last);
    // Every staff group of the current part removed and the automatic ones made, as one edit.
    void AutoGroupInstruments();

    void InitView();
    // New staves of the instrument, with their names, clefs, transposition and sound; the first new staff, 0 when
    // none was made. The caller holds the edit open (caption 5106).
    int16_t AddInstrument(const AddInstrumentRequest& request);
    // The staves take the instrument (staves added or made plain when its number of staves differs), as one edit;
    // rebuild tells whether the rows must be built again.
    bool ChangeInstrument(int32_t instrumentId, const std::deque<int16_t>& staves, bool* rebuild = nullptr);
    bool SetInstrument(ScoreManagerTreeNode* node, int32_t instrumentId);
    void AfterInstrumentChanged();
    // The staff list made to follow the rows after the table moved a row (the target's staves regrouped).
    void MoveNodes(bool instrumentMoved, const ScoreManagerTreeNode* target);
    // The row's staves deleted with their music from the score and every linked part, the parts regrouped, as one
    // edit; an instrument change's row deletes that change. False for a row without staves.
    bool DeleteNode(const ScoreManagerTreeNode* node);
    // The staff's instrument change at the measure (style 0: its return to its own instrument) undone on every
    // staff of its instrument: the instrument before it goes on over the change's measures, a style nothing uses
    // any more goes, and the instrument's staff groups follow; one edit. False when there is no such change.
    bool DeleteInstrumentChange(int16_t style, int16_t staff, int16_t startMeasure);
    // The node's staff (or group) takes the name in the view's field (full or abbreviated), as one edit.
    bool SetStaffNameFromView(ScoreManagerTreeNode* node, bool full);
    // The staff takes the transposition of the list entry (1-based), as one edit.
    bool SetStaffTransposition(const ScoreManagerTreeNode* node, int entry);
    // The staff takes the clef (0-17), as one edit; the music of its measures is laid out again.
    bool SetStaffClef(const ScoreManagerTreeNode* node, int clef);
    // The staff names of the row's instrument numbered, or not, as one edit.
    bool ApplyGroupOption(const ScoreManagerTreeNode* node, bool numbered);
    // The numbering style (0-4) of the staff names of the row's instrument, as one edit.
    bool SetNumberingStyle(const ScoreManagerTreeNode* node, int style);
    // The document's score order (an index of the database's score orders, -1 none) chosen as one edit; with apply
    // the instruments are put in that order. False when it is the choice already.
    bool SetScoreOrder(int choice, bool apply);
    // The instrument rows sorted by the score order; with checkOnly, whether they are in that order already.
    bool ApplyScoreOrder(int order, bool checkOnly);
    void ApplyCurrentScoreOrder(bool);
    bool IsCurrentScoreOrderApplied();
    static int GetScoreOrderChoice();

    // Every staff's playback route takes the default sound of its instrument again.
    void ReassignPlaybackSounds(bool keepPatches);
    // The routes no play record uses dropped, then every route of the score's staves and of the staff styles that
    // has no sound yet given its instrument's sound (from the default soundmap with useSoundmaps, else the patch its
    // device's handler picks); each route once. The rows are built again.
    void RebuildPlaybackSlots(bool useSoundmaps);

    // The playback settings of a row, each one edit through the instrument playback model, the table refreshed
    // after: mute and solo toggled (a mixed row switched like an unmuted one), volume and pan (0-127), the MIDI
    // channel (0-15 on the row's port: the route of that channel, or a new one like the row's), the program
    // (0-127) or the patch of the row's routes, and the device column's entry (0 or 1 no route, 2-9 a new route on
    // port 1-8). False when nothing changed.
    bool ToggleNodeMute(const ScoreManagerTreeNode* node) { return ToggleNodeFlag(node, false); }
    bool ToggleNodeSolo(const ScoreManagerTreeNode* node) { return ToggleNodeFlag(node, true); }
    // The row's staff (or layer) made the record target of real-time transcription, or no longer; an instrument of
    // several staves switches all of them when one records (or each staff records its own), else its first staff.
    bool ToggleNodeRecordTarget(const ScoreManagerTreeNode* node);
    bool SetVolume(const ScoreManagerTreeNode* node, int value);
    bool SetPan(const ScoreManagerTreeNode* node, int value);
    bool SetChannel(const ScoreManagerTreeNode* node, int channel);
    bool SetProgram(const ScoreManagerTreeNode* node, int program);
    bool SetMidiPatch(const ScoreManagerTreeNode* node, const ScvPatch& patch);
    // With the virtual-instrument host's sounds: the row's routes name the sound and play its patch.
    bool SetSound(const ScoreManagerTreeNode* node, const SVSound* sound, int);
    // The instrument of an instrument change's row (its staff style, the staff of the instrument above it, its
    // first measure): the program keeps a change's instrument as the change made it, so this changes nothing.
    bool SetInstrumentChangeInstrument(int16_t, int32_t, int16_t, int16_t) { return true; }
    // The percussion map of the row's routes: its index in the program's library of maps (-1 none).
    bool SetPercussionMap(const ScoreManagerTreeNode* node, int map);
    bool SetPlaybackRoute(const ScoreManagerTreeNode* node, int entry, HWND owner);
    // Moves the row's route to another instance (port) of its device; kNewDeviceInstance asks for a port that no
    // device uses yet. A row whose sound cannot play is left alone; a row without a route first gets one.
    static constexpr int kNewDeviceInstance = -4;
    bool SetPlaybackDevice(const ScoreManagerTreeNode* node, int port, HWND owner);

private:
    // The instrument rows of the view's tree (the root's children) reordered by the score order; true when moved.
    bool SortRowsByScoreOrder(int order, bool apply);
    bool ToggleNodeFlag(const ScoreManagerTreeNode* node, bool solo);
    bool SetNodeController(const ScoreManagerTreeNode* node, int value, int controller);
};

// The staff's play record bound by the instrument's route handler to the instrument's default sound (its patch and
// sound identifier): with newRoute on a new route on a free channel, else on the route the staff has; the route,
// -1 when the instrument is not in the database or no route could be made.
int16_t BindStaffToInstrumentSound(int16_t staff, bool isStyle, int32_t instrumentId, bool newRoute);
// The staves of the score from first to last (either order) bound, at each of the measures, to the default sound of
// the instrument in effect there (an instrument change's style takes the route in its place): each instrument's first
// staff on a new route (kept when checkShared and its route plays others too), its further staves on that route;
// with notify the routes nothing uses go and playback hears of it.
void AssignRoutesForStaves(int16_t first, int16_t last, const std::vector<int16_t>& measures, bool notify,
                           bool checkShared);
// The database id of the record's instrument (the generic instrument's for one the catalogue lacks); -1 when the
// database holds neither.
int32_t GetStaffInstrumentID(const StaffSpecData& spec);
// The routes of the staff's (or style's) play record that are not in done take the instrument's sound when they
// have none, are saved and join done.
void AssignInstrumentSounds(int16_t staffOrStyle, bool isStyle, bool useSoundmaps, std::vector<int16_t>& done);
