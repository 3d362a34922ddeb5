#include "Mensor/File/Records/Bookmarks.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Util/ScvUString.h"

namespace {

constexpr uint16_t kLastBookmark = 0xFFFF;

} // namespace

bool LoadBookmark(uint16_t number, BookmarkRecord& record) {
    record = BookmarkRecord{};
    return LoadOtherMultiInci(OtherTag::Bookmark, number, 0, &record, sizeof record) > 0;
}

uint16_t CreateBookmark(BookmarkRecord record, const std::u16string& name) {
    const uint16_t number = GetFreeOtherCmper(OtherTag::Bookmark, kFirstProgramBookmark, kLastBookmark, true);
    if (number < kFirstProgramBookmark)
        return 0;
    record.nameText = 0;
    if (!name.empty()) {
        const uint16_t text = AddTextW(ScvUString(name.c_str()), TextTag::Bookmark);
        if (text == 0)
            return 0;
        record.nameText = static_cast<int16_t>(text);
    }
    SaveOtherMultiInci(OtherTag::Bookmark, number, 0, &record, sizeof record);
    return OtherInciExists(OtherTag::Bookmark, number, 0) ? number : 0;
}
