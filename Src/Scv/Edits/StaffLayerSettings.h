#pragma once
// The staff and layer settings: per staff (cmper = the staff) five flagged values, one for the staff and one for
// each layer; and one document-wide record (cmper 0) of the same shape holding the chosen staff, the layer
// selection and a saved mode value. Both are Others records of the recording-arm tag, one incident each.

#include <cstdint>

struct StaffLayerSettings {
    // Bit 0: item 0 on; bits 1-4: layers 1-4 on. In the document-wide record exactly one bit: the selection.
    uint16_t on;
    // Word 1: item 0 as written (document-wide: the chosen staff); words 2-5: layers 1-4 (document-wide: word 2
    // is the saved mode value).
    int16_t values[5];
};
static_assert(sizeof(StaffLayerSettings) == 12, "one Others incident");

struct StaffLayerItem {
    int16_t value;
    // Bit 0: the item is on; the other bits are left as they are.
    uint16_t flags;
};

// An absent record reads as all zeros (the result is then false).
bool LoadStaffLayerSettings(StaffLayerSettings& record, uint16_t staff);
// Created when missing; recorded in the open undo step.
bool SaveStaffLayerSettings(const StaffLayerSettings& record, uint16_t staff);
// Item 0 reads the value of the current layer, not word 1; indexes beyond 4 read 0, off.
void GetStaffLayerItem(const StaffLayerSettings& record, int index, StaffLayerItem& item);
// Item 0 and indexes beyond 4 write word 1; indexes beyond 4 change no bit.
void SetStaffLayerItem(StaffLayerSettings& record, const StaffLayerItem& item, int index);
// Item 0 and items 1 to min(count, 4) of a staff.
void ReadStaffLayerItems(uint16_t staff, StaffLayerItem& item0, StaffLayerItem* items, int count);

// Layer selection: -1 all layers, 0-3 layers 1-4.
void SetLayerSelection(StaffLayerSettings& record, int16_t staff, int selection);
bool StoreLayerSelection(int16_t staff, int selection);
// Without a record: staff 0, selection -1.
void GetLayerSelection(int16_t& staff, int& selection);
int16_t GetSavedPlayMode();
bool SetSavedPlayMode(int16_t value);
