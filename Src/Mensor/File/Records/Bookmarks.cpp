/*
 * Stores a bookmark as a 24-byte record plus a separate name text that the record points to by
 * number. The Bookmark class joins the two: loading follows nameText to the text, and saving
 * writes the text first so that the record can carry its number. The EData functions give plug-ins
 * the same bookmarks as flat buffers, converted by the two form helpers according to the caller's
 * version and size. Lookups that step from bookmark to bookmark or list them use the current part.
 */
#include "Mensor/File/Records/Bookmarks.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr uint16_t kLastBookmark = 0xFFFF;

} // namespace

bool LoadBookmark(uint16_t number, BookmarkRecord& record) {
    record = BookmarkRecord{};
    return LoadOtherMultiInci(OtherTag::Bookmark, number, 0, &record, sizeof record) > 0;
}

uint16_t CreateBookmark(BookmarkRecord record, const std::u16string& name) {
    // A result below 0x8000 counts as no free number; 0 is then returned before any text is added.
    const uint16_t number = GetFreeOtherCmper(OtherTag::Bookmark, kFirstProgramBookmark, kLastBookmark, true);
    if (number < kFirstProgramBookmark)
        return 0;
    record.nameText = 0;
    if (!name.empty()) {
        const uint16_t text = AddTextW(ScvUString(name.c_str()), TextTag::Bookmark);
        if (text == 0)
            return 0;
        // Text numbers above 0x7FFF turn negative in the signed field, so code here tests nameText
        // against 0, not for being positive, and casts back to uint16_t before use.
        record.nameText = static_cast<int16_t>(text);
    }
    SaveOtherMultiInci(OtherTag::Bookmark, number, 0, &record, sizeof record);
    // Success is judged by looking for the stored record.
    return OtherInciExists(OtherTag::Bookmark, number, 0) ? number : 0;
}

namespace {

constexpr int32_t kCreateBookmarkCaption = 5906, kSaveBookmarkCaption = 5907, kDeleteBookmarkCaption = 5908;
constexpr int kOldNameBytes = 48;
constexpr uint16_t kAskFreeNumber = 0xFFFF;

// The older plug-in form: the name as 8-bit text, then the fields.
#pragma pack(push, 1)
struct OldBookmarkForm {
    // The 48 name bytes and twelve 16-bit fields make 48 + 24 = 72 bytes. The fields keep the
    // order of BookmarkRecord, with zeros in place of nameText and the reserved words; packing and
    // order must stay as they are, because the struct is copied to and from plug-in memory as raw
    // bytes.
    char name[kOldNameBytes] = {};
    int16_t kind = 0, zoom = 0, flags = 0;
    int16_t zero1[2] = {};
    int16_t zero2 = 0;
    int16_t position = 0, x = 0, y = 0, given = 0;
    int16_t zero3 = 0;
    int16_t padding = 0;
};
#pragma pack(pop)
static_assert(sizeof(OldBookmarkForm) == kOldBookmarkPluginBytes);

int ToPluginForm(const Bookmark& b, void* buffer, int size, uint32_t version) {
    // Version 0x10FFFFFF itself still gets the old 72-byte form; 0x11000000 gets the 24-byte one.
    if (version > kBookmarkPluginVersion) {
        if (size != kBookmarkPluginBytes)
            return 0;
        BookmarkRecord r = b;
        r.reserved1 = r.reserved2 = r.reserved3 = r.reserved4 = 0;
        std::memcpy(buffer, &r, sizeof r);
        return 1;
    }
    if (size != kOldBookmarkPluginBytes)
        return 0;
    OldBookmarkForm f;
    const ScvString name(b.name);
    // At most 47 bytes are copied, so the last byte keeps its initial 0 and the name stays
    // terminated; longer names are cut.
    std::strncpy(f.name, name.GetText(), kOldNameBytes - 1);
    f.kind = b.kind, f.zoom = b.zoom, f.flags = b.flags;
    f.position = b.position, f.x = b.x, f.y = b.y, f.given = b.given;
    std::memcpy(buffer, &f, sizeof f);
    return 1;
}

bool FromPluginForm(const void* buffer, int size, uint32_t version, Bookmark& b) {
    if (version > kBookmarkPluginVersion) {
        if (size != kBookmarkPluginBytes)
            return false;
        BookmarkRecord r;
        std::memcpy(&r, buffer, sizeof r);
        b.kind = r.kind, b.zoom = r.zoom, b.flags = r.flags, b.nameText = r.nameText;
        b.position = r.position, b.x = r.x, b.y = r.y, b.given = r.given;
        b.name = ScvUString();
        return true;
    }
    if (size != kOldBookmarkPluginBytes)
        return false;
    OldBookmarkForm f;
    std::memcpy(&f, buffer, sizeof f);
    // A plug-in may fill all 48 bytes, so the terminator is set before the name is read as a C
    // string.
    f.name[kOldNameBytes - 1] = 0;
    b.name = ScvUString(ScvString(f.name));
    b.kind = f.kind, b.zoom = f.zoom, b.flags = f.flags;
    b.position = f.position, b.x = f.x, b.y = f.y, b.given = f.given;
    return true;
}

} // namespace

