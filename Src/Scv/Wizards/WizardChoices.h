#pragma once
// What a wizard's score-settings page chose for the new document, and how each choice is applied to it once the
// wizard has closed: the time signature (one of ten presets), the key signature, a pickup measure and a tempo
// marking.

#include "Mensor/Edit/Entr/TimeSig.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <string>

// The time signature presets and the buttons that show them.
class WizardTimeSig {
public:
    static constexpr int kCustomPreset = 17, kUnchosenPreset = 18, kCommonPreset = 4;
    static constexpr int kCustomButton = 1162, kFirstButton = 1151, kLastButton = 1160;

    // An unchosen preset becomes 4/4 as a page shows it.
    void ResolveUnchosen();
    int GetPresetButton() const;
    static int PresetFromButton(int button, bool customAllowed);
    void SelectButton(int button) { preset = PresetFromButton(button, customAllowed); }
    // The custom time signature has no editor here: nothing is chosen.
    bool EditCustom() { return false; }
    // The measure length of the choice (MDUR).
    int32_t GetMeasureDuration() const;
    // The preset's time signature taken into the choice (the custom one stays).
    void Resolve();
    // Over every measure: presets 0 and 4 turn the common-time and cut-time signs off, 2 and 5 on; then the music is
    // rebarred to the meter. Nothing for an unchosen preset.
    void ApplyToDocument();
    // The page's preset buttons become self-drawn buttons that show their time signatures in the music font, the
    // chosen one pressed; a click is the button's command to the page.
    void AttachButtons(HWND page);
    // Every preset button shows whether it is the chosen one.
    void RedrawButtons(HWND page) const;

    TimeSig timeSig, displayed;
    bool customAllowed = true;
    int preset = kUnchosenPreset;
};

// The key: the low byte the signed count of sharps (flats below 0), the high byte 1 for minor; 0x8000 none chosen.
class WizardKeySig {
public:
    static constexpr uint16_t kNoKey = 0x8000;
    static constexpr int kMostAccidentals = 7;
    static constexpr int kMajorMode = 1, kMinorMode = 2;

    // The key made concrete (none becomes C major); the mode it has.
    int Resolve();
    int Accidentals() const { return static_cast<int8_t>(key & 0xFF); }
    // The scroll bar's position (minus the sharps) taken as the count, kept within seven.
    void SetFromScrollPosition(int position);
    void SetMode(int newMode);
    // The mode list's entry chosen (from 1: major, minor): the key takes its mode and the preview shows it.
    void OnModeClick(int entry);
    // The key made concrete and shown: the scroll bar's range and position, and the page's preview item, which
    // becomes a window that draws the key on a staff; the mode it has.
    int AttachControls(HWND page, int previewId, HWND scrollBar);
    // The preview drawn again at once.
    void RedrawPreview() const;
    // Every measure takes the key; nothing when none was chosen.
    void ApplyToDocument() const;

    uint16_t key = kNoKey;
    int mode = kMajorMode;
    HWND preview = nullptr;
};

struct WizardPickup {
    // A measure is appended, and measure 1 becomes a pickup of the duration.
    void ApplyToDocument() const;

    bool hasPickup = false;
    int32_t duration = 1024;
};

class WizardTempo {
public:
    static constexpr int kSlowest = 20, kFastest = 1000;
    static constexpr int kLongestText = 255;

    bool IsValid() const { return !addMarking || (beatsPerMinute >= kSlowest && beatsPerMinute <= kFastest); }
    bool IsWholeBeat() const { return beatDuration == 4096 || beatDuration == 6144; }
    // The music character of the beat's note and whether it is dotted; 0 for a duration without one.
    int GetNoteGlyph(bool& dotted) const;
    // The marking's text: the words in the expression font, the beat's note in the music font, " = " and the beats
    // per minute.
    std::u16string MarkingText() const;
    // The beat-unit list's entry of the beat (from 1; the quarter note's for a beat the list lacks), and the beat of
    // an entry chosen (an entry outside the list changes nothing).
    int GetBeatMenuItem() const;
    void SetBeatFromMenu(int item);
    // A tempo marking on measure 1 of the top staff, which plays the tempo; the document's playback tempo too.
    // Nothing unless a marking is asked for.
    void ApplyToDocument() const;

    bool addMarking = false;
    std::u16string text;
    int32_t beatDuration = 1024;
    int32_t beatsPerMinute = 120;
};
