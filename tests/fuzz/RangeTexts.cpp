// Texts the user types for ranges ("1, 3-5") and for measure positions ("measure|beat|offset"), as any bytes. A
// list of ranges written back and read again is the same list; a position in a measure of the score is found
// without leaving the 32-bit range.

#include "FuzzDocuments.h"
#include "FuzzSupport.h"

#include "Mensor/Edit/Entr/MeasureBeatText.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Util/ScvList.h"
#include "Mensor/Util/TextHelpers.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));

    SCVLIST<short> list;
    ParseRanges(text.c_str(), list);
    if (list.GetSize() <= 4096) {
        std::vector<char> written(static_cast<size_t>(list.GetSize()) * 16 + 16);
        FormatRanges(written.data(), written.size(), list);
        SCVLIST<short> again;
        ParseRanges(written.data(), again);
        // Negative numbers are not written as ranges a reader takes back, and an empty text reads as the range 0:
        // only lists of typed numbers compare.
        bool typed = list.GetSize() > 0;
        for (int i = 0; i < list.GetSize(); ++i)
            typed = typed && list[i] >= 0;
        if (typed) {
            FUZZ_CHECK(again.GetSize() == list.GetSize());
            for (int i = 0; i < list.GetSize(); ++i)
                FUZZ_CHECK(again[i] == list[i]);
        }
    }

    // A score of three measures: 4/4, 3/8 and 7/16.
    FreshDocuments documents(1);
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        for (auto [beats, duration] : {std::pair<int16_t, int16_t>{4, 1024}, {3, 512}, {7, 256}}) {
            MSPEC spec;
            spec.ResetToDefaults();
            TimeSig ts;
            ts.beats = beats;
            ts.beatDuration = duration;
            spec.SetTimeSig(ts);
            spec.SetDisplayTimeSig(ts);
            FUZZ_CHECK(spec.Append());
        }
    }
    int16_t measure = 2;
    int32_t position = -5;
    ParseMeasureBeat(text.c_str(), measure, position);
    FUZZ_CHECK(measure > 0 || position == 0);
    return 0;
}
