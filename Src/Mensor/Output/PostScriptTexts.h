#pragma once
// Texts that the PostScript and EPS writers put outside a string: comment lines and names. A text from outside (a
// document's path, a user's name, a font's name table) must never end a comment or a name and start code.

#include <string>
#include <string_view>

// A document structuring comment can be at most this long, its keyword included.
inline constexpr size_t kDscLineLength = 255;

// The comment line of a keyword ("%%Title: ") and its text, without its line end: the text as it stands when every
// character is printable ASCII and it does not begin with '(', otherwise a PostScript string with escapes. The
// text is cut so that the line fits; a string stays closed.
std::string DscCommentLine(std::string_view keyword, std::string_view text);
// A PostScript name made of the regular characters of the text: printable ASCII that is no blank and no delimiter
// ("()<>[]{}/%").
std::string PostScriptNameOf(std::string_view text);
