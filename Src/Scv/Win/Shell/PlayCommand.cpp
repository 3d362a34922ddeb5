/*
 * Plays a range of measures while the caller waits, pumping window messages through an abort hook
 * so that a left click in the document window can end the run. PlayScoreModal brackets the run
 * with tool notifications and an edit transaction, and afterwards puts back the view-following
 * setting and the status line and deletes its temporary one-staff list. PlayFromClickPoint feeds
 * it the staff, measure and list of a click.
 */
#include "Scv/Win/Shell/PlayCommand.h"

#include "Mensor/File/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/InstrumentUseList.h"
#include "Mensor/Play/PlaybackAbort.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/PlaybackRun.h"
#include "Mensor/Play/PlaybackSettings.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/Cursors.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Win/Shell/WindowAccessors.h"

bool PumpMessagesWhilePlaying() {
    MSG msg;
    // The click is only looked at, not removed, so it stays queued for the window to handle after
    // the run.
    if (HWND score = GetCurrentDocumentWindow();
        score && PeekMessageW(&msg, score, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE))
        return true;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The quit message has just been taken off the queue, so it is posted again; without
            // that the outer message loop would never see it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return true;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return false;
}

namespace {

// The view-following bit of the document's playback settings, set or cleared; its value before.
bool SetFollowSetting(bool follow) {
    PlaybackSettings settings;
    LoadPlaybackSettings(settings);
    const bool before = settings.Has(PlaybackSettingFlag::kFollowView);
    if (before != follow) {
        settings.flags = static_cast<uint16_t>(follow ? settings.flags | PlaybackSettingFlag::kFollowView
                                                      : settings.flags & ~PlaybackSettingFlag::kFollowView);
        SavePlaybackSettings(settings);
    }
    return before;
}

} // namespace

void PlayScoreModal(int16_t staff, int16_t startMeasure, int16_t endMeasure, uint16_t list, bool keepFollow) {
    // Messages dispatched during a run can lead back here, so a second start is dropped while one
    // is active.
    if (IsPlaybackRunActive())
        return;
    SendToCurrentTool(&ScorvoTool::OnPlaybackStart);
    StartEditTransaction(LibraryString::ChangeCaption, false, 0, nullptr, nullptr);
    // A caller that does not keep the view following plays without it and leaves the option as it was.
    const bool following = keepFollow || SetFollowSetting(false);
    if (staff != 0) {
        INSTUSED entry;
        // The entry is looked up before the one-staff list is deleted, so the lookup also works
        // when list names that same list. A staff that is not found leaves nothing appended.
        const bool found = InstToSlot(list, staff, -1, &entry) > 0;
        DeleteIUList(kOneStaffIUList);
        if (found)
            IULIST(kOneStaffIUList).AppendStaff(entry);
        list = kOneStaffIUList;
    }
    AssignDefaultRoutes(list);
    RunRequest request;
    // The settings go in first, so that this call's own end and list have the last word.
    ApplyPlaybackSettings(request);
    request.end = MusicPoint{endMeasure, 0};
    request.list = list;
    const WaitCursorScope waiting;
    ProgressState status;
    SaveProgressState(status);
    ShowStatusMessage(LibraryString::PlayingStatus);
    SetPlaybackAbortHook(PumpMessagesWhilePlaying);
    RunPlayback(MusicPoint{startMeasure, 0}, 1, request);
    SetPlaybackAbortHook(nullptr);
    RestoreProgressState(status);
    // The variable holds the earlier setting only when keepFollow is false; otherwise the || above
    // skipped the call and there is nothing to put back.
    if (!keepFollow)
        SetFollowSetting(following);
    if (staff != 0)
        DeleteIUList(kOneStaffIUList);
    EndEditTransaction(true, false);
    SendToCurrentTool(&ScorvoTool::OnPlaybackStop);
}

void PlayFromClickPoint(const PlayClickHit& hit, bool keepFollow) {
    PlayScoreModal(hit.staff, hit.measure, 0, hit.list, keepFollow);
}
