/*
 * Feeds caret commands, in text and binary form, to ApplyCaretCommand and checks the TextStyle and
 * CaretInsert they leave behind. Most tests run once with char and once with WCHAR units, through
 * a fixture whose style and insert carry over from one command to the next, so the order of the
 * calls within a test matters. Font commands also read and add font-name records in the current
 * document, and a small ApplicationServices class answers questions about settings and installed
 * faces. Tests that register it clear the registration before the local object goes away. The last
 * test checks the default fonts for kinds of text without running a command.
 */
#include "CaretTestText.h"

#include "DatabaseFixture.h"
#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Nutx/CaretCommands.h"
#include "Mensor/Nutx/CaretProcessor.h"
#include "Mensor/Nutx/TextFontNames.h"
#include "Mensor/Util/DefaultFonts.h"
#include "support/CleanState.h"

#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

template <class Unit> class CaretProcessorTest : public DatabaseTest {
protected:
    // Applies every command of the text in turn; answers the characters between them.
    std::string Apply(const std::string& text, bool skip = false) {
        // The converted copy has to live until the loop ends, because p and next point into it.
        std::basic_string<Unit> units = CaretUnits<Unit>(text);
        std::string plain;
        for (const Unit* p = units.c_str(); *p;) {
            // A doubled caret goes to ApplyCaretCommand as well and adds nothing to the answer, so
            // "a^^b" comes back as "ab".
            if (*p != '^') {
                plain.push_back(static_cast<char>(*p++));
                continue;
            }
            const Unit* next = ApplyCaretCommand(p, skip, &insert, &style);
            // A command has to move at least one unit forward, or the loop would make no progress.
            // It may stop on the terminating NUL but not beyond it.
            EXPECT_GT(next, p);
            EXPECT_LE(next, units.c_str() + units.size());
            p = next;
        }
        return plain;
    }
    // Not reset between calls of Apply, so a test can check that a later command left an earlier
    // value alone.
    TextStyle style;
    CaretInsert insert;
};
TYPED_TEST_SUITE(CaretProcessorTest, CaretWidths);

TYPED_TEST(CaretProcessorTest, StyleCommandsChangeTheirFields) {
    EXPECT_EQ(this->Apply("^size(12)^nfx(6)^color(65535 0 32768)^tracking(-4)^baseline(9)^superscript(3)^url(7)x"),
              "x");
    // The braces widen the field to one common integer type and would not compile if the
    // conversion could lose bits.
    EXPECT_EQ(int64_t{this->style.font.size}, 12);
    EXPECT_EQ(int64_t{this->style.font.efx}, 6);
    // Components are given in 16 bits and kept in 8: 65535 becomes 255 and 32768 becomes 128, the
    // high byte of each.
    EXPECT_EQ(TextColor{this->style.color}, (TextColor{255, 0, 128, 0}));
    EXPECT_EQ(int64_t{this->style.tracking}, -4);
    EXPECT_EQ(int64_t{this->style.baselineShiftMVPU}, 9);
    EXPECT_EQ(int64_t{this->style.superscript}, 3);
    EXPECT_EQ(int64_t{this->style.urlId}, 7);
    // None of these may change anything: sizes 0 and 256 are refused, abc is no number, a color
    // needs more than two components, and a bare word has no argument list. Size 12, the color and
    // baseline 9 survive.
    this->Apply("^size(0)^size(256)^size(abc)^size ^color(1 2)^baseline");
    EXPECT_EQ(int64_t{this->style.font.size}, 12);
    EXPECT_EQ(TextColor{this->style.color}, (TextColor{255, 0, 128, 0}));
    EXPECT_EQ(int64_t{this->style.baselineShiftMVPU}, 9);
    // An empty list does count, unlike a bare word: ^nfx() clears the 6 and ^baseline() sets 0.
    // Bold and italic then add up to 3; had the 6 stayed, the result would be 7.
    this->Apply("^nfx()^efx(bold)^efx(italic)^baseline()");
    EXPECT_EQ(int64_t{this->style.font.efx}, 3);
    EXPECT_EQ(int64_t{this->style.baselineShiftMVPU}, 0);
    this->Apply("^efx(plain)");
    EXPECT_EQ(int64_t{this->style.font.efx}, 0);
}

