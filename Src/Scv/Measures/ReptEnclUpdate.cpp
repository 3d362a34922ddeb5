/*
 * Draws one text repeat definition as a sample centred on a given point and reports the rectangle
 * it covers. The text is measured first, then the enclosure is drawn around its box, and the text
 * goes on last.
 */
#include "Scv/Measures/ReptEnclUpdate.h"

#include "Mensor/Graf/Drvr/Layout/Measures/TextRepeats.h"
#include "Mensor/Graf/Drvr/Notation/Measures/RepeatItemsDraw.h"
#include "Mensor/Output/ContextFontState.h"
#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/EnclosureSpec.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"

#include <algorithm>

bool ReptEnclUpdate::DrawSample(int32_t x, int32_t y, RECT& drawn) {
    EGraphicsContext* context = CurrentContext();
    TextRepeatDef def;
    // Without a graphics context or a stored definition nothing is drawn and drawn is left
    // untouched.
    if (!context || !def.Load(definition_))
        return false;
    // A sample stands for no measure: a '#' of the text finds no target.
    const TextRepeatAssign sample;
    const MENSORFONT font{def.font, def.size, static_cast<uint16_t>(def.efx)};
    const int32_t width = DrawTextRepeatText(sample, definition_, 0, 0, font, def.KeepsFont(), true, 0);
    // The font is switched only to read its metrics.
    const MENSORFONT saved = GetCurrentFont();
    SetCurrentFontOrDefault(font);
    const int16_t* metrics = context->GetFontMetrics();
    const int32_t ascent = metrics[FontMetric::Ascent], descent = metrics[FontMetric::Descent];
    // Vertical values grow upwards here. With y 100, ascent 20 and descent 6 the baseline is 93,
    // and the box runs from 113 down to 87, centred on 100.
    const int32_t left = x - width / 2, baseline = y - (ascent - descent) / 2;
    drawn = RECT{left, baseline + ascent, left + width, baseline - descent};
    EnclosureSpec enclosure;
    RECT frame{};
    if (enclosure.LoadForTextRepeat(definition_) &&
        enclosure.Draw(drawn.left, drawn.top, drawn.right, drawn.bottom, true, &frame))
        drawn = RECT{std::min(drawn.left, frame.left), std::max(drawn.top, frame.top),
                     std::max(drawn.right, frame.right), std::min(drawn.bottom, frame.bottom)};
    SetCurrentFontOrDefault(saved);
    DrawTextRepeatText(sample, definition_, left, baseline, font, def.KeepsFont(), false, 0);
    return true;
}
