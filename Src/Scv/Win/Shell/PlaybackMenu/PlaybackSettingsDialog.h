#pragma once
// The playback settings of the playback controls (template 57335): where playback starts (the stored start, the
// leftmost measure of the view or the counter) and where it stops (the end of the piece or a stored end), the
// repeat pass of both, the swing, the expressive-playback style, the base key velocity, whether the view follows
// the music, how times are shown, and whether MIDI files hold only the playback range. OK checks every field
// before anything is stored, then keeps the change as one undoable edit.

#include "Scv/Dialogs/ScorvoDialog.h"
#include "Scv/Win/Shell/Bars/BitmapMenus.h"

#include <cstdint>

struct MeasurePos;

namespace PlaybackSettingsItem {
inline constexpr UINT kTemplate = 57335;
inline constexpr int kStartStored = 57246, kStartLeftmost = 57247, kStartCounter = 57240;
inline constexpr int kStartField = 57245, kStartSpin = 57251, kStartPass = 57001;
inline constexpr int kStopAtEnd = 57244, kStopAtPosition = 57249;
inline constexpr int kEndField = 57248, kEndSpin = 57241, kEndPass = 57002;
inline constexpr int kSwing = 57315, kSwingPresets = 57316;
inline constexpr int kStyle = 57242, kStyleOptions = 1460;
inline constexpr int kVelocity = 57252, kVelocitySpin = 57243;
inline constexpr int kFollowView = 57077, kRangeOnlyMidiFiles = 57076;
inline constexpr int kTimeCode = 50070, kClockTime = 50071;
inline constexpr int kClick = 57239, kPerformanceFlags = 57250;
// The swing presets menu (its first popup) and its commands: none, then 768, 1024, 1280 and 1536 MDUR.
inline constexpr UINT kSwingPresetMenu = 1538;
} // namespace PlaybackSettingsItem

// The swing (MDUR) of a preset command; 0 for none and for any other command.
int16_t SwingOfPreset(UINT command);
// The largest swing either way (MDUR).
inline constexpr int16_t kMostSwing = 3072;

// A button that pops up a menu: its face with a downward arrow.
class SVDropDownButton : public SVPlaybackControlButton {
protected:
    void Paint(HDC dc, const RECT& client) override;
};

class SVPlaybackSettings : public SVScorvoDialog {
public:
    explicit SVPlaybackSettings(CWnd* parent);
    ~SVPlaybackSettings() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCmdMsg(UINT id, int code, void* extra) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // The active document changed: its view-following and time-display bits, and its expressive-playback style.
    void RefreshFromDocument();
    // The style menu's item (from 1).
    int StyleItem() const { return styleItem_; }

private:
    void CheckStartRadio(int id);
    void CheckEndRadio(int id);
    void WritePosition(int field, const MeasurePos& position);
    MeasurePos ReadPosition(int field);
    void FillPassList(int combo, bool end);
    int16_t SelectedPass(int combo);
    void ShowSwing(int16_t swing);
    void EnableSwing(bool on);
    // The swing fields' state for a style: whether it may be edited, and the swing it sets.
    void FollowStyle(int16_t key, bool customWithoutSwing);
    void StyleChanged();
    void ChooseSwingPreset();
    // The range alert with the bounds, focus on the field; always false.
    bool Refuse(int field, UINT what, int low, int high);
    bool Validate(int16_t& swing, MeasurePos& start, int16_t& startPass, MeasurePos& end, int16_t& endPass);

    int styleItem_ = 2;
    bool initialising_ = false;
    SVDropDownButton presetsButton_;
};

// Runs the dialog over the parent; true when it closed with OK.
bool RunPlaybackSettingsDialog(CWnd* parent, SVPlaybackSettings* dialog = nullptr);
