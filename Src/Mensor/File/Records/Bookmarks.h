#pragma once
// Bookmarks: named view positions of a document (Others Bookmark, cmper = the bookmark's number, 24 bytes over
// consecutive incidents), a page position in page view or a measure in scroll view, their names texts of the
// bookmark text tag. Bookmarks the program makes take the first free number from 0x8000.

#include <cstdint>
#include <string>

namespace BookmarkKind {
inline constexpr int16_t kPage = 0;
inline constexpr int16_t kMeasure = 1;
} // namespace BookmarkKind

#pragma pack(push, 1)
struct BookmarkRecord {
    int16_t kind = BookmarkKind::kPage;
    int16_t zoom = 0; // percent
    int16_t flags = 0;
    int16_t nameText = 0; // 0: no name
    int16_t reserved1 = 0;
    int16_t reserved2 = 0;
    int16_t position = 0; // the page, or the measure
    int16_t x = 0;        // page: horizontal position; measure: the staff shown at the top
    int16_t y = 0;        // page: vertical position; measure: the staff list shown
    int16_t given = 0;
    int16_t reserved3 = 0;
    int16_t reserved4 = 0;
};
#pragma pack(pop)
static_assert(sizeof(BookmarkRecord) == 24, "a bookmark record is 24 bytes");

inline constexpr uint16_t kFirstProgramBookmark = 0x8000;

bool LoadBookmark(uint16_t number, BookmarkRecord& record);
// Stores the record and its name (a new text) under the first free number from 0x8000: the number, 0 when none is
// free or the record is not stored.
uint16_t CreateBookmark(BookmarkRecord record, const std::u16string& name);
