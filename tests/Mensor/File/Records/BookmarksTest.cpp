/*
 * Checks bookmarks as sorted lists, as stored records with a separate name text, and as the
 * buffers exchanged with plug-ins. Each test creates its bookmarks in an empty range of program
 * numbers and then uses the numbers that Create returned. The plug-in calls choose the buffer
 * layout from the version passed in: kBookmarkPluginVersion still gets the older form, one above
 * it the newer form.
 */
#include "Mensor/File/Records/Bookmarks.h"
#include "DatabaseFixture.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"

#include <cstring>

namespace {

// The length comes from the string itself, not from a search for a terminator.
std::u16string BookmarkNameOf(const BookmarkSortInfo& info) {
    return std::u16string(info.name.GetText(), static_cast<size_t>(info.name.GetStrLength()));
}

// Returns the number that Create assigned. Numbers rise from kFirstProgramBookmark in order of
// creation.
uint16_t MakeTestBookmark(const char16_t* name, int16_t measure) {
    Bookmark b;
    b.kind = BookmarkKind::kMeasure;
    b.zoom = 100;
    b.position = measure;
    b.name = ScvUString(name);
    return b.Create();
}

} // namespace

class BookmarksTest : public DatabaseTest {};

TEST_F(BookmarksTest, ALowerCaseBIsListedAfterACapitalA) {
    // The later name is created first, so creation order and sorted order differ and an unsorted
    // list would fail.
    const uint16_t b = MakeTestBookmark(u"b", 1);
    const uint16_t a = MakeTestBookmark(u"A", 5);
    ASSERT_EQ(b, kFirstProgramBookmark);
    ASSERT_EQ(a, kFirstProgramBookmark + 1);
    BookmarkList list;
    EXPECT_FALSE(BuildBookmarkSortList(list));
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_EQ(BookmarkNameOf(list[0]), u"A");
    EXPECT_EQ(list[0].number, static_cast<int16_t>(a));
    EXPECT_EQ(BookmarkNameOf(list[1]), u"b");
    // Built again, the list holds the same two, not four.
    BuildBookmarkSortList(list);
    EXPECT_EQ(list.GetSize(), 2);
}

TEST_F(BookmarksTest, TheNewPluginFormKeepsTheNameTextButEmptiesIt) {
    const uint16_t number = MakeTestBookmark(u"Coda", 12);
    Bookmark before(number);
    ASSERT_NE(before.nameText, 0);
    BookmarkRecord form = before;
    // A plug-in cannot redirect a bookmark to another text: the 99 is ignored and the stored text
    // number stays, while the new position 3 is taken over.
    form.nameText = 99;
    form.position = 3;
    ASSERT_EQ(SaveBookmarkEData(number, &form, kBookmarkPluginBytes, kBookmarkPluginVersion + 1), 1);
    Bookmark after(number);
    EXPECT_EQ(after.nameText, before.nameText);
    EXPECT_EQ(after.position, 3);
    EXPECT_EQ(after.name.GetStrLength(), 0);
    // A form of another size is refused.
    EXPECT_EQ(SaveBookmarkEData(number, &form, kBookmarkPluginBytes - 2, kBookmarkPluginVersion + 1), 0);
}

TEST_F(BookmarksTest, ReservedFieldsReachNewPluginsAsZero) {
    const uint16_t number = MakeTestBookmark(u"Coda", 12);
    Bookmark stored(number);
    // The fields are stored as 7, so zeros in the buffer prove that the load clears them for the
    // plug-in.
    stored.reserved1 = stored.reserved2 = stored.reserved3 = stored.reserved4 = 7;
    ASSERT_TRUE(stored.Save(number));
    BookmarkRecord form;
    ASSERT_EQ(LoadBookmarkEData(number, &form, kBookmarkPluginBytes, kBookmarkPluginVersion + 1), 1);
    // The OR of the four fields is 0 exactly when each of them is 0.
    EXPECT_EQ(form.reserved1 | form.reserved2 | form.reserved3 | form.reserved4, 0);
    EXPECT_EQ(form.position, 12);
    // Older plug-ins get the name first, as 8-bit text.
    char old[kOldBookmarkPluginBytes] = {};
    ASSERT_EQ(LoadBookmarkEData(number, old, kOldBookmarkPluginBytes, kBookmarkPluginVersion), 1);
    EXPECT_STREQ(old, "Coda");
    // With a null buffer the call copies nothing and just answers whether the bookmark exists.
    EXPECT_EQ(LoadBookmarkEData(number, nullptr, 0, kBookmarkPluginVersion), 1);
    EXPECT_EQ(LoadBookmarkEData(number + 1, nullptr, 0, kBookmarkPluginVersion), 0);
}

TEST_F(BookmarksTest, DeletingABookmarkDeletesItsName) {
    const uint16_t number = MakeTestBookmark(u"Coda", 12);
    // This copy keeps the text number, which could no longer be read from the database once the
    // record is deleted.
    const Bookmark stored(number);
    ScvUString name;
    ASSERT_TRUE(LoadTextUString(TextTag::Bookmark, static_cast<uint16_t>(stored.nameText), name));
    EXPECT_EQ(DeleteBookmarkEData(number), 1);
    EXPECT_FALSE(Bookmark().Load(number));
    EXPECT_FALSE(LoadTextUString(TextTag::Bookmark, static_cast<uint16_t>(stored.nameText), name));
    EXPECT_EQ(DeleteBookmarkEData(number), 0);
}

TEST_F(BookmarksTest, PluginsStepThroughTheBookmarks) {
    const uint16_t first = MakeTestBookmark(u"One", 1);
    const uint16_t second = MakeTestBookmark(u"Two", 2);
    BookmarkRecord form;
    // Number 0 stands before the first bookmark. The return value is the number reached, or 0 at
    // the end of the walk, so it can be passed straight into the next call.
    EXPECT_EQ(NextBookmarkEData(0, &form, kBookmarkPluginBytes, kBookmarkPluginVersion + 1), first);
    EXPECT_EQ(NextBookmarkEData(first, &form, kBookmarkPluginBytes, kBookmarkPluginVersion + 1), second);
    EXPECT_EQ(form.position, 2);
    // Stepping works without a buffer too, when just the number is wanted.
    EXPECT_EQ(NextBookmarkEData(second, nullptr, 0, kBookmarkPluginVersion + 1), 0);
    EXPECT_EQ(PreviousBookmarkEData(second, nullptr, 0, kBookmarkPluginVersion + 1), first);
    // A plug-in asking for a free number gets the next one.
    EXPECT_EQ(CreateBookmarkEData(0xFFFF, &form, kBookmarkPluginBytes, kBookmarkPluginVersion + 1), second + 1);
}
