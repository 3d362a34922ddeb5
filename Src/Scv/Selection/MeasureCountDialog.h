#pragma once
// The count dialogs of the measure commands: how many measures to add at the end (5003), to insert at the
// selection (210), or a count on its own (50426). Edit 10 starts at 1; OK answers the number typed, Cancel 0.

#include "Scv/Dialogs/ScorvoDialog.h"

#include <cstdint>

namespace MeasureCount {
inline constexpr UINT kAppendTemplate = 5003;
inline constexpr UINT kInsertTemplate = 210;
inline constexpr UINT kCountTemplate = 50426;
inline constexpr int kCountEdit = 10;
} // namespace MeasureCount

class SVMeasureCountDialog : public SVScorvoDialog {
public:
    // room: the most the count may be (a larger one, or one below 1, is refused with a beep and the dialog stays).
    SVMeasureCountDialog(UINT templateId, CWnd* parent, int32_t room);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    int32_t room_;
};

// Each answers the count, 0 when cancelled. The room left for measures in the current document bounds the count.
int16_t RunMeasureCountDialog(CWnd* parent);
int16_t RunInsertCountDialog();
int16_t RunCountDialog();
