#pragma once
// The popups of the practice product's parts and instruments: the solo instruments of the configuration file
// "tkpsoloinst.txt" (each section a practice-instrument id with its "Name" and whether it can be the solo of an
// assessment ("Assess") or of an intelligent accompaniment ("IA")), and the linked parts that can be practised.

#include "Scv/ScoreDialogs/LinkedPartsTables.h"

#include "Mensor/Util/DataFiles.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kvLib {
class kvINIFile;
} // namespace kvLib

inline constexpr char kSoloInstrumentsFileName[] = "tkpsoloinst.txt";

namespace SoloInstrumentKey {
inline constexpr char kName[] = "Name", kAssess[] = "Assess", kIA[] = "IA";
// A section that is never offered.
inline constexpr char kVoid[] = "void";
} // namespace SoloInstrumentKey

class TKPSoloInstPopup : public DlgPopupControl {
public:
    explicit TKPSoloInstPopup(const char* key);
    ~TKPSoloInstPopup();

    // False (after the configuration files' message naming the path) when the list is missing; else the names of
    // the listed instruments, the id selected (the first item for none).
    bool Fill(HWND dialog, int item, int16_t selected);
    void SelectInstrument(int16_t id);
    struct Instrument {
        std::u16string name;
        int16_t id = -1;
    };
    // The selected item's instrument by its name among the sections the key offers; id -1 and no name for none.
    Instrument GetSelectedInstrument() const;
    std::u16string GetInstrumentName(int16_t id) const;
    // The settings' text of an instrument: its name, ":" and its id.
    static std::u16string SoloName(const Instrument& instrument);

    void SetKey(const char* key) { key_ = key; }
    // With the skip rule on neither id 0 nor the id never assessed is offered.
    void SetSkipRule(bool on) { skipRule_ = on; }
    bool SkipRule() const { return skipRule_; }

private:
    // The sections offered, in file order, with their ids.
    struct Listed {
        std::string section;
        int16_t id;
    };
    std::vector<Listed> ListedSections(bool applySkipRule) const;
    std::string Name(const std::string& section) const;

    std::string key_;
    bool skipRule_ = false;
    ConfigFile config_;
    std::unique_ptr<kvLib::kvINIFile> file_;
};

class TKPLinkedPartsPopup : public LinkedPartsPopup {
public:
    bool Fill(HWND dialog, int item, int selected) override;
    void FilterParts(SCVLIST<SVPartSpec>& parts) override;
    // The score (0) in score-only mode.
    int GetSelectedPartID() override;

    // Parts that may be assessed: a keyboard grand staff too.
    bool assessmentMode = false;
    // The score alone, as its one staff or its grand staff's group.
    bool scoreOnlyMode = false;
};
