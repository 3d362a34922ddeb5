#pragma once

// Entries, frames, regions and parts: the caches they keep of the records.
class EntryServices {
public:
    virtual ~EntryServices() = default;
    // After an undo or redo step: the beat charts cached for spacing are read again.
    virtual void ClearBeatChartCache() {}
    // After an undo or redo step: the current part's instrument-use flag follows its definition again.
    virtual void UpdatePartInstrumentUseFlag() {}
};
