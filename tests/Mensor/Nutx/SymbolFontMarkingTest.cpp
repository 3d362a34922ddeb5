// Mac fonts marked by the symbol-font list: a Mac Roman font that the list names becomes a Mac symbol font and keeps
// its number, name and references; a font of that name that already has the new mark is merged into it; Windows
// fonts and other Mac scripts stay; every change undoes exactly within the edit that made it.
#include "support/Mensor/File/ScoreRecords.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Records/NoteAlterations.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Nutx/DocumentTextEncoding.h"
#include "Mensor/Nutx/FormattedTextBlock.h"
#include "Mensor/Nutx/ScoreViewServices.h"
#include "Mensor/Nutx/TextEncoding.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/StringResources.h"
#include "support/ScratchFolder.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kMacRomanEncodingWord = 0x1000;
constexpr uint16_t kMacUninterpEncodingWord = 0x1020;
constexpr uint16_t kMacSymbolWord = 0x1FFF;
constexpr uint16_t kWindowsAnsiWord = 0x2000;
constexpr int32_t kMarkedEntry = 0x00010002;

struct RecordedRedraws : ScoreViewServices {
    std::vector<uint32_t> hints;
    void UpdateScoreViews(uint32_t hint) override { hints.push_back(hint); }
};

class SymbolFontMarkingTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ASSERT_TRUE(SetProgramFolderPath(kFolderConfigFiles, 0, folder.Path().u16string().c_str()));
        std::ofstream(folder.Path() / "SymbolFonts.txt") << "Cadenzo\nSymbol\nBravuro\n";
        ClearSymbolFontCache();
        previousViews = RegisterSubsystem<ScoreViewServices>(&redraws);
    }
    void TearDown() override { RegisterSubsystem(previousViews); }

    // Fonts of every kind: 1 a Windows font and 2 a Mac font of script 32, both named in the list; 3 a Mac Roman font
    // the list names; 4 a Mac Roman font it does not name; 5 a Mac symbol font it does not name. The accidentals of
    // notes 1 to 3 use fonts 3, 4 and 5.
    static void EveryKindOfFont() {
        ScoreRecords b;
        b.FontName(1, kWindowsAnsiWord, "Symbol")
            .FontName(2, kMacUninterpEncodingWord, "Symbol")
            .FontName(3, kMacRomanEncodingWord, "Cadenzo")
            .FontName(4, kMacRomanEncodingWord, "Palatial")
            .FontName(5, kMacSymbolWord, "Brodisto");
        ASSERT_TRUE(b.ok);
        Accidentals({3, 4, 5});
    }
    // The accidental of note i + 1 of the marked entry in font i.
    static void Accidentals(const std::vector<int16_t>& fonts) {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        for (size_t i = 0; i < fonts.size(); ++i) {
            ACCIALTER accidental(static_cast<int16_t>(i + 1));
            accidental.fontID = fonts[i];
            accidental.flag = kAlterOwnFont;
            SaveAccidentalAlteration(accidental, kMarkedEntry);
        }
    }
    // Every font-name record (number, encoding word, name) and the font of every accidental.
    static std::string Fonts() {
        std::string out;
        char line[160];
        for (int16_t font = -1; NextFontNumber(font);) {
            FontNameRecord record;
            char name[kFontNameBufferSize] = {};
            LoadFontNameRecord(record, font);
            FontNumToName(font, name, sizeof name);
            std::snprintf(line, sizeof line, "font %d: %04x %s\n", font, record.encoding, name);
            out += line;
        }
        for (int16_t note = 1; note <= 3; ++note) {
            ACCIALTER accidental(kMarkedEntry, note);
            if (accidental.fontID != 0)
                out += "accidental " + std::to_string(note) + ": font " + std::to_string(accidental.fontID) + "\n";
        }
        return out;
    }
    static std::u16string Caption(uint32_t step) {
        DocUndoInfo info;
        EXPECT_TRUE(GetUndoStepInfo(step, info));
        WCHAR text[128] = {};
        info.GetCaption(text, 128);
        return text;
    }

    ScratchFolder folder;
    RecordedRedraws redraws;
    ScoreViewServices* previousViews = nullptr;
};

