// The library records met while a clip is written or pasted: each (tag, number) is listed once, in the order met;
// a lookup of a listed record gives the number it was listed with, a set value replaces it.

#include "Mensor/File/ScoreFiles/LibraryPackets.h"
#include "Mensor/File/Stores/RecordTags.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Dump(const LibrUsedList& list, int16_t tag) {
    std::string text;
    for (const LIBRUSED& element : list.OfTag(tag))
        text += std::to_string(element.source) + ">" + std::to_string(element.destination) + " ";
    return text;
}

TEST(LibrUsedListTest, EachRecordIsListedOnceUnderTheNumberItFirstGot) {
    LibrUsedList list;
    int16_t candidate = 12;
    EXPECT_FALSE(list.LookupOrAdd(OtherTag::ArticDef, 3, candidate));
    EXPECT_EQ(candidate, 12);
    candidate = 13;
    EXPECT_TRUE(list.LookupOrAdd(OtherTag::ArticDef, 3, candidate)) << "the definition came before";
    EXPECT_EQ(candidate, 12);
    candidate = 14;
    EXPECT_FALSE(list.LookupOrAdd(OtherTag::Shape, 3, candidate)) << "another tag, another record";
    // A definition folded into an equal one takes that one's number.
    list.SetValue(OtherTag::ArticDef, 3, 2);
    list.SetValue(OtherTag::ArticDef, 5, 7);
    EXPECT_EQ(Dump(list, OtherTag::ArticDef), "3>2 5>7 ");
    EXPECT_EQ(Dump(list, OtherTag::Shape), "3>14 ");
    int16_t found = 0;
    EXPECT_TRUE(list.Find(OtherTag::ArticDef, 5, found));
    EXPECT_EQ(found, 7);
    EXPECT_FALSE(list.Find(OtherTag::ArticDef, 6, found));

    // A copy asks whether it wrote the record already.
    EXPECT_FALSE(list.TestAndAdd(OtherTag::SmartLineStyle, 4));
    EXPECT_TRUE(list.TestAndAdd(OtherTag::SmartLineStyle, 4));
    EXPECT_EQ(Dump(list, OtherTag::SmartLineStyle), "4>4 ");
    EXPECT_EQ(list.Count(), 4);
}

} // namespace
