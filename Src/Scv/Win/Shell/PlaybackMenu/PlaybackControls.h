#pragma once
// The playback-control window: the transport bar of the main frame with its buttons (go to start, rewind, stop,
// play, pause, record, fast forward, go to end), the counter of the measure and repeat pass from which playback
// starts, and the playback tempo with the note value that gets the beat. Play plays the open score from the start
// position to the end through the MIDI driver, while the program keeps handling its messages; stop, pause and a
// click in the score end the music.

#include "Platform/Mfc/AfxBars.h"
#include "Platform/Mfc/AfxControls.h"
#include "Scv/Win/Shell/Bars/BitmapMenus.h"
#include "Scv/Win/Shell/ViewFollower.h"

#include <compare>
#include <cstdint>
#include <memory>

// A position in the score: the measure from 1 and the offset in MDUR from its start.
#pragma pack(push, 1)
struct MeasurePos {
    int16_t measure = 1;
    int32_t offset = 0;
    friend bool operator==(const MeasurePos& a, const MeasurePos& b) {
        return a.measure == b.measure && a.offset == b.offset;
    }
    friend std::strong_ordering operator<=>(const MeasurePos& a, const MeasurePos& b) {
        if (const auto c = a.measure <=> b.measure; c != 0)
            return c;
        return a.offset <=> b.offset;
    }
};
#pragma pack(pop)
static_assert(sizeof(MeasurePos) == 6);

namespace PlaybackState {
inline constexpr int32_t Stopped = 0;
inline constexpr int32_t Paused = 1;
inline constexpr int32_t Playing = 3;
} // namespace PlaybackState

// Where playback starts: the stored start position, the leftmost measure of the view, or the counter.
namespace PlaybackStartMode {
inline constexpr int32_t StoredStart = 0;
inline constexpr int32_t LeftmostMeasure = 1;
inline constexpr int32_t Counter = 2;
} // namespace PlaybackStartMode

// What the transport keeps of playback (the document's playback settings record is another thing): the start mode
// and stored start with the passes of the start and end, the playback tempo (beats a minute), the note value that
// gets the beat (MDUR) and the base key velocity. The stored end and stop-at-end are the document options'.
struct TransportSettings {
    int32_t startMode = PlaybackStartMode::Counter;
    MeasurePos storedStart{};
    int16_t storedStartPass = 1;
    int16_t storedEndPass = 1;
    int16_t tempo = 96;
    int32_t tempoUnit = 1024;
    // The program's base key velocity, which playback gives the document (the active document's own on a change).
    int16_t baseVelocity = 64;
};
TransportSettings& GetTransportSettings();
// The end of the piece: the measure after the last, offset 0.
MeasurePos EndOfPiece();

// The transport commands and the counter's private messages.
namespace Transport {
inline constexpr UINT CounterField = 9909;
inline constexpr UINT TempoButton = 9913;
inline constexpr UINT TimeField = 9914;
inline constexpr UINT FastForwardStep = 32017;
inline constexpr UINT RewindStep = 32018;
inline constexpr UINT PlayMessage = 32020;
inline constexpr UINT StopMessage = 32021;
// wParam: a time of the performance in ms, at which the counter is set (and playing goes on).
inline constexpr UINT JumpToTimeMessage = 32022;
} // namespace Transport

// The menu item of a tempo unit (the note value that gets the beat, MDUR) and the unit of an item.
UINT TempoItemOfUnit(int32_t unit);
int32_t TempoUnitOfItem(UINT item);
// The position a counter text names in the time signature of its measure: "measure", "measure|beat" or
// "measure|beat|ticks".
MeasurePos ParseCounterText(const std::u16string& text);

// The rewind and fast-forward buttons: pressed while playing they ask once for a step; otherwise they step while
// held (Space for a key press), at once, then three times 250 ms apart, then every 62 ms.
class SVFastForwardRewind : public SVPlaybackControlButton {
public:
    explicit SVFastForwardRewind(bool forward) : forward_(forward) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool forward_;
};

class SVPlaybackSettings;

class SVPlaybackControls : public CDialogBar {
public:
    SVPlaybackControls();
    ~SVPlaybackControls() override;

    // The bar of the main frame (template 288, bar id 59432), laid out beside the reference toolbar.
    BOOL Create(CWnd* parent, CControlBar* referenceToolbar);

    virtual void Play();
    virtual void Pause();
    virtual void Stop();
    virtual void GoToEnd();
    virtual void GoToStart();
    virtual bool IsBusy() const { return playState_ == PlaybackState::Playing; }
    virtual void ApplyTempoToDocument();
    virtual void EnablePlaybackButtons(bool playing);

    // The active document changed: the counter, the tempo and the buttons show its playback.
    void RefreshFromDocument();
    void SetCounter(MeasurePos position, int16_t pass);
    void ReadCounter(MeasurePos& position, int16_t& pass) const;
    // While the music plays, the counter shows where it is, at most every 66 ms unless forced; the measure when the
    // counter moved to another one, else 0.
    int16_t FollowPlayback(bool force);
    void GetStartPosition(MeasurePos& position, int16_t& pass) const;
    void GetEndPosition(MeasurePos& position, int16_t& pass) const;
    // The playback settings dialog over the main window; on OK the counter and the buttons follow it.
    void OpenSettings();
    // Whether times show as time code (else clock time).
    bool ShowsTimeCode() const { return timeCode_; }
    // The tempo-unit menu's item (29101-29109) after a choice.
    void ChooseTempoUnit(UINT item);
    UINT TempoUnitItem() const { return tempoItem_; }

    bool CounterEnabled() const { return counterEnabled_; }
    int32_t GetPlayState() const { return playState_; }
    UINT LastAction() const { return lastAction_; }
    const MeasurePos& CounterPosition() const { return counter_; }
    const ViewFollower& Follower() const { return *follower_; }

    SIZE CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    // The window keeps its buttons' states itself, whatever handlers the frame has.
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void LoadButtons();
    void LayOut(CControlBar* referenceToolbar);
    void StepMeasure(int direction);
    // The counter to the point of the performance at the time; while playing, the music stops and goes on there.
    void JumpToTime(int32_t ms);
    void SetCounterToTime(int32_t ms);
    void ReadJumpedCounter(MeasurePos& position, int16_t& pass) const;
    void CounterTyped();
    void TempoTyped();
    void FillPassList();
    void WriteTempoField();
    void WriteTimeField();

    SIZE size_{0, 0};
    bool counterEnabled_ = true;
    SVPlaybackControlButton stopButton_, playButton_, pauseButton_, startButton_, endButton_, recordButton_;
    SVFastForwardRewind rewindButton_{false}, forwardButton_{true};
    SVTempoMenuButton tempoButton_;
    SVPlaybackControlButton settingsButton_;
    std::unique_ptr<SVPlaybackSettings> settings_;
    bool timeCode_ = false;
    std::unique_ptr<SVTempoMenu> tempoMenu_;
    CSpinButtonCtrl measureSpin_, tempoSpin_;
    UINT lastAction_ = 0;
    int32_t jumpTime_ = 0;
    int32_t playState_ = PlaybackState::Stopped;
    UINT tempoItem_ = 29103;
    MeasurePos counter_{};
    int16_t counterPass_ = 1;
    // The end of the piece stands for itself as measure 0x7FFF.
    MeasurePos endPosition_{0x7FFF, 0};
    bool suppressTempo_ = false;
    bool suppressCounter_ = false;
    // The score view follows every live run while the window exists.
    std::unique_ptr<ViewFollower> follower_;
    ViewFollowing* previousFollower_ = nullptr;
};
