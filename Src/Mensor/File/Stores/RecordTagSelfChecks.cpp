// Self-checks of the record tag tables and class managers: every numeric tag has its two-character tag, no
// two-character tag occurs twice within one table, and only the note-detail tags have note-detail managers.

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/File/Stores/DatabaseClassMgr.h"
#include "Mensor/File/Stores/RecordTags.h"

#include <string>

SCV_TEST(CheckOldDetailTags, Scorvo) {
    for (int tag = kFirstDetailTag; tag <= kLastDetailTag; ++tag) {
        if (NewDetailTagToOld(static_cast<int16_t>(tag)) == 0) {
            std::string text = "Old tag missing for new tag: " + std::to_string(tag);
            CheckCondition(result_, false, text.c_str(), name, "dtailtag", 463);
            return;
        }
    }
}

SCV_TEST(CheckOldOtherTags, Scorvo) {
    for (int tag = kFirstOtherTag; tag <= kLastOtherTag; ++tag) {
        if (NewOtherTagToOld(static_cast<int16_t>(tag)) == 0) {
            std::string text = "Old tag missing for new tag: " + std::to_string(tag);
            CheckCondition(result_, false, text.c_str(), name, "othertag", 886);
            return;
        }
    }
}

namespace {

// Tables in old-tag order hold a duplicate exactly where two neighbours are equal.
template <typename At> void CheckUnique(TestResult& result, const TestString& caseName, int count, At at) {
    for (int i = 1; i < count; ++i) {
        int16_t old = at(static_cast<uint16_t>(i));
        if (old == at(static_cast<uint16_t>(i - 1))) {
            std::string text = std::string("Old tag duplicated: '") + static_cast<char>((old >> 8) & 0xFF) + "','" +
                               static_cast<char>(old & 0xFF) + "'";
            CheckCondition(result, false, text.c_str(), caseName, __FILE__, __LINE__);
        }
    }
}

} // namespace

SCV_TEST(CheckUniqueOldOtherAndOldDetailTags, Scorvo) {
    CheckUnique(result_, name, GetOldOtherTagCount(), GetOldOtherTagAt);
    CheckUnique(result_, name, GetOldDetailTagCount(), GetOldDetailTagAt);
}

namespace {
constexpr const NoteDetailsMgr* NULLP = nullptr;
} // namespace

SCV_TEST(TestDatabaseClassMgr, Scorvo) {
    const NoteDetailsMgr* pNoteDetailsMgr =
        dynamic_cast<const NoteDetailsMgr*>(&GetDatabaseClassMgr(DetailTag::NoteCode));
    CheckCondition(result_, pNoteDetailsMgr != NULLP, "pNoteDetailsMgr != NULLP", name, "DatabaseClassMgr", 53);
    const NoteDetailsMgr* pNoteDetailsMgr2 =
        dynamic_cast<const NoteDetailsMgr*>(&GetDatabaseClassMgr(DetailTag::ChordAssign));
    CheckCondition(result_, pNoteDetailsMgr2 == NULLP, "pNoteDetailsMgr2 == NULLP", name, "DatabaseClassMgr", 61);
}