bool Bookmark::Load(uint16_t number) {
    // Clears only the record part of the object; name is reset separately, so a failed load leaves
    // nothing of an earlier bookmark.
    static_cast<BookmarkRecord&>(*this) = BookmarkRecord{};
    name = ScvUString();
    if (!LoadBookmark(number, *this))
        return false;
    if (nameText != 0)
        LoadTextUString(TextTag::Bookmark, static_cast<uint16_t>(nameText), name);
    return true;
}

bool Bookmark::Save(uint16_t number) {
    // The stored record's text number replaces the one held in this object, so saving over an
    // existing bookmark reuses its text instead of one belonging to another bookmark.
    Bookmark stored;
    if (stored.Load(number))
        nameText = stored.nameText;
    if (nameText == 0)
        nameText = static_cast<int16_t>(NewTextNumber(TextTag::Bookmark));
    if (nameText != 0)
        SaveTextW(TextTag::Bookmark, static_cast<uint16_t>(nameText), name);
    // Only the 24-byte base is written; the name member must not reach the record store.
    const BookmarkRecord& record = *this;
    SaveOtherMultiInci(OtherTag::Bookmark, number, 0, &record, sizeof record);
    return OtherInciExists(OtherTag::Bookmark, number, 0);
}

bool Bookmark::SaveUndoable(uint16_t number) {
    StartEditTransaction(kSaveBookmarkCaption);
    const bool saved = Save(number);
    EndEditTransaction(saved, true);
    return saved;
}

uint16_t Bookmark::Create() {
    const uint16_t number = GetFreeOtherCmper(OtherTag::Bookmark, kFirstProgramBookmark, kLastBookmark, true);
    if (number < kFirstProgramBookmark)
        return 0;
    StartEditTransaction(kCreateBookmarkCaption);
    // An object loaded from another bookmark still holds that one's text number; 0 makes Save
    // allocate a new text.
    nameText = 0;
    const bool saved = Save(number);
    EndEditTransaction(saved, true);
    return saved ? number : 0;
}

bool DeleteBookmark(uint16_t number) {
    StartEditTransaction(kDeleteBookmarkCaption);
    Bookmark b;
    // The record is read first because it alone tells which text has to go with it.
    const bool existed = b.Load(number);
    if (existed && b.nameText != 0)
        DeleteText(TextTag::Bookmark, static_cast<uint16_t>(b.nameText));
    DeleteOtherIncis(OtherTag::Bookmark, number, 0, kInciToEnd);
    EndEditTransaction(existed, true);
    return existed;
}

