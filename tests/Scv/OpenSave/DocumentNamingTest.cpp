// New documents are named "Untitled" with a number that counts up through the run; a name that does not fit its
// buffer is refused, numbered or not.

#include "Scv/OpenSave/DocumentNaming.h"
#include "Mensor/Util/Alerts.h"
#include "support/CleanState.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DocumentNamingTest : public CleanStateTest {};

TEST_F(DocumentNamingTest, NumberedNamesCountUpAndAPlainNameLeavesTheCounter) {
    WCHAR name[32];
    EXPECT_EQ(MakeUntitledName(name, std::size(name), true), 1);
    EXPECT_EQ(std::u16string(name), u"Untitled1");
    EXPECT_EQ(MakeUntitledName(name, std::size(name), false), 1);
    EXPECT_EQ(std::u16string(name), u"Untitled");
    EXPECT_EQ(MakeUntitledName(name, std::size(name), true), 2);
    EXPECT_EQ(std::u16string(name), u"Untitled2");
}

TEST_F(DocumentNamingTest, ANumberedNameThatDoesNotFitLeavesTheBufferAndIsReported) {
    ResetBufferOverrunLatch();
    WCHAR name[10] = u"kept";
    // "Untitled1" and its terminator take all ten units; "Untitled10" would take eleven.
    for (int i = 0; i < 9; ++i)
        MakeUntitledName(name, std::size(name), true);
    EXPECT_EQ(std::u16string(name), u"Untitled9");
    std::copy_n(u"kept", 5, name);
    EXPECT_EQ(MakeUntitledName(name, std::size(name), true), 10);
    EXPECT_EQ(std::u16string(name), u"kept") << "never cut";
    EXPECT_EQ(ui->messages.size(), 1u) << "the overrun is reported";
    WCHAR small[8] = u"kept";
    MakeUntitledName(small, std::size(small), false);
    EXPECT_EQ(std::u16string(small), u"kept");
}

TEST_F(DocumentNamingTest, FileNamePunctuation) {
    for (char16_t c : std::u16string(u"!\"#$%&'()+,-./09:;<=>"))
        EXPECT_TRUE(IsFileNamePunctuation(c)) << static_cast<int>(c);
    for (char16_t c : std::u16string(u"*? aZ_~@"))
        EXPECT_FALSE(IsFileNamePunctuation(c)) << static_cast<int>(c);
}

} // namespace
