#pragma once
// The music clipboard as the region commands reach it: whether it holds music, and the multiple paste.

#include "Mensor/File/Stores/SelectionRegion.h"

#include <cstdint>

class EditFilter;
struct MultiplePasteRecord;

// True while no music has been copied.
bool IsMusicClipboardEmpty();
// Pastes the clip into the region as often as the record says, with the filter; false when nothing was pasted.
bool PasteMultiple(const MultiplePasteRecord& record, const SCVREGION& region, int unused, EditFilter* filter,
                   bool drag);
