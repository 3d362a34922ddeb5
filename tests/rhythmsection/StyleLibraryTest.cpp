// The style library's index read with bounds checks, and its resources counted, found and sized.

#include "RhythmTestSupport.h"

#include "support/ScratchFolder.h"

#include <cstring>

using namespace rhythm;

namespace {

using StyleLibraryTest = RhythmTest;

// The literals come in as int and are narrowed to bytes by the vector's iterator constructor, so a
// test can list them without casts; a value above 255 would keep its low eight bits.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    return std::vector<uint8_t>(values.begin(), values.end());
}

TEST_F(StyleLibraryTest, VariantsAreCountedUpToTheFirstGapFromTheFeelsBase) {
    // bs23 has a hole at 259: 256, 257 and 258 are counted, and 260 behind the hole is not, which
    // gives 3 and not 4. The two Ls23 entries sit a thousand higher, where a count begins once
    // AltFeel is set.
    UseStyle({{"bs23", 256, Bytes({1})},
              {"bs23", 257, Bytes({2})},
              {"bs23", 258, Bytes({3})},
              {"bs23", 260, Bytes({5})},
              {"Ls23", 1256, Bytes({9})},
              {"Ls23", 1257, Bytes({9})}});
    EXPECT_EQ(CountPatterns("bs23"), 3);
    EXPECT_EQ(CountPatterns("Ls23"), 0);
    Generator().AltFeel = true;
    EXPECT_EQ(CountPatterns("Ls23"), 2);
    // The flag moves the base for every name alike, so the bs23 patterns that counted 3 before now
    // count 0, though they are still in the library.
    EXPECT_EQ(CountPatterns("bs23"), 0);
    // A longer name is looked up by its first four characters.
    ASSERT_NE(LoadPattern("Ls23x", 1257), nullptr);
    EXPECT_EQ(PatternSize("Ls23x", 1257), 1u);
    EXPECT_EQ(LoadPattern("Ls23", 1258), nullptr);
    EXPECT_EQ(PatternSize("Ls23", 1258), 0u);
    // A number absent from a library that is present is a quiet miss: a null pointer, a size of 0
    // and no message box.
    EXPECT_TRUE(ui->messages.empty());
}

TEST_F(StyleLibraryTest, WithoutALibraryEveryLoadSaysSoAndNothingIsCounted) {
    Generator().StyleModule.reset();
    SelectStyleModule(0);
    EXPECT_EQ(CountPatterns("drm4"), 0);
    EXPECT_EQ(PatternSize("drm4", 256), 0u);
    EXPECT_EQ(LoadPattern("drm4", 256), nullptr);
    // Counting and sizing went before the load, yet there is one message in total, so a silent 0
    // from those two must stay silent.
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text,
              u"Can't find the Bopface Libraries. Please reinstall the plug-in from your Scorvo CD");
    EXPECT_EQ(ui->messages[0].caption, u"Error");
}

TEST_F(StyleLibraryTest, ADamagedFileIsRefusedAsAWhole) {
    const std::vector<uint8_t> good = WriteStyleLibrary({{"chdD", 256, Bytes({3, 7, 10, 14, 15, 19})}});
    // The undamaged bytes have to load first; otherwise the refusals below could come from a bad
    // sample and prove nothing.
    ASSERT_NE(StyleLibrary::FromBytes(good), nullptr);
    struct Damage {
        const char* what;
        // The byte at this offset is overwritten with value, after the copy is cut to keep bytes.
        size_t at;
        uint8_t value;
        size_t keep;
    };
    const Damage damages[] = {
        {"magic", 0, 'X', good.size()},
        {"version", 8, 2, good.size()},
        {"count past the file", 12, 9, good.size()},
        {"offset past the end", 24, 0xFF, good.size()},
        {"size past the end", 28, 7, good.size()},
        {"empty type", 16, 0, good.size()},
        {"cut inside the data", 0, 'S', good.size() - 1},
        {"cut inside the header", 0, 'S', 10},
    };
    for (const Damage& d : damages) {
        std::vector<uint8_t> bytes(good.begin(), good.begin() + static_cast<long>(d.keep));
        // The cut comes first, so the offset is checked against the shortened copy; operator[] on
        // a vector does not check it.
        if (d.at < bytes.size())
            bytes[d.at] = d.value;
        EXPECT_EQ(StyleLibrary::FromBytes(bytes), nullptr) << d.what;
    }
}

TEST_F(StyleLibraryTest, TheLibraryIsReadFromItsFile) {
    ScratchFolder folder;
    const std::vector<uint8_t> bytes = WriteStyleLibrary({{"drs1", 256, Bytes({0, 0, 0, 0, 38, 90})}});
    // The string is built from two iterators because the data holds zero bytes, at which a C
    // string would end.
    folder.Write("default.srl", std::string(bytes.begin(), bytes.end()));
    const std::unique_ptr<StyleLibrary> library = StyleLibrary::Load(folder.File("default.srl"));
    ASSERT_NE(library, nullptr);
    size_t size = 0;
    const uint8_t* found = library->Find("drs1", 256, size);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(size, 6u);
    // The fifth byte, behind four zeros, shows that the pointer stands at the start of the
    // resource's own data.
    EXPECT_EQ(found[4], 38);
    EXPECT_EQ(StyleLibrary::Load(folder.File("missing.srl")), nullptr);
}

TEST_F(StyleLibraryTest, TheDemonstrationLibraryHoldsEveryTypeTheAnalysisNames) {
    const std::unique_ptr<StyleLibrary> library = StyleLibrary::Load(DemoStyleLibrary());
    ASSERT_NE(library, nullptr);
    size_t size = 0;
    const std::vector<std::pair<std::string, int>> wanted = {
        {"bs41", 256}, {"bs49", 256},  {"Ls41", 1256}, {"bs2J", 256},  {"bs28", 256}, {"b12J", 256},  {"b11A", 256},
        {"bsHD", 256}, {"LsHA", 1256}, {"br14", 256},  {"br15", 258},  {"bB15", 258}, {"Lrh4", 1256}, {"chdB", 285},
        {"CH2U", 300}, {"prs4", 256},  {"prf2", 256},  {"prh4", 1256}, {"drf4", 256}, {"drs2", 256},  {"drm1", 1256}};
    for (const auto& [type, number] : wanted)
        EXPECT_NE(library->Find(type, static_cast<uint32_t>(number), size), nullptr) << type << " #" << number;
    // The one miss asked for here shows that Find does not answer for a number the library lacks.
    EXPECT_EQ(library->Find("chdD", 286, size), nullptr);
}

} // namespace
