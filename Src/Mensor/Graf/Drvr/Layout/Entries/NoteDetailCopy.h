#pragma once
// Details copied with music: for a run of source entries, every kind of detail each carries goes to the matching
// entry of a destination frame graph (same position within one MDUR, grace and voice-2 flags, and place among the
// entries so alike); details of single notes go note by note, matched by note id or by the note's origin. The
// destination entries gain their presence bits in the graph only: the caller saves the graph when this reports a
// change.

#include "Mensor/Edit/Entr/EntryDetailKinds.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Edit/Entr/TieAlter.h"

#include <cstdint>

// Copies the details of the source entries whose positions lie in [firstPosition, lastPosition]; tuplets only with
// copyTuplets; merge appends to the destination's details instead of replacing them; keepAlterFlag keeps the
// alteration flag of note alterations. True when a detail was copied or a destination flag changed.
bool CopyEntryDetails(int16_t srcStaff, int16_t srcMeasure, const TENTRY* srcEntries, int16_t srcCount,
                      int32_t firstPosition, int32_t lastPosition, int16_t dstStaff, int16_t dstMeasure, TGRAF& dst,
                      const EntryDetailKind* kinds, bool copyTuplets, bool merge, bool keepAlterFlag,
                      const NoteRemapTable* remap);
// The choices of that copy; by default no tuplets, replacing, alteration flags not kept, no note remap.
struct DetailCopyOptions {
    bool copyTuplets = false;
    bool merge = false;
    bool keepAlterFlag = false;
    const NoteRemapTable* remap = nullptr;
};
inline bool CopyEntryDetails(int16_t srcStaff, int16_t srcMeasure, const TENTRY* srcEntries, int16_t srcCount,
                             int32_t firstPosition, int32_t lastPosition, int16_t dstStaff, int16_t dstMeasure,
                             TGRAF& dst, const EntryDetailKind* kinds, const DetailCopyOptions& options = {}) {
    return CopyEntryDetails(srcStaff, srcMeasure, srcEntries, srcCount, firstPosition, lastPosition, dstStaff,
                            dstMeasure, dst, kinds, options.copyTuplets, options.merge, options.keepAlterFlag,
                            options.remap);
}

// The cross-staff record of a note; its incident, negative when the note has none.
int LoadCrossStaffRecord(int16_t* record, int32_t entry, int16_t noteId);

// Copies one tag's note records from a source entry to a destination entry, note by note.
class COPY_NOTE_DETAILS {
public:
    COPY_NOTE_DETAILS(int16_t tag, int16_t srcStaff, int16_t srcMeasure, const TENTRY* srcEntries, int16_t srcCount,
                      int16_t dstStaff, int16_t dstMeasure, TGRAF* dst, bool merge, const TENTRY* srcEntry,
                      TENTRY* dstEntry);
    virtual ~COPY_NOTE_DETAILS();
    COPY_NOTE_DETAILS(const COPY_NOTE_DETAILS&) = delete;
    COPY_NOTE_DETAILS& operator=(const COPY_NOTE_DETAILS&) = delete;

    // Every record of the tag on the destination entry goes.
    virtual void ClearDestination();
    // Whether the source note has a record (then held).
    virtual bool LoadSource(int32_t entry, int16_t noteId) = 0;
    virtual void SaveToDestination(int32_t entry, int16_t noteId) = 0;
    // Where it was loaded from: overwriting in place where the kind appends otherwise.
    virtual void SaveAtLoadedIncident(int32_t entry, int16_t noteId) = 0;
    virtual void MarkDestinationEntry() = 0;
    // Whether the note changed.
    virtual bool MarkDestinationNote(NoteRec& note, bool copied);

    bool Run();

protected:
    int16_t tag;
    int16_t srcStaff, srcMeasure;
    const TENTRY* srcEntries;
    int16_t srcCount;
    int16_t dstStaff, dstMeasure;
    TGRAF* dst;
    bool merge;
    const TENTRY* srcEntry;
    TENTRY* dstEntry;
};

// The kinds whose record is one or two incidents starting with the note id.
class COPY_NOTE_RECORD : public COPY_NOTE_DETAILS {
public:
    // appends: a new record is always appended (else the note's record is overwritten or one appended);
    // defaultSecond: the second word of a record that is not found (the rest zero).
    COPY_NOTE_RECORD(int16_t tag, int incidents, bool appends, uint32_t entryMask, int16_t defaultSecond,
                     int16_t srcStaff, int16_t srcMeasure, const TENTRY* srcEntries, int16_t srcCount, int16_t dstStaff,
                     int16_t dstMeasure, TGRAF* dst, bool merge, const TENTRY* srcEntry, TENTRY* dstEntry);
    bool LoadSource(int32_t entry, int16_t noteId) override;
    void SaveToDestination(int32_t entry, int16_t noteId) override;
    void SaveAtLoadedIncident(int32_t entry, int16_t noteId) override;
    void MarkDestinationEntry() override { dstEntry->ef |= entryMask; }

protected:
    static constexpr int kMostWords = 10;
    // The incident of the note's record on the entry (-1: none), the record read into words.
    int Find(int32_t entry, int16_t noteId, int16_t* into) const;
    void Reset(int16_t noteId);
    bool IsDefault() const;

    int incidents;
    bool appends;
    uint32_t entryMask;
    int16_t defaultSecond;
    int16_t words[kMostWords] = {};
    int16_t loadedAt = -1;
};

class COPY_NOTE_DETAILS_NOTEALTER final : public COPY_NOTE_RECORD {
public:
    COPY_NOTE_DETAILS_NOTEALTER(bool keepFlag, bool flagOnly, int16_t srcStaff, int16_t srcMeasure,
                                const TENTRY* srcEntries, int16_t srcCount, int16_t dstStaff, int16_t dstMeasure,
                                TGRAF* dst, bool merge, const TENTRY* srcEntry, TENTRY* dstEntry);
    bool LoadSource(int32_t entry, int16_t noteId) override;

private:
    bool keepFlag, flagOnly;
};

class COPY_NOTE_DETAILS_TIEALTER final : public COPY_NOTE_DETAILS {
public:
    using COPY_NOTE_DETAILS::COPY_NOTE_DETAILS;
    bool LoadSource(int32_t entry, int16_t noteId) override;
    void SaveToDestination(int32_t entry, int16_t noteId) override;
    void SaveAtLoadedIncident(int32_t entry, int16_t noteId) override;
    void MarkDestinationEntry() override;

private:
    TieAlter record;
    bool loaded = false;
};

class COPY_NOTE_DETAILS_CROSSSTAFF final : public COPY_NOTE_RECORD {
public:
    COPY_NOTE_DETAILS_CROSSSTAFF(int16_t srcStaff, int16_t srcMeasure, const TENTRY* srcEntries, int16_t srcCount,
                                 int16_t dstStaff, int16_t dstMeasure, TGRAF* dst, bool merge, const TENTRY* srcEntry,
                                 TENTRY* dstEntry);
    bool MarkDestinationNote(NoteRec& note, bool copied) override;
};
