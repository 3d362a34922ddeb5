// The staff and layer settings record: per-staff items and the document-wide layer selection.

#include "Scv/Edits/StaffLayerSettings.h"

#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "support/Mensor/File/ScoreRecords.h"

using StaffLayerSettingsTest = ScoreTest;

// Writing item 0 and reading it are not symmetrical: the write fills values[0], while the read
// takes the value of the current layer's item. The flag does come from item 0's own bit.
TEST_F(StaffLayerSettingsTest, ItemZeroReadsTheCurrentLayersValueNotTheOneWritten) {
    StaffLayerSettings record{};
    SetStaffLayerItem(record, StaffLayerItem{5, 1}, 0);
    SetStaffLayerItem(record, StaffLayerItem{22, 1}, 3);
    SetStaffLayerItem(record, StaffLayerItem{33, 0}, 2);
    // Bits 0 and 3 are set for items 0 and 3. Item 2 was given flag 0, so its bit stays clear
    // although its value 33 is stored.
    EXPECT_EQ(record.on, 0x0009);
    EXPECT_EQ(record.values[0], 5);
    // Layers count from 0 here, so 1 selects layer 2, which is item 2.
    SetCurrentLayer(1);
    StaffLayerItem item{0, 0x0100};
    GetStaffLayerItem(record, 0, item);
    EXPECT_EQ(item.flags, 0x0101) << "the flag just set, other bits kept";
    EXPECT_EQ(item.value, 33) << "layer 2's value";
    GetStaffLayerItem(record, 3, item);
    EXPECT_EQ(item.value, 22);
    // An item number beyond 4 writes its value to values[0] and sets no bit; reading it back gives
    // 0 and a clear flag.
    SetStaffLayerItem(record, StaffLayerItem{9, 1}, 7);
    EXPECT_EQ(record.on, 0x0009) << "no bit beyond layer 4";
    EXPECT_EQ(record.values[0], 9);
    GetStaffLayerItem(record, 7, item);
    EXPECT_EQ(item.value, 0);
    EXPECT_EQ(item.flags & 1, 0);
}

TEST_F(StaffLayerSettingsTest, AStaffsItemsAreReadFromItsRecordUpToTheCountAsked) {
    StaffLayerSettings record{};
    for (int16_t i = 1; i <= 4; ++i)
        SetStaffLayerItem(record, StaffLayerItem{static_cast<int16_t>(10 * i), 1}, i);
    ASSERT_TRUE(SaveStaffLayerSettings(record, 2));
    // The -1 values mark items that the read has not touched.
    StaffLayerItem item0{}, items[4] = {{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}};
    ReadStaffLayerItems(2, item0, items, 2);
    EXPECT_EQ(items[0].value, 10);
    EXPECT_EQ(items[1].value, 20);
    EXPECT_EQ(items[2].value, -1) << "only the first two are filled";
    EXPECT_EQ(item0.value, 10) << "the current layer is layer 1";
    StaffLayerSettings absent{};
    // A nonzero start value shows that a failed load clears the record.
    absent.on = 7;
    EXPECT_FALSE(LoadStaffLayerSettings(absent, 3));
    EXPECT_EQ(absent.on, 0);
}

// The selection lives in the record of staff 0: values[0] holds the staff and bit selection + 1
// the layer, so selection 2 is 0x0008.
TEST_F(StaffLayerSettingsTest, TheLayerSelectionIsOneBitAndKeepsTheSavedMode) {
    int16_t staff = -5;
    int selection = 9;
    GetLayerSelection(staff, selection);
    EXPECT_EQ(staff, 0);
    EXPECT_EQ(selection, -1) << "no record";
    ASSERT_TRUE(SetSavedPlayMode(4));
    ASSERT_TRUE(StoreLayerSelection(3, 2));
    StaffLayerSettings record{};
    ASSERT_TRUE(LoadStaffLayerSettings(record, 0));
    EXPECT_EQ(record.on, 0x0008);
    EXPECT_EQ(record.values[0], 3);
    GetLayerSelection(staff, selection);
    EXPECT_EQ(staff, 3);
    EXPECT_EQ(selection, 2);
    EXPECT_EQ(GetSavedPlayMode(), 4);
    ASSERT_TRUE(StoreLayerSelection(1, 7));
    GetLayerSelection(staff, selection);
    EXPECT_EQ(selection, -1) << "any other selection is all layers";
    // Bits 1 and 3 stand for selections 0 and 2; the lower one is answered.
    record.on = 0x000A;
    ASSERT_TRUE(SaveStaffLayerSettings(record, 0));
    GetLayerSelection(staff, selection);
    EXPECT_EQ(selection, 0) << "the first set bit wins";
}
