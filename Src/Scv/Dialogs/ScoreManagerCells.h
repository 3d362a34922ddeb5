#pragma once
// What the table cells use of the Score Manager's instrument table and of the virtual-instrument host: the pending
// cell value is kept, and the slot editors are reached through the opener the host registers.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <string>

// Stores the value that the instrument table reports for the last pressed cell when it next draws that row.
void SetPendingCellResult(int32_t value);
// The value stored, and whether one is pending.
bool GetPendingCellValue(int32_t& value);
// No value is pending any more (the table reported it).
void ClearPendingCellValue();

// The edit-player cell opens the editor of a virtual-instrument slot through the host, which registers the opener
// when it is made (no host, no opener: the click does nothing).
using SlotEditorOpener = void (*)(int slot);
void SetSlotEditorOpener(SlotEditorOpener opener);
void OpenSlotEditor(int slot);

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