TYPED_TEST(CaretProcessorTest, FontCommandsResolveNamesAndKeepTheirCategory) {
    EXPECT_EQ(this->Apply("^font(Times New Roman,8192)^size(12)a^^b"), "ab");
    const int16_t times = this->style.font.font;
    EXPECT_GE(times, 1);
    EXPECT_EQ(int64_t{this->style.fontCategory}, FontCategoryNamed);
    // The same name and encoding give the same number again, while the category follows the
    // command word. The ^size after it must not disturb that category.
    this->Apply("^fontTxt(Times New Roman,8192)");
    EXPECT_EQ(int64_t{this->style.font.font}, times);
    EXPECT_EQ(int64_t{this->style.fontCategory}, FontCategoryText);
    this->Apply("^size(10)");
    EXPECT_EQ(int64_t{this->style.fontCategory}, FontCategoryText);
    this->Apply("^font(Font0)");
    EXPECT_EQ(int64_t{this->style.font.font}, 0);
    // Neither an empty list nor a bare word names a font, so number 0 and the named category from
    // ^font(Font0) are still there.
    this->Apply("^fontMus()^font");
    EXPECT_EQ(int64_t{this->style.font.font}, 0);
    EXPECT_EQ(int64_t{this->style.fontCategory}, FontCategoryNamed);
}

// A font command finds its name among the font-name records as they stand at that command: renamed, deleted,
// re-encoded or added behind its back, and in another document.
TYPED_TEST(CaretProcessorTest, FontCommandsFollowTheRecordsAsTheyChange) {
    this->Apply("^font(Alpha,8193)");
    const int16_t alpha = this->style.font.font;
    this->Apply("^font(Beta,8193)");
    const int16_t beta = this->style.font.font;
    // The steps below tell the two records apart by number, so they make no sense if both names
    // got the same one.
    ASSERT_NE(alpha, beta);
    const int16_t other = CreateDocumentSlot();
    ASSERT_GT(other, 0);
    const int16_t first = this->document;
    SetCurrentDocument(first);
    constexpr int16_t kNew = -1; // a number that no record had before the command
    // The test stores this record itself, so a command that answers 200 must have found it by
    // searching the records.
    constexpr int16_t kDirect = 200;
    // The steps depend on their order, since each starts from the records the earlier ones left.
    // Once alpha is renamed to Gamma, for instance, asking for Alpha has to give a new number.
    // Encodings are decimal in the command and hexadecimal in the expectation: 8193 is 0x2001 and
    // 8192 is 0x2000.
    const struct {
        std::function<void()> change;
        const char* command;
        const char* name;
        uint16_t encoding;
        int16_t expected;
    } steps[] = {
        {[] {}, "^font(alpha,8193)", "Alpha", 0x2001, alpha},
        {[&] { ASSERT_GE(SaveOtherString(OtherTag::FontName, static_cast<uint16_t>(alpha), 1, "Gamma"), 0); },
         "^font(Gamma,8193)", "Gamma", 0x2001, alpha},
        {[] {}, "^font(Alpha,8193)", "Alpha", 0x2001, kNew},
        {[&] { ASSERT_TRUE(DeleteFontName(beta)); }, "^font(Beta,8193)", "Beta", 0x2001, kNew},
        {[&] {
             // The first word holds the encoding and the other five become zero. With Gamma now at
             // 0x2000, a request with 8192 finds it and one with 8193 does not: name and encoding
             // must both match.
             const std::array<int16_t, 6> record{0x2000};
             ASSERT_TRUE(SaveOtherInci(OtherTag::FontName, static_cast<uint16_t>(alpha), 0, record.data()));
         },
         "^font(Gamma,8192)", "Gamma", 0x2000, alpha},
        {[] {}, "^font(Gamma,8193)", "Gamma", 0x2001, kNew},
        {[&] {
             const std::array<int16_t, 6> record{0x2001};
             ASSERT_TRUE(SaveOtherInci(OtherTag::FontName, kDirect, 0, record.data()));
             ASSERT_GE(SaveOtherString(OtherTag::FontName, kDirect, 1, "Delta"), 0);
         },
         "^font(Delta,8193)", "Delta", 0x2001, kDirect},
        {[&] { SetCurrentDocument(other); }, "^font(Delta,8193)", "Delta", 0x2001, kNew},
        {[&] { SetCurrentDocument(first); }, "^font(Delta,8193)", "Delta", 0x2001, kDirect},
    };
    for (const auto& s : steps) {
        // The change comes before the snapshot, so the list shows the current document just as the
        // command will meet it. A number freed by deleting Beta is then not in the list and may be
        // given out again as new.
        s.change();
        std::vector<int16_t> before;
        // A null name buffer of size 0 is enough here, as only the existence of the record
        // matters.
        for (int16_t n = 0; n <= kLastNewFontNumber; ++n)
            if (uint16_t unused = 0; TextFontNames::LoadFontName(n, unused, nullptr, 0))
                before.push_back(n);
        this->Apply(s.command);
        const int16_t font = this->style.font.font;
        uint16_t encoding = 0;
        char name[kFontNameBufferSize];
        // Stops the test if there is no record, since the name buffer would then be compared
        // without having been filled.
        ASSERT_TRUE(TextFontNames::LoadFontName(font, encoding, name, kFontNameBufferSize)) << s.command;
        EXPECT_STREQ(name, s.name) << s.command;
        EXPECT_EQ(encoding, s.encoding) << s.command;
        if (s.expected == kNew)
            EXPECT_EQ(std::find(before.begin(), before.end(), font), before.end()) << s.command;
        else
            EXPECT_EQ(font, s.expected) << s.command;
    }
}

