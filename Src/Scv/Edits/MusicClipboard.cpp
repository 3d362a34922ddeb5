#include "Scv/Edits/MusicClipboard.h"

// The program copies no music yet: the clip stays empty and a paste has nothing to place.
bool IsMusicClipboardEmpty() {
    return true;
}

bool PasteMultiple(const MultiplePasteRecord&, const SCVREGION&, int, EditFilter*, bool) {
    return false;
}
