/*
 * Passes requests from the editing code on to whatever currently shows the document. Redraws go to
 * the current view state, view switches to a registered handler, and instrument commands to a
 * registered listener. Handler and listener are plain pointers that may be null, so each
 * forwarding function has an answer without them, and global resets clear them.
 */
#include "Scv/Views/ScoreViews.h"

#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Nutx/ScoreViewServices.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Views/PageView.h"

namespace {

ScoreManagerListener* scoreManager = nullptr;
const GlobalReset scoreManagerReset([] { scoreManager = nullptr; });
ViewSwitchHandler viewSwitch = nullptr;
const GlobalReset viewSwitchReset([] { viewSwitch = nullptr; });

// The engine asks for its redraws through the database's services.
void RegisterScoreViews() {
    struct Views : ScoreViewServices {
        // The leading :: reaches the free function; the bare name would call this method again
        // without end.
        void UpdateScoreViews(uint32_t hint) override { ::UpdateScoreViews(hint); }
    };
    // Static because the registry is handed its address, which has to stay valid after this
    // function returns.
    static Views views;
    RegisterSubsystem<ScoreViewServices>(&views);
}
const GlobalReset scoreViewsRegistered(RegisterScoreViews, ResetRound::StartUp);

} // namespace

void UpdateScoreViews(uint32_t /*hint*/) {
    ScoreView* view = GetCurrentViewState();
    if (!view)
        return;
    // Rebuild is the lowest level, so it overrides a replay that was already requested.
    view->RequestRedraw(RedrawLevel::Rebuild);
    if (view->window && IsWindow(view->window))
        InvalidateRect(view->window, nullptr, FALSE);
}

void SetViewSwitchHandler(ViewSwitchHandler handler) {
    viewSwitch = handler;
}

int RequestViewSwitch(uint16_t request) {
    if (viewSwitch)
        return viewSwitch(request);
    const ScoreView* view = GetCurrentViewState();
    return view ? view->viewMode : ViewMode::Page;
}

void SetScoreManagerListener(ScoreManagerListener* listener) {
    scoreManager = listener;
}

void NotifyScoreManagerOfChange() {
    if (scoreManager)
        scoreManager->OnDocumentChanged();
}

void ShowScoreManagerInstruments() {
    if (scoreManager)
        scoreManager->ShowInstrumentsPage();
}

bool ChangeInstrumentThroughScoreManager(int32_t instrument, const std::deque<int16_t>& staves) {
    return scoreManager && scoreManager->ChangeInstrument(instrument, staves);
}

void AssignDefaultSoundThroughScoreManager(int16_t staffOrStyle, bool isStyle) {
    if (scoreManager)
        scoreManager->AssignStaffDefaultSound(staffOrStyle, isStyle);
}