// Without font-name records, numbers 1-3 stand for the built-in faces that the default text fonts draw with.
TYPED_TEST(CaretProcessorTest, FontsNamedInADocumentWithoutRecordsKeepTheBuiltInFaces) {
    // The order matters here too: Verdana takes 4, the first number after the built-in three,
    // Arial matches built-in 2, Georgia takes 5, and verdana finds 4 again because case is
    // ignored.
    const struct {
        const char* command;
        int16_t font;
    } cases[] = {{"^font(Verdana)", 4}, {"^font(Arial)", 2}, {"^font(Georgia)", 5}, {"^font(verdana)", 4}};
    for (const auto& c : cases) {
        this->Apply(c.command);
        EXPECT_EQ(int64_t{this->style.font.font}, c.font) << c.command;
    }
    uint16_t encoding = 0;
    char name[97];
    EXPECT_FALSE(TextFontNames::LoadFontName(1, encoding, name, 97)); // text in font 1 still draws with Times
    EXPECT_FALSE(TextFontNames::LoadFontName(3, encoding, name, 97));
}

TYPED_TEST(CaretProcessorTest, TimesEncodingLosesItsCharacterSetOnlyIn8BitText) {
    // In 8-bit text the low byte of a given encoding is dropped for these names, so 8193 (0x2001)
    // becomes 0x2000 and 4100 (0x1004) becomes 0x1000. Wide text keeps it. Without an encoding in
    // the command, both widths end at 0x2001.
    const bool bytes = sizeof(TypeParam) == 1;
    const struct {
        const char* command;
        const char* name;
        uint16_t encoding;
    } cases[] = {
        {"^font(Times,8193)", "Times", static_cast<uint16_t>(bytes ? 0x2000 : 0x2001)},
        {"^font(Tim,8193)", "Tim", static_cast<uint16_t>(bytes ? 0x2000 : 0x2001)},
        {"^font(Times,4100)", "Times", static_cast<uint16_t>(bytes ? 0x1000 : 0x1004)},
        {"^font(Times)", "Times", 0x2001},
    };
    for (const auto& c : cases) {
        this->Apply(c.command);
        uint16_t encoding = 0;
        char name[97];
        ASSERT_TRUE(TextFontNames::LoadFontName(this->style.font.font, encoding, name, 97)) << c.command;
        EXPECT_STREQ(name, c.name);
        EXPECT_EQ(encoding, c.encoding) << c.command;
    }
}

// What the application answers: a settings file and the installed faces.
struct ApplicationAnswers : ApplicationServices {
    // Answered for the DBCS key of the Settings section; other keys get the caller's default back.
    int32_t doubleByte = 2;
    std::vector<std::string> asked;
    int32_t ReadSettingInt(const char* section, const char* key, int32_t defaultValue) override {
        return std::string(section) == "Settings" && std::string(key) == "DBCS" ? doubleByte : defaultValue;
    }
    bool IsFontInstalled(const char* face, uint16_t encoding) override {
        // Noted before the answer is given, so that questions about missing faces are in the list
        // too.
        asked.push_back(std::string(face) + "/" + std::to_string(encoding));
        return std::string(face) != "Missing Face";
    }
};

