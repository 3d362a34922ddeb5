/*
 * Recognises caret commands by number; the other functions answer false or do nothing and leave
 * their reference parameters unchanged.
 */
#include "Scv/Tools/SimpleEntryCaretEntry.h"

bool EnterAtCaret(bool, bool, bool, bool) {
    return false;
}

// Both ends of a range belong to it: 10059 passes, 10060 does not.
bool IsCaretCommand(int32_t command) {
    return (command >= 10057 && command <= 10059) || command == 10081 || command == 10082 ||
           (command >= 13011 && command <= 13024) || command == 13050 || command == 13051 ||
           (command >= 14041 && command <= 14064) || (command >= 14070 && command <= 14094);
}

bool RunCaretCommand(int32_t) {
    return false;
}

void AddCaretPitchToSelection() {}

bool FindNextNoteEntry(int16_t, int16_t&, int32_t&) {
    return false;
}

bool FindPreviousNoteEntry(int16_t, int16_t&, int32_t&) {
    return false;
}
