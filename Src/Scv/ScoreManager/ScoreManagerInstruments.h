#pragma once
// The model half of the Score Manager's Instruments page: every change the user makes to the instrument list
// reaches the document here, each as one undoable edit, after which the view rebuilds from the document.

#include "Scv/ScoreManager/MVCFrame.h"
#include "Scv/ScoreManager/ScoreManagerNodes.h"

#include <cstdint>
#include <string>

class ScoreManagerInstrumentsController;

// What the controller asks of the Instruments page.
class ScoreManagerInstrumentsView : public MVCViewBase<ScoreManagerInstrumentsView, ScoreManagerInstrumentsController> {
public:
    // The tree built from the document again and the table filled from it.
    virtual void Rebuild() = 0;
    // The text of the full (or abbreviated) name field.
    virtual std::u16string GetNameText(bool full) = 0;
};

struct AddInstrumentRequest {
    int32_t instrumentId = 0;
    // The new staves go after this node's staves; none: after the last staff.
    const ScoreManagerTreeNode* insertAfter = nullptr;
    int32_t distanceAdjustment = 0;
    bool notifyPlayback = true;
    bool update = true;
};

class ScoreManagerInstrumentsController
    : public MVCControllerBase<ScoreManagerInstrumentsController, ScoreManagerInstrumentsView, false> {
public:
    // The view filled from the document.
    void InitView();
    // New staves of the instrument, with their names, clefs, transposition and sound; the first new staff, 0 when
    // none was made. The caller holds the edit open (caption 5106).
    int16_t AddInstrument(const AddInstrumentRequest& request);
    // The node's first staff takes the name in the view's field (full or abbreviated), as one edit.
    bool SetStaffNameFromView(const ScoreManagerTreeNode* node, bool full);
    // The staff takes the transposition of the list entry (1-based), as one edit.
    bool SetStaffTransposition(const ScoreManagerTreeNode* node, int entry);
    // The staff takes the clef (0-17), as one edit; the music of its measures is laid out again.
    bool SetStaffClef(const ScoreManagerTreeNode* node, int clef);
    // The instruments put in the order of the instrument database's score order at that position (0-based), as one
    // edit; false when nothing moved.
    bool ApplyScoreOrder(int order);
    // Every staff's playback route takes the default sound of its instrument again.
    void ReassignPlaybackSounds(bool keepPatches);
    void AutoGroupInstruments() {}
};

// The staff's play record bound by the instrument's route handler to the instrument's default sound (its patch and
// sound identifier): with newRoute on a new route on a free channel, else on the route the staff has; the route,
// -1 when the instrument is not in the database or no route could be made.
int16_t BindStaffToInstrumentSound(int16_t staff, bool isStyle, int32_t instrumentId, bool newRoute);
