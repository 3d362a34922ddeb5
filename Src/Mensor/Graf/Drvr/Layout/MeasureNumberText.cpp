#include "Mensor/Graf/Drvr/Layout/MeasureNumberText.h"

// The measure's own number until the measure-number regions give each measure the text of its numbering.
ScvUString GetMeasureNumberText(int16_t measure) {
    return ScvUString::Format(u"%d", static_cast<int>(measure));
}
