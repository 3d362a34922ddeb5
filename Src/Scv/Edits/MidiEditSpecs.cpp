/*
 * Prepares the record that tells the MIDI tool which kind of data to edit, and opens the undo step
 * for such an edit under a caption that fits the view and the operation. The captions sit in one
 * table by view, and the three functions that begin an undo step look theirs up there. A caption
 * of 0 means that no step is opened.
 */
#include "Scv/Edits/MidiEditSpecs.h"

#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"

namespace {

using namespace LibraryString;

// By view, then operation 1-7, clear and copy; 0 = no step.
struct ViewCaptions {
    int32_t view;
    int32_t captions[kCopyCaption];
};
// The columns follow the operation numbers, so the caption of operation n is at index n - 1, and
// clear (8) and copy (9) take the last two. Tempo and continuous data have 0 for operations 6 and
// 7.
constexpr ViewCaptions kCaptions[] = {
    {kCmdMIDIToolTempo,
     {MidiSetTempoCaption, MidiChangeSmoothlyTempoCaption, MidiAddTempoCaption, MidiScaleTempoCaption,
      MidiLimitTempoCaption, 0, 0, MidiClearTempoCaption, MidiCopyTempoCaption}},
    {kCmdMIDIToolNoteDurations,
     {MidiSetNoteDurationsCaption, MidiChangeSmoothlyNoteDurationsCaption, MidiAddNoteDurationsCaption,
      MidiScaleNoteDurationsCaption, MidiLimitNoteDurationsCaption, MidiByBeatNoteDurationsCaption,
      MidiRandomizeNoteDurationsCaption, MidiClearNoteDurationsCaption, MidiCopyNoteDurationsCaption}},
    {kCmdMIDIToolContinuousData,
     {MidiSetContinuousDataCaption, MidiChangeSmoothlyContinuousDataCaption, MidiAddContinuousDataCaption,
      MidiScaleContinuousDataCaption, MidiLimitContinuousDataCaption, 0, 0, MidiClearContinuousDataCaption,
      MidiCopyContinuousDataCaption}},
    {kCmdMIDIToolKeyVelocities,
     {MidiSetKeyVelocitiesCaption, MidiChangeSmoothlyKeyVelocitiesCaption, MidiAddKeyVelocitiesCaption,
      MidiScaleKeyVelocitiesCaption, MidiLimitKeyVelocitiesCaption, MidiByBeatKeyVelocitiesCaption,
      MidiRandomizeKeyVelocitiesCaption, MidiClearKeyVelocitiesCaption, MidiCopyKeyVelocitiesCaption}},
};

// The test for 0 comes first, so an operation without a caption never reaches
// StartEditTransaction.
bool BeginCaptioned(int32_t caption) {
    return caption != 0 && StartEditTransaction(caption) != 0;
}

} // namespace

void ClearMidiEditSpec(MIDIEDITSPEC& spec) {
    spec = MIDIEDITSPEC{};
}

// Clearing first drops the values and ramp state of an earlier edit. The two note views share a
// kind and a tag; only the target tells them apart.
void FillMidiEditSpec(int32_t view, MIDIEDITSPEC& spec, int16_t status, int16_t controller) {
    ClearMidiEditSpec(spec);
    switch (view) {
    case kCmdMIDIToolTempo:
        spec.kind = MidiDataKind::kTempo;
        spec.tag = OtherTag::TempoChange;
        break;
    case kCmdMIDIToolNoteDurations:
        spec.kind = MidiDataKind::kNotes;
        spec.tag = DetailTag::NotePerformance;
        spec.target = MidiNoteTarget::kStart;
        break;
    case kCmdMIDIToolContinuousData:
        spec.kind = MidiDataKind::kContinuous;
        spec.tag = DetailTag::MidiExpression;
        spec.target = status;
        spec.controller = controller;
        break;
    case kCmdMIDIToolKeyVelocities:
        spec.kind = MidiDataKind::kNotes;
        spec.tag = DetailTag::NotePerformance;
        spec.target = MidiNoteTarget::kVelocity;
        break;
    default:
        break;
    }
}

int32_t MidiEditCaption(int32_t view, int16_t operation) {
    // Keeps the index below within 0 to 8; operation 0 would otherwise read before the row.
    if (operation < 1 || operation > kCopyCaption)
        return 0;
    for (const ViewCaptions& v : kCaptions)
        if (v.view == view)
            return v.captions[operation - 1];
    return 0;
}

bool BeginMidiEditUndo(int32_t view, const MIDIEDITSPEC& spec) {
    return BeginCaptioned(MidiEditCaption(view, spec.operation));
}

bool BeginMidiClearUndo(int32_t view) {
    return BeginCaptioned(MidiEditCaption(view, kClearCaption));
}

bool BeginMidiCopyUndo(int32_t view) {
    return BeginCaptioned(MidiEditCaption(view, kCopyCaption));
}
