#pragma once
// What the table cells use of the Score Manager's instrument table and of the virtual-instrument host, until
// those are built: the pending cell value is kept, and no virtual-instrument host exists.

#include <cstdint>

// Stores the value that the instrument table reports for the last pressed cell when it next draws that row.
void SetPendingCellValue(int32_t value);
// The value stored, and whether one is pending.
bool GetPendingCellValue(int32_t& value);

class VirtualInstrumentHost {
public:
    virtual ~VirtualInstrumentHost() = default;
    // Opens the editor window of a slot, when the host has one, and brings it forward.
    virtual void ShowSlotEditor(int slot) = 0;
};

// The host, or null: the start-up never creates one.
VirtualInstrumentHost* GetVirtualInstrumentHost();
// The edit-player cell's hook into the host: does nothing and answers false.
bool VirtualInstrumentEditHook(bool, int);
