#include "Mensor/File/Fonts/FontNames.h"
#include "DatabaseFixture.h"
#include "Mensor/File/Fonts/DefaultFontRecords.h"
#include "Mensor/File/Fonts/FontScope.h"
#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/DrawingServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Util/BitVector.h"
#include "Mensor/Util/ScvString.h"
#include "Platform/Win32/UserInterface.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// A drawing layer that keeps the current font and answers one character set for every font.
struct FontDrawing : DrawingServices {
    MENSORFONT current{0, 0, 0};
    // Logs every font that is set, including the one put back afterwards, so a test can see which
    // font was used in between.
    std::vector<MENSORFONT> set;
    std::vector<int16_t> dropped;
    // 0 means that the device gives no answer about its character set.
    uint16_t charset = 0;
    bool pitch = true;
    bool GetCurrentFont(MENSORFONT& font) override {
        font = current;
        return true;
    }
    void SetCurrentFont(const MENSORFONT& font) override {
        current = font;
        set.push_back(font);
    }
    void SetCurrentFontOrDefault(const MENSORFONT& font) override {
        // A font of size 0 counts as unusable. The value 9, 9, 9 is easy to recognise, so a test
        // can tell the fallback from a real restore.
        current = font.size != 0 ? font : MENSORFONT{9, 9, 9};
        set.push_back(current);
    }
    bool GetCurrentFontCharset(uint16_t& encoding, bool& pitchFlag) override {
        // Without a character set the call fails and leaves both outputs untouched.
        if (!charset)
            return false;
        encoding = charset;
        pitchFlag = pitch;
        return true;
    }
    void DropCachedWindowFont(int16_t font) override { dropped.push_back(font); }
    bool GetFontScriptName(int16_t font, char* buffer, int length) override {
        // Font 7 is the only one with a script name; the description test relies on this.
        if (font != 7)
            return false;
        std::snprintf(buffer, static_cast<size_t>(length), "Greek");
        return true;
    }
};

struct Settings : ApplicationServices {
    std::map<std::string, std::string> texts;
    std::map<std::string, int32_t> numbers;
    void ReadSettingString(const char* section, const char* key, const char* defaultText, char* buffer,
                           int size) override {
        // Settings are looked up as section and key joined by a dot, for example
        // Settings.SerifFont. A text that was not set gives the caller's default, cut to the
        // buffer.
        auto found = texts.find(std::string(section) + "." + key);
        std::snprintf(buffer, static_cast<size_t>(size), "%s",
                      found != texts.end() ? found->second.c_str() : defaultText);
    }
    int32_t ReadSettingInt(const char* section, const char* key, int32_t defaultValue) override {
        auto found = numbers.find(std::string(section) + "." + key);
        return found != numbers.end() ? found->second : defaultValue;
    }
    // Faces that are not installed.
    std::set<std::string> missing;
    // A face counts as installed unless a test lists it as missing; the second argument plays no
    // part.
    bool IsFontInstalled(const char* face, uint16_t) override { return !missing.count(face); }
};

// The result of the lookup is ignored: a number without a record gives an empty string.
std::string Name(int16_t font) {
    char name[kFontNameBufferSize];
    FontNumToName(font, name, sizeof name);
    return name;
}

} // namespace

class FontNamesTest : public DatabaseTest {
protected:
    FontDrawing drawing;
    Settings settings;
    void SetUp() override {
        DatabaseTest::SetUp();
        // The registry gets pointers to members of this fixture, so TearDown must take them out
        // before the fixture is destroyed.
        RegisterSubsystem<DrawingServices>(&drawing);
        RegisterSubsystem<ApplicationServices>(&settings);
    }
    void TearDown() override {
        RegisterSubsystem<DrawingServices>(nullptr);
        RegisterSubsystem<ApplicationServices>(nullptr);
        DatabaseTest::TearDown();
    }
};

