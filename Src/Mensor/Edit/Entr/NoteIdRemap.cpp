/*
 * Keeps per-note details with the right note when note ids change. Each detail is a group of one
 * or more incidents whose first word is the note id, so renumbering and copying both walk an
 * entry's incidents in steps of NoteDetailGroupIncis. For renumbering, a filled NoteIdRemap goes
 * to RemapNoteIdsOfEntry, which picks the tags and passes most of them on to RemapNoteDetails.
 * CopyNoteDetails needs no table and works from two ids.
 */
#include "Mensor/Edit/Entr/NoteIdRemap.h"

#include "Mensor/Edit/Entr/EntryDetailKinds.h"
#include "Mensor/Edit/Entr/TieAlter.h"
#include "Mensor/File/Stores/DatabaseClassMgr.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/LayoutServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"

#include <algorithm>

namespace {

constexpr int kInciWords = 5;
// Sizes the word buffers below, so a tag whose groups have more incidents than a tie alteration
// needs this raised first.
constexpr int kMostGroupIncis = kTieAlterIncis;

// The tags renumbered group by group, and the order in which a note's details are copied.
constexpr int16_t kPlainNoteTags[] = {DetailTag::AcciAlter, DetailTag::CrossStaff, DetailTag::DotOffset,
                                      DetailTag::NotePerformance, DetailTag::StringAssign};
constexpr int16_t kCopiedNoteTags[] = {DetailTag::NotePerformance, DetailTag::NoteAlter,     DetailTag::AcciAlter,
                                       DetailTag::StringAssign,    DetailTag::NoteCode,      DetailTag::CrossStaff,
                                       DetailTag::DotOffset,       DetailTag::TieAlterStart, DetailTag::TieAlterEnd};

// The incident of the note's group under the tag; -1 when it has none.
int FindGroup(int16_t tag, int32_t entry, int16_t noteId, int16_t* words) {
    // Reads whole groups only; a remainder shorter than a group is not looked at. On a hit, words
    // holds the found group, which CopyNoteDetails then reuses.
    const int incis = NoteDetailGroupIncis(tag);
    const int count = CountEntryDetailIncis(tag, entry);
    for (int inci = 0; inci + incis <= count; inci += incis)
        if (LoadEntryDetailIncis(tag, entry, static_cast<int16_t>(inci), static_cast<int16_t>(incis), words) == incis &&
            words[0] == noteId)
            return inci;
    return -1;
}

} // namespace

void NoteIdRemap::Clear() {
    std::fill(std::begin(oldIds), std::end(oldIds), int16_t{0});
    std::fill(std::begin(newIds), std::end(newIds), int16_t{0});
}

void NoteIdRemap::Set(int slot, int16_t oldId, int16_t newId) {
    if (slot < 0 || slot >= kSlots)
        return;
    oldIds[slot] = oldId;
    newIds[slot] = newId;
}

int16_t NoteIdRemap::Get(int16_t oldId) const {
    if (oldId == 0)
        return 0;
    // A slot with new id 0 is passed over, so a result of 0 means that the note keeps its id.
    for (int i = 0; i < kSlots; ++i)
        if (oldIds[i] == oldId && newIds[i] != 0)
            return newIds[i];
    return 0;
}

int NoteDetailGroupIncis(int16_t tag) {
    switch (tag) {
    case DetailTag::AcciAlter:
    case DetailTag::NoteAlter:
        return 2;
    case DetailTag::TieAlterStart:
    case DetailTag::TieAlterEnd:
        return kTieAlterIncis;
    default:
        return 1;
    }
}

void RemapNoteDetails(const NoteIdRemap& remap, int16_t tag, int32_t entry) {
    if (entry == 0)
        return;
    const int incis = NoteDetailGroupIncis(tag);
    const int count = CountEntryDetailIncis(tag, entry);
    int16_t words[kMostGroupIncis * kInciWords] = {};
    for (int inci = 0; inci + incis <= count; inci += incis) {
        if (LoadEntryDetailIncis(tag, entry, static_cast<int16_t>(inci), static_cast<int16_t>(incis), words) != incis)
            break;
        // Each group is looked up once, by the id it was loaded with, so ids can be swapped: with
        // 1 to 2 and 2 to 1 in the table, a group of note 1 becomes 2 and is not turned back.
        const int16_t id = remap.Get(words[0]);
        if (id != 0 && id != words[0]) {
            words[0] = id;
            SaveEntryDetailIncis(tag, entry, static_cast<int16_t>(inci), static_cast<int16_t>(incis), words);
        }
    }
}

void RemapTieAlterations(const NoteIdRemap& remap, int32_t entry) {
    RemapNoteDetails(remap, DetailTag::TieAlterStart, entry);
    RemapNoteDetails(remap, DetailTag::TieAlterEnd, entry);
}

void RemapNoteIdsOfEntry(const NoteIdRemap& remap, int32_t entry) {
    if (entry == 0)
        return;
    // A tag listed by two kinds is still renumbered once: a second pass would move an id twice.
    int16_t done[kEntryDetailKindRows * kEntryDetailKindTags] = {};
    int doneCount = 0;
    for (int row = 0; row < kEntryDetailKindRows; ++row)
        for (int16_t tag : EntryDetailKinds[row].tags) {
            // kNoTag ends a row's list early; the next row is still read.
            if (tag == kNoTag)
                break;
            if (std::find(done, done + doneCount, tag) != done + doneCount)
                continue;
            done[doneCount++] = tag;
            // The first matching branch decides. A tag run by a NoteDetailsMgr is renumbered under
            // the manager's own detail tag. The start tag of tie alterations stands for both ends,
            // and smart shapes are left to layout, asked only when the entry carries their mark.
            if (const auto* manager = dynamic_cast<const NoteDetailsMgr*>(&GetClassManager(tag)))
                RemapNoteDetails(remap, manager->GetDetailTag(), entry);
            else if (std::find(std::begin(kPlainNoteTags), std::end(kPlainNoteTags), tag) != std::end(kPlainNoteTags))
                RemapNoteDetails(remap, tag, entry);
            else if (tag == DetailTag::TieAlterStart)
                RemapTieAlterations(remap, entry);
            else if (tag == DetailTag::SmartShapeEntryMark && CountEntryDetailIncis(tag, entry) > 0)
                Subsystem<LayoutServices>().RemapSmartShapeNoteIds(remap, entry);
        }
}

void CopyNoteDetails(int16_t newId, int32_t entry, int16_t oldId) {
    if (entry == 0 || newId == oldId || newId == 0 || oldId == 0)
        return;
    int16_t words[kMostGroupIncis * kInciWords] = {};
    for (int16_t tag : kCopiedNoteTags) {
        // Where the old note has no group, the new note keeps whatever it has under the tag.
        if (FindGroup(tag, entry, oldId, words) < 0)
            continue;
        const auto incis = static_cast<int16_t>(NoteDetailGroupIncis(tag));
        // A separate buffer, because the search for the new note's group would otherwise overwrite
        // the words being copied.
        int16_t existing[kMostGroupIncis * kInciWords] = {};
        const int at = FindGroup(tag, entry, newId, existing);
        // Only the id differs from the source group. A group already there is replaced in place,
        // so copying twice does not leave two.
        words[0] = newId;
        if (at >= 0)
            SaveEntryDetailIncis(tag, entry, static_cast<int16_t>(at), incis, words);
        else
            AppendEntryDetailIncis(tag, entry, incis, words);
    }
}
