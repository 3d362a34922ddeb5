/*
 * Renders the score's performance into a chosen file without sounding it, or plays such a file
 * through the document's routes. Both commands refuse to start without a current document or
 * during another playback run, then ask for the path, and end quietly with false when the question
 * is cancelled.
 */
#include "Scv/Win/Shell/PlaybackMenu/PerformanceFileCommands.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/PerformancePlayback.h"
#include "Mensor/Play/PlayPacket.h"
#include "Mensor/Play/PlaybackAbort.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/PlaybackRun.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/UiService.h"
#include "Scv/Mixer/MixerListener.h"
#include "Scv/Win/Shell/MainFrm.h"
#include "Scv/Win/Shell/PlaybackMenu/PlayCommand.h"

#include <string>

namespace {

bool ChoosePerformanceFile(bool save, std::u16string& path) {
    FileQuestion question;
    question.save = save;
    question.title =
        LoadStringResourceText(save ? LibraryString::ExportPerformanceTitle : LibraryString::PlayPerformanceTitle);
    question.filters = {{LoadStringResourceText(LibraryString::PerformanceFileFilter), u"*.scvp", u"scvp"}};
    UiService& ui = GetUiService();
    const HWND owner = ui.MainWindow();
    // The value returned here goes back to EnableMainWindows. The windows are enabled again before
    // the answer is tested, so a cancelled question cannot leave them disabled.
    const unsigned disabled = ui.DisableMainWindows(owner);
    FileChoice choice;
    const bool chosen = ui.ChooseFile(owner, question, choice);
    ui.EnableMainWindows(disabled);
    if (!chosen || choice.paths.empty())
        return false;
    path = choice.paths.front();
    return true;
}

} // namespace

bool ExportPerformanceFile() {
    if (GetCurrentDocumentNumber() <= 0 || IsPlaybackRunActive())
        return false;
    std::u16string path;
    if (!ChoosePerformanceFile(true, path))
        return false;
    MENSORFILE file;
    file.AssignPath(path.c_str());
    AssignDefaultRoutes(kFirstSpecialIUList);
    PLAYPACKET_LIST captured;
    RunRequest request;
    // The general settings are filled in first and the capture fields after them, so that the run
    // type, packet list and file set here are the ones that count.
    ApplyPlaybackSettings(request);
    request.runType = RunType::kCaptureFirst;
    request.capture = &captured;
    request.playListFile = &file;
    return RenderPlaybackOffline(MusicPoint{1, 0}, 1, request) == OfflineRender::kDone;
}

bool PlayPerformanceFile() {
    if (GetCurrentDocumentNumber() <= 0 || IsPlaybackRunActive())
        return false;
    std::u16string path;
    if (!ChoosePerformanceFile(false, path))
        return false;
    MENSORFILE file;
    file.AssignPath(path.c_str());
    ShowPlayingStatus();
    // The program goes on handling its messages while the music plays; a click in the score stops it.
    SetPlaybackAbortHook(PumpMessagesWhilePlaying);
    {
        // The scope ends with the block, so its state lasts for the playback alone and is gone
        // before the abort hook is cleared.
        const PlaybackStateScope commandsOff(true);
        PlayRecordedPerformance(file, MusicPoint{1, 0}, GetMIDISyncMode(), 0, false, 1, false, false);
    }
    SetPlaybackAbortHook(nullptr);
    ResetMixerMeters();
    return true;
}
