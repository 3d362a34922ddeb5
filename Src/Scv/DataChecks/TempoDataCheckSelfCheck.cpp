// The built-in self-check of the tempo data check: within one measure the tempo changes' positions must rise;
// at the first that does not, it and every later change of that measure go. Each step checks the same document.

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/DocumentRecordChecks.h"
#include "Scv/DataChecks/DataChecks.h"

#include <cstring>
#include <initializer_list>

namespace {

void AppendTempoChanges(uint16_t measure, std::initializer_list<int32_t> positions) {
    for (int32_t position : positions) {
        unsigned char change[kOtherInciSize] = {};
        std::memcpy(change, &position, sizeof position);
        AppendOtherInci(OtherTag::TempoChange, measure, change);
    }
}

} // namespace

SCV_TEST(DoTempoDataCheck, Scorvo) {
    DeleteAllOthersOfTag(OtherTag::TempoChange);
    LONGS_EQUAL(0, DoTempoDataCheck());
    AppendTempoChanges(1, {0, 5});
    LONGS_EQUAL(0, DoTempoDataCheck());
    AppendTempoChanges(1, {1, 2});
    LONGS_EQUAL(2, DoTempoDataCheck());
    LONGS_EQUAL(2, CountOtherIncis(OtherTag::TempoChange, 1));
    CHECK(TempoDef::CheckTempoOrder(1));
    AppendTempoChanges(2, {0, 2, 4});
    LONGS_EQUAL(0, DoTempoDataCheck());
    LONGS_EQUAL(2, CountOtherIncis(OtherTag::TempoChange, 1));
    LONGS_EQUAL(3, CountOtherIncis(OtherTag::TempoChange, 2));
    CHECK(TempoDef::CheckTempoOrder(1) && TempoDef::CheckTempoOrder(2));
    AppendTempoChanges(1, {0});
    LONGS_EQUAL(1, DoTempoDataCheck());
    AppendTempoChanges(1, {1});
    AppendTempoChanges(2, {2, 4});
    LONGS_EQUAL(3, DoTempoDataCheck());
    LONGS_EQUAL(2, CountOtherIncis(OtherTag::TempoChange, 1));
    LONGS_EQUAL(3, CountOtherIncis(OtherTag::TempoChange, 2));
    LONGS_EQUAL(0, DoTempoDataCheck());
}
