#pragma once
// The skinned controls of the mixer window: faders, knobs, switches, level meters, indicators and text fields of a
// channel strip, each drawn from the resource library's bitmaps. Every control is tied to one mixer parameter, a
// control kind and a track (a slot of the instrument playback model; -1 for the master strip): a control the user
// moves writes its value straight into the playback model, and the model's listener pushes each new value back
// into the controls through NotifyControls.

#include "Platform/Mfc/AfxControls.h"
#include "Platform/Mfc/AfxWin.h"

#include <cstdint>
#include <memory>

class GdiDC;

// The control kinds: track kinds are matched by kind and track, master kinds by kind alone.
namespace MixerKind {
inline constexpr int kVolume = 1;
inline constexpr int kPan = 3;
inline constexpr int kPlays = 4;
inline constexpr int kSolo = 5;
inline constexpr int kStaffPlayback = 6;
inline constexpr int kLevelLeft = 7;
inline constexpr int kLevelRight = 8;
inline constexpr int kReverbRoom = 10;
inline constexpr int kScrollLeft = 11;
inline constexpr int kScrollRight = 12;
inline constexpr int kVolumeEnabled = 13;
inline constexpr int kAllSolo = 16;
inline constexpr int kAllPlays = 17;
inline constexpr int kMasterVolume = 18;
inline constexpr int kReverbLevel = 19;
inline constexpr int kMasterEnabled = 20;
inline constexpr int kScoreManager = 21;
inline constexpr int kSoundName = 22;
inline constexpr int kPatchButton = 23;
inline constexpr int kStripRefresh = 24;
inline constexpr int kRouteName = 28;
inline constexpr int kMasterStaffPlayback = 30;
inline constexpr int kReverbButton = 31;
bool IsMasterKind(int kind);
} // namespace MixerKind

// The values of an enabled flag pushed with a value.
namespace MixerFlag {
inline constexpr int kOn = 1;
inline constexpr int kOff = 0;
inline constexpr int kNone = -1;
inline constexpr int kMixed = -2;
} // namespace MixerFlag

// The mixer's volume scale: 152 is 0 dB, 215 about +6 dB; the model keeps a special staff's volume in hundredths
// of a decibel (40 x log10(value / 152) x 100, rounded half away from zero; -32768 below -144 dB).
inline constexpr int kUnityVolume = 152;
inline constexpr int kHighestCentibelVolume = 215;
int VolumeToCentibels(int value);
int CentibelsToVolume(int centibels);

// The background of the strips behind every control's images.
inline constexpr COLORREF kMixerStripColour = 0x00302A26;

class CBitCtrlBase {
public:
    virtual ~CBitCtrlBase();
    virtual int GetKind() const { return kind & 0xFFFF; }
    // Shows a value the model pushed.
    virtual void SetValue(int value, int value2) = 0;
    virtual void DrawItemForward() {}

    bool Register();
    bool Unregister();
    bool RegisterKey(int newKey);
    // Writes a value into the playback model (buttons pass -1).
    void ApplyValue(int value);
    void AttachTrack(int newTrack, int newSubIndex, int newVolumeMode);
    void ShowMasterVolume(int value);
    void DetachTrack();
    void ReadModelValues(int& value, int& value2) const;
    // The enabled flag of the kind's value, as the right-click menu shows and sets it.
    int ReadEnabledFlag() const;
    void WriteEnabledFlag(bool on);
    CWnd* Window() const { return owner; }
    // The pointer came over the control or left it.
    virtual void OnHover(bool /*over*/) {}
    // The control under the pointer takes its hover look and the one it left loses it (null: none).
    static void MoveHover(CBitCtrlBase* over);

    int16_t track = -1;
    int16_t subIndex = -1;
    int32_t volumeMode = 0;
    int32_t kind = 0;
    int32_t key = 0;
    CWnd* owner = nullptr;
    int32_t images[8] = {};
    CWnd* parentDialog = nullptr;
    int32_t state = 0;
    int32_t previousState = 0;

protected:
    // The right-click menu of the kinds that have an enabled flag; whether it was shown.
    bool ShowEnabledMenu(POINT client);
    // The hand cursor over the control.
    static void SetHandCursor();
};

