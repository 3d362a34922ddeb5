#pragma once
// Three small dialogs around linked parts: the new-part preferences (what part creation gives a part that is new or
// whose staves changed: multimeasure rests, spacing, measures per system), the voicing of one staff in the current
// part (which of the staff's notes the part shows), and the music spacing of the parts ticked in a table of parts.

#include "Scv/Dialogs/ScorvoDialog.h"
#include "Scv/ScoreDialogs/LinkedPartsTables.h"

#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"

#include <cstdint>

namespace NewPartPrefsItem {
inline constexpr UINT kTemplate = 50109;
inline constexpr int MultimeasureRests = 50114, MeasuresPerSystem = 50110, FitMeasures = 50025, CountRestAsOne = 50116,
                     CopyScoreSpacing = 50117, NoteSpacing = 50118, BeatSpacing = 50119, WidthLimits = 50120,
                     SpaceSystemsEvenly = 50121, SpacingOptions = 50111, LayoutOptions = 50112,
                     PartsPageFormatButton = 50113;
// The Document Options pages the two option buttons ask for.
inline constexpr UINT kSpacingOptionsPage = 6068, kLayoutOptionsPage = 6079;
} // namespace NewPartPrefsItem

// The dialogs of the document options that the new-part preferences open; the program's frame gives them (none:
// the buttons are greyed).
struct NewPartPrefsLinks {
    bool (*documentOptions)(UINT page) = nullptr;
    bool (*partsPageFormat)(HWND owner) = nullptr;
};
void SetNewPartPrefsLinks(const NewPartPrefsLinks& links);

namespace PartVoicingItem {
inline constexpr UINT kTemplate = 50092;
inline constexpr int ByRule = 50093, OneLayer = 50094, FirstChoice = 50095, LastChoice = 50098, Layer = 50099,
                     RuleLayer = 50100, FirstNote = 50101, LastNote = 50105, FromTop = 50106, FromBottom = 50107,
                     SingleNotes = 50108;
// The layers the two lists offer.
inline constexpr UINT kLayerList = 50099;
} // namespace PartVoicingItem

namespace MusicSpacingPartsItem {
inline constexpr UINT kTemplate = 50204;
inline constexpr int Table = 50087, NoteSpacing = 50159, BeatSpacing = 50162, WidthLimits = 50160, All = 50089,
                     None = 50091, PartsOnly = 50090;
} // namespace MusicSpacingPartsItem

class SVNewPartPrefsDlg : public SVScorvoDialog {
public:
    explicit SVNewPartPrefsDlg(CWnd* parent) : SVScorvoDialog(NewPartPrefsItem::kTemplate, parent, false) {}
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnFitMeasures();
    void OnMeasuresChanged();
    void OnSpacingOptions();
    void OnLayoutOptions();
    void OnPartsPageFormat();

    DECLARE_MESSAGE_MAP()

private:
    bool filling_ = false;
};

// The voicing of a staff in the current part: its record is saved on OK (with voicing on).
class SVPartVoicingDlg : public SVScorvoDialog {
public:
    SVPartVoicingDlg(CWnd* parent, uint16_t staff)
        : SVScorvoDialog(PartVoicingItem::kTemplate, parent, false), staff_(staff) {}
    BOOL OnInitDialog() override;
    void OnOK() override;
    void UpdateEnabling();
    void OnChoice(UINT) { UpdateEnabling(); }

    DECLARE_MESSAGE_MAP()

private:
    uint16_t staff_;
    PartVoicing voicing_;
};

class SVMusicSpacingPartsDlg : public SVScorvoDialog {
public:
    explicit SVMusicSpacingPartsDlg(CWnd* parent) : SVScorvoDialog(MusicSpacingPartsItem::kTemplate, parent, false) {}
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnAll();
    void OnNone();
    void OnPartsOnly();

    // Whether OK respaced the part that was current.
    bool RespacedCurrentPart() const { return respacedCurrent_; }

    DECLARE_MESSAGE_MAP()

private:
    SVPartSpacingTable table_;
    bool respacedCurrent_ = false;
};

// The last music-spacing method the parts were given (1 note spacing, 2 beat spacing, 3 widths within the limits).
int& LastPartSpacingChoice();

bool RunNewPartPrefsDialog(CWnd* parent);
// Runs the voicing dialog for the staff (in the current part); true on OK.
bool RunPartVoicingDialog(CWnd* parent, uint16_t staff);
// Document > Respace Parts: the dialog inside one edit, kept on OK and Cancel alike, so that the
// ticks stay; an edit that changed nothing leaves no undo step.
void RunMusicSpacingPartsDlg(HWND owner);
