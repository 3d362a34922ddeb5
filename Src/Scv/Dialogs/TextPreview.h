#pragma once
// A one-line sample of a text in a font, centred in a child window that replaces a placeholder item of a dialog.

#include "Mensor/Util/MensorFont.h"
#include "Platform/Mfc/WinUser.h"

class ScvString;

HWND CreateTextPreview(HWND dialog, int itemId);
void SetTextPreviewFont(HWND dialog, int itemId, const MENSORFONT& font);
void SetTextPreviewText(HWND dialog, int itemId, const ScvString& text);
// The stored font and text of a preview (for its owner and tests); false when the item has no preview data.
bool GetTextPreview(HWND dialog, int itemId, MENSORFONT& font, std::u16string& text);
