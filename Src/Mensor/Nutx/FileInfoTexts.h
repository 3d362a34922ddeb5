#pragma once
// The seven file-information texts of a document (title, subtitle, composer, arranger, lyricist, copyright,
// description): plain texts of text tag 2007, one number per kind, stored with their carets doubled so that
// they read back as the characters they are.

#include "Mensor/Nutx/CaretTokens.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"

#include <cstdint>
#include <memory>
#include <string_view>

// The text numbers of the seven texts under the file-information text tag.
constexpr int16_t TitleTextID = 1;
constexpr int16_t ComposerTextID = 2;
constexpr int16_t CopyrightTextID = 3;
constexpr int16_t DescriptionTextID = 4;
constexpr int16_t LyricistTextID = 5;
constexpr int16_t ArrangerTextID = 6;
constexpr int16_t SubTitleTextID = 7;

// The text number of an insert token, -1 for the others.
int16_t GetFileInfoTextID(CaretToken token);
// The string of the default text, 0 for other tokens.
uint16_t GetDefaultFileInfoTextID(CaretToken token);

ScvString& GetFileInfoString(ScvString& out, CaretToken token); // the system code page
ScvUString& GetFileInfoStringU(ScvUString& out, CaretToken token);
ScvString& GetFileInfoStringCut(ScvString& out, CaretToken token, int maxBytes);
ScvUString GetFileInfoStringStrippedW(CaretToken token, int maxUnits);
// What the text's insert shows: the text, or its default text when it is empty (the copyright's only in the
// default copyright mode). Kept from call to call while the stored bytes and the string tables stay the same;
// valid until the next call or the next change of the text.
std::u16string_view FileInfoInsertText(CaretToken token);
// The text (the default text when it is empty, but for the copyright) in the buffer, cut to size - 1; when it
// does not fit, a new array with the whole text instead.
std::unique_ptr<char[]> GetFileInfoText(int& length, CaretToken token, char* buffer, int size);

// Every caret doubled; with skipEmpty an empty text writes nothing. Writes only when the bytes differ.
bool SetTextRecord(const ScvUString& text, int16_t tag, int16_t number, bool skipEmpty);
bool SetTextRecord(const ScvString& text, int16_t tag, int16_t number, bool skipEmpty);
bool SetFileInfoString(const ScvUString& text, CaretToken token, bool skipEmpty);
bool SetFileInfoString(const ScvString& text, CaretToken token, bool skipEmpty);
void SetFileInfoTexts(const ScvUString& title, const ScvUString& composer, const ScvUString& copyright,
                      const ScvUString& subtitle, const ScvUString& lyricist, const ScvUString& arranger,
                      const ScvUString& description);

// The program-wide mode in which an empty copyright also shows its default text; normally off.
bool& FileInfoDefaultCopyrightMode();
