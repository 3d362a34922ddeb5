// Files before 2012 opened: the fonts that the symbol-font list names record the fixed encoding of their kind
// (Windows: the symbol character set; the other platform: its uninterpreted script), other fonts keep theirs, and
// every font-name record loses the value of its third word. Files of 2012 keep their records.

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/Nutx/TextEncoding.h"
#include "Mensor/Util/ProgramFolders.h"
#include "OlderFilesFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

using namespace OlderFilesFixture;

class FontEncodings2012Test : public OlderFilesTest {
protected:
    void SetUp() override {
        OlderFilesTest::SetUp();
        ASSERT_TRUE(SetProgramFolderPath(kFolderConfigFiles, 0, lists.Path().u16string().c_str()));
        std::ofstream(lists.Path() / "SymbolFonts.txt") << "Cadenzo\nSymbol\n";
        ClearSymbolFontCache();
    }
    // A font-name record: the encoding word and a third word, the name from incident 1.
    static Bytes Font(int16_t number, uint16_t encoding, const std::string& name) {
        Bytes out = OtherRecord(OtherTag::FontName, number, {static_cast<int16_t>(encoding), 0, 9});
        std::string bytes = name + std::string(12 - name.size() % 12, '\0');
        for (size_t at = 0; at < bytes.size(); at += 12) {
            Words12 w{};
            std::memcpy(w.data(), bytes.data() + at, 12);
            out += OtherRecord(OtherTag::FontName, number, w, false, static_cast<int16_t>(1 + at / 12));
        }
        return out;
    }
    static std::string Fonts() {
        std::string out;
        char line[160];
        for (int16_t font : {3, 4, 5, 6}) {
            FontNameRecord record;
            char name[kFontNameBufferSize] = {};
            LoadFontNameRecord(record, font);
            FontNumToName(font, name, sizeof name);
            std::snprintf(line, sizeof line, "font %d: %04x %d %s\n", font, record.encoding, record.words[0], name);
            out += line;
        }
        return out;
    }

    ScratchFolder lists;
};

TEST_F(FontEncodings2012Test, ListedFontsRecordTheFixedEncodingOfTheirKind) {
    const Bytes fonts = Font(3, 0x2000, "Symbol") + Font(4, 0x2000, "Palatial") + Font(5, 0x3004, "Cadenzo") +
                        Font(6, 0x1020, "Cadenzo");
    ASSERT_EQ(Open(OlderScoreFile({0x10000230, 0x10000230, 0x10000230}, Container::Zlib, fonts, "")), 0);
    EXPECT_EQ(Fonts(), "font 3: 2002 0 Symbol\n"
                       "font 4: 2000 0 Palatial\n"
                       "font 5: 3004 0 Cadenzo\n"
                       "font 6: 1fff 0 Cadenzo\n");
    ASSERT_EQ(Open(OlderScoreFile({0x11000001, 0x11000001, 0x11000001}, Container::Zlib, fonts, "")), 0);
    EXPECT_EQ(Fonts(), "font 3: 2000 9 Symbol\n"
                       "font 4: 2000 9 Palatial\n"
                       "font 5: 3004 9 Cadenzo\n"
                       "font 6: 1020 9 Cadenzo\n");
}

} // namespace
