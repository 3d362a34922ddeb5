// The Help buttons of the Print dialog and of every page of the Document Options and Program Options sheets open a
// section of the help of their own: the help's text holds the topic of each.

#include "Scv/Options/DocumentOptionsDialog.h"
#include "Scv/Options/ProgramOptionsDialog.h"
#include "Scv/Printing/PrintDialogs.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The help's source text, beside the tests' fixtures in the checkout.
std::string HelpText() {
    const char* fixtures = std::getenv("SCV_TEST_FIXTURES");
    const std::filesystem::path root = fixtures ? std::filesystem::path(fixtures) / ".." / ".." : ".";
    std::ifstream in(root / "docs" / "help" / "help.txt");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class HelpPagesTest : public ScoreTest {};

} // namespace

TEST_F(HelpPagesTest, EveryHelpButtonOfTheOptionsAndThePrintDialogHasItsSection) {
    const std::string help = HelpText();
    ASSERT_NE(help.find("{#0}"), std::string::npos) << "the help's text is read";
    std::vector<uint32_t> topics = {static_cast<uint32_t>(kPrintDialogTemplate)};
    SVDocumentOptionsDlg document(0);
    for (const auto& page : document.pages)
        topics.push_back(page->templateId);
    SVProgramOptionsDlg program(0);
    for (const SVScvPropertyPage* page : {static_cast<const SVScvPropertyPage*>(&program.savePage),
                                          static_cast<const SVScvPropertyPage*>(&program.editPage),
                                          static_cast<const SVScvPropertyPage*>(&program.folderPage),
                                          static_cast<const SVScvPropertyPage*>(&program.palettesPage)})
        topics.push_back(page->templateId);
    EXPECT_GT(topics.size(), 20u);
    for (uint32_t topic : topics)
        EXPECT_NE(help.find("{#" + std::to_string(topic) + "}"), std::string::npos) << "no section for " << topic;
}
