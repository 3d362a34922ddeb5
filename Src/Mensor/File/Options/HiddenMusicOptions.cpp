#include "Mensor/File/Options/HiddenMusicOptions.h"

#include "Platform/Win32/Checks.h"
#include "Platform/Win32/GlobalResets.h"

namespace {

struct HiddenMusicState {
    bool ask = true;
    bool skip = false;
    bool answer = false;
};
HiddenMusicState hiddenMusic;
const GlobalReset hiddenMusicReset([] { hiddenMusic = HiddenMusicState(); });

HiddenMusicAsker& Asker() {
    static HiddenMusicAsker asker = nullptr;
    return asker;
}

} // namespace

bool GetAskHiddenMusic() {
    return hiddenMusic.ask;
}

void SetAskHiddenMusic(bool ask) {
    hiddenMusic.ask = ask;
}

bool GetSkipHiddenMusic() {
    return hiddenMusic.skip;
}

void SetSkipHiddenMusic(bool skip) {
    hiddenMusic.skip = skip;
}

bool& AskHiddenMusicOption() {
    return hiddenMusic.ask;
}

bool& SkipHiddenMusicOption() {
    return hiddenMusic.skip;
}

bool GetHiddenMusicAnswer() {
    return hiddenMusic.answer;
}

void SetHiddenMusicAnswer(bool leaveUnconverted) {
    hiddenMusic.answer = leaveUnconverted;
}

HiddenMusicAsker SetHiddenMusicAsker(HiddenMusicAsker asker) {
    HiddenMusicAsker previous = Asker();
    Asker() = asker;
    return previous;
}

bool AskLeaveHiddenMusicUnconverted() {
    if (SCV_CHECK(Asker() != nullptr || !"the hidden music question registered"))
        Asker()();
    return hiddenMusic.answer;
}
