#pragma once
// The instrument windows of the debug menu: the raw catalogue data of one instrument of the database at a time
// (stepped through by id, chosen by name, found by UUID), as a controller over the catalogue and a dialog that is
// its view; and a try-out of the instrument chooser.

#include "Scv/Dialogs/DlgPopupControl.h"
#include "Scv/Dialogs/ScorvoDialog.h"
#include "Scv/ScoreManager/MVCFrame.h"

#include <cstdint>
#include <string>

class SVInstrumentData;
class InstrumentDataDebugController;

class InstrumentDataDebugView : public MVCViewBase<InstrumentDataDebugView, InstrumentDataDebugController> {
public:
    virtual intptr_t Run() = 0;
    // The instrument's columns in the fields; nothing for none.
    virtual void ShowInstrument(SVInstrumentData* instrument) = 0;
    virtual void AddInstrument(const std::u16string& name, int32_t instrumentId) = 0;
};

class InstrumentDataDebugController
    : public MVCControllerBase<InstrumentDataDebugController, InstrumentDataDebugView, false> {
public:
    // Every instrument listed by name, then the first one shown.
    void OnInitDialog();
    // The neighbour by id; nothing past either end or before an instrument was shown.
    void Previous() { Step(-1); }
    void Next() { Step(1); }
    void SelectById(int32_t instrumentId);
    // The catalogue's answer for the text (its generic instrument for a UUID it does not hold).
    void FindByUuidText(const std::u16string& text);
    void OnOK() {}
    SVInstrumentData* Current() const { return current_; }

private:
    void Step(int direction);
    void Show(SVInstrumentData* instrument);
    SVInstrumentData* current_ = nullptr;
};

class SVInstrumentDataDebugDialog : public SVScorvoDialog, public InstrumentDataDebugView {
public:
    SVInstrumentDataDebugDialog();
    intptr_t Run() override { return DoModal(); }
    void ShowInstrument(SVInstrumentData* instrument) override;
    void AddInstrument(const std::u16string& name, int32_t instrumentId) override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    // The cancel id is the previous-instrument button: Escape steps back, only OK closes.
    void OnCancel() override;
    void OnNext();
    void OnUuidChanged();
    void OnNameChosen();
    void OnNothing() {}

    DECLARE_MESSAGE_MAP()

private:
    bool updating_ = false;
    DlgPopupControl chooser_;
};

// The dialog of the debug menu, with its controller, for one modal run.
void ShowInstrumentDataDebugDialog();

// Two buttons that each open the instrument chooser at the mouse and then show the instrument chosen (the second
// offers only instruments of the same number of staves).
class CTestInstrumentPopupDlg : public CDialog {
public:
    CTestInstrumentPopupDlg();
    void OnAnyInstrument() { Choose(kAny, anyInstrument_, false); }
    void OnSameStaves() { Choose(kSameStaves, sameInstrument_, true); }

    static constexpr int kAny = 1735, kSameStaves = 1736;

    DECLARE_MESSAGE_MAP()

private:
    void Choose(int button, int32_t& remembered, bool sameClefCount);
    int32_t anyInstrument_ = -1;
    int32_t sameInstrument_ = -1;
};
