// Extensions of the last path component and editing of wide strings.
#include "Scv/Win/Mfc/CStringPathHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each 16-bit unit becomes one char, so the comparison is faithful only for ASCII texts, such as
// those used here.
std::string Narrow(const CString& text) {
    return std::string(text.Str().begin(), text.Str().end());
}

TEST(CStringPathHelpersTest, TheExtensionIsThatOfTheLastComponent) {
    struct Case {
        const char16_t* path;
        int index;
        const char* withDot;
        const char* withoutDot;
        const char* removed;
    };
    // Only the last dot counts: archive.tar.gz gives index 11 and keeps .tar in the name. The dot
    // in folder.d/name stands before the slash, so the answer is -1.
    const Case cases[] = {
        {u"a/b.txt", 3, ".txt", "txt", "a/b"},
        {u"archive.tar.gz", 11, ".gz", "gz", "archive.tar"},
        {u"folder.d/name", -1, "", "", "folder.d/name"},
        {u"file.x", 4, ".x", "x", "file"},
        {u"noext", -1, "", "", "noext"},
        {u"", -1, "", "", ""},
    };
    for (const Case& c : cases) {
        const CString path(c.path);
        SCOPED_TRACE(Narrow(path));
        EXPECT_EQ(FindExtensionIndex(path), c.index);
        // The old content shows that the output is overwritten even when no extension is found; it
        // must then come back empty.
        CString out(u"stale");
        EXPECT_EQ(GetPathExtension(path, out, true), c.index >= 0);
        EXPECT_EQ(Narrow(out), c.withDot);
        GetPathExtension(path, out, false);
        EXPECT_EQ(Narrow(out), c.withoutDot);
        CString removed = path;
        RemovePathExtension(removed);
        EXPECT_EQ(Narrow(removed), c.removed);
    }
}

TEST(CStringPathHelpersTest, ExtensionsChangeWithinTheLimit) {
    struct Case {
        const char16_t* path;
        const char16_t* extension;
        int limit;
        bool removeOld;
        const char* result;
    };
    // A limit of 0 means no limit. With 8, longname.mus first loses .mus, then .mid takes four
    // places and leaves four letters of the name: long.mid.
    const Case cases[] = {
        {u"song.mus", u"mid", 0, true, "song.mid"},
        {u"song.mus", u".mid", 0, false, "song.mus.mid"},
        {u"longname.mus", u"mid", 8, true, "long.mid"},
        {u"ab", u"xyz", 3, true, ".xyz"}, // no room at all: the text before the limit goes
        {u"ab", u"", 0, true, "ab."},
    };
    for (const Case& c : cases) {
        CString path(c.path);
        ChangePathExtension(path, c.extension, c.limit, c.removeOld);
        EXPECT_EQ(Narrow(path), c.result) << c.result;
    }
    CString text(u"abcd");
    AppendWithLimit(text, u"XYZ", 5); // the delete keeps its count to the end of the text
    EXPECT_EQ(Narrow(text), "abXYZ");
}

// Both helpers return the length of the text after the edit, also when nothing was changed.
TEST(CStringPathHelpersTest, InsertAndDeleteKeepToTheText) {
    CString text(u"abc");
    EXPECT_EQ(InsertIntoCString(text, 1, u"XY"), 5);
    EXPECT_EQ(Narrow(text), "aXYbc");
    // An index past the end appends, and a negative one inserts at the front.
    EXPECT_EQ(InsertIntoCString(text, 99, u"!"), 6);
    EXPECT_EQ(InsertIntoCString(text, -4, u"<"), 7);
    EXPECT_EQ(Narrow(text), "<aXYbc!");
    EXPECT_EQ(DeleteFromCString(text, 5, 99), 5);
    EXPECT_EQ(Narrow(text), "<aXYb");
    EXPECT_EQ(DeleteFromCString(text, 9, 1), 5);
    EXPECT_EQ(DeleteFromCString(text, 0, 0), 5);
    // A negative start counts as 0 and the count stays 2, so "<a" goes.
    EXPECT_EQ(DeleteFromCString(text, -1, 2), 3);
    EXPECT_EQ(Narrow(text), "XYb");
}

} // namespace
