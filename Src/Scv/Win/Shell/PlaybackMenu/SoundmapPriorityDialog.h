#pragma once
// The soundmap priority list: the order in which the soundmaps are preferred when an instrument is given a sound,
// shown as a list whose selected entry moves up or down. OK gives the database the new order and keeps it in the
// settings, from which start-up gives it to the database again.

#include "Scv/Dialogs/ScorvoDialog.h"
#include "Scv/Instruments/Soundmap.h"

#include <vector>

class SVSoundmapPriorityDlg : public SVScorvoDialog {
public:
    SVSoundmapPriorityDlg();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void UpdateButtons();
    void OnMoveUp();
    void OnMoveDown();

    const std::vector<SVSoundmapPriority>& Priorities() const { return priorities_; }

    DECLARE_MESSAGE_MAP()

private:
    void FillList();
    void MoveSelection(int direction);
    std::vector<SVSoundmapPriority> priorities_;
};

void ShowSoundmapPriorityDialog();
// The order kept in the settings given to the instrument database (soundmaps it does not name follow in theirs).
void ApplySavedSoundmapPriorities();
