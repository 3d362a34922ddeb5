/*
 * Writes small INI texts into a scratch folder, lets kvINIFile read them, and compares its answers
 * and the bytes it writes back. An object is built from a path; changes stay in memory until Save
 * or the destructor puts the whole text on disk. Several tests therefore open the object in an
 * inner block and look at the file only after that block has ended. Look-ups compare section and
 * key names without case, and one that finds nothing returns the caller's default. The failure
 * tests check that an unsaved change stays pending and the old file survives.
 */
#include "Tutorio/kvINIFile.h"

#include "support/CleanState.h"
#include "support/FileFaults.h"
#include "support/ScratchFolder.h"

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using kvLib::CharString;
using kvLib::kvINIFile;

class kvINIFileTest : public CleanStateTest {
protected:
    CharString Path(const char* name = "test.ini") const { return CharString(folder.File(name).c_str()); }
    std::string Get(const kvINIFile& ini, const char* section, const char* key, const char* def = "<none>") const {
        return ini.GetString(CharString(section), CharString(key), CharString(def)).GetText();
    }
    // As a fixture member the folder outlives the kvINIFile objects local to a test body, so a
    // write on destruction still finds it.
    ScratchFolder folder;
};

TEST_F(kvINIFileTest, ReadsSectionsPairsAndComments) {
    // Mixes both line ends and puts each special first character on a line of its own. The lines
    // starting with !, \, ' and = give no pair, while "y" without an equals sign gives a key with
    // an empty value.
    folder.Write("test.ini", "k=v\r\n"
                             "[A]\r\n"
                             "x = 1 \r\n"
                             "!note\r\n"
                             "\\note\n"
                             "'note\n"
                             "=note\n"
                             "y\n"
                             "  [C]\n"
                             "\n"
                             "[ B ]  trailing\n"
                             "z=a=b\n"
                             "[a]\n"
                             "x=second\n");
    kvINIFile ini(Path());
    EXPECT_EQ(Get(ini, "A", "x"), "1");
    EXPECT_EQ(Get(ini, "a", "X"), "1") << "names compare without case; the first section wins";
    EXPECT_EQ(Get(ini, "A", "y"), "");
    EXPECT_EQ(Get(ini, "A", "k"), "<none>") << "a pair before any section is ignored";
    EXPECT_EQ(Get(ini, "A", "note"), "<none>");
    EXPECT_EQ(Get(ini, "A", "[C]"), "<none>") << "an indented section line is a section";
    // The name keeps the blanks inside its brackets, text after the closing bracket is dropped,
    // and a pair splits at its first equals sign, so z holds "a=b".
    EXPECT_EQ(Get(ini, " B ", "z"), "a=b");
    EXPECT_EQ(Get(ini, "B", "z"), "<none>");
    ASSERT_EQ(ini.GetSections().size(), 3u) << "A (with the pairs of a), C and B";
    EXPECT_EQ(ini.GetSections()[1].name.GetText(), std::string("C"));
    // x=1, y and x=second: a repeated key is kept as a further pair, and look-ups stop at the
    // first.
    EXPECT_EQ(ini.GetSections()[0].pairs.size(), 3u);
    EXPECT_FALSE(ini.IsChanged());
}

// What the writer writes for the sections and pairs read, the reader reads back the same: a line is taken without
// the white space around it, as its key would be, and a section named again goes on its first one.
TEST_F(kvINIFileTest, WhatIsWrittenReadsBackTheSame) {
    // Vertical tab, tab, form feed and blank all count as white space before a line, so "!n=2" is
    // still a comment once they are taken off, and "[end]" is still a section.
    folder.Write("test.ini", "[Names]\n\v[Table:x]\nk=1\n \t!n=2\n[Table:X]\nj=3\n[Table:x]\nk=4\n\f [end] \n");
    std::vector<std::pair<std::string, std::vector<std::string>>> read;
    {
        kvINIFile ini(Path());
        for (const kvLib::INISection& section : ini.GetSections()) {
            read.emplace_back(section.name.GetText(), std::vector<std::string>());
            for (const kvLib::TKeyValuePair& pair : section.pairs)
                read.back().second.push_back(std::string(pair.key.GetText()) + "=" + pair.value.GetText());
        }
        // Done after the pairs were collected, so Names is expected empty in them but has t=1 in
        // the file.
        ini.SetString(CharString("Names"), CharString("t"), CharString("1")); // written back on destruction
    }
    using Section = std::pair<std::string, std::vector<std::string>>;
    EXPECT_EQ(read, (std::vector<Section>{{"Names", {}}, {"Table:x", {"k=1", "j=3", "k=4"}}, {"end", {}}}));
    // Sections come out in the order of their first appearance, under the spelling found there,
    // with the pairs of the later ones appended in reading order.
    EXPECT_EQ(folder.Read("test.ini"), "[Names]\nt=1\n[Table:x]\nk=1\nj=3\nk=4\n[end]\n");
    kvINIFile again(Path());
    ASSERT_EQ(again.GetSections().size(), 3u);
    EXPECT_EQ(again.GetSections()[1].pairs.size(), 3u);
    // One delete takes the whole table.
    EXPECT_TRUE(again.DeleteSection(CharString("TABLE:X")));
    EXPECT_EQ(Get(again, "Table:x", "k"), "<none>");
}

