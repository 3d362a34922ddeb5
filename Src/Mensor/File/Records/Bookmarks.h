#pragma once
// Bookmarks: named view positions of a document (Others Bookmark, cmper = the bookmark's number, 24 bytes over
// consecutive incidents), a page position in page view or a measure in scroll view, their names texts of the
// bookmark text tag. Bookmarks the program makes take the first free number from 0x8000.

#include "Mensor/Util/ScvUString.h"

#include <cstdint>
#include <string>

class BookmarkList;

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

// A bookmark with its name.
class Bookmark : public BookmarkRecord {
public:
    Bookmark() = default;
    explicit Bookmark(uint16_t number) { Load(number); }
    // The record and its name; false (all zero, no name) when there is none.
    bool Load(uint16_t number);
    // The name written into the bookmark's name text (a new one when it has none), then the record.
    bool Save(uint16_t number);
    bool SaveUndoable(uint16_t number);
    // Saved under the first free number from 0x8000 as one undoable edit; the number, 0 when none is free.
    uint16_t Create();

    ScvUString name;
};

// Deletes the bookmark and its name text as one undoable edit; whether it existed.
bool DeleteBookmark(uint16_t number);
// The document's bookmarks sorted by name, case ignored (an ordered list is left as it is).
bool BuildBookmarkSortList(BookmarkList& list);

// The plug-in forms of a bookmark: 24 bytes (the twelve fields, the reserved ones 0) for plug-ins of the current
// interface, 72 bytes (the name in 48 bytes of 8-bit text, then the fields) for older ones.
inline constexpr int kBookmarkPluginBytes = 24, kOldBookmarkPluginBytes = 72;
inline constexpr uint32_t kBookmarkPluginVersion = 0x10FFFFFF;
// Each answers 0 for a form of another size. Load without a buffer answers whether the bookmark exists.
int LoadBookmarkEData(uint16_t number, void* buffer, int size, uint32_t version);
int SaveBookmarkEData(uint16_t number, const void* buffer, int size, uint32_t version);
// Number 0xFFFF takes the first free number; the number used, 0 when none.
int CreateBookmarkEData(uint16_t number, const void* buffer, int size, uint32_t version);
int DeleteBookmarkEData(uint16_t number);
// The bookmark before (after) the number, loaded into the buffer; 0 at the end, else its number.
int PreviousBookmarkEData(uint16_t number, void* buffer, int size, uint32_t version);
int NextBookmarkEData(uint16_t number, void* buffer, int size, uint32_t version);
