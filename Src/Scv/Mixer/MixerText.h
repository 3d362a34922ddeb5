#pragma once
// The text fields of the mixer strips (the reverb room, a track's sound and route) in five mixer fonts, fitted to
// their width word by word and then by dots; and the three pop-ups of the mixer's buttons, which answer registered
// window messages: a track's patch, a track's output channel and the reverb room.

#include "Scv/Mixer/SkinnedControls.h"

#include <string>

// The five mixer fonts: index 0-4.
inline constexpr int kMixerFontCount = 5;
bool CreateMixerFonts();
void DeleteMixerFonts();
bool MixerFontsExist();
// The text's colour of a font (0x00BBGGRR).
COLORREF MixerFontColour(int index);

// Each word containing a search word becomes its abbreviation (the first rule in table order); the words joined by
// single spaces. A text of more than eight words is left whole.
std::u16string AbbreviateWords(const std::u16string& text);
// The text fitted into width pixels by a measure of its width: the abbreviated words when they fit, else the first
// and last n characters around as many dots as fit between them (n = a third of the length, at least 3).
std::u16string FitMixerText(const std::u16string& text, int width, int (*measure)(const std::u16string&, void*),
                            void* context);

class CBitText : public CBitControl<CWnd> {
public:
    static constexpr int kTextCapacity = 128;
    bool Init(CWnd* parent, int controlKind, int fontIndex, int width, const std::u16string& text);
    void SetPosition(int x, int y);
    void SetValue(int value, int value2) override;
    const std::u16string& Text() const { return text_; }
    // A text of 128 characters or more is refused: the previous text stays.
    bool SetText(const std::u16string& text);

private:
    void Paint() override;
    std::u16string text_;
    int font_ = 0;
    int width_ = 0;
    RECT rect_{};
};

// The registered messages of the pop-ups (wParam the button's window, lParam a pointer to its track field).
UINT SelectPatchMessage();
UINT SelectOutputChannelMessage();
UINT SelectReverbRoomMessage();
// The pop-ups themselves, at a client point of the button; each gives the focus back to the main window.
void RunPatchPopup(HWND button, POINT point, int track);
void RunReverbRoomPopup(HWND button, POINT point);
void RunOutputChannelPopup(HWND button, POINT point, int track);
// The sound name a track shows: the patch name of its route's program on its channel; the texts for differing
// routes and for none.
std::u16string TrackSoundName(int track);
// The name under a strip: its staff's name, else its route's name, else its port and channel.
std::u16string TrackRouteName(int track);
