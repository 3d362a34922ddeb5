#pragma once
// Stored texts re-encoded for writing: each text set into a styled stream that starts in the default font of its
// text tag, and copied out whole as caret text with text commands.

#include "Mensor/Nutx/TextStyle.h"
#include "Mensor/Util/ScvUString.h"

#include <cstdint>

// The font of a text tag's texts from the document's default-font table; the smart-shape texts take the serif
// font at 12 points instead. A changed font number resets the style's cached encoding.
void GetDefaultFontForTextTag(int16_t tag, TextStyle& style);

// The caret text in out; false when it is empty.
bool EncodeTextForTag(int16_t tag, const ScvUString& text, ScvUString& out);
bool EncodeTextForTag(int16_t tag, const char* utf8, ScvUString& out);
