#pragma once
// The playback page of the expression designer: shows the playback setting of the marking's definition and stores a
// tempo setting (or none) into both working definitions, with its beat unit, an executable shape or a pass; it owns
// the flag that makes the text page take the tempo from a metronome marking in the text.

#include "Mensor/Graf/Dyna/TextExprDef.h"
#include "Scv/Dialogs/DlgPopupControl.h"
#include "Scv/Dialogs/PropertySheets.h"
#include "Scv/MidiSetup/MidiPatchGroup.h"
#include "Scv/MidiSetup/PercussionPopups.h"

#include <cstdint>

class TextExpression;
class ShapeExpression;
class SVMarkingDesignerPage;

namespace PlaybackPageItem {
inline constexpr WORD kTemplate = 22501;
inline constexpr int KindPopup = 15, BeatUnitPopup = 16, ControllerSlider = 17, ControllerEdit = 18;
inline constexpr int Tempo = 24, PlaysNothing = 25, PlaysExecShape = 26, TempoValue = 30, ChooseExecShape = 31;
inline constexpr int OnePass = 32, ExecShapeNumber = 33, Pass = 34, Presets = 48, TempoUnitLabel = 50;
inline constexpr int KindFifteenPopup = 1003, DetectFromText = 1029, PercussionMap = 37, RawData = 52;
// The patch of a patch-change setting: kind, bank and program fields with their labels, the General MIDI popup.
inline constexpr int PatchKind = 20, PatchKindLabel = 19, PatchMsb = 27, PatchMsbLabel = 21, PatchLsb = 28;
inline constexpr int PatchLsbLabel = 22, PatchProgram = 29, PatchProgramLabel = 23, PatchGeneralMidi = 40;
} // namespace PlaybackPageItem

// The tag of executable shapes handed to their select dialog.
inline constexpr int16_t kExecShapeSelectTag = 136;

class SVExpressionPlaybackPage : public SVScvPropertyPage {
public:
    SVExpressionPlaybackPage();

    void SetDefinitions(TextExpression* text, ShapeExpression* shape, uint8_t* isText, int16_t callerValue);
    void SetTextPage(SVMarkingDesignerPage* page) { textPage_ = page; }
    // The caller's playback value the patch controls start from.
    int16_t CallerValue() const { return callerValue_; }

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    virtual void OnAutoPlaybackClicked();
    void ShowPlayback(const PlaybackSetting& setting);
    void UpdateEnabling();
    void StorePlayback();
    // The setting of the active definition (the text definition when the marking is its text).
    PlaybackSetting ActiveSetting() const;
    // The raw playback record of the active definition, edited in its dialog; true on OK.
    bool EditRawPlaybackData();

    static int PlaybackKindToItem(int kind);
    static int ItemToPlaybackKind(int item);
    static int BeatUnitToItem(int duration);
    static int ItemToBeatUnit(int item);
    static int PresetCommandToTempo(UINT command);

    bool detectFromText = false;
    bool modified = false;

private:
    void MarkModified();

    TextExpression* text_ = nullptr;
    ShapeExpression* shape_ = nullptr;
    uint8_t* isText_ = nullptr;
    int16_t callerValue_ = -1;
    bool notifyModified_ = false;
    int percussionMapValue_ = 0;
    SVMarkingDesignerPage* textPage_ = nullptr;
    DlgPopupControl kindPopup_, beatUnitPopup_, kindFifteenPopup_;
    UMidiPatchGroup patchGroup_;
    SVPercMIDIMapMenu percussionMap_;
};
