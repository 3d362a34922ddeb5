#include "Mensor/File/Stores/DatabaseClassMgr.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/RecordTags.h"

#include <utility>
#include <vector>

const FIELDLAYOUT* NoteDetailsMgr::GetFieldLayout(int16_t, int32_t, int32_t) const {
    return DefaultDetailFieldLayout();
}

void NoteDetailsMgr::CheckData(int32_t& out, NoteDetailCheckCounts& counts, EntryHoldsNoteProc holdsNote) const {
    // Taken first, removed after: the walk never meets a record it removed.
    std::vector<int32_t> orphans;
    std::vector<std::pair<int32_t, int16_t>> lacking;
    eDetailKey key;
    while (NextEntryDetailInci(key, tag)) {
        if (key.inci % incidents != 0)
            continue;
        ++out;
        // The key's two cmpers hold the entry number.
        const auto entry = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(key.cmper1)) << 16 |
                                                static_cast<uint16_t>(key.cmper2));
        if (entry == 0 || !EntryExists(entry)) {
            if (orphans.empty() || orphans.back() != entry)
                orphans.push_back(entry);
            continue;
        }
        int16_t words[kDetailInciWords] = {};
        if (holdsNote && LoadEntryDetailInci(tag, entry, key.inci, words) && !holdsNote(entry, words[0]))
            lacking.emplace_back(entry, key.inci);
    }
    for (int32_t entry : orphans) {
        DeleteAllEntryDetails(tag, entry);
        ++counts.orphanDetails;
    }
    // The later records of an entry first, so that the earlier keep their incidents.
    for (auto it = lacking.rbegin(); it != lacking.rend(); ++it) {
        DeleteEntryDetailIncis(tag, it->first, it->second, incidents);
        ++counts.missingNotes;
    }
}

NoteAlterMgr::NoteAlterMgr() : NoteDetailsMgr(DetailTag::NoteAlter, 2) {}

NoteCodeMgr::NoteCodeMgr() : NoteDetailsMgr(DetailTag::NoteCode) {}

const DatabaseClassMgr& GetDatabaseClassMgr(int16_t tag) {
    static const NoteAlterMgr noteAlter;
    static const NoteCodeMgr noteCode;
    static const NullDatabaseClassMgr none;
    if (tag == DetailTag::NoteAlter)
        return noteAlter;
    if (tag == DetailTag::NoteCode)
        return noteCode;
    return none;
}
