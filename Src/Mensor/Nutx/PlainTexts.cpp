/*
 * Loads the stored text and lets the stream strip it; a null buffer is passed on as an empty
 * string.
 */
#include "Mensor/Nutx/PlainTexts.h"

#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Nutx/TextStreams.h"

ScvUString LoadPlainText(uint16_t tag, uint16_t number) {
    ScvUString stored;
    LoadTextUString(tag, number, stored);
    STRIPPED_TEXT_STREAM plain;
    plain.SetTextW(stored.GetText() ? stored.GetText() : u"");
    ScvUString text;
    plain.GetTextU(text);
    return text;
}
