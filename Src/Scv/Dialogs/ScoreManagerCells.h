#pragma once
// What the table cells use of the Score Manager's instrument table and of the virtual-instrument host, until
// those are built: the pending cell value is kept, and no virtual-instrument host exists.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <string>

// Stores the value that the instrument table reports for the last pressed cell when it next draws that row.
void SetPendingCellValue(int32_t value);
// The value stored, and whether one is pending.
bool GetPendingCellValue(int32_t& value);
// No value is pending any more (the table reported it).
void ClearPendingCellValue();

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

// What the chooser cells ask of the instrument database and its choosers, which live above the dialog layer and
// register their answers at start-up (ScoreManagerCellServices); without a registration no instrument or sound is
// known and every chooser ends as cancelled.
struct SoundRecord {
    int32_t id = -1;
    std::string nameUtf8;
};

class ScoreManagerCellServices {
public:
    virtual ~ScoreManagerCellServices() = default;
    // The name of an instrument; empty when there is none.
    virtual std::u16string FindInstrumentName(int32_t) { return std::u16string(); }
    // The sound with the identifier's text; false when there is none.
    virtual bool FindSoundByUuid(const char16_t*, SoundRecord&) { return false; }
    // The modal instrument chooser at a screen point; false when cancelled.
    virtual bool ChooseInstrument(HWND, POINT, int32_t /*current*/, bool /*sameClefCount*/, int32_t& /*chosen*/) {
        return false;
    }
    // The modal sound chooser; false when cancelled.
    virtual bool ChooseSound(HWND, POINT, int32_t /*current*/, SoundRecord& /*chosen*/) { return false; }
};

// The registered answers (null: none); the one registered before is returned.
ScoreManagerCellServices* RegisterScoreManagerCellServices(ScoreManagerCellServices* services);
ScoreManagerCellServices& GetScoreManagerCellServices();
