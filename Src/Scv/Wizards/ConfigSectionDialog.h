#pragma once
// The question for the name under which something is kept in a section of a configuration file: an existing
// section's name (with or without the file's prefix) asks before it is replaced; an empty name or the reserved
// one is refused. The dialog writes nothing; the name chosen is its result.

#include "Scv/Dialogs/ScorvoDialog.h"

#include "Tutorio/kvINIFile.h"

#include <string>

namespace ConfigSectionIds {
inline constexpr UINT kTemplate = 50451;
inline constexpr int kName = 1019;
inline constexpr int kLongestName = 255;
} // namespace ConfigSectionIds

class SaveConfigFileSectionAs : public SVScorvoDialog {
public:
    SaveConfigFileSectionAs(std::string proposed, std::string prefix, UINT replaceMessage, std::string reserved,
                            UINT refuseMessage, UINT templateId, const kvLib::kvFile& file, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The name chosen (after OK).
    std::string name;

private:
    bool SectionExists(const std::string& candidate) const;

    std::string prefix_, reserved_;
    UINT replaceMessage_, refuseMessage_;
    kvLib::kvINIFile file_;
};