// A face named without an encoding and not installed is found among the document's fonts by name.
TYPED_TEST(CaretProcessorTest, AFontNamedWithoutEncodingIsTestedForInstallation) {
    ApplicationAnswers app;
    RegisterSubsystem<ApplicationServices>(&app);
    this->Apply("^font(Missing Face,4096)");
    const int16_t mac = this->style.font.font;
    // The record made above has encoding 4096, yet it is found, because the search after a failed
    // installation test goes by name alone.
    this->Apply("^font(Missing Face)");
    EXPECT_EQ(int64_t{this->style.font.font}, mac) << "the document's font of that name";
    this->Apply("^font(Liberation Sans)");
    EXPECT_NE(int64_t{this->style.font.font}, mac);
    // Two questions for three commands: the one that gave its encoding asked nothing. The other
    // two asked with 8192.
    EXPECT_EQ(app.asked, (std::vector<std::string>{"Missing Face/8192", "Liberation Sans/8192"}));
    // The registry holds a pointer to the local app, so it is cleared before app is destroyed. A
    // failed EXPECT does not leave the test, so this line is still reached.
    RegisterSubsystem<ApplicationServices>(nullptr);
}

class DoubleByteTextTest : public CleanStateTest {};

TEST_F(DoubleByteTextTest, DoubleByteTextFollowsTheSettingReadOnce) {
    ApplicationAnswers app;
    struct Case {
        // A value of 1 turns double-byte text on; 0, 2 and 7 all leave it off.
        int32_t setting;
        bool doubleByte;
    } cases[] = {{2, false}, {1, true}, {0, false}, {7, false}};
    for (const Case& c : cases) {
        // Forgets the setting read for the previous case, which would otherwise be answered again.
        // The services are registered after the reset.
        ResetAllGlobals();
        RegisterSubsystem<ApplicationServices>(&app);
        app.doubleByte = c.setting;
        EXPECT_EQ(DbcsEnabled(), c.doubleByte) << c.setting;
        // Turns the setting to the opposite, so a second read would change the answer and show up
        // in the next check.
        app.doubleByte = c.setting == 1 ? 0 : 1;
        EXPECT_EQ(DbcsEnabled(), c.doubleByte) << "read once a run";
        TextStyle style;
        style.font.font = 0;
        RefreshStyleEncoding(&style);
        EXPECT_EQ(int64_t{style.encodingCache}, int64_t{TextStyle::kEncodingSingleByte})
            << "the font is single-byte whatever the setting";
    }
    RegisterSubsystem<ApplicationServices>(nullptr);
}

TYPED_TEST(CaretProcessorTest, InsertsFillOnlyTheirField) {
    // The value 1 differs from both 5 and 0, which shows where each result comes from: ^date(5)
    // ends with the document's 1, while ^date() gives 0.
    GetDocOptions().dateFormat = 1;
    this->Apply("^date(5)");
    EXPECT_EQ(int64_t{this->insert.token}, tti_date);
    EXPECT_EQ(int64_t{this->insert.dateFormat}, 1);
    this->Apply("^date()");
    EXPECT_EQ(int64_t{this->insert.dateFormat}, 0);
    this->Apply("^perftime()");
    EXPECT_EQ(int64_t{this->insert.timeFormat}, 4);
    this->Apply("^perftime(9)");
    EXPECT_EQ(int64_t{this->insert.timeFormat}, 9);
    this->Apply("^page(-2)");
    EXPECT_EQ(int64_t{this->insert.token}, tti_page);
    EXPECT_EQ(int64_t{this->insert.pageOffset}, -2);
    this->Apply("^staffname(3)");
    EXPECT_EQ(int64_t{this->insert.staffNumber}, 3);
    // The token changes to the title, but the staff number 3 set by the previous command stays.
    this->Apply("^title()");
    EXPECT_EQ(int64_t{this->insert.token}, tti_title);
    EXPECT_EQ(int64_t{this->insert.staffNumber}, 3);
}

