#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"

std::vector<ChordAssign> LoadStaffMeasureChords(int16_t staff, int16_t measure) {
    const auto c1 = static_cast<uint16_t>(staff), c2 = static_cast<uint16_t>(measure);
    const int count = CountDetailIncis(DetailTag::ChordAssign, c1, c2) / ChordAssign::kIncis;
    std::vector<ChordAssign> chords;
    for (int n = 0; n < count; ++n) {
        ChordAssign chord;
        if (LoadDetailIncis(DetailTag::ChordAssign, c1, c2, static_cast<int16_t>(n * ChordAssign::kIncis),
                            ChordAssign::kIncis, &chord) != ChordAssign::kIncis)
            break;
        chords.push_back(chord);
    }
    return chords;
}

// The chord module's first flag of its option record, on by default.
bool GetChordPlaybackOption() {
    return GetDocOptions().chordT55I2W0;
}
