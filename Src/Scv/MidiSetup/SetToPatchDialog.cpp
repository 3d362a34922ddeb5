/*
 * Edits one MIDI patch in a modal dialog that works on its own copy. The patch group fills the
 * controls and handles their notifications, OK reads the group back into the copy, and only then
 * does the caller's patch change. The two-word entry point unpacks its words into a patch, runs
 * the same dialog and packs the result again.
 */
#include "Scv/MidiSetup/SetToPatchDialog.h"

#include "Platform/Mfc/Dialogs.h"
#include "Scv/Dialogs/ScorvoDialog.h"
#include "Scv/MidiSetup/MidiPatchGroup.h"

namespace {

class SVSetToPatchDialog : public SVScorvoDialog {
public:
    SVSetToPatchDialog(const ScvPatch& patch, int channel)
        : SVScorvoDialog(kSetToPatchDialog, nullptr, false), patch_(patch), channel_(int16_t(channel)) {}

    BOOL OnInitDialog() override {
        SVScorvoDialog::OnInitDialog();
        // The group must be tied to the window and channel before it can show the patch, and the
        // controls are enabled last, once the patch is in place.
        group_.Init(m_hWnd, {5, 13, 7, 6, 9, 8, 11, 10, 12, 14, 0, 22}, channel_, true);
        group_.SetPatch(patch_);
        group_.EnableGroup();
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        // The group takes the patch button's click as notification 1, as the popups' selection changes.
        const bool forwarded = ((id == 5 || id == 12) && code == CBN_SELCHANGE) || (id == 22 && code == BN_CLICKED) ||
                               (id == 11 && code == EN_CHANGE);
        // When the group answers 0, the command goes on to the base class like any other.
        if (forwarded && group_.OnCommand(id, id == 22 ? 1 : code) != 0)
            return TRUE;
        return SVScorvoDialog::OnCommand(wParam, lParam);
    }
    // Reads the controls before the base class handles OK, while the dialog is still open.
    void OnOK() override {
        group_.GetPatch(patch_);
        SVScorvoDialog::OnOK();
    }
    const ScvPatch& Patch() const { return patch_; }

private:
    ScvPatch patch_;
    int16_t channel_;
    UMidiPatchGroup group_;
};

} // namespace

bool EditPatchWithDialog(ScvPatch& patch, int channel) {
    SVSetToPatchDialog dialog(patch, channel);
    if (dialog.DoModal() != IDOK)
        return false;
    patch = dialog.Patch();
    return true;
}

bool RunSetToPatchDialog(int16_t& word0, int16_t& word1, int channel) {
    ScvPatch patch;
    patch.SetWords(word0, word1);
    patch.Set(patch.GetType(), patch.GetProgram(), patch.GetBankMSB(), patch.GetBankLSB());
    if (!EditPatchWithDialog(patch, channel))
        return false;
    // Type 1 with program 5 packs to 0x0105, which is 261; the bank bytes share the second word in
    // the same way.
    word0 = static_cast<int16_t>(patch.GetType() << 8 | patch.GetProgram());
    word1 = static_cast<int16_t>(patch.GetBankMSB() << 8 | patch.GetBankLSB());
    return true;
}