TEST_F(SymbolFontMarkingTest, ListedMacRomanFontsBecomeSymbolFontsAndKeepTheirNumbers) {
    EveryKindOfFont();
    std::string dump = "before:\n" + Fonts();
    bool unlistedSeen = false;
    EXPECT_TRUE(MarkSymbolFonts(false, false, unlistedSeen));
    EXPECT_FALSE(unlistedSeen) << "only a report looks for unlisted symbol fonts";
    dump += "marked:\n" + Fonts();
    const std::string marked = ScoreRecords::Dump();
    // Marked once, a font needs no second mark; the report finds the unlisted symbol font and leaves it.
    EXPECT_FALSE(MarkSymbolFonts(true, false, unlistedSeen));
    EXPECT_TRUE(unlistedSeen);
    EXPECT_EQ(ScoreRecords::Dump(), marked);
    EXPECT_TRUE(redraws.hints.empty());
    ExpectMatchesFile(dump, "Mensor/Nutx/expected/SymbolFontsMarked.txt");
}

TEST_F(SymbolFontMarkingTest, AFontWithTheNameAndTheNewMarkIsMergedIn) {
    ScoreRecords b;
    b.FontName(3, kMacRomanEncodingWord, "Cadenzo")
        .FontName(7, kMacSymbolWord, "CADENZO")
        .FontName(9, kMacRomanEncodingWord, "Palatial");
    ASSERT_TRUE(b.ok);
    Accidentals({3, 7, 9});
    std::string dump = "before:\n" + Fonts();
    bool unlistedSeen = false;
    EXPECT_TRUE(MarkSymbolFonts(true, false, unlistedSeen));
    EXPECT_FALSE(unlistedSeen);
    dump += "merged:\n" + Fonts();
    ExpectMatchesFile(dump, "Mensor/Nutx/expected/SymbolFontMerged.txt");
}

// A font is not changed when it has another mark than the old one, when the marks are equal, when it has no record,
// or when no number is free above the largest one in use.
TEST_F(SymbolFontMarkingTest, RefusedChangesLeaveTheDocumentAlone) {
    ScoreRecords b;
    b.FontName(3, kMacRomanEncodingWord, "Cadenzo").FontName(4, kMacSymbolWord, "Bravuro");
    ASSERT_TRUE(b.ok);
    Accidentals({3, 4});
    const std::string before = ScoreRecords::Dump();
    const struct {
        const char* what;
        uint16_t newWord, oldWord;
        int16_t font;
    } cases[] = {
        {"another mark", kMacSymbolWord, kWindowsAnsiWord, 3},
        {"equal marks", kMacRomanEncodingWord, kMacRomanEncodingWord, 3},
        {"no record", kMacSymbolWord, kMacRomanEncodingWord, 12},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ChangeFontEncoding(c.newWord, c.oldWord, c.font)) << c.what;
        EXPECT_EQ(ScoreRecords::Dump(), before) << c.what;
    }
    ASSERT_TRUE(ScoreRecords().FontName(kLastNewFontNumber, kWindowsAnsiWord, "Arial").ok);
    const std::string full = ScoreRecords::Dump();
    bool unlistedSeen = false;
    EXPECT_FALSE(MarkSymbolFonts(true, false, unlistedSeen));
    EXPECT_EQ(ScoreRecords::Dump(), full);
}

// Marks made inside the caller's edit, and those made in an edit of their own, undo and redo to the very bytes.
TEST_F(SymbolFontMarkingTest, MarksUndoExactly) {
    ScoreRecords b;
    b.FontName(3, kMacRomanEncodingWord, "Cadenzo")
        .FontName(7, kMacSymbolWord, "Cadenzo")
        .FontName(8, kMacRomanEncodingWord, "Symbol");
    ASSERT_TRUE(b.ok);
    Accidentals({3, 7, 8});
    const std::string before = ScoreRecords::Dump();
    bool unlistedSeen = false;
    ASSERT_NE(StartEditTransaction(LibraryString::ChangeCaption), 0u);
    EXPECT_TRUE(MarkSymbolFonts(true, false, unlistedSeen));
    ASSERT_TRUE(EndEditTransaction(false, true));
    const std::string after = ScoreRecords::Dump();
    ASSERT_NE(after, before);
    EXPECT_EQ(GetLastUndoStepNumber(), 1u) << "one step: the caller's";
    UndoStep();
    EXPECT_EQ(ScoreRecords::Dump(), before);
    RedoStep();
    EXPECT_EQ(ScoreRecords::Dump(), after);
    UndoStep();

    EXPECT_TRUE(MarkSymbolFonts(true, true, unlistedSeen));
    EXPECT_EQ(ScoreRecords::Dump(), after);
    const uint32_t own = GetLastUndoStepNumber();
    ScvUString caption;
    LoadStringResourceToScvUString(LibraryString::MarkSymbolFontsCaption, caption);
    EXPECT_EQ(Caption(own), std::u16string(caption.GetText()));
    UndoStep();
    EXPECT_EQ(ScoreRecords::Dump(), before);
}

