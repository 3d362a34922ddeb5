// The self-check of real-time positions: a hundred measures of 4/4 at 60 quarter notes a minute last 400 seconds,
// whether the end is named as the measure after the last, as the last measure's end or as its length. It works on
// the current document inside an edit that is rolled back, and puts the playback tempo back.
#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Play/RealTimePositions.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/LibraryStringIds.h"

#include <iterator>

namespace {

constexpr int kSelfCheckMeasures = 100;

bool AddFourFourMeasure() {
    MSPEC spec;
    spec.ResetToDefaults();
    TimeSig fourFour;
    fourFour.Set(4, QUARTER, false, false);
    spec.SetTimeSig(fourFour);
    spec.SetDisplayTimeSig(fourFour);
    return spec.Append();
}

// A new staff, with a default staff record, at the bottom of the score.
bool AddStaff() {
    int16_t staff = 1;
    while (StaffSpec::Exists(staff))
        ++staff;
    IULIST list(kScoreIUList);
    INSTUSED entry;
    entry.inst = staff;
    entry.separ = list.GetSize() == 0 ? 0 : list.GetDistance(list.GetSize()) + GetDefaultStaffSeparation();
    return StaffSpec().Save(staff) && list.AppendStaff(entry);
}

} // namespace

SCV_TEST(ChaseRTU, Scorvo) {
    const RolledBackEdit rolledBack(LibraryString::ChangeCaption);
    DOCOPTIONBLOCK& options = GetDocOptions();
    const int16_t tempo = options.playbackT53W3;
    const int16_t unit = options.playbackT27W1;
    for (int measure = MSPEC::CountMeasures(); measure >= 1; --measure)
        DeleteMeasureSpec(measure);
    CHECK(MSPEC::CountMeasures() == 0);
    for (int i = 0; i < kSelfCheckMeasures; ++i)
        AddFourFourMeasure();
    CHECK(MSPEC::CountMeasures() == kSelfCheckMeasures);
    CHECK(AddStaff());
    options.playbackT53W3 = 60;
    options.playbackT27W1 = QUARTER;
    InvalidatePlaybackData(false, true);

    const MusicPoint points[] = {
        {1, 0}, {kSelfCheckMeasures + 1, 0}, {kSelfCheckMeasures, kEndOfMeasure}, {kSelfCheckMeasures, WHOLE}};
    const int32_t times[] = {0, 400000, 400000, 400000};
    for (size_t i = 0; i < std::size(points); ++i) {
        int32_t rtime = -1;
        const bool success = MusicPointToRealTime(points[i], 1, &rtime);
        CHECK(success == true);
        CHECK(rtime == times[i]);
    }

    options.playbackT53W3 = tempo;
    options.playbackT27W1 = unit;
    InvalidatePlaybackData(false, true);
}
