#pragma once
// The mixer window: one channel strip a playback track of the current document (a slot of the instrument playback
// model), up to 16 at a time, and a master strip at the right. Each strip is a row of skinned controls laid out on
// its background bitmap from a fixed layout table; two arrow buttons scroll the strips over the tracks, and the
// window is resized in whole strips. Each document window keeps how many strips it shows and which track is first.

#include "Platform/Mfc/AfxWin.h"
#include "Scv/Mixer/SkinnedControls.h"

#include <cstdint>
#include <memory>

inline constexpr int kMixerTemplate = 1000;
inline constexpr int kMaxMixerStrips = 16;
inline constexpr int kMasterStripSlot = 16;

// One control of a strip layout.
struct TrackCtrlDef {
    virtual ~TrackCtrlDef() = default;
    int32_t kind = 0;
    int16_t top = 5;
    RECT rect{};
    double horizontalFactor = 0.0;
    int32_t x = -1;
};

// One strip layout: the track strip (form 0) or the master strip (form 1).
struct TrackPanelDef {
    virtual ~TrackPanelDef() = default;
    int16_t stripHeight = 0, stripWidth = 0, controlCount = 0;
    int16_t background = 0;
    TrackCtrlDef controls[32];
};

class TrackView {
public:
    virtual ~TrackView();
    int16_t trackCount = 0;
    bool shown = false;
    int32_t form = 0;
    int32_t panelKind = 0;
    int16_t slot = 0;
    int16_t arrows = 0;
    CWnd* parent = nullptr;
    // The controls in the order of the layout table: each a window and its skinned control.
    std::unique_ptr<CWnd> windows[32];
    CBitCtrlBase* controls[32] = {};
    int16_t track = -1, subIndex = -1;
    int32_t volumeMode = 0;

    bool CreateControls(CWnd* dialog, const TrackPanelDef& def);
    void DestroyControls();
    void ShowControls(bool show);
    void AttachTrack(int newTrack, int newSubIndex, int newVolumeMode);
    void DetachTrack();
    void UpdateArrows(int visibleCount, int tracks);
    void PaintBackground(HDC dc, const TrackPanelDef& def, int trackStripWidth) const;
    bool Layout(const TrackPanelDef& def, int visibleCount, int trackStripWidth, int tracks);
    CBitCtrlBase* ControlOfKind(int kind) const;

private:
    const TrackPanelDef* def_ = nullptr;
};

class MixerDlg : public CDialog {
public:
    MixerDlg();
    ~MixerDlg() override;

    using CDialog::Create;
    BOOL Create();
    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;
    void OnOK() override {}
    void OnCancel() override {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    bool IsCreated() const { return initialised_; }
    void AttachToDocumentWindow(HWND frame, int firstTrack);
    HWND AttachedFrame() const { return frame_; }
    void SetAttachedFrame(HWND frame) { frame_ = frame; }
    void FillStrips(int firstTrack);
    int GetFirstTrack() const;
    void FitToStripCount(int count);
    void RefreshMeters(int value);
    // Lays the strips out again for the document window (the strip count it keeps), shown or not; 0.
    int LayOutForFrame(HWND frame);
    int VisibleStrips() const { return visible_; }
    int TrackCount() const { return trackCount_; }
    const TrackView& Strip(int slot) const { return strips_[slot]; }
    // The master fader shows the value.
    void SetMasterVolumeControls(int value);
    // The value the master fader shows; -1 without one.
    int MasterFaderValue() const;
    // The visible strip count and its width for the window's client width (tests and the window's sizing).
    int StripsForWidth(int clientWidth) const;
    int TrackStripWidth() const;
    int MasterStripWidth() const;

private:
    bool BuildLayout();
    void FreeLayout();
    void ReadTrackCount();
    void Relayout();
    void PaintBackgrounds();

    TrackPanelDef* trackDef_ = nullptr;
    TrackPanelDef* masterDef_ = nullptr;
    TrackView strips_[17];
    int visible_ = 0;
    int previousVisible_ = -1;
    RECT windowRect_{};
    bool sizing_ = false, borderClick_ = false, initialised_ = false, focused_ = false, relayout_ = false;
    int16_t trackCount_ = 0;
    int sizingEdge_ = 0;
    HWND frame_ = nullptr;
    int laidOutWidth_ = -1;
};

// What each document window keeps of the mixer: the strips it shows (at most 16) and its first track.
struct MixerFrameState {
    int strips = 0;
    int firstTrack = 0;
};
MixerFrameState& GetMixerFrameState(HWND frame);
// The number of mixer strips the document window shows: at most kMaxMixerStrips are kept; the count kept.
int SetMixerFrameStripCount(HWND frame, int count);
void ForgetMixerFrame(HWND frame);
// The document window that is active (null: none); the window shell answers.
void SetActiveFrameQuery(HWND (*query)());
HWND ActiveDocumentFrame();
