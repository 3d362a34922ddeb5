/*
 * Switches the option that ties the left barline to the first measure, and adapts that measure's
 * barline style to the number of staves. The switch runs as one edit transaction, with the options
 * saved before and after the change.
 */
#include "Scv/Edits/LeftBarlineOption.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/Measures/BarlineDraw.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Scv/Views/ScoreViews.h"

void SyncFirstMeasureBarline() {
    MSPEC first;
    if (!first.Load(1))
        return;
    const int staves = CountInstruments(kScoreIUList, -1);
    if (!GetDocOptions().leftBarlineFollowsMeasure)
        return;
    const auto style = static_cast<uint8_t>(first.newflag & BarlineStyle::Mask);
    // Only the default of the other case is exchanged: fewer than two staves turn Normal into
    // Default, two or more turn Default into Normal, and other styles stay.
    const uint8_t wanted = staves < 2 ? BarlineStyle::Default : BarlineStyle::Normal;
    const uint8_t from = staves < 2 ? BarlineStyle::Normal : BarlineStyle::Default;
    if (style != from)
        return;
    first.newflag = static_cast<uint16_t>((first.newflag & ~BarlineStyle::Mask) | wanted);
    first.Save(1);
}

void ToggleLeftBarlineFollowsMeasure() {
    // The undo step's snapshot holds the values before the change.
    SaveDocumentOptions();
    if (StartEditTransaction(LibraryString::LeftBarlineOptionCaption) == 0)
        return;
    DOCOPTIONBLOCK& o = GetDocOptions();
    const bool follows = !o.leftBarlineFollowsMeasure;
    o.leftBarlineMultiStaff = true;
    o.leftBarlineFollowsMeasure = follows;
    o.leftBarlineSingleStaff = follows;
    // Reads the option just set, so it must follow the assignment; with the option off it changes
    // nothing.
    SyncFirstMeasureBarline();
    SaveDocumentOptions();
    EndEditTransaction(true, true);
    UpdateScoreViews(0);
}
