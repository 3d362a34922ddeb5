#pragma once
// Details records moved whole: the record in transit with its key (DetailRec), the walks that the score-file
// writers use (16-byte file records of the score's incidents, whole records of every part in pair and part
// order), the stores of records read from a file, and the copy of a document's records into another one.

#include "Mensor/File/Stores/DetailRecMgr.h"
#include "Mensor/File/Stores/IncidentBuffer.h"

// 32767 incidents.
constexpr int32_t kMaxDetailRecordBytes = 32767 * kDetailInciSize;

class DetailRec : public IncidentBuffer {
public:
    DetailRec() : IncidentBuffer(kMaxDetailRecordBytes) {}

    // The record of the key's pair and part from the tag's manager; false without manager or record.
    bool Load();
    // Stores the record into the current document as read from a file of data version `version`.
    int StoreInDocument(int32_t version) const;
    // Tag, pair, inci, part, length, values and (when both have them) masks; the document is not compared.
    static bool Equals(const DetailRec& a, const DetailRec& b);

    eDetailKey key;
};

// Appends the incident of a read 16-byte record to its record of the score; the new inci, -1 without manager.
int AppendDetailInciRecord(const DetailRecPre2007& record, int32_t version);
// The same for whole sections: up to max records of the walk over every tag from (cursor, index) on, answering
// how many (fewer than max only at the end); n records stored in order, answering how many were.
int NextDetailFileRecordsAllTags(DetailRecPre2007* out, int max, DetailRecPre2007& cursor, int& index);
int StoreDetailFileRecords(const DetailRecPre2007* records, int n, int32_t version);
// A record of the other byte order into host order: its key words and every incident by the field layout.
void ByteSwapDetailRecBlock(DetailRec& record, int32_t version1, int32_t version2);
// Every used Details tag of document `from`, as part `part` sees it, into the score of document `to`.
void CopyDetailTagsToDocument(int16_t from, int16_t to, int16_t part);
