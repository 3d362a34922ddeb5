/*
 * Reads, writes and steps through staff group records, each held as a fixed run of detail
 * incidents under its list and group number.
 */
#include "Mensor/Graf/Drvr/GroupSpec.h"

#include "Mensor/File/CurrentDocument.h"
#include "Mensor/File/DetailAccess.h"
#include "Mensor/File/IncidentLists.h"
#include "Mensor/File/RecordKeys.h"
#include "Mensor/File/RecordTags.h"
#include "Mensor/Graf/Drvr/InstrumentUseList.h"

namespace {

constexpr int16_t kStaffGroupTag = DetailTag::StaffGroup;
constexpr int kStaffGroupIncis = static_cast<int>(sizeof(GroupSpecRecord)) / kDetailInciSize;

} // namespace

GroupSpec::GroupSpec(int16_t group) {
    Load(kScoreIUList, group);
}

bool GroupSpec::Load(uint16_t list, int16_t group) {
    GroupSpecRecord stored;
    // A record counts as loaded only if all its incidents were read; a partial one is replaced by
    // the defaults.
    loaded = LoadDetailIncis(kStaffGroupTag, list, static_cast<uint16_t>(group), 0, kStaffGroupIncis, &stored) ==
             kStaffGroupIncis;
    static_cast<GroupSpecRecord&>(*this) = loaded ? stored : GroupSpecRecord();
    reserved = 0;
    return loaded;
}

bool GroupSpec::Save(uint16_t list, int16_t group) const {
    // Writes only the record part, so the loaded flag is never stored.
    return SaveDetailIncis(kStaffGroupTag, list, static_cast<uint16_t>(group), 0, kStaffGroupIncis,
                           static_cast<const GroupSpecRecord*>(this));
}

bool GroupSpec::GetNextGroupId(int16_t& group) {
    eDetailKey key(kStaffGroupTag, kScoreIUList, static_cast<uint16_t>(group), static_cast<int16_t>(GetCurrentPartId()),
                   kInciToEnd);
    while (NextDetailInciOfCmper1(key, kStaffGroupTag, kScoreIUList))
        if (static_cast<uint16_t>(key.cmper2) > static_cast<uint16_t>(group)) {
            group = key.cmper2;
            return true;
        }
    return false;
}
