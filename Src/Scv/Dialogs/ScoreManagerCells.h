#pragma once
// What the table cells use of the Score Manager's instrument table and of the virtual-instrument host, until
// those are built: the pending cell value is kept, and no virtual-instrument host exists.

#include "Platform/Win32/WinTypes.h"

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

// The instrument database as the chooser cells use it: until it is built it holds no instrument and no sound.
struct SoundRecord {
    int32_t id;
    const char* nameUtf8;
};

class InstrumentDatabase {
public:
    // The name of an instrument; null when there is none.
    const char16_t* FindInstrumentName(int32_t id) const;
    const SoundRecord* FindSoundByUuid(const char16_t* identifier) const;
};

InstrumentDatabase& GetInstrumentDatabase();

// The modal choosers of an instrument and of a sound; until they are built they end as cancelled.
class SVInstrumentPopup {
public:
    SVInstrumentPopup(HWND parent, POINT point, int32_t current, bool restricted);
    intptr_t DoModal();
    int32_t ChosenInstrument() const { return chosen_; }

private:
    int32_t chosen_;
};

class SVSoundPopup {
public:
    SVSoundPopup(HWND parent, POINT point, int32_t current);
    intptr_t DoModal();
    const SoundRecord& ChosenSound() const { return chosen_; }

private:
    SoundRecord chosen_;
};
