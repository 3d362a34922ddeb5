#pragma once
// What the other subsystems ask of the clefs, key and time signatures (Scv/Signatures), which registers its answers
// at start-up (Mensor/File/Stores/SubsystemRegistry.h): a region's time signature changed, a key applied to
// measures, a time signature command of a context menu, and the signature dialogs on a staff-measure that Simple
// Entry's commands open. Without them nothing changes (false).

#include <cstdint>

struct SCVREGION;
struct TimeSig;

class SignatureServices {
public:
    virtual ~SignatureServices() = default;
    // Stores the actual and displayed signatures over the region and rebars; false only when rebarring failed (the
    // signatures are stored already: the caller's edit rolls them back). Opens no edit of its own.
    virtual bool ChangeTimeSignature(const TimeSig* /*actual*/, const TimeSig* /*displayed*/, SCVREGION* /*region*/) {
        return false;
    }
    // The key over the measures first..last, of the score (staff 0) or of a staff with keys of its own: with an
    // option (1-5) the notes follow it; with transposeLater the later key changes move by the same count (brought
    // into the format's range with simplify).
    virtual void ApplyKeySignature(uint16_t /*key*/, int16_t /*first*/, int16_t /*last*/, bool /*transposeLater*/,
                                   bool /*simplify*/, int /*option*/, int16_t /*staff*/, bool /*busyCursor*/) {}
    // A command of the time signature menu (a preset or the dialog) applied to the staff-measure and the current
    // region as one undo step; false for another command.
    virtual bool ApplyTimeSigCommand(int /*command*/, int16_t /*staff*/, int16_t /*measure*/) { return false; }
    // The time signature dialog (or a metatool's signature) on the staff-measure.
    virtual bool EditTimeSigAt(int16_t /*staff*/, int16_t /*measure*/, int /*metatoolKey*/) { return false; }
    // The key signature dialog on the run of measures from the measure on that keep its key.
    virtual bool EditKeySigOfRun(int16_t /*staff*/, int16_t /*measure*/) { return false; }
    // The Change Clef dialog for the clef at the position of the staff-measure; false when cancelled.
    virtual bool AskClefChangeAt(int16_t /*staff*/, int16_t /*measure*/, int32_t /*position*/) { return false; }
};
