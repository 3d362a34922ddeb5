#pragma once
// The sound chooser of the sound column: a small modal dialog at a screen point with the sound groups of one
// soundmap and the sounds of the chosen group, started at the sound the cell shows; a click outside it cancels it.

#include "Mensor/Util/ScvUString.h"
#include "Scv/Dialogs/ScorvoDialog.h"

#include <cstdint>

class SVSound;
class SVSoundGroup;
class SVSoundmap;

namespace SoundPopupIds {
inline constexpr UINT kTemplate = 1865;
inline constexpr int kGroups = 1730, kSounds = 7;
} // namespace SoundPopupIds

class SVSoundPopup : public SVScorvoDialog {
public:
    SVSoundPopup();
    SVSoundPopup(CWnd* parent, const POINT& position, int32_t soundID);
    ~SVSoundPopup() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // The lists are filled and read directly: nothing is exchanged.
    void DoDataExchange() {}
    void OnGroupChanged();
    // The name of the chosen sound.
    ScvUString GetSoundName() const;

    void FillGroups();
    void FillSounds();

    int32_t x = 0, y = 0;
    int32_t soundID = -1;
    // The database's records; none is owned.
    SVSoundmap* soundmap = nullptr;
    SVSoundGroup* group = nullptr;
    SVSound* sound = nullptr;

    DECLARE_MESSAGE_MAP()
};
