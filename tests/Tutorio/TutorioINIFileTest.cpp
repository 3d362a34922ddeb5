/*
 * Checks how INIFile reads settings from a file or from a memory buffer, looks them up, changes
 * them and writes them back. The two readers have different length limits and treat the end of
 * their input differently, so several tests feed both or probe one alone. Changes mark the object
 * as dirty, and a dirty object made from a path writes itself out when it is destroyed. Most
 * results are compared as the complete text, which shows order, duplicates and empty sections at
 * once.
 */
#include "Tutorio/TutorioINIFile.h"

#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <string>
#include <thread>

namespace {

class TutorioINIFileTest : public CleanStateTest {
protected:
    static std::string Get(const Tutorio::INIFile& ini, const char* section, const char* key) {
        Tutorio::CharString out;
        ini.GetString(out, section, key, "<none>");
        return out.GetText();
    }
    static std::string Text(const Tutorio::INIFile& ini) {
        Tutorio::CharString out;
        ini.ToText(out);
        return out.GetText();
    }
    ScratchFolder folder;
};

TEST_F(TutorioINIFileTest, ReadsSectionsAndPairsOfAFile) {
    folder.Write("a.ini", "lost=before any section\r\n"
                          "[A]\r\n"
                          "k = v \r\n"
                          "x=\r\n"
                          "no equals sign\n"
                          "; comment=1\n"
                          "'quote=1\n"
                          "  [B\n"
                          "k=b\n"
                          "[a]\n"
                          "k=second\n");
    // The line before the first section is dropped, as are "x=", the line without an equals sign
    // and the two comment lines, which start with a semicolon and a quote. An indented section
    // name lacking its closing bracket is still accepted. The second section "a" is kept apart,
    // not merged into "A".
    Tutorio::INIFile ini(folder.File("a.ini").c_str());
    EXPECT_EQ(Text(ini), "[A]\nk=v\n\n[B]\nk=b\n\n[a]\nk=second\n\n");
    EXPECT_EQ(Get(ini, "a", "K"), "v") << "names compare without case; the first section answers";
    EXPECT_EQ(Get(ini, "A", "x"), "<none>");
    // Loading must not count as a change, or merely opening a file would rewrite it.
    EXPECT_FALSE(ini.IsDirty());
}

TEST_F(TutorioINIFileTest, NumbersAndFlags) {
    const char text[] = "[N]\nhex=0x1F\noct=010\nneg=-5\nword=abc\non=1\n";
    // The length leaves out the terminating zero, which would otherwise be read as part of the
    // last line.
    Tutorio::INIFile ini(text, int32_t(sizeof text - 1));
    struct Case {
        const char* key;
        long value;
    };
    // A leading zero means octal, so 010 is 8. The default covers a missing key alone: "word"
    // exists but is no number, and gives 0 instead of 77.
    for (const Case& c : {Case{"hex", 31}, {"oct", 8}, {"neg", -5}, {"word", 0}, {"missing", 77}})
        EXPECT_EQ(ini.GetInt("N", c.key, 77), c.value) << c.key;
    EXPECT_TRUE(ini.GetBool("N", "on", false));
    EXPECT_TRUE(ini.GetBool("N", "missing", true));
    // The flag goes by the numeric value, so "abc" counts as 0 and the default of true is not
    // used.
    EXPECT_FALSE(ini.GetBool("N", "word", true));
}

TEST_F(TutorioINIFileTest, LongLinesAreCutOrRefusedAndNeverOverflow) {
    std::string longValue(10000, 'v'), longKey(10000, 'k'), longName(10000, 'n');
    std::string text = "[S]\nvalue=" + longValue + "\n" + longKey + "=x\nshort=" + longValue.substr(0, 100) + "\n[" +
                       longName + "]\nk=1\n";
    folder.Write("long.ini", text);
    Tutorio::INIFile file(folder.File("long.ini").c_str());
    // A value of 10000 characters keeps its first 1023. A key that is too long cannot be cut the
    // same way, since it would then answer to a different name, so its line is left out and
    // reading resumes with "short". Section names are cut like values and must be looked up by the
    // shortened name.
    EXPECT_EQ(Get(file, "S", "value"), longValue.substr(0, 1023)) << "a value is cut to its buffer";
    EXPECT_EQ(Get(file, "S", longKey.c_str()), "<none>") << "a key longer than its buffer refuses the line";
    EXPECT_EQ(Get(file, "S", "short").size(), 100u);
    EXPECT_EQ(Get(file, longName.substr(0, 1023).c_str(), "k"), "1");

    Tutorio::INIFile buffer(text.data(), int32_t(text.size()));
    EXPECT_EQ(Get(buffer, "S", "value"), longValue.substr(0, 255)) << "the buffer reader has smaller buffers";
    EXPECT_EQ(Get(buffer, longName.substr(0, 255).c_str(), "k"), "1");
    // These two keys lie on either side of the limit: 63 characters are accepted and 64 are
    // refused.
    std::string key64(64, 'q'), key63(63, 'q');
    std::string keys = "[K]\n" + key64 + "=a\n" + key63 + "=b";
    Tutorio::INIFile limits(keys.data(), int32_t(keys.size()));
    EXPECT_EQ(Get(limits, "K", key64.c_str()), "<none>");
    EXPECT_EQ(Get(limits, "K", key63.c_str()), "b");
}

TEST_F(TutorioINIFileTest, TheBufferReaderTakesALastLineOnlyAsAPair) {
    // "[B]" has no line end behind it, so the section is not created. The pair "x=2" below is
    // equally unfinished and is taken, while a last line starting with a quote is still a comment.
    const char text[] = "[A]\r\nk=1\r\r\n[B]";
    Tutorio::INIFile ini(text, int32_t(sizeof text - 1));
    EXPECT_EQ(Text(ini), "[A]\nk=1\n\n");
    const char quoted[] = "[A]\nk=1\n'x=2";
    Tutorio::INIFile comment(quoted, int32_t(sizeof quoted - 1));
    EXPECT_EQ(Get(comment, "A", "'x"), "<none>");
    const char pair[] = "[A]\nk=1\nx=2";
    Tutorio::INIFile last(pair, int32_t(sizeof pair - 1));
    EXPECT_EQ(Get(last, "A", "x"), "2");
}

TEST_F(TutorioINIFileTest, SetStringRules) {
    const char text[] = "[A]\nk=v\n[A]\nk=w\nz=1\n";
    Tutorio::INIFile ini(text, int32_t(sizeof text - 1));
    ini.SetString("a", "K", "new");
    EXPECT_EQ(Text(ini), "[A]\nk=new\n\n[A]\nk=new\nz=1\n\n") << "every section of that name";
    // At this point z exists in the second section alone. It is replaced there and also added to
    // the first, so both end up with z=2.
    ini.SetString("A", "z", "2");
    EXPECT_EQ(Text(ini), "[A]\nk=new\nz=2\n\n[A]\nk=new\nz=2\n\n")
        << "appended to the first section only, replaced in the other";
    // Setting an empty value deletes the key in both sections, but the sections themselves stay.
    ini.SetString("A", "k", "");
    EXPECT_EQ(Text(ini), "[A]\nz=2\n\n[A]\nz=2\n\n");
    ini.SetString("B", "k", "v");
    // Deleting from a section that does not exist must not create it: "C" is absent from the text
    // below, while "B" was created by its first real value.
    ini.SetString("C", "k", "");
    ini.SetInt("B", "n", -3);
    ini.SetBool("B", "f", true);
    EXPECT_EQ(Text(ini), "[A]\nz=2\n\n[A]\nz=2\n\n[B]\nk=v\nn=-3\nf=1\n\n");
    ini.DeleteKey("a", "Z");
    // One call removes one of the two sections named A; the other remains, with no keys left in
    // it. Empty sections are still written out.
    ini.DeleteSection("A");
    ini.AddSection("D");
    EXPECT_EQ(Text(ini), "[A]\n\n[B]\nk=v\nn=-3\nf=1\n\n[D]\n\n");
    EXPECT_TRUE(ini.IsDirty());
}

TEST_F(TutorioINIFileTest, SaveWritesOnlyChangedFilesWithPaths) {
    std::string path = folder.File("s.ini");
    folder.Write("s.ini", "[A]\nk=v\n");
    { Tutorio::INIFile untouched(path.c_str()); }
    // The file still has bare line feeds. A save would have turned them into CRLF, as the next
    // block shows, so nothing was written.
    EXPECT_EQ(folder.Read("s.ini"), "[A]\nk=v\n");
    {
        // The end of this block saves the changes, so the file may be read only after it.
        Tutorio::INIFile ini(path.c_str());
        ini.SetString("A", "k", "");
        ini.SetString("B", "x", "1");
    }
    EXPECT_EQ(folder.Read("s.ini"), "[A]\r\n\r\n[B]\r\nx=1\r\n\r\n");
    // A missing file gives an empty object, not a failure.
    Tutorio::INIFile missing(folder.File("none.ini").c_str());
    EXPECT_EQ(Text(missing), "");
}

TEST_F(TutorioINIFileTest, ListsAndHelpers) {
    const char text[] = "[A]\nk=1\nj=2\n[B]\n";
    Tutorio::INIFile ini(text, int32_t(sizeof text - 1));
    Tutorio::PtrList<Tutorio::CharString> names, keys, values, items;
    ini.GetSectionNames(names);
    ini.GetKeys("a", keys);
    ini.GetValues("A", values);
    ASSERT_EQ(names.GetCount(), 2);
    ASSERT_EQ(keys.GetCount(), 2);
    EXPECT_STREQ(keys[1]->GetText(), "j");
    EXPECT_STREQ(values[0]->GetText(), "1");
    EXPECT_EQ(Tutorio::INIFile::FindString(names, "B"), 1);
    EXPECT_EQ(Tutorio::INIFile::FindString(names, "b"), -1) << "letter case counts";
    // Blanks around items are removed, and the trailing comma produces a third, empty item.
    Tutorio::INIFile::SplitCommaList(" a, b,", items);
    ASSERT_EQ(items.GetCount(), 3);
    EXPECT_STREQ(items[0]->GetText(), "a");
    EXPECT_STREQ(items[1]->GetText(), "b");
    EXPECT_STREQ(items[2]->GetText(), "");
    char padded[] = " \t x y \n";
    EXPECT_STREQ(Tutorio::INIFile::Trim(padded), "x y");
    EXPECT_EQ(Tutorio::INIFile::Trim(nullptr), nullptr);
}

} // namespace
