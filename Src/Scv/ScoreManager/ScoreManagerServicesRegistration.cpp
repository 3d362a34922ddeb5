// The Score Manager's answers to what the setup wizard and the virtual-instrument host ask of it
// (Scv/Edits/ScoreManagerServices.h).

#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Edits/ScoreManagerServices.h"
#include "Scv/ScoreManager/ScoreManagerController.h"
#include "Scv/ScoreManager/ScoreManagerInstruments.h"

namespace {

// Passes requests made through the ScoreManagerServices interface on to the Score Manager's
// controller, its instruments part or the free refresh functions. The controller is looked up
// again in each call that uses it, so no pointer to it is kept here; while there is none,
// AddInstrument answers false and SelectScoreOrder and DocumentChanged do nothing. One shared
// object is registered in the start-up round of the global resets.
struct ScoreManagerAnswers : ScoreManagerServices {
    bool IsAvailable() override { return GetScoreManagerController() != nullptr; }
    bool AddInstrument(int32_t instrumentId, int32_t distanceAdjustment) override {
        ScoreManagerController* controller = GetScoreManagerController();
        if (!controller)
            return false;
        AddInstrumentRequest request;
        request.instrumentId = instrumentId;
        request.distanceAdjustment = distanceAdjustment;
        return controller->Instruments().AddInstrument(request) != 0;
    }
    void SelectScoreOrder(int order) override {
        if (ScoreManagerController* controller = GetScoreManagerController())
            controller->Instruments().SetScoreOrder(order, false);
    }
    void DocumentChanged() override {
        if (ScoreManagerController* controller = GetScoreManagerController())
            controller->OnDocumentChanged(0, false);
    }
    void Refresh() override { RefreshScoreManager(); }
    void RefreshTable() override { RefreshScoreManagerTable(); }
    void RefreshTree() override { RefreshScoreManagerTree(); }
    void ResetPlayState() override { ResetScoreManagerPlayState(); }
};

void RegisterScoreManagerServices() {
    // Static because the registry is handed its address: a local object would be gone once this
    // function returned, and a second run passes the same one.
    static ScoreManagerAnswers answers;
    RegisterSubsystem<ScoreManagerServices>(&answers);
}
const GlobalReset scoreManagerServicesRegistered(RegisterScoreManagerServices, ResetRound::StartUp);

} // namespace
