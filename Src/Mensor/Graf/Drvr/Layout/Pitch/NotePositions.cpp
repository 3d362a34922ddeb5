/*
 * Turns notes and rests into a page y and a step counted from the staff's top line, where steps
 * and y both fall going down. TakeRestSteps and TakeKeySteps fill the context from its staff and
 * measure, and NoteVerticalPosition reads those values, so they have to be current before it runs.
 * A pitched note adds its tone-code step, the key steps and the clef's middle C; a cross-staff
 * note takes the top line and clef of its target staff instead of its own.
 */
#include "Mensor/Graf/Drvr/Layout/Pitch/NotePositions.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Pages/StaffSystemLayout.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/AltNotationLayout.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

#include <cstdlib>
#include <iterator>

namespace {

// The clef's middle C in percussion-map mode, whatever the clef.
constexpr int16_t kPercussionMiddleCStep = -10;
// The cross-staff record: one incident per note, word 0 the note id, word 1 the staff the note is written on.
constexpr int kCrossStaffNoteWord = 0;
constexpr int kCrossStaffTargetWord = 1;
constexpr int kMaxCrossStaffIncidents = kMaxEntryNotes;
constexpr int kTopLineStep = 0;
constexpr int kBottomLineStep = -8;

// Percussion-map mode overrides the clef here for both a note's own staff and a cross-staff
// target, so the two stay comparable.
int16_t MiddleCStep(int16_t clef) {
    return GetPercussionMapMode() ? kPercussionMiddleCStep : GetClefDef(clef).adjust;
}

} // namespace

int16_t GetToneCodeStep(const NoteRec& note) {
    // Drops the low four bits and rounds down for negative codes: -15 gives -1, where a division
    // by 16 would give 0.
    return static_cast<int16_t>(note.tcd >> 4);
}

bool IsCrossStaffOptionOn() {
    return GetDocOptions().crossStaffOption;
}

bool IsEntryAllCrossStaff(const TENTRY& entry) {
    // An entry without notes answers false, since the loop below would otherwise report it as all
    // cross-staff.
    if (!IsCrossStaffOptionOn() || entry.NoteCount() == 0)
        return false;
    for (int i = 0; i < entry.NoteCount(); ++i)
        if (!(entry.notes[i].flags & NoteFlag::CrossStaff))
            return false;
    return true;
}

int ClassifyStaffOffset(int step) {
    // Even steps are lines, also beyond the staff: -8 is the bottom line, -9 an outer space and
    // -10 a ledger line.
    bool line = (std::abs(step) % 2) == 0;
    bool inside = step <= kTopLineStep && step >= kBottomLineStep;
    if (line)
        return inside ? StaffPositionClass::Line : StaffPositionClass::LedgerLine;
    return inside ? StaffPositionClass::InnerSpace : StaffPositionClass::OuterSpace;
}

// Works in two stages, from note id to target staff and from target staff to a shown slot of the
// system. The outputs are written only on success, so a caller must test the result before using
// them.
uint16_t FindCrossStaffTarget(int32_t entry, const NoteRec& note, const StaffMeasureContext& ctx, int32_t* staffTopOut,
                              int16_t* clefStepOut) {
    if (!ctx.system)
        return 0;
    int16_t target = 0;
    for (int16_t inci = 0; inci < kMaxCrossStaffIncidents; ++inci) {
        int16_t words[5] = {};
        // Incidents are read in sequence, and the first one that fails to load ends the search.
        if (!LoadEntryDetailInci(DetailTag::CrossStaff, entry, inci, words))
            break;
        if (words[kCrossStaffNoteWord] == note.GetNoteID()) {
            target = words[kCrossStaffTargetWord];
            break;
        }
    }
    if (target <= 0)
        return 0;
    for (int slot = 0; slot < ctx.system->iuList.GetSize(); ++slot) {
        if (ctx.system->iuList[slot].inst != target || !ctx.system->IsStaffShown(slot))
            continue;
        *staffTopOut = ctx.system->StaffTop(slot);
        *clefStepOut = MiddleCStep(GetClefAtPoint(target, ctx.measure));
        return static_cast<uint16_t>(target);
    }
    return 0;
}