bool BuildBookmarkSortList(BookmarkList& list) {
    list.Empty();
    int16_t last = -1;
    for (eOtherKey walk(OtherTag::Bookmark, 0, static_cast<int16_t>(GetCurrentPartId()), -1);
         NextOtherInci(walk, OtherTag::Bookmark);) {
        // A 24-byte record spans two 12-byte incidents, so just incident 0 adds an entry.
        if (walk.inci != 0 || walk.cmper == last)
            continue;
        last = static_cast<int16_t>(walk.cmper);
        Bookmark b;
        if (!b.Load(walk.cmper))
            continue;
        BookmarkSortInfo info;
        info.number = static_cast<int16_t>(walk.cmper);
        info.name = b.name;
        list.Append(info);
    }
    bool ordered = true;
    // Equal neighbours count as ordered, which matters because std::sort need not keep the order
    // of names that compare equal.
    for (int i = 1; i < list.GetSize() && ordered; ++i)
        ordered = icompare(list[i - 1].name, list[i].name) <= 0;
    if (!ordered) {
        std::vector<BookmarkSortInfo> sorted;
        for (int i = 0; i < list.GetSize(); ++i)
            sorted.push_back(list[i]);
        std::sort(sorted.begin(), sorted.end(),
                  [](const BookmarkSortInfo& a, const BookmarkSortInfo& b) { return icompare(a.name, b.name) < 0; });
        list.SetSize(0, false);
        for (const BookmarkSortInfo& info : sorted)
            list.Append(info);
    }
    return false;
}

int LoadBookmarkEData(uint16_t number, void* buffer, int size, uint32_t version) {
    Bookmark b;
    const bool exists = b.Load(number);
    if (!buffer)
        return exists ? 1 : 0;
    return exists ? ToPluginForm(b, buffer, size, version) : 0;
}

int SaveBookmarkEData(uint16_t number, const void* buffer, int size, uint32_t version) {
    Bookmark b;
    // Converts before saving, so a null buffer or a wrong size leaves the stored bookmark
    // untouched.
    if (!buffer || !FromPluginForm(buffer, size, version, b))
        return 0;
    b.Save(number);
    return 1;
}

int CreateBookmarkEData(uint16_t number, const void* buffer, int size, uint32_t version) {
    // Any other number is used as given; if it already holds a bookmark, Save writes over that one
    // and keeps its text number.
    if (number == kAskFreeNumber)
        number = GetFreeOtherCmper(OtherTag::Bookmark, kFirstProgramBookmark, kLastBookmark, true);
    if (number == 0 || SaveBookmarkEData(number, buffer, size, version) == 0)
        return 0;
    return number;
}

int DeleteBookmarkEData(uint16_t number) {
    return DeleteBookmark(number) ? 1 : 0;
}

int PreviousBookmarkEData(uint16_t number, void* buffer, int size, uint32_t version) {
    // Starting at incident 0 makes the step back leave this number; NextBookmarkEData starts past
    // the last incident for the same reason.
    eOtherKey key(OtherTag::Bookmark, number, static_cast<int16_t>(GetCurrentPartId()), 0);
    if (!PreviousOtherInci(key, OtherTag::Bookmark))
        return 0;
    const auto found = static_cast<uint16_t>(key.cmper);
    // With a buffer, a form of the wrong size also ends in 0, just like having no earlier
    // bookmark.
    if (buffer && LoadBookmarkEData(found, buffer, size, version) == 0)
        return 0;
    return found;
}

int NextBookmarkEData(uint16_t number, void* buffer, int size, uint32_t version) {
    eOtherKey key(OtherTag::Bookmark, number, static_cast<int16_t>(GetCurrentPartId()), kInciToEnd);
    if (!NextOtherInci(key, OtherTag::Bookmark))
        return 0;
    const auto found = static_cast<uint16_t>(key.cmper);
    if (buffer && LoadBookmarkEData(found, buffer, size, version) == 0)
        return 0;
    return found;
}
