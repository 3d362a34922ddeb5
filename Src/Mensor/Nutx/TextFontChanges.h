#pragma once
// Font changes over the stored styled texts of one tag: each text handed to a change and written back when it
// changed, and the lyric texts moved from one font to another.

#include "Mensor/Util/MensorFont.h"

#include <cstdint>
#include <functional>

class STYLED_TEXT_STREAM;

// Every styled text of the tag handed to the change; those it changed are saved. Whether any text changed.
bool ChangeStyledTexts(int16_t tag, const std::function<bool(STYLED_TEXT_STREAM&)>& change);
// The runs of one lyric tag's texts (verse, chorus or section) set in find take replace; whether any changed.
bool ReplaceLyricTextFonts(int16_t tag, const MENSORFONT& find, const MENSORFONT& replace);
