/*
 * Expands the tag table into constexpr rows checked at compile time, and translates between
 * numeric and two-character tags. Others and Details pairs are laid out in two orders on first
 * use: old to new is a binary search over the old-tag order, new to old is a plain index into the
 * new-tag order. Text tags have a short list of their own that is searched from the front. The
 * byte-order conversion of older Details records uses the same translation and also remembers the
 * key of the previous record, so its results depend on the order in which records are passed in.
 */
#include "Mensor/File/Stores/RecordTags.h"

#include "Mensor/File/Stores/FieldLayout.h"

#include <algorithm>
#include <cstring>
#include <iterator>

// clang-format off
#define SCV_TAG_ROW(tag, first, second, name, sharing, file, undo, summary, flag, layout)                              \
    {tag, MakeOldTag(first, second), #name, kSharing##sharing, TagFile::file, TagUndo::undo, TagSummary::summary,     \
     kSummary##flag, FieldLayoutKind::layout},
// clang-format on

constexpr RecordTagRow kOtherTagRows[kOtherTagCount] = {
#define SCV_OTHER_TAG SCV_TAG_ROW
#include "Mensor/File/Stores/RecordTagTable.def"
#undef SCV_OTHER_TAG
};

// The extern declarations in the header give these constexpr arrays external linkage; without them
// the arrays would be local to this file and the inline row lookups elsewhere would not link.
constexpr RecordTagRow kDetailTagRows[kDetailTagCount] = {
#define SCV_DETAIL_TAG SCV_TAG_ROW
#include "Mensor/File/Stores/RecordTagTable.def"
#undef SCV_DETAIL_TAG
};
#undef SCV_TAG_ROW

constexpr TextTagRow kTextTagRows[kTextTagCount] = {
#define SCV_TEXT_TAG(tag, name, summary, flag, conversionVersion)                                                      \
    {tag, #name, TagSummary::summary, kSummary##flag, conversionVersion},
#include "Mensor/File/Stores/RecordTagTable.def"
#undef SCV_TEXT_TAG
};

namespace {

// Row k holds tag first + k, and a row names a summary flag exactly when replaying its records sets one; a
// flag per record kind takes three flags in a row.
template <typename Row, int N> constexpr bool WellFormed(const Row (&rows)[N], int first) {
    for (int k = 0; k < N; ++k) {
        const Row& r = rows[k];
        // The row lookups index by tag minus first tag, so a missing or misplaced table line would
        // hand out another tag's properties. Row 2 of Details must hold 1003.
        if (r.tag != first + k || (r.summary == TagSummary::None) != (r.flag == kSummaryNone))
            return false;
        // ByKind uses flag, flag + 1 and flag + 2, so the third must still be below the flag
        // count.
        if (r.summary == TagSummary::ByKind && r.flag + 2 >= kSummaryFlagCount)
            return false;
    }
    return true;
}
static_assert(WellFormed(kOtherTagRows, kFirstOtherTag));
static_assert(WellFormed(kDetailTagRows, kFirstDetailTag));
static_assert(WellFormed(kTextTagRows, kFirstTextTag));

// A table in old-tag order and a copy whose first rows are in new-tag order; both end with a {0, 0} row.
template <int N> struct TagTables {
    // The extra element is the end row; sorting covers only the first N rows, so it stays last.
    TAGPAIR byOld[N + 1];
    TAGPAIR byNew[N + 1];
    bool built = false;
};

TagTables<kDetailTagCount> detailTables;
TagTables<kOtherTagCount> otherTables;

// Compares as signed 16-bit, as SearchOld does. The two must agree, or the binary search would
// miss rows whose first character has its high bit set and which therefore sort as negative.
bool LessOld(const TAGPAIR& a, const TAGPAIR& b) {
    return a.oldTag < b.oldTag;
}
bool LessNew(const TAGPAIR& a, const TAGPAIR& b) {
    return a.newTag < b.newTag;
}

template <typename Less> void SortIfUnsorted(TAGPAIR* rows, int n, Less less) {
    if (!std::is_sorted(rows, rows + n, less))
        std::sort(rows, rows + n, less);
}

template <int N> void Build(TagTables<N>& t) {
    // Copied before either sort, so that both orders start from the same filled rows, end row
    // included.
    std::memcpy(t.byNew, t.byOld, sizeof t.byOld);
    SortIfUnsorted(t.byOld, N, LessOld);
    SortIfUnsorted(t.byNew, N, LessNew);
    t.built = true;
}

// The stored tables in their stored order: new-tag order, which is not old-tag order.
template <int N> void FillRows(TAGPAIR* rows, const RecordTagRow (&table)[N]) {
    for (int k = 0; k < N; ++k)
        rows[k] = {table[k].oldTag, table[k].tag};
    rows[N] = {0, 0};
}

// Fills and sorts on the first call only; the lookups go through here, so none depends on a
// start-up step having run.
TagTables<kDetailTagCount>& Details() {
    if (!detailTables.built) {
        FillRows(detailTables.byOld, kDetailTagRows);
        Build(detailTables);
    }
    return detailTables;
}

TagTables<kOtherTagCount>& Others() {
    if (!otherTables.built) {
        FillRows(otherTables.byOld, kOtherTagRows);
        Build(otherTables);
    }
    return otherTables;
}

// Binary search over rows in old-tag order: the row index when found, else the insertion index.
int SearchOld(const TAGPAIR* rows, int count, int16_t oldTag, bool& found) {
    int lo = 0, hi = count, mid = 0;
    bool greater = false;
    found = false;
    while (lo < hi) {
        // Takes the lower middle. With rows 10, 20, 30 and 25 sought, mid is 1 (25 is greater, lo
        // becomes 2), then 2 (25 is less, hi becomes 2), and the result is 2, the place before 30.
        mid = (lo + hi - 1) / 2;
        if (oldTag == rows[mid].oldTag) {
            found = true;
            return mid;
        }
        greater = oldTag > rows[mid].oldTag;
        if (greater)
            lo = mid + 1;
        else
            hi = mid;
    }
    // The last row probed is a neighbour of the gap: insert after it if the sought tag was
    // greater, else before it.
    return count == 0 ? 0 : mid + (greater ? 1 : 0);
}

// Key of the last converted record with a known tag, and the number of its incident within that
// key. The key fields are in host order.
struct SwapMemory {
    int16_t tag = 0, cmper1 = 0, cmper2 = 0, index = 0;
} tagSwapMemory;

// Works on single bytes, so the field may lie at an odd offset within an incident.
void Swap16(void* p) {
    uint8_t* b = static_cast<uint8_t*>(p);
    std::swap(b[0], b[1]);
}

void Swap32(void* p) {
    uint8_t* b = static_cast<uint8_t*>(p);
    std::swap(b[0], b[3]);
    std::swap(b[1], b[2]);
}

} // namespace

bool BuildDetailTagTables() {
    Details();
    return true;
}

bool BuildOtherTagTables() {
    Others();
    return true;
}

int16_t OldToNewDetailTag(int16_t oldTag) {
    // A tag with the top bit set is passed through unchanged instead of being looked up; Others
    // tags have no such exception.
    if (oldTag & 0x8000)
        return oldTag;
    bool found;
    const auto& t = Details();
    int i = SearchOld(t.byOld, kDetailTagCount, oldTag, found);
    return found ? t.byOld[i].newTag : 0;
}

int16_t OldToNewOtherTag(int16_t oldTag) {
    bool found;
    const auto& t = Others();
    int i = SearchOld(t.byOld, kOtherTagCount, oldTag, found);
    return found ? t.byOld[i].newTag : 0;
}

int16_t NewDetailTagToOld(int16_t newTag) {
    // The cast to unsigned turns tags below the first into large numbers, so one comparison checks
    // both ends: 1000 gives 65535 and is refused, 1001 gives 0.
    uint16_t k = static_cast<uint16_t>(newTag - kFirstDetailTag);
    return k < kDetailTagCount ? Details().byNew[k].oldTag : 0;
}

int16_t NewOtherTagToOld(int16_t newTag) {
    uint16_t k = static_cast<uint16_t>(newTag - kFirstOtherTag);
    return k < kOtherTagCount ? Others().byNew[k].oldTag : 0;
}

namespace {
struct OldTextTag {
    char first, second;
    int16_t tag;
};
// The text rows of the table carry no two-character tags, so the pairs are listed here and serve
// both directions.
constexpr OldTextTag kOldTextTags[] = {{'v', 'e', 2001}, {'c', 'h', 2002}, {'s', 'e', 2003},
                                       {'b', 'l', 2004}, {'s', 's', 2005}, {'x', 'p', 2006},
                                       {'f', 'i', 2007}, {'b', 'm', 2008}, {'r', 'p', 2009}};
} // namespace

int16_t OldTextTagToNew(int16_t oldTag) {
    for (const OldTextTag& text : kOldTextTags)
        if (oldTag == MakeOldTag(text.first, text.second))
            return text.tag;
    return kNoTag;
}

int16_t NewTextTagToOld(int16_t newTag) {
    for (const OldTextTag& text : kOldTextTags)
        if (newTag == text.tag)
            return MakeOldTag(text.first, text.second);
    return 0;
}

int16_t GetOldDetailTagAt(uint16_t index) {
    return index < kDetailTagCount ? Details().byOld[index].oldTag : 0;
}

int16_t GetOldOtherTagAt(uint16_t index) {
    return index < kOtherTagCount ? Others().byOld[index].oldTag : 0;
}

// Asking for the count also builds the tables.
int16_t GetOldDetailTagCount() {
    Details();
    return kDetailTagCount;
}

int16_t GetOldOtherTagCount() {
    Others();
    return kOtherTagCount;
}

// For an unknown tag this is the insertion index, with nothing to tell it from a hit; it equals
// the count when the tag sorts after every row.
int16_t FindOldDetailTagIndex(int16_t oldTag) {
    bool found;
    return static_cast<int16_t>(SearchOld(Details().byOld, kDetailTagCount, oldTag, found));
}

int16_t FindOldOtherTagIndex(int16_t oldTag) {
    bool found;
    return static_cast<int16_t>(SearchOld(Others().byOld, kOtherTagCount, oldTag, found));
}

void SwapOlderDetailRecord(DetailRecPre2007& record, int32_t version1, int32_t version2) {
    // The key words must be in host order first: the tag is looked up next and the cmpers are
    // compared with the remembered ones.
    Swap16(&record.cmper1);
    Swap16(&record.cmper2);
    Swap16(&record.tag);
    int16_t tag = OldToNewDetailTag(record.tag);
    record.tag = tag;
    // An unknown tag leaves the incident bytes and the remembered key untouched.
    if (tag == kNoTag)
        return;
    // Three records in a row with one key get index 0, 1 and 2, and the layout is asked for by
    // that index. The remembered tag starts as 0, which no record has here, so the first record
    // always gets index 0.
    if (tag == tagSwapMemory.tag && record.cmper1 == tagSwapMemory.cmper1 && record.cmper2 == tagSwapMemory.cmper2)
        ++tagSwapMemory.index;
    else
        tagSwapMemory = {tag, record.cmper1, record.cmper2, 0};
    const FIELDLAYOUT* layout = GetDetailFieldLayout(tag, tagSwapMemory.index, version1, version2);
    if (!layout)
        return;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(record.inci);
    int offset = 0;
    // Walks the fields with a running byte offset. Kinds word, long, byte, byte, word swap bytes
    // 0-1, 2-5 and 8-9 and only step over 6 and 7. The offset checks keep each swap within the
    // 10-byte incident.
    for (int k = 0; k < layout->count && k < static_cast<int>(std::size(layout->kinds)); ++k) {
        int32_t kind = layout->kinds[k];
        if (kind == kFieldEnd)
            break;
        if (kind == kFieldByte) {
            offset += 1;
        } else if (kind == kFieldWord && offset + 2 <= kDetailInciSize) {
            Swap16(bytes + offset);
            offset += 2;
        } else if (kind == kFieldLong && offset + 4 <= kDetailInciSize) {
            Swap32(bytes + offset);
            offset += 4;
        }
    }
}

// After this the next record starts at index 0 even if its key equals the last one seen.
void ResetDetailSwapMemory() {
    tagSwapMemory = {};
}