void TakeRestSteps(const StaffSpec& spec, StaffMeasureContext& ctx) {
    // The rest classes by their longest value: double whole, whole, half, shorter.
    constexpr int kClasses = static_cast<int>(std::size(StaffMeasureContext{}.restSteps));
    // Each class halves the value of the one before, an order that the class choice in
    // NoteVerticalPosition has to match.
    for (int cls = 0; cls < kClasses; ++cls)
        ctx.restSteps[cls] = static_cast<int8_t>(spec.GetRestOffset(DWHOLE >> cls));
}

void TakeKeySteps(StaffMeasureContext& ctx) {
    KeySigInfo key;
    key.LoadShownForMeasure(ctx.staff, ctx.measure);
    // The sum depends on the context's staff and measure, so it has to be taken again when either
    // changes.
    ctx.keySteps = static_cast<int16_t>(key.GetAttributes().harmRefer + key.GetTonalCentre());
}

int32_t NoteVerticalPosition(const TENTRY& entry, int i, const StaffMeasureContext& ctx, int16_t* stepOut,
                             int* classOut) {
    int16_t step = 0;
    int32_t top = ctx.staffTop;
    // A floating rest, or one without notes, cannot take its place from notes[0] and uses the
    // staff's rest steps.
    if (entry.IsRest() && ((entry.ef & EntryFlag::FloatingRest) || entry.NoteCount() == 0)) {
        // A rest stands at its staff's rest position for its value.
        const int cls = entry.dura >= DWHOLE ? 0 : entry.dura >= WHOLE ? 1 : entry.dura >= HALF ? 2 : 3;
        step = static_cast<int16_t>(ctx.restSteps[cls] + entry.layout.layerRestSteps);
    } else if (entry.IsRest()) {
        // A rest placed by its note (a second voice's, clear of the first) stands where that note would.
        step = static_cast<int16_t>(GetToneCodeStep(entry.notes[0]) + ctx.keySteps + MiddleCStep(entry.layout.clef));
    } else if (i < 0 || i >= entry.NoteCount()) {
        step = kTopLineStep;
    } else if (entry.layout.mode == NoteheadMode::Tablature) {
        // String 1 on the top line, every further string one of the staff's spaces lower.
        const TablaturePosition* positions = entry.tablaturePositions.Get();
        const int string = positions && i < entry.tablaturePositions.Count() ? positions[i].string : 0;
        const int32_t offset = string > 0 ? (string - 1) * ctx.lineSpace : 0;
        // The step agrees with the offset, two steps to a line space: string 3 gives step -4 and
        // lies two spaces below the top line.
        if (stepOut)
            *stepOut = static_cast<int16_t>(string > 0 ? 2 - 2 * string : kTopLineStep);
        if (classOut)
            *classOut = StaffPositionClass::Line;
        return top - offset;
    } else {
        const NoteRec& note = entry.notes[i];
        int16_t clefStep = MiddleCStep(entry.layout.clef);
        if (IsCrossStaffOptionOn() && (entry.ef & EntryFlag::CrossStaff) && (note.flags & NoteFlag::CrossStaff)) {
            int32_t otherTop = 0;
            int16_t otherStep = 0;
            // Top line and clef step are replaced together, because the step only makes sense
            // against the staff it is drawn on. When no target is found the note stays on its own
            // staff.
            if (FindCrossStaffTarget(entry.entnum, note, ctx, &otherTop, &otherStep) != 0) {
                top = otherTop;
                clefStep = otherStep;
            }
        }
        // With a tone-code step of 2, key steps 0 and middle C at -10 the note lands on -8, the
        // bottom line.
        step = static_cast<int16_t>(GetToneCodeStep(note) + ctx.keySteps + clefStep);
    }
    if (stepOut)
        *stepOut = step;
    if (classOut)
        *classOut = ClassifyStaffOffset(step);
    // A step is half of the staff's line space.
    return top + step * ctx.lineSpace / 2;
}