TEST_F(kvINIFileTest, WrittenBackWithLfLinesAndNoBlanksAroundTheEqualsSign) {
    folder.Write("test.ini", "[A]\nx = 1 \n!note\ny\n");
    {
        kvINIFile ini(Path());
        // Setting a value equal to the one read still marks the object as changed, which is what
        // makes the destructor write here.
        ini.SetString(CharString("A"), CharString("x"), CharString("1"));
        EXPECT_TRUE(ini.IsChanged());
    }
    // The file is built anew from sections and pairs, so the comment line is gone and the bare key
    // y gains its equals sign.
    EXPECT_EQ(folder.Read("test.ini"), "[A]\nx=1\ny=\n");
}

TEST_F(kvINIFileTest, SetStringRules) {
    folder.Write("test.ini", "[A]\nx=1\ny=2\n[Dup]\nk=1\n[dup]\nk=2\n");
    kvINIFile ini(Path());
    // Neither the key nor the section D is created; the saved text below has no [D].
    ini.SetString(CharString("D"), CharString("z"), CharString(""));
    EXPECT_FALSE(ini.IsChanged()) << "an empty value adds nothing";
    // An empty value for a key that exists removes its pair.
    ini.SetString(CharString("A"), CharString("x"), CharString(""));
    EXPECT_EQ(Get(ini, "A", "x"), "<none>");
    EXPECT_TRUE(ini.IsChanged());
    ini.SetString(CharString("A"), CharString("y"), CharString(" 2 "));
    EXPECT_EQ(Get(ini, "A", "y"), " 2 ") << "a replaced value is stored as given";
    ini.SetString(CharString("A"), CharString(" new "), CharString(" 2 "));
    EXPECT_EQ(Get(ini, "A", "new"), "2") << "a new key and value are trimmed";
    // DUP finds the section read as Dup, which keeps its first spelling in the file. The second
    // pair, k=2, is left alone, and the new key m goes behind it.
    ini.SetString(CharString("DUP"), CharString("k"), CharString("3"));
    ini.SetString(CharString("dup"), CharString("m"), CharString("4"));
    ini.SetString(CharString("Other"), CharString("o"), CharString("5"));
    // An empty key adds nothing, so no section Other2 appears in the file either.
    ini.SetString(CharString("Other2"), CharString(""), CharString("5"));
    ini.Save();
    // The two sections of one name were read as one; its first k is the one replaced.
    EXPECT_EQ(folder.Read("test.ini"), "[A]\ny= 2 \nnew=2\n[Dup]\nk=3\nk=2\nm=4\n[Other]\no=5\n");
    EXPECT_TRUE(ini.DeleteSection(CharString("DUP")));
    EXPECT_EQ(Get(ini, "dup", "k"), "<none>");
    EXPECT_FALSE(ini.DeleteSection(CharString("missing")));
}

TEST_F(kvINIFileTest, TypedValues) {
    folder.Write("test.ini", "[N]\nhex=0x1F\noct=010\nmixed=12abc\nword=abc\nempty=\nhuge=99999999999\n"
                             "neg=-7\nf=2.5\nb0=0\nb1=yes\n");
    kvINIFile ini(Path());
    const CharString n("N");
    struct Case {
        const char* key;
        int32_t expected;
    };
    // The prefix picks the base: 0x1F is 16 + 15 = 31 and 010 is 8. Reading stops at the first
    // character that is no digit, so 12abc gives 12 and abc gives 0. The default is only for a
    // missing or empty value, and a number too large ends at INT32_MAX.
    for (const Case& c : {Case{"hex", 31}, Case{"oct", 8}, Case{"mixed", 12}, Case{"word", 0}, Case{"empty", -5},
                          Case{"missing", -5}, Case{"huge", INT32_MAX}, Case{"neg", -7}})
        EXPECT_EQ(ini.GetInt(n, CharString(c.key), -5), c.expected) << c.key;
    EXPECT_FLOAT_EQ(ini.GetFloat(n, CharString("f"), 1.0f), 2.5f);
    EXPECT_FLOAT_EQ(ini.GetFloat(n, CharString("empty"), 1.0f), 1.0f);
    // A bool is the number read, tested against 0: yes has no digits and gives false even with a
    // default of true, while 0x1F gives true.
    EXPECT_FALSE(ini.GetBool(n, CharString("b0"), true));
    EXPECT_FALSE(ini.GetBool(n, CharString("b1"), true)) << "no digits read as 0";
    EXPECT_TRUE(ini.GetBool(n, CharString("missing"), true));
    EXPECT_TRUE(ini.GetBool(n, CharString("hex"), false));
}

