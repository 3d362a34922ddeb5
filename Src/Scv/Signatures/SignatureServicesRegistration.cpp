// The signatures' answers to what the other subsystems ask of them (Scv/Edits/SignatureServices.h).

#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Edits/SignatureServices.h"
#include "Scv/Signatures/ClefChanges.h"
#include "Scv/Signatures/KeySignatureTool.h"
#include "Scv/Signatures/TimeSignatureTool.h"

namespace {

// Forwards each service call, arguments unchanged, to the free function of the same name, so that
// callers can depend on the interface alone and need not include this folder's headers.
struct Signatures : SignatureServices {
    bool ChangeTimeSignature(const TimeSig* actual, const TimeSig* displayed, SCVREGION* region) override {
        // The leading :: is essential here and in the other methods: without it the name would
        // find the member itself, and the call would recurse without end.
        return ::ChangeTimeSignature(actual, displayed, region);
    }
    void ApplyKeySignature(uint16_t key, int16_t first, int16_t last, bool transposeLater, bool simplify, int option,
                           int16_t staff, bool busyCursor) override {
        ::ApplyKeySignature(key, first, last, transposeLater, simplify, option, staff, busyCursor);
    }
    bool ApplyTimeSigCommand(int command, int16_t staff, int16_t measure) override {
        return ::ApplyTimeSigCommand(command, staff, measure);
    }
    bool EditTimeSigAt(int16_t staff, int16_t measure, int metatoolKey) override {
        return ::EditTimeSigAt(staff, measure, metatoolKey);
    }
    bool EditKeySigOfRun(int16_t staff, int16_t measure) override { return ::EditKeySigOfRun(staff, measure); }
    bool AskClefChangeAt(int16_t staff, int16_t measure, int32_t position) override {
        return ::AskClefChangeAt(staff, measure, position);
    }
};

void RegisterSignatureServices() {
    // Static because its address is registered and must stay valid after this function returns.
    static Signatures signatures;
    RegisterSubsystem<SignatureServices>(&signatures);
}
// Constructing this global hands the function over for the StartUp round; nothing else in the file
// refers to it.
const GlobalReset signatureServicesRegistered(RegisterSignatureServices, ResetRound::StartUp);

} // namespace
