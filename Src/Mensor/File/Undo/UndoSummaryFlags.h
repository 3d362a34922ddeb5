#pragma once
// The flags of the change summary that undo and redo leave for the caller: which kinds of records the replayed
// steps touched. Flags that a record tag sets are named after the tag (RecordTagTable.def); a tag that sets
// one flag per record kind has three in a row: created, deleted, changed.

#include <cstdint>

enum UndoSummaryFlag : int8_t {
    kSummaryNone = -1,
    kSummaryStaffSpecCreated = 0,
    kSummaryStaffSpecDeleted,
    kSummaryStaffSpecChanged,
    kSummaryPlaySpecCreated,
    kSummaryPlaySpecDeleted,
    kSummaryPlaySpecChanged,
    kSummaryStylePlaySpecCreated,
    kSummaryStylePlaySpecDeleted,
    kSummaryStylePlaySpecChanged,
    kSummaryChannelProgramCreated,
    kSummaryChannelProgramDeleted,
    kSummaryChannelProgramChanged,
    kSummaryInstrumentUseListCreated,
    kSummaryInstrumentUseListDeleted,
    kSummaryInstrumentUseListChanged,
    kSummaryChannel,
    kSummaryChannelName,
    kSummaryVirtualInstrumentPlayback,
    kSummaryRepeatBack,
    kSummaryRepeatEndingStart,
    kSummaryTextRepeatAssign,
    kSummaryTextRepeatDef,
    kSummaryTextExprDef,
    kSummaryShapeExprDef,
    kSummaryMeasureExpression,
    kSummaryMeasureSpec,
    kSummaryTempoChange,
    kSummaryOptionBlock20,
    kSummaryOptionBlock13,
    kSummaryOptionBlock39,
    kSummaryTranscriptionEntry,
    kSummaryTranscription,
    kSummaryTextBlocks,
    kSummaryStaffStyleAssign,
    // Set by special edits (SpecialEditKind): playback data invalidated (in part or wholly), wholly, and the
    // summary flag.
    kSummaryPlaybackInvalidated,
    kSummaryPlaybackInvalidatedFully,
    kSummarySpecialEdit,
    kSummaryFlagCount
};
static_assert(kSummaryStaffStyleAssign == 33 && kSummaryFlagCount == 37);