TEST_F(FontNamesTest, EncodingsAndCharsets) {
    // The top four bits of an encoding are its class and the rest its value. In class 0x1000 the
    // value is translated, so 0x1001 gives 128 and 0x1002 gives 136. In the other classes tested,
    // the value is the character set itself: 0x20EE gives 0xEE, which is 238.
    struct Case {
        uint16_t encoding;
        int charset;
    } cases[] = {{0x2001, 1},   {0x20EE, 238}, {0x3005, 5}, {0x1000, 0}, {0x1001, 128}, {0x1002, 136},
                 {0x1003, 129}, {0x1019, 136}, {0x1020, 2}, {0x1FFF, 2}, {0x1007, 1},   {0x0003, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(EncodingToCharset(c.encoding), c.charset) << std::hex << c.encoding;
    // Adds class 0x2000 to the value: 0x2000 and 0x1EE make 0x21EE.
    EXPECT_EQ(MakeEncoding(0x1EE), 0x21EE);
    // Character set 1, the default, goes with another set. 0x1001 and 0x2080 agree because both
    // mean 128, though their words differ; 238 and 128 do not agree.
    EXPECT_TRUE(EncodingsCompatible(0x2001, 0x20EE));
    EXPECT_TRUE(EncodingsCompatible(0x1001, 0x2080));
    EXPECT_FALSE(EncodingsCompatible(0x20EE, 0x2080));

    FontNameRecord r;
    r.SetEncoding(0x1234);
    // Replaces the lower twelve bits and keeps the class, so 0x1234 becomes 0x1ABC.
    r.SetEncodingValue(0xABC);
    EXPECT_EQ(r.GetEncoding(), 0x1ABC);
    EXPECT_EQ(r.GetEncodingClass(), 0x1000);
    EXPECT_EQ(r.GetEncodingValue(), 0xABC);
    r.pitchFamily = 0x0102;
    // The bytes are swapped within each 16-bit field, and the fields keep their places.
    r.SwapBytes();
    EXPECT_EQ(r.encoding, 0xBC1A);
    EXPECT_EQ(r.pitchFamily, 0x0201);
}

TEST_F(FontNamesTest, CreationLookupAndTheSameNameFoundOnce) {
    // An empty name is refused with -1 and must leave no record behind.
    EXPECT_EQ(FontNameToNum("", 1), -1);
    EXPECT_EQ(FontNameRecordCount(), 0);
    EXPECT_EQ(HighestFontNumber(), -1);

    int16_t times = FontNameToNum("Times New Roman", 1);
    EXPECT_EQ(times, 1);
    EXPECT_EQ(FontNameToNum("times new roman", 1), times); // found ignoring case, not created again
    int16_t arial = FontNameToNum("Arial", 1);
    EXPECT_EQ(arial, 2);
    EXPECT_EQ(FontNameRecordCount(), 2);
    EXPECT_EQ(Name(times), "Times New Roman");
    EXPECT_EQ(FindFontNumber("ARIAL", 0), arial);
    // The search begins at the given number, so a start of 3 misses Arial at 2.
    EXPECT_EQ(FindFontNumber("Arial", 3), -1);
    EXPECT_EQ(FindFontNumber("Missing", 0), -1);
    // A name longer than a face name reads back cut: it is found by that part and not created again.
    const std::string longName = std::string(kFontNameLength, 'w') + "tail";
    const int16_t wide = FontNameToNum(longName.c_str(), 1);
    EXPECT_GT(wide, arial);
    EXPECT_EQ(FontNameToNum(longName.c_str(), 1), wide);
    EXPECT_EQ(CountFontsNamed(longName.c_str(), nullptr), 1);
    // Frees the number again, so that Verdana below gets 4.
    DeleteFontName(wide);

    // Each creation is one undo step with the font caption; the drawing layer forgot the number's fonts.
    EXPECT_EQ(drawing.dropped.front(), times);
    FontNameRecord record;
    ASSERT_TRUE(LoadFontNameRecord(record, times));
    // The device gives no character set in this test, so a new record keeps the default encoding.
    EXPECT_EQ(record.encoding, FontEncoding::Default);

    // A gap is taken first.
    EXPECT_EQ(FontNameToNum("Verdana", 1), 4);
    EXPECT_EQ(FontNameToNum("Tahoma", 1), 5);
    // Number 5 stays in use, so the next new face shows that the gap at 4 is filled before 6 is
    // taken.
    ASSERT_TRUE(DeleteFontName(4));
    EXPECT_FALSE(FontNameExists(4));
    EXPECT_EQ(FontNameToNum("Liberation Mono", 1), 4);

    int16_t last = -1;
    ASSERT_EQ(FontNameToNum("arial", 6), 6); // looked up from 6 only: a second record of the name
    EXPECT_EQ(CountFontsNamed("Arial", &last), 2);
    EXPECT_EQ(last, 6);

    // The walk moves n to the next number that has a record, skipping the gap at 3, and sets it
    // back to 0 when it ends.
    int16_t n = 0;
    std::vector<int16_t> walked;
    while (NextFontNumber(n))
        walked.push_back(n);
    EXPECT_EQ(walked, (std::vector<int16_t>{1, 2, 4, 5, 6}));
    EXPECT_EQ(n, 0);
    n = 5;
    ASSERT_TRUE(PreviousFontNumber(n));
    EXPECT_EQ(n, 4);
    EXPECT_EQ(HighestFontNumber(), 6);
}

// Numbers 0-3 without a record stand for the built-in faces that default fonts and texts draw with: a new face
// never takes one of them, and a built-in face's own name takes its number.
TEST_F(FontNamesTest, NewFacesLeaveTheBuiltInFacesTheirNumbers) {
    struct Case {
        const char* name;
        int16_t from;
        int16_t number;
    };
    // The rows build on each other. Verdana passes over 1 to 3 and gets 4, arial takes its
    // built-in 2, and Tahoma finds 4 used and gets 5. Courier New takes its built-in 3. Times New
    // Roman starts at 2, past its own number 1, so it gets the first free one, 6.
    const Case cases[] = {
        {"Verdana", 1, 4}, {"arial", 1, 2}, {"Tahoma", 0, 5}, {"Courier New", 3, 3}, {"Times New Roman", 2, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FontNameToNum(c.name, c.from), c.number);
        EXPECT_EQ(Name(c.number), c.name);
    }
    EXPECT_FALSE(FontNameExists(0));
    EXPECT_FALSE(FontNameExists(1));

    // The compatible form: a face of another name goes past the built-in numbers; the music face takes 0.
    FontNameRecord any;
    // Numbers 4 to 6 are used by now, so the new face gets 7; Times New Roman is found at 6 and
    // not added again.
    EXPECT_EQ(CompatibleFontNameToNum(any, "Marbelo", 1), 7);
    EXPECT_EQ(CompatibleFontNameToNum(any, "Times New Roman", 1), 6);
    FontNameRecord symbol;
    symbol.encoding = MakeEncoding(SymbolCharset);
    EXPECT_EQ(CompatibleFontNameToNum(symbol, DefaultMusicFontName, 0), 0);
    EXPECT_EQ(Name(0), DefaultMusicFontName);
}

TEST_F(FontNamesTest, CreationIsUndoable) {
    int16_t font = FontNameToNum("Liberation Serif", 1);
    ASSERT_EQ(font, 4);
    // The creation is the newest step, so one undo removes the record and one redo brings its name
    // back.
    ASSERT_TRUE(UndoToStep(0));
    EXPECT_FALSE(FontNameExists(font));
    ASSERT_TRUE(RedoToStep(0));
    EXPECT_EQ(Name(font), "Liberation Serif");
}

TEST_F(FontNamesTest, NoFreeNumberCreatesNothing) {
    // Fills every number from 250 to the last one a new font may have, so a search that starts
    // there finds none free.
    for (int16_t n = 250; n <= kLastNewFontNumber; ++n)
        ASSERT_TRUE(CreateFontName(n, ("F" + std::to_string(n)).c_str()));
    EXPECT_EQ(FontNameToNum("Another", 250), -1);
    // The search does not wrap round to the lower numbers, which are still free.
    EXPECT_EQ(FontNameToNum("Another", 256), -1);
    EXPECT_EQ(FindFontNumber("Another", 0), -1);
    // Starting one lower succeeds, because 249 was not filled.
    EXPECT_EQ(FontNameToNum("Another", 249), 249);
}

// A font of the name (in any letter case) and exactly the record's encoding word is found wherever it is; otherwise
// the record and the name are added at the first free number from the candidate, one undoable step each.
TEST_F(FontNamesTest, FindOrAddFontMatchesTheNameAndTheWord) {
    FontNameRecord macRoman;
    macRoman.encoding = 0x1000;
    FontNameRecord macSymbol;
    macSymbol.encoding = 0x1FFF;
    macSymbol.pitchFamily = FontFamily::Decorative;
    // The rows run on one document in this order: the second finds the font added by the first,
    // and the third is added beside it because the encoding word differs. The last two must add
    // nothing, which the count of two records confirms.
    const struct {
        const char* what;
        const FontNameRecord& record;
        const char* name;
        int16_t candidate, number;
    } cases[] = {
        {"new", macRoman, "Cadenzo", 30, 30},
        {"found below the candidate", macRoman, "CADENZO", 40, 30},
        {"the name with another word", macSymbol, "cadenzo", 30, 31},
        {"no name", macSymbol, "", 1, -1},
        {"no number left", macSymbol, "Other", kLastNewFontNumber + 1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindOrAddFont(c.record, c.name, c.candidate), c.number) << c.what;
    FontNameRecord stored;
    ASSERT_TRUE(LoadFontNameRecord(stored, 31));
    EXPECT_EQ(stored.encoding, 0x1FFF);
    EXPECT_EQ(stored.pitchFamily, FontFamily::Decorative);
    EXPECT_EQ(Name(31), "cadenzo");
    EXPECT_EQ(FontNameRecordCount(), 2);
    // UndoToStep(0) takes back just the newest step: font 31 goes and font 30 stays.
    ASSERT_TRUE(UndoToStep(0));
    EXPECT_FALSE(FontNameExists(31));
    EXPECT_EQ(Name(30), "Cadenzo");
}

TEST_F(FontNamesTest, CompatibleNamesAndDetectedCharsets) {
    FontNameRecord greek;
    greek.encoding = MakeEncoding(161);
    greek.pitchFamily = FontFamily::Serif;
    EXPECT_EQ(CompatibleFontNameToNum(greek, "Gamma", 0), 0); // font 0 missing: it is made first
    FontNameRecord stored;
    ASSERT_TRUE(LoadFontNameRecord(stored, 0));
    EXPECT_EQ(stored.encoding, MakeEncoding(161)); // not the default set: the device is not asked
    EXPECT_EQ(stored.pitchFamily, FontFamily::Serif);

    FontNameRecord cyrillic;
    cyrillic.encoding = MakeEncoding(204);
    int16_t second = CompatibleFontNameToNum(cyrillic, "gamma", 0);
    EXPECT_EQ(second, 4); // the Greek record is not compatible; 1-3 stand for the built-in faces
    // Both records have the same name apart from letter case, so the encoding alone decides
    // between 0 and 4.
    EXPECT_EQ(FindCompatibleFontNumber(greek, "GAMMA", 0), 0);
    EXPECT_EQ(FindCompatibleFontNumber(cyrillic, "GAMMA", 0), 4);
    FontNameRecord any;
    // A record with the default set is compatible with either, so the lowest number from the start
    // wins.
    EXPECT_EQ(CompatibleFontNameToNum(any, "Gamma", 0), 0);

    // A default-set record takes the device's character set, measured at 12 points, and the font comes back.
    drawing.current = {4, 11, 1};
    drawing.charset = MakeEncoding(238);
    drawing.pitch = false;
    ASSERT_TRUE(CreateFontName(9, "Central"));
    ASSERT_TRUE(LoadFontNameRecord(stored, 9));
    EXPECT_EQ(stored.encoding, MakeEncoding(238));
    EXPECT_EQ(stored.pitchFamily, FontFamily::DevicePitchClear);
    // Guards the index below: with fewer than two entries the unsigned subtraction would wrap
    // round.
    ASSERT_GE(drawing.set.size(), 2u);
    // The last font set is the one put back, so the one before it is the new font 9 at 12 points,
    // used for measuring.
    EXPECT_EQ(drawing.set[drawing.set.size() - 2], (MENSORFONT{9, 12, 0}));
    EXPECT_EQ(drawing.current, (MENSORFONT{4, 11, 1}));
}

TEST_F(FontNamesTest, FontScopeRestoresOrFallsBackToTheDefault) {
    drawing.current = {2, 10, 0};
    {
        // The scope sets the font when it is built and puts the old one back when the block ends.
        FontScope scope(5, 14, FontEffect::Bold);
        EXPECT_EQ(drawing.current, (MENSORFONT{5, 14, FontEffect::Bold}));
    }
    EXPECT_EQ(drawing.current, (MENSORFONT{2, 10, 0}));
    // The font found by the next scope has size 0, so restoring it leads to the drawing layer's
    // default instead.
    drawing.current = {2, 0, 0};
    FontScope scope(5, 14, 0);
    scope.Restore();
    EXPECT_EQ(drawing.current, (MENSORFONT{9, 9, 9}));
    drawing.current = {1, 1, 1};
    // The first restore uses up the scope, so a second one must not replace a font set since.
    scope.Restore(); // once only
    EXPECT_EQ(drawing.current, (MENSORFONT{1, 1, 1}));
}

TEST_F(FontNamesTest, NamesLoadedInTheirRunTogetherSpelling) {
    ASSERT_TRUE(CreateFontName(3, "Burinet Time"));
    FontNameRecord record;
    char name[kFontNameBufferSize];
    // LoadFontName gives this name without its space, while LoadFontNameText gives it as stored,
    // with its length of 12.
    ASSERT_TRUE(LoadFontName(record, 3, name, sizeof name));
    EXPECT_STREQ(name, "BurinetTime");
    ScvString text;
    EXPECT_EQ(LoadFontNameText(3, text), 12);
    EXPECT_STREQ(text.GetText(), "Burinet Time");
    EXPECT_FALSE(LoadFontName(record, 4, name, sizeof name));
    // After a failed load the buffer holds an empty string, not the name from the load before.
    EXPECT_STREQ(name, "");
    // A null buffer asks only whether the font exists.
    EXPECT_TRUE(FontNumToName(3, nullptr, 0));
    EXPECT_FALSE(FontNumToName(4, name, sizeof name));

    // A 96-character name is kept whole.
    std::string longName(kFontNameLength, 'x');
    ASSERT_TRUE(CreateFontName(5, longName.c_str()));
    EXPECT_EQ(Name(5), longName);
}

TEST_F(FontNamesTest, EnsureFontNameNamesAMissingNumber) {
    // Returns true when it had to create the name, and false once the number has one.
    EXPECT_TRUE(EnsureFontName(12));
    EXPECT_EQ(Name(12), "Font 12");
    EXPECT_FALSE(EnsureFontName(12));
}

TEST_F(FontNamesTest, DescriptionTexts) {
    ASSERT_TRUE(CreateFontName(1, "Arial"));
    ASSERT_TRUE(CreateFontName(7, "Helvetica Greek"));
    char text[64];
    // The two flags add the size and the effects; effect bits 0x03 read as bold italic.
    FontDescriptionText({1, 12, 0x03}, text, sizeof text, true, true);
    EXPECT_STREQ(text, "Arial 12 bold italic");
    FontDescriptionText({7, 10, 0}, text, sizeof text, true, false);
    // The drawing layer's script name follows the face name, which here already ends in the same
    // word. The effects are left out because their flag is false.
    EXPECT_STREQ(text, "Helvetica Greek Greek 10");
    FontDescriptionText({2, 10, 0}, text, sizeof text, false, false);
    EXPECT_STREQ(text, " ");
    // A buffer of 8 holds seven characters and the terminator, so the text is cut after the first
    // digit of 12.
    FontDescriptionText({1, 12, 0x03}, text, 8, true, true);
    EXPECT_STREQ(text, "Arial 1");

    BitVector agree(3, true);
    // A cleared bit marks a property on which several fonts differ, so the text says various sizes
    // instead of 12. With no effect bits set, the effects read as plain.
    agree.ClearBit(kAgreeSize);
    FontDescriptionText({1, 12, 0}, agree, text, sizeof text, true, true);
    EXPECT_STREQ(text, "Arial (various sizes) plain");
}

TEST_F(FontNamesTest, DefaultFontRecordRoundTripAndUpgrade) {
    EXPECT_FALSE(LoadDefaultFontTable());
    ASSERT_TRUE(SetDefaultFont(5, 3, 13, 1));
    ASSERT_TRUE(SaveDefaultFontTable());
    // 270 bytes are stored in incidents of 12. Adding 11 before the division rounds 22.5 up to 23,
    // so the last half-filled incident is counted.
    EXPECT_EQ(CountOtherIncis(OtherTag::OptionBlock24, kDefaultFontsCmper), (270 + 11) / 12);
    // Resets the table in memory, so the value checked next must come from the stored record.
    ResetDefaultFonts();
    ASSERT_TRUE(LoadDefaultFontTable());
    EXPECT_EQ(MENSORFONT::OfKind(5), (MENSORFONT{3, 13, 1}));

    // A document of 40 entries.
    MENSORFONT old[40];
    // Kind k gets size k + 1, which makes each entry recognisable after loading.
    for (int k = 0; k < 40; ++k)
        old[k] = {1, static_cast<int16_t>(k + 1), 0};
    ASSERT_TRUE(SaveDefaultFontsFrom(old, 40));
    ASSERT_TRUE(LoadDefaultFontTable());
    EXPECT_EQ(MENSORFONT::OfKind(39), (MENSORFONT{1, 40, 0}));
    // The stored table ends at kind 39, so loading fills the rest: kinds 40 to 42 get fixed fonts,
    // and kinds 43 and 44 copy the document's kinds 3 and 26.
    EXPECT_EQ(MENSORFONT::OfKind(40), (MENSORFONT{2, 10, 0}));
    EXPECT_EQ(MENSORFONT::OfKind(41), (MENSORFONT{2, 10, 0}));
    EXPECT_EQ(MENSORFONT::OfKind(42), (MENSORFONT{2, 8, 0}));
    EXPECT_EQ(MENSORFONT::OfKind(43), old[3]);
    EXPECT_EQ(MENSORFONT::OfKind(44), old[26]);
}

TEST_F(FontNamesTest, StartUpFontsFromTheSettings) {
    settings.texts["Settings.MusicFontName"] = "Bopface";
    settings.numbers["Settings.MusicFontSize"] = 20;
    settings.texts["Settings.SerifFont"] = "Liberation Serif";
    // Creates the font records as well as choosing the numbers: configured faces where a setting
    // exists, defaults for the others.
    InitDefaultFontsFromSettings();
    const FontGlobals& fonts = ProgramFonts();
    EXPECT_EQ(Name(0), "Bopface");
    EXPECT_EQ(Name(fonts.SystemFontNumber), "System");
    EXPECT_EQ(Name(fonts.SerifFontNumber), "Liberation Serif");
    EXPECT_EQ(Name(fonts.SansSerifFontNumber), "Arial");
    EXPECT_EQ(Name(fonts.FretboardFontNumber), "Marbelo");
    EXPECT_EQ(fonts.UiFontNumber, fonts.SansSerifFontNumber); // the same face, found again
    EXPECT_EQ(fonts.FretboardFontSize, 36);
    EXPECT_EQ(Name(fonts.MessageFontNumber), "Liberation Sans");
    EXPECT_EQ(fonts.MessageFontSize, 9);
    EXPECT_EQ(fonts.MusicFontTwinNumber, -1);
    FontNameRecord record;
    ASSERT_TRUE(LoadFontNameRecord(record, fonts.FretboardFontNumber));
    EXPECT_EQ(record.pitchFamily, FontFamily::Decorative);

    // The music kinds use font 0 at the configured size 20, while the text kinds use the serif
    // face with sizes of their own.
    EXPECT_EQ(MENSORFONT::OfKind(0), (MENSORFONT{0, 20, 0}));
    EXPECT_EQ(MENSORFONT::OfKind(44), (MENSORFONT{0, 20, 0}));
    EXPECT_EQ(MENSORFONT::OfKind(4), (MENSORFONT{fonts.SerifFontNumber, 12, 0}));
    EXPECT_EQ(MENSORFONT::OfKind(7), (MENSORFONT{fonts.SerifFontNumber, 10, 3}));
    EXPECT_EQ(MENSORFONT::OfKind(12), (MENSORFONT{fonts.SerifFontNumber, 14, 0}));
    EXPECT_EQ(MENSORFONT::OfKind(16), (MENSORFONT{fonts.SerifFontNumber, 12, 2}));
    EXPECT_EQ(MENSORFONT::OfKind(17), (MENSORFONT{fonts.FretboardFontNumber, 36, 0}));
    // The choice of music font also brings in related faces for percussion and text. With the
    // default music font, tested next, kind 13 uses the serif face instead.
    EXPECT_EQ(Name(MENSORFONT::OfKind(28).font), "BopfacePerc");
    EXPECT_EQ(MENSORFONT::OfKind(28).size, 20);
    EXPECT_EQ(Name(MENSORFONT::OfKind(13).font), "BopfaceText");
    EXPECT_EQ(MENSORFONT::OfKind(13).size, 10);
}

TEST_F(FontNamesTest, StartUpWithTheDefaultMusicFont) {
    InitDefaultFontsFromSettings();
    EXPECT_EQ(Name(0), "Cadenzo");
    EXPECT_EQ(Name(MENSORFONT::OfKind(28).font), "Cadenzo Percussion");
    EXPECT_EQ(MENSORFONT::OfKind(13), (MENSORFONT{ProgramFonts().SerifFontNumber, 11, 0}));
    EXPECT_EQ(Name(ProgramFonts().SerifFontNumber), "Times New Roman");
}

TEST_F(FontNamesTest, StartUpTakesTheClefTableOfTheMusicFont) {
    struct Case {
        const char* face;
        bool sonata;
    };
    // A face qualifies when its name begins with Sonata in any letter case. Sonat is too short,
    // and in My Sonata the word does not come first.
    for (const Case c : {Case{"Sonata", true}, Case{"SONATA", true}, Case{"sonata Std", true}, Case{"Sonat", false},
                         Case{"Cadenzo", false}, Case{"Bopface", false}, Case{"My Sonata", false}}) {
        // Clears the table left by the previous face, so the values checked must come from this
        // start-up.
        for (ClefDef& def : GetDocOptions().clefDefs)
            def = ClefDef{};
        settings.texts["Settings.MusicFontName"] = c.face;
        InitDefaultFontsFromSettings();
        const ClefDef* table = GetDocOptions().clefDefs;
        EXPECT_EQ(table[0].baseAdjust, c.sonata ? -1536 : 0) << c.face;
        EXPECT_EQ(table[3].baseAdjust, c.sonata ? -4608 : 0) << c.face;
        EXPECT_EQ(table[5].baseAdjust, 0) << c.face;
        for (int k = 0; k < kClefCount; ++k) {
            ClefDef factory = GetFactoryClefDef(k);
            // With baseAdjust made equal first, the byte comparison proves that nothing else
            // differs from the factory clef.
            factory.baseAdjust = table[k].baseAdjust;
            EXPECT_EQ(std::memcmp(&factory, &table[k], sizeof factory), 0) << c.face << " clef " << k;
        }
    }
}

// A new document, and one read without its own table, takes the table of the music font chosen at start-up; a
// document's stored table wins over it.
TEST_F(FontNamesTest, NewDocumentsTakeTheClefTableOfTheStartUpMusicFont) {
    for (const char* face : {"Sonata", "Cadenzo", "sonata Std"}) {
        settings.texts["Settings.MusicFontName"] = face;
        InitDefaultFontsFromSettings();
        const ClefDef* expected = BuiltInClefDefs(face);
        // Changes the table so that the reset has something to undo; the 99 below does the same
        // for the load.
        GetDocOptions().clefDefs[0].baseAdjust = 77;
        ResetDocumentOptions();
        EXPECT_EQ(std::memcmp(GetDocOptions().clefDefs, expected, sizeof(ClefDef) * kClefCount), 0) << face;
        GetDocOptions().clefDefs[3].adjust = 99;
        LoadDocumentOptions(); // the document holds no options yet
        EXPECT_EQ(std::memcmp(GetDocOptions().clefDefs, expected, sizeof(ClefDef) * kClefCount), 0) << face;
    }
    // The loop's last face is still the start-up face, and its first clef has -1536. A different
    // table is then saved in the document. The reset must bring back -1536, and the load must
    // replace it with the stored value, 0.
    ASSERT_EQ(BuiltInClefDefs("sonata Std")[0].baseAdjust, -1536);
    std::copy_n(BuiltInClefDefs(""), kClefCount, GetDocOptions().clefDefs);
    ASSERT_TRUE(SaveDocumentOptions());
    ResetDocumentOptions();
    EXPECT_EQ(GetDocOptions().clefDefs[0].baseAdjust, -1536);
    LoadDocumentOptions();
    EXPECT_EQ(GetDocOptions().clefDefs[0].baseAdjust, 0);
}

TEST_F(FontNamesTest, FontFileKinds) {
    EXPECT_EQ(FontFileKind("Liberation Sans"), kFontFileTrueType);
    EXPECT_EQ(FontFileKind("Arial"), kFontFileTrueType);
    EXPECT_EQ(FontFileKind("No Such Face 7Q"), 0);
    // A Windows face name has room for 32 characters including its terminator, so a name of 32
    // does not fit and gives 0.
    EXPECT_EQ(FontFileKind(std::string(32, 'A').c_str()), 0);
}

TEST_F(FontNamesTest, RefreshingFindsTheSettingsFacesWithoutAddingAny) {
    settings.texts["Settings.SerifFont"] = "Georgia";
    settings.texts["Settings.FretboardFont"] = "Courier New";
    ASSERT_TRUE(CreateFontName(7, "georgia"));
    // The count is compared afterwards: unlike the start-up code, a refresh only looks faces up
    // and adds no record.
    const int before = FontNameRecordCount();
    RefreshFontData();
    const FontGlobals& fonts = ProgramFonts();
    EXPECT_EQ(fonts.SerifFontNumber, 7);     // a record, found without regard to case
    EXPECT_EQ(fonts.SansSerifFontNumber, 2); // "Arial": a built-in face the document has no record for
    EXPECT_EQ(fonts.FretboardFontNumber, 3); // "Courier New" likewise
    EXPECT_EQ(fonts.SystemFontNumber, -1);   // "System": neither
    EXPECT_EQ(FontNameRecordCount(), before);
}

TEST_F(FontNamesTest, CheckingTheFontsGivesDefaultCharsetRecordsTheDevicesCharset) {
    ASSERT_TRUE(CreateFontName(4, "Verdana"));
    ASSERT_TRUE(CreateFontName(5, "Symbolic"));
    FontNameRecord record;
    ASSERT_TRUE(LoadFontNameRecord(record, 5));
    // Font 5 gets a character set of its own here, so the check must leave it alone when the
    // device later answers with 238.
    record.encoding = MakeEncoding(SymbolCharset);
    ASSERT_TRUE(SaveFontNameRecord(record, 5));

    // Starts as true so that the next check proves the call clears it when nothing changes.
    bool changed = true;
    CheckDocumentFonts(false, false, changed); // no device answers: nothing changes
    EXPECT_FALSE(changed);
    ASSERT_TRUE(LoadFontNameRecord(record, 4));
    EXPECT_EQ(record.encoding, FontEncoding::Default);

    drawing.charset = MakeEncoding(238);
    CheckDocumentFonts(false, false, changed);
    EXPECT_TRUE(changed);
    ASSERT_TRUE(LoadFontNameRecord(record, 4));
    EXPECT_EQ(record.encoding, MakeEncoding(238));
    EXPECT_EQ(record.pitchFamily, FontFamily::DevicePitchSet);
    ASSERT_TRUE(LoadFontNameRecord(record, 5));
    EXPECT_EQ(record.encoding, MakeEncoding(SymbolCharset)); // a set character set stays
    // Font 4 no longer has the default set, so a second check finds nothing left to change.
    CheckDocumentFonts(false, false, changed);
    EXPECT_FALSE(changed);
}

TEST_F(FontNamesTest, AMusicFontThatIsNotInstalledIsReplacedWhenTheUserAgrees) {
    struct Case {
        const char* face; // the document's music font; null: no record, the built-in face
        bool installed;
        int answer; // 0: the default button
        bool asked;
        const char* after;
    } cases[] = {
        {"Opus Gone", false, 0, true, "Substitute Music"},
        {"Opus Gone", false, IDCANCEL, true, "Opus Gone"},
        {"Opus Here", true, 0, false, "Opus Here"},
        {"cadenzo", false, 0, false, "cadenzo"}, // the program's own music font is never replaced
        {nullptr, false, 0, false, ""},
    };
    settings.texts["Settings.MusicFontName"] = "Substitute Music";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face ? c.face : "(built-in)");
        // Removes the previous case's record. The result is ignored, since there may be none.
        DeleteFontName(0);
        if (c.face) {
            ASSERT_TRUE(CreateFontName(0, c.face));
        }
        settings.missing.clear();
        // A case without a record uses the built-in face, so that is the name to mark as missing.
        if (!c.installed)
            settings.missing.insert(c.face ? c.face : "Cadenzo");
        ui->Clear();
        // An answer is queued only when the case names one; with an empty queue the message takes
        // its default button, which accepts the replacement.
        if (c.answer)
            ui->answers.push_back(c.answer);
        // True only when the user was asked and accepted; a cancelled question and a question not
        // asked both give false.
        EXPECT_EQ(CheckMusicFont(), c.asked && !c.answer);
        ASSERT_EQ(ui->messages.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_NE(ui->messages[0].text.find(u"Opus Gone"), std::u16string::npos);
            // The lowest four bits of a message type select its buttons; the mask leaves out the
            // icon and default-button bits.
            EXPECT_EQ(ui->messages[0].type & 0xF, static_cast<UINT>(MB_OKCANCEL));
        }
        EXPECT_EQ(Name(0), c.after);
    }
}