TEST_F(kvINIFileTest, RoundTripThroughANewFile) {
    {
        // A path without a file is no error; the object starts with no sections.
        kvINIFile ini(Path("new.ini"));
        EXPECT_TRUE(ini.GetSections().empty());
        ini.SetInt(CharString("S"), CharString("int"), -12);
        ini.SetFloat(CharString("S"), CharString("float"), 0.5f);
        ini.SetBool(CharString("S"), CharString("on"), true);
        ini.SetBool(CharString("T"), CharString("off"), false);
        ini.SetString(CharString("T"), CharString("text"), CharString("a b"));
    }
    // False is stored as the text 0, which is not empty and so does not count as a removal. Floats
    // get six decimals.
    EXPECT_EQ(folder.Read("new.ini"), "[S]\nint=-12\nfloat=0.500000\non=1\n[T]\noff=0\ntext=a b\n");
    kvINIFile again(Path("new.ini"));
    EXPECT_EQ(again.GetInt(CharString("s"), CharString("INT"), 0), -12);
    EXPECT_FLOAT_EQ(again.GetFloat(CharString("S"), CharString("float"), 0), 0.5f);
    EXPECT_TRUE(again.GetBool(CharString("S"), CharString("on"), false));
    EXPECT_FALSE(again.GetBool(CharString("T"), CharString("off"), true));
    EXPECT_EQ(Get(again, "T", "text"), "a b");
}

TEST_F(kvINIFileTest, AReadOnlyFileIsWrittenAndStaysReadOnly) {
    folder.Write("test.ini", "[A]\nx=1\n");
    kvLib::kvFile(Path()).SetReadOnly(true);
    {
        kvINIFile ini(Path());
        ini.SetInt(CharString("A"), CharString("x"), 2);
    }
    EXPECT_EQ(folder.Read("test.ini"), "[A]\nx=2\n");
    EXPECT_TRUE(kvLib::kvFile(Path()).IsReadOnly());
}

TEST_F(kvINIFileTest, ASaveThatCannotCreateTheFileStaysChanged) {
    // A directory under the name of the INI file blocks the save whatever rights the test runs
    // with.
    std::filesystem::create_directory(folder.Path() / "dir.ini");
    kvINIFile ini(Path("dir.ini"));
    ini.SetInt(CharString("A"), CharString("x"), 2);
    EXPECT_FALSE(ini.Save());
    EXPECT_TRUE(ini.IsChanged());
}

TEST_F(kvINIFileTest, ASaveThatFailsKeepsThePreviousFile) {
    folder.Write("test.ini", "[A]\nx=1\n");
    kvINIFile ini(Path());
    ini.SetInt(CharString("A"), CharString("x"), 2);
    for (const FileOperation failing : {FileOperation::Write, FileOperation::Flush, FileOperation::Rename}) {
        // Lives for one turn of the loop, so each operation fails on its own and the save after
        // the loop meets no fault.
        FileFaults faults({{failing, 0, ENOSPC}});
        EXPECT_FALSE(ini.Save()) << static_cast<int>(failing);
        EXPECT_EQ(folder.Read("test.ini"), "[A]\nx=1\n") << static_cast<int>(failing);
        EXPECT_TRUE(ini.IsChanged());
    }
    // One entry means that the failed saves left no second file beside test.ini.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
    // The change was still pending after three failures, so a plain retry writes it.
    EXPECT_TRUE(ini.Save());
    EXPECT_EQ(folder.Read("test.ini"), "[A]\nx=2\n");
}

TEST_F(kvINIFileTest, AnIniWithoutChangesIsNotWritten) {
    {
        kvINIFile ini(Path("untouched.ini"));
        // Looking up a missing key must not count as a change, or the destructor would create the
        // file.
        EXPECT_EQ(Get(ini, "A", "x", "d"), "d");
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "untouched.ini"));
}

} // namespace
