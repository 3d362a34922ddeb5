// The built-in self-checks of the worksheet data: the one-letter kinds, the number of playbacks as text, the
// "T"/"F" booleans, the elements of the worksheet text and how they are read back, and the multiple-choice
// dialog's answer keys and which list may be deleted.

#include "CppUnitLiteFramework/TestHarness.h"
#include "Scv/Wizards/WorksheetData.h"
#include "Scv/Wizards/WorksheetDialogs.h"
#include "Scv/Wizards/WorksheetsUtils.h"

SCV_TEST(GetTypeStr, Scorvo) {
    WorksheetData data;
    data.type = WorksheetData::NotationType;
    CHECK(data.GetTypeStr() == "N");
    data.type = WorksheetData::TrueFalse;
    CHECK(data.GetTypeStr() == "T");
    data.type = WorksheetData::MultChoice;
    CHECK(data.GetTypeStr() == "M");
}

// 12 is not among kWorksheetPlaybackCounts, so the text form is checked for a count the dialog's
// list does not offer.
SCV_TEST(GetNumPlaybacksStr, Scorvo) {
    WorksheetData data;
    data.numPlaybacks = 12;
    CHECK(data.GetNumPlaybacksStr() == std::to_string(12));
}

SCV_TEST(SetTypeByStr, Scorvo) {
    WorksheetData data;
    data.SetTypeByStr("T");
    LONGS_EQUAL(WorksheetData::TrueFalse, data.type);
    data.SetTypeByStr("M");
    LONGS_EQUAL(WorksheetData::MultChoice, data.type);
    // Tried last, when the type is MultChoice, so a call that did nothing would fail here.
    data.SetTypeByStr("N");
    LONGS_EQUAL(WorksheetData::NotationType, data.type);
}

SCV_TEST(SetNumPlaybacksStr, Scorvo) {
    WorksheetData data;
    // The number is both returned and stored, and the two are checked apart.
    LONGS_EQUAL(8, data.SetNumPlaybacksStr("8"));
    LONGS_EQUAL(8, data.numPlaybacks);
}

// The tag takes its number unchanged, from 0, whereas GetAnswerKey below adds one.
SCV_TEST(GetAnswerXMLTag, Scorvo) {
    CHECK(GetAnswerXMLTag(0).GetStartTag() == "<answer0>");
}

SCV_TEST(StringToBool, Scorvo) {
    CHECK(StringToBool("T"));
    CHECK(!StringToBool("F"));
    // Text that is neither of the two letters reads as false.
    CHECK(!StringToBool("Anything Else"));
}

SCV_TEST(BoolToString, Scorvo) {
    CHECK(BoolToString(true) == "T");
    CHECK(BoolToString(false) == "F");
}

SCV_TEST(MakeXMLElement, Scorvo) {
    CHECK(WrapInXMLTag(XmlTag("theTag"), "theData") == "<theTag>theData</theTag>");
}

SCV_TEST(ParseXMLDataFromString, Scorvo) {
    const std::string text = "<tag1>data1</tag1><tag2></tag2><tag3>data3";
    std::string out;
    CHECK(ParseXMLDataFromString(text, XmlTag("tag1"), out));
    CHECK(out == "data1");
    // An empty element counts as found; the preset text shows that the output is really
    // overwritten with nothing.
    out = "untouched";
    CHECK(ParseXMLDataFromString(text, XmlTag("tag2"), out));
    CHECK(out.empty());
    // Without an end tag the element is not found, and the output comes back empty instead of
    // holding "data3".
    CHECK(!ParseXMLDataFromString(text, XmlTag("tag3"), out));
    CHECK(out.empty());
}

SCV_TEST(GetStartEndTags, Scorvo) {
    const XmlTag tag("UniqueTag");
    CHECK(tag.GetStartTag() == "<UniqueTag>");
    CHECK(tag.GetEndTag() == "</UniqueTag>");
}

SCV_TEST(CanDeleteList, Scorvo) {
    MultChoiceDialog dialog(nullptr);
    // Two lists suffice: index 0 is the worksheet's own list, which must stay, and index 1 stands
    // for those that may go.
    dialog.lists.resize(2);
    dialog.currentList = 0;
    CHECK(!dialog.CanDeleteList());
    dialog.currentList = 1;
    CHECK(dialog.CanDeleteList());
}

SCV_TEST(GetAnswerKey, Scorvo) {
    // Index 1 gives "answer2", as keys count from 1 and indexes from 0.
    CHECK(MultChoiceDialog::GetAnswerKey(1) == "answer2");
}
