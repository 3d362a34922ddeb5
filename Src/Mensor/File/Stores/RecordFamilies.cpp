/*
 * Connects each record family to its manager by tag, handing whole-record writes a null undo list;
 * the bodies stand here because the header only forward-declares the managers they call.
 */
#include "Mensor/File/Stores/RecordFamilies.h"

#include "Mensor/File/Stores/DocumentDatabase.h"

OtherRecClassicMgr* OtherRecordFamily::FindManager(int16_t tag) {
    return eDocList::GetOtherRecClassicMgr(tag);
}

void OtherRecordFamily::SaveWhole(Manager& target, const Key& key, const SCVLIST<unsigned char>& bytes) {
    target.SaveOtherIncisFromBuffer(key, bytes, nullptr);
}

DetailRecMgr* DetailRecordFamily::FindManager(int16_t tag) {
    return eDocList::GetDetailRecMgr(tag);
}

void DetailRecordFamily::SaveWhole(Manager& target, const Key& key, const SCVLIST<unsigned char>& bytes) {
    target.SaveFromByteList(key, bytes, nullptr);
}