// The model listener's entry: the first registered control of the kind (and, for track kinds, the track and the
// keyed state) takes the two values.
void NotifyControls(bool keyed, int kind, int track, int value, int value2);
// How many controls are registered (meters included), and the first one of a kind and track (null: none).
int CountRegisteredControls();
CBitCtrlBase* FindRegisteredControl(int kind, int track);
// The mixer's scroll callback of the scroll buttons (kinds 11 and 12).
void SetMixerScrollHook(void (*hook)(int kind));
// The window class of the skinned controls, registered once; unregistered at exit.
bool RegisterSkinnedControlClass();
void UnregisterSkinnedControlClass();
// An image of the resource library (null when it has none), kept once loaded until the shared drawing objects
// of the controls are freed.
const GdiDC* MixerImage(int id);
void FreeSkinnedControlGdiObjects();

// A skinned control over its window class (CButton or CWnd), answering the messages that every one answers alike:
// it paints itself, its images cover its background, a right click shows the menu of its enabled flag; and it leaves
// the registry with its window.
template <class Window> class CBitControl : public Window, public CBitCtrlBase {
public:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL DestroyWindow() override;

protected:
    virtual void Paint() = 0;
};
extern template class CBitControl<CButton>;
extern template class CBitControl<CWnd>;

class CBitButton : public CBitControl<CButton> {
public:
    bool Init(CWnd* parent, int initialState, int controlKind);
    bool SetImage(int index, int bitmapId);
    void SetValue(int value, int value2) override;
    void DrawItemForward() override { Paint(); }
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // The size of the first image it has (0 x 0 without one).
    SIZE ImageSize() const;

    void OnHover(bool over) override;

protected:
    void Paint() override;
    bool repeat_ = false;
};

class CBitSlider : public CBitButton {
public:
    bool Init(int grooveBitmap, int thumbBitmap, CWnd* parent, int minimum, int maximum, int initial, int controlKind);
    void SetRange(int minimum, int maximum);
    void SetValue(int value, int value2) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    int Value() const { return value_; }
    bool IsEnabled() const { return enabled_; }
    // The thumb's offset in pixels for a value and the value at an offset (clamped), as the drag uses them.
    int OffsetOfValue(int value) const;
    int ValueOfOffset(int offset) const;
    // The tooltip's text: the value, or its decibels on a special staff's fader.
    std::u16string TipText() const;

protected:
    void Paint() override;

private:
    void Measure();
    void Step(int delta);
    int groove_ = 0;
    int thumbWidth_ = 0, thumbHeight_ = 0, grooveWidth_ = 0, grooveHeight_ = 0;
    int minimum_ = 0, maximum_ = 127, value_ = 0, range_ = 127;
    bool vertical_ = true;
    double scale_ = 1;
    int offset_ = 0, travel_ = 0;
    POINT last_{-1, -1};
    bool dragging_ = false;
    bool enabled_ = true;
};

class CBitDial : public CBitControl<CWnd> {
public:
    bool Init(int faceBitmap, CWnd* parent, int minimum, int maximum, int initial, int controlKind);
    bool LoadImage(int index, int bitmapId);
    void SetValue(int value, int value2) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    int Value() const { return value_; }
    int DialState() const { return dialState_; }
    void OnHover(bool over) override;
    // The value the dial takes at a client point: the minimum lies at the lower left, the maximum at the lower
    // right, and straight down splits the gap.
    int ValueAtPoint(POINT point) const;
    // Where the value's dot stands: its centre in client pixels.
    POINT DotCentre(int value) const;

private:
    void Paint() override;
    void Apply(int value);
    int face_ = 0;
    int size_ = 42;
    int minimum_ = 0, maximum_ = 127, value_ = 0;
    bool dragging_ = false;
    int dialState_ = 2;
    int overlays_[8] = {};
    POINT overlayAt_{-1, -1};
};

class CBitLevel : public CBitControl<CButton> {
public:
    bool Init(CWnd* parent, int controlKind);
    bool LoadImage(int index, int bitmapId);
    void SetValue(int value, int value2) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    int Level() const { return state; }

private:
    void Paint() override;
    int meter_ = 0;
};

class CBitMapCtrl : public CBitControl<CButton> {
public:
    bool Init(CWnd* parent, int imageIndex, int controlKind, int x, int y);
    bool LoadImage(int index, int bitmapId);
    void SetValue(int value, int value2) override;
    int ImageIndex() const { return index_; }

private:
    void Paint() override;
    int pictures_[4] = {};
    int index_ = 0;
};

// Whether a playback run is playing: the meters show levels only then (the main frame's play loop flag).
void SetMixerPlaybackRunning(bool running);
bool IsMixerPlaybackRunning();
// The main window gets the keyboard focus back after a control was used.
void FocusMainWindow();
// What the Score Manager button (kind 21) shows; the Score Manager registers it (null: none).
