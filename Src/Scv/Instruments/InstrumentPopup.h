#pragma once
// The instrument chooser: a small modal dialog at a screen point with the families of the first instrument filter
// and the instruments of the chosen family.

#include "Scv/Dialogs/ScorvoDialog.h"

#include <cstdint>
#include <vector>

class InstrumentFamily;
class InstrumentFilter;
class ScvStringUTF8;
class ScvUString;
class SVInstrumentData;

namespace InstrumentPopupIds {
inline constexpr UINT kTemplate = 6017;
inline constexpr int kFilters = 50195, kFamilies = 1774, kInstruments = 1775;
} // namespace InstrumentPopupIds

// A catalogue name as the lists show it: plain text, cut to 1000 characters.
ScvUString MakeListItemText(const ScvStringUTF8& name);

class SVInstrumentPopupBase {
public:
    SVInstrumentPopupBase() = default;
    SVInstrumentPopupBase(POINT at, int32_t current, bool sameClefCount);
    virtual ~SVInstrumentPopupBase() = default;

    void LoadFilters(HWND dialog, int control);
    void FillFamilies(HWND dialog, int control, int filterIndex);
    void FillInstruments(HWND dialog, int control, int filterIndex, int familyIndex);
    int32_t GetInstrumentAt(int index) const;

    POINT position{0, 0};
    int32_t currentInstrument = 0;
    uint8_t sameClefCount = 0;
    int32_t wantedClefCount = 1;
    int32_t chosenInstrument = -1;
    std::vector<InstrumentFilter*> filters;
    std::vector<InstrumentFamily*> families;
    std::vector<SVInstrumentData*> instruments;

private:
    void BuildFamilyList(int filterIndex);
    void BuildInstrumentList(int filterIndex, int familyIndex);
    bool HasWantedClefCount(const SVInstrumentData& instrument) const;
};

class SVInstrumentPopup : public SVScorvoDialog, public SVInstrumentPopupBase {
public:
    SVInstrumentPopup();
    SVInstrumentPopup(CWnd* parent, POINT at, int32_t current, bool sameClefCount);
    ~SVInstrumentPopup() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnFamilyChanged();
    void OnFilterChanged() {}

    DECLARE_MESSAGE_MAP()
};

// The family last confirmed with OK, for the next popup (0 at start).
int& RememberedInstrumentFamily();
// Registers the instrument database and the chooser as the answers of the table cells that show instruments.
void RegisterInstrumentCellServices();