// Fixing turns unlisted Mac symbol fonts back into Mac Roman fonts and marks the listed ones, in one step, and asks
// for every score view to be drawn again; when nothing changes no view is drawn.
TEST_F(SymbolFontMarkingTest, FixingSetsEveryMacFontByTheListInOneStep) {
    EveryKindOfFont();
    const std::string before = ScoreRecords::Dump();
    std::string dump = "before:\n" + Fonts();
    FixSymbolFontEncodings();
    dump += "fixed:\n" + Fonts();
    ExpectMatchesFile(dump, "Mensor/Nutx/expected/SymbolFontsFixed.txt");
    EXPECT_EQ(redraws.hints, std::vector<uint32_t>{0});
    EXPECT_EQ(GetLastUndoStepNumber(), 1u);
    const std::string after = ScoreRecords::Dump();
    FixSymbolFontEncodings();
    EXPECT_EQ(ScoreRecords::Dump(), after);
    EXPECT_EQ(redraws.hints.size(), 1u) << "nothing changed: no redraw";
    EXPECT_EQ(GetLastUndoStepNumber(), 1u) << "nothing changed: no step";
    UndoStep();
    EXPECT_EQ(ScoreRecords::Dump(), before);
}

// Converting the font encodings marks the fonts as fixing does, and the texts set in a re-marked font keep showing
// their characters: a Mac Roman bullet (stored 0xA5) of a font that becomes a symbol font is the character 0xA5 of
// the system page, and the other way round; a text in a font left as it was, and the whole change, undo in one step.
TEST_F(SymbolFontMarkingTest, ConvertingTheEncodingsTakesTheTextsOfTheRemarkedFontsAlong) {
    EveryKindOfFont();
    auto block = [](const char16_t* text, int16_t font) {
        FORMATTED_TEXT_BLOCK b;
        EXPECT_TRUE(
            b.SetFromCaretText(reinterpret_cast<const WCHAR*>(text), MENSORFONT{font, 12, 0}, TextColor{}, 0, true));
        EXPECT_TRUE(b.SaveTextBlock());
        return static_cast<uint16_t>(b.blockId);
    };
    auto shown = [](uint16_t id) {
        STYLED_TEXT_STREAM text;
        text.SetTextMode(TextModeUTF16);
        EXPECT_GT(text.LoadBlockText(id), 0);
        // The stream holds the characters; the styles are its runs.
        return std::u16string(reinterpret_cast<const char16_t*>(text.GetPointer(0)),
                              static_cast<size_t>(text.GetSize()));
    };
    const uint16_t listed = block(u"a\u2022", 3), unlisted = block(u"b\u00A5", 5), other = block(u"c\u2022", 4);
    const std::string before = ScoreRecords::Dump();
    const uint32_t steps = GetLastUndoStepNumber();
    ConvertFontEncodings();
    EXPECT_EQ(shown(listed), u"a\u00A5");
    EXPECT_EQ(shown(unlisted), u"b\u2022");
    EXPECT_EQ(shown(other), u"c\u2022");
    EXPECT_NE(Fonts().find("font 3: 1fff Cadenzo"), std::string::npos) << Fonts();
    EXPECT_NE(Fonts().find("font 5: 1000 Brodisto"), std::string::npos) << Fonts();
    EXPECT_EQ(redraws.hints.size(), 1u);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    UndoStep();
    EXPECT_EQ(ScoreRecords::Dump(), before);
}

} // namespace
