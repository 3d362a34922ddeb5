/*
 * Keeps one file-wide flag that each TextMeasuring sets while it lives and then restores, so
 * nested scopes end correctly.
 */
#include "Mensor/Output/TextMeasuring.h"

#include "Platform/Win32/GlobalResets.h"

namespace {
bool measuringText = false;
const GlobalReset measuringTextReset([] { measuringText = false; });
} // namespace

TextMeasuring::TextMeasuring() : saved(measuringText) {
    measuringText = true;
}

TextMeasuring::~TextMeasuring() {
    measuringText = saved;
}

bool IsMeasuringText() {
    return measuringText;
}