TYPED_TEST(CaretProcessorTest, BinaryCommandsCarryTheirValues) {
    using Text = std::basic_string<TypeParam>;
    TypeParam digits[16];
    auto binary = [&](uint16_t code, int count, uint32_t value) {
        // Builds a caret, a code unit and then count digits. A 16-bit value takes 4 digits and a
        // 32-bit value 8, so count must be one of these.
        Text text{TypeParam('^'), static_cast<TypeParam>(code)};
        if (count == 4)
            WriteCaretDigits16<TypeParam>(static_cast<uint16_t>(value), digits);
        else
            WriteCaretDigits32<TypeParam>(value, digits);
        // The length is given explicitly because digits is reused and may still hold units of a
        // longer value.
        text.append(digits, static_cast<size_t>(count));
        return text;
    };
    // The -12 travels as its unsigned 32-bit pattern and must come back signed. The commands take
    // 10, 6, 6 and 6 units, so z stands at offset 28.
    Text text = binary(0x81, 8, static_cast<uint32_t>(-12)) + binary(0x86, 4, 14) + binary(0xA5, 4, 3) +
                binary(0x9B, 4, 9) + CaretUnits<TypeParam>("z");
    const TypeParam* p = text.c_str();
    // Each call starts where the last one stopped, so a wrong digit count in one command would
    // spoil those after it and the final check for z.
    p = ApplyCaretCommand(p, false, &this->insert, &this->style);
    EXPECT_EQ(int64_t{this->style.baselineShiftMVPU}, -12);
    p = ApplyCaretCommand(p, false, &this->insert, &this->style);
    EXPECT_EQ(int64_t{this->style.font.size}, 14);
    p = ApplyCaretCommand(p, false, &this->insert, &this->style);
    EXPECT_EQ(int64_t{this->style.font.font}, 3);
    EXPECT_EQ(int64_t{this->style.fontCategory}, FontCategoryMusic);
    p = ApplyCaretCommand(p, false, &this->insert, &this->style);
    EXPECT_EQ(int64_t{this->insert.token}, tti_perftime);
    // The 9 is stepped over but not used: the format is 4, as for ^perftime() in text form,
    // whereas ^perftime(9) gives 9.
    EXPECT_EQ(int64_t{this->insert.timeFormat}, 4);
    EXPECT_EQ(*p, 'z');
}

TYPED_TEST(CaretProcessorTest, TruncatedBinaryCommandStopsAtTheEnd) {
    // These end before their digits are complete: 0x81 takes eight and has two here, and 0x86
    // takes four and has none.
    for (const char* cut : {"^\x81\x02\x03", "^\x82\x02", "^\x82\x02\x02\x02\x02\x03", "^\x86", "^\x98",
                            "^\x95\x01\x01\x01\x01\x01\x01\x01"}) {
        // An exactly sized copy: a read past its NUL is caught.
        const std::basic_string<TypeParam> units = CaretUnits<TypeParam>(cut);
        // The array starts out zeroed, so the extra unit is the NUL and needs no separate write.
        auto text = std::make_unique<TypeParam[]>(units.size() + 1);
        std::copy(units.begin(), units.end(), text.get());
        const TextColor before = this->style.color;
        const TypeParam* end = ApplyCaretCommand(text.get(), true, &this->insert, &this->style);
        EXPECT_GT(end, text.get()) << cut;
        // The answer is the NUL itself, so a caller's loop ends there.
        EXPECT_EQ(end, text.get() + units.size()) << cut;
        EXPECT_EQ(TextColor{this->style.color}, before) << cut;
    }
}

TYPED_TEST(CaretProcessorTest, SkipFlagStepsToTheNextSyllable) {
    std::basic_string<TypeParam> text = CaretUnits<TypeParam>("^size(12)- -  next");
    // The command is 9 units long, and skipping also passes the 5 units of hyphens and spaces,
    // which gives 14, the n of next. A style command needs no insert, so null is passed.
    EXPECT_EQ(ApplyCaretCommand(text.c_str(), true, nullptr, &this->style), text.c_str() + 14);
    EXPECT_EQ(ApplyCaretCommand(text.c_str(), false, nullptr, &this->style), text.c_str() + 9);
}

TEST(DefaultFontForTextKind, KindsOfTextTakeTheFontsOfTheirTextTags) {
    // The table is shared, so the test starts from the defaults and puts them back at the end.
    ResetDefaultFonts();
    // Each tag's kind in the document's default-font table.
    const struct {
        CaretToken tag;
        int kind;
    } kinds[] = {{ttp_verse, 9},       {ttp_chorus, 10}, {ttp_section, 11},
                 {ttp_expression, 15}, {ttp_repeat, 16}, {ttp_block, 8}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.tag);
        const MENSORFONT font = DefaultFontForTextKind(k.tag);
        const MENSORFONT expected = MENSORFONT::OfKind(k.kind);
        EXPECT_EQ(font.font, expected.font);
        EXPECT_EQ(font.size, expected.size);
        EXPECT_EQ(font.efx, expected.efx);
    }
    EXPECT_NE(DefaultFontForTextKind(ttp_block).size, 24) << "a text block is not set in the music font";
    // A document that changes the text font changes what a block without a font command starts in.
    ASSERT_TRUE(StoreDefaultFont(8, MENSORFONT{3, 14, 0}));
    // The stored font shows at once, so the table is read at each call rather than remembered from
    // the loop above.
    EXPECT_EQ(DefaultFontForTextKind(ttp_block).font, 3);
    EXPECT_EQ(DefaultFontForTextKind(ttp_block).size, 14);
    ResetDefaultFonts();
}

} // namespace
