/*
 * Checks how mail links are put together and which addresses the help, browser and mail functions
 * hand to the desktop. The link is first compared as plain text; the other calls go through the
 * recording UI service, whose list of opened addresses is read back. Mail with an attachment opens
 * two addresses, the file's folder and then a link that only reminds the user to attach it.
 */
#include "Tutorio/kvHelpMail.h"

#include "support/CleanState.h"
#include "support/RecordingUiService.h"
#include "support/ScratchFolder.h"

#include <string>

namespace {

using namespace kvLib;

class kvHelpMailTest : public CleanStateTest {
protected:
    // Needs at least one opened address. Each UTF-16 unit is narrowed to one char, so the result
    // is right only for ASCII addresses.
    std::string LastOpened() const {
        const std::u16string& a = ui->openedAddresses.back();
        return std::string(a.begin(), a.end());
    }
};

TEST_F(kvHelpMailTest, MailLinksEscapeTheirParts) {
    // Empty parts are left out, and a bare & appears only between subject and body. Inside those
    // parts ?, & and = are escaped so that they cannot pass for the link's own marks: Q?&: becomes
    // Q%3F%26%3A. The recipient keeps its @.
    struct Case {
        const char* recipient;
        const char* subject;
        const char* body;
        bool attachments;
        const char* link;
    } cases[] = {
        {"someone", "Hi there", "", false, "mailto:someone?subject=Hi%20there"},
        {"someone", "Hi there", "x", false, "mailto:someone?subject=Hi%20there&body=x"},
        {"someone", "", "a=b (c)", false, "mailto:someone?body=a%3Db%20%28c%29"},
        {"", "", "", true, "mailto:?body=%20%28Remember%20to%20attach%20your%20file%28s%29!%29"},
        {"x@y.org", "Q?&:", "", false, "mailto:x@y.org?subject=Q%3F%26%3A"},
    };
    for (const Case& c : cases) {
        kvMailMessage m{CharString(c.recipient), CharString(c.subject), CharString(c.body)};
        EXPECT_STREQ(MailLink(m, c.attachments).GetText(), c.link);
    }
    EXPECT_STREQ(EscapeBytes("a b/\xE9", nullptr, nullptr).GetText(), "a%20b%2F%E9");
}

TEST_F(kvHelpMailTest, HelpAndMailGoToTheDesktop) {
    ScratchFolder scratch;
    scratch.Write("help.html", "<p>help</p>");
    const kvFile help(scratch.File("help.html").c_str());
    const std::string page = "file://" + scratch.File("help.html");
    // Mode 7 adds the topic only when it is not 0, and the contents mode ignores it. Closing help
    // opens nothing and still answers true.
    struct Case {
        int32_t mode, topic;
        std::string opened; // empty: nothing opened
    } cases[] = {
        {7, 0, page},
        {7, 12, page + "?topic=12"},
        {kvHelpTopic, 3, page + "?topic=3"},
        {kvHelpContents, 3, page},
        {kvHelpCloseAll, 0, ""},
    };
    for (const Case& c : cases) {
        const size_t before = ui->openedAddresses.size();
        EXPECT_TRUE(ShowHelp(help, c.mode, c.topic)) << c.mode;
        if (c.opened.empty()) {
            EXPECT_EQ(ui->openedAddresses.size(), before) << c.mode;
            continue;
        }
        ASSERT_EQ(ui->openedAddresses.size(), before + 1) << c.mode;
        EXPECT_EQ(LastOpened(), c.opened);
    }
    EXPECT_FALSE(ShowHelp(kvFile(scratch.File("missing.html").c_str()), 7, 0));
    EXPECT_TRUE(OpenInBrowser(CharString("https://example.org/page")));
    EXPECT_EQ(LastOpened(), "https://example.org/page");
    EXPECT_FALSE(OpenInBrowser(CharString()));

    kvList<kvFile*, 16> attachments;
    // The list owns the file object and deletes it at the end of the test.
    attachments.Append(new kvFile(scratch.File("help.html").c_str()));
    const size_t before = ui->openedAddresses.size();
    EXPECT_TRUE(SendMail(nullptr, attachments, {CharString("someone"), CharString("Hi"), CharString()}));
    ASSERT_EQ(ui->openedAddresses.size(), before + 2) << "the attachment's folder, then the mail";
    const std::u16string& folder = ui->openedAddresses[before];
    EXPECT_EQ(std::string(folder.begin(), folder.end()), "file://" + scratch.Path().string());
    EXPECT_EQ(LastOpened(), "mailto:someone?subject=Hi&body=%20%28Remember%20to%20attach%20your%20file%28s%29!%29");
}

} // namespace
