/*
 * Fills two popups for practice setup: solo instruments from a configuration file, and the score
 * or parts to practise. The instrument popup works out its offered sections anew on each call, so
 * item positions match section positions only while the key and skip rule stay as they were when
 * Fill ran. The parts popup departs from its base class only in score-only mode and in how it
 * filters parts.
 */
#include "Scv/Wizards/PracticePopups.h"

#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Mensor/Util/ScvUString.h"
#include "Scv/Edits/PracticeParts.h"
#include "Tutorio/kvINIFile.h"

#include <cstdlib>

namespace {

constexpr uint16_t kSoloPopupList = 0;
constexpr int kSoloPopupAnyKind = -1;

// A section's id is its name read as a decimal number (0 without leading digits).
int16_t SoloSectionId(const std::string& name) {
    // Parsing stops at the first character that is not a digit, so "12b" gives 12. The cast keeps
    // 16 bits, so ids have to fit int16_t.
    return static_cast<int16_t>(std::strtol(name.c_str(), nullptr, 10));
}

bool IsVoidSoloSection(const std::string& name) {
    return name == SoloInstrumentKey::kVoid;
}

} // namespace

TKPSoloInstPopup::TKPSoloInstPopup(const char* key)
    : key_(key), config_(kSoloInstrumentsFileName, kFolderConfigFiles, false),
      file_(std::make_unique<kvLib::kvINIFile>(config_.File())) {}

// Defined here because the header only forward-declares kvINIFile, and unique_ptr needs the
// complete type to delete it.
TKPSoloInstPopup::~TKPSoloInstPopup() = default;

std::string TKPSoloInstPopup::Name(const std::string& section) const {
    return file_
        ->GetString(kvLib::CharString(section.c_str()), kvLib::CharString(SoloInstrumentKey::kName),
                    kvLib::CharString(""))
        .GetText();
}

std::vector<TKPSoloInstPopup::Listed> TKPSoloInstPopup::ListedSections(bool applySkipRule) const {
    std::vector<Listed> listed;
    for (const kvLib::INISection& section : file_->GetSections()) {
        const std::string name = section.name.GetText();
        // A section without the key reads as 0 and is left out, so an instrument is offered only
        // with an explicit nonzero value.
        if (IsVoidSoloSection(name) || file_->GetInt(section.name, kvLib::CharString(key_.c_str()), 0) == 0)
            continue;
        const int16_t id = SoloSectionId(name);
        if (applySkipRule && (id == 0 || id == PracticeInstrument::kNotAssessable))
            continue;
        listed.push_back({name, id});
    }
    return listed;
}

bool TKPSoloInstPopup::Fill(HWND owner, int control, int16_t selected) {
    if (!config_.VerifyConfigFile(true, LibraryString::ConfigFileMissingAlert))
        return false;
    Bind(owner, control);
    Clear();
    for (const Listed& section : ListedSections(skipRule_))
        AddItem(ScvUString(Name(section.section).c_str()), section.id);
    // Bit 15: no instrument yet.
    if (selected & 0x8000)
        SetSelection(1);
    else
        SelectInstrument(selected);
    return true;
}

void TKPSoloInstPopup::SelectInstrument(int16_t id) {
    const std::vector<Listed> listed = ListedSections(skipRule_);
    // Popup items count from 1 in the order Fill added them: an id found at index 2 selects item
    // 3. An id that is not listed falls back to the first item.
    for (size_t i = 0; i < listed.size(); ++i)
        if (listed[i].id == id) {
            SetSelection(static_cast<int>(i) + 1);
            return;
        }
    SetSelection(1);
}

TKPSoloInstPopup::Instrument TKPSoloInstPopup::GetSelectedInstrument() const {
    const int selection = GetSelection();
    if (selection < 1)
        return {};
    ScvUString text;
    GetItemText(selection, text);
    const std::u16string shown = text.GetText();
    // The skip rule is left off because the text already comes from an item on show. If two
    // sections share a name, the first in file order supplies the id.
    for (const Listed& section : ListedSections(false)) {
        const std::u16string name = ScvUString(Name(section.section).c_str()).GetText();
        if (name == shown)
            return {name, section.id};
    }
    return {};
}

std::u16string TKPSoloInstPopup::GetInstrumentName(int16_t id) const {
    // The id is turned back into a section name, so 7 finds "7" but not "07". The key is not
    // consulted, and a missing name gives empty text.
    return ScvUString(Name(std::to_string(id)).c_str()).GetText();
}

std::u16string TKPSoloInstPopup::SoloName(const Instrument& instrument) {
    const std::string id = std::to_string(instrument.id);
    // Digits and a minus sign are ASCII, so widening them one by one is exact: "Flute" with id 12
    // becomes "Flute:12".
    return instrument.name + u":" + std::u16string(id.begin(), id.end());
}

bool TKPLinkedPartsPopup::Fill(HWND dialog, int control, int selected) {
    if (!scoreOnlyMode)
        return LinkedPartsPopup::Fill(dialog, control, selected);
    Bind(dialog, control);
    Clear();
    // One staff appears under its own name, two staves in assessment mode under their group's
    // name. Otherwise no item is added, yet the result is still true and GetSelectedPartID still
    // answers with the score.
    const int staves = CountInstruments(kSoloPopupList, kSoloPopupAnyKind);
    if (staves == 1) {
        AddItem(ScvUString(GetStaffNameText(SlotToInst(kSoloPopupList, 1, kSoloPopupAnyKind), false).c_str()),
                SCORE_PART_ID);
    } else if (staves == 2 && assessmentMode) {
        int16_t group = 0;
        GroupSpec spec;
        if (GetNextGroupId(group, kSoloPopupList) && spec.Load(group, kSoloPopupList))
            AddItem(ScvUString(spec.GetNameText(true).c_str()), SCORE_PART_ID);
    }
    SetSelection(1);
    return true;
}

void TKPLinkedPartsPopup::FilterParts(SCVLIST<SVPartSpec>& parts) {
    FilterPracticeParts(assessmentMode, parts);
}

int TKPLinkedPartsPopup::GetSelectedPartID() {
    return scoreOnlyMode ? SCORE_PART_ID : LinkedPartsPopup::GetSelectedPartID();
}
