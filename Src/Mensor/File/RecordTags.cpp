/*
 * Translates record tags between an old two-character form and consecutive new numbers, separately
 * for details and others, and swaps the byte order of old detail records. Each family has one
 * table sorted by old tag for binary search and one sorted by new tag for direct indexing, both
 * built on first use and kept in file-level variables. ByteSwapDetailRec relies on the translation
 * and also remembers the previous record's key, so records must be fed to it in sequence.
 * ResetDetailSwapMemory starts a new sequence.
 */
#include "Mensor/File/RecordTags.h"

#include "Mensor/File/FieldLayout.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int16_t T(char a, char b) {
    return MakeOldTag(a, b);
}

// Details: row k holds new tag 1001 + k.
constexpr int16_t kDetailOldTags[110] = {
    T('_', 'M'), T('_', '1'), T('_', '2'), T('_', '3'), T('_', '4'), T('_', '5'), T('A', 'h'), T('A', 'S'), T('I', 'M'),
    T('C', 'L'), T('X', 'A'), T('X', 'B'), T('G', 'L'), T('B', 'c'), T('B', 's'), T('B', 'v'), T('T', 'A'), T('T', 'B'),
    T('B', 'A'), T('B', 'M'), T('D', 'E'), T('U', 'E'), T('S', 't'), T('u', 'b'), T('B', 'L'), T('B', 'H'), T('b', 'L'),
    T('b', 'H'), T('b', 's'), T('C', 'x'), T('C', 'h'), T('C', 'n'), T('C', 'p'), T('G', 'T'), T('g', 't'), T('C', 'D'),
    T('d', 'o'), T('D', 'F'), T('D', 'N'), T('L', 'P'), T('F', 'L'), T('F', 'O'), T('f', 'b'), T('G', 'F'), T('H', 'H'),
    T('K', 'S'), T('h', 'C'), T('c', 'h'), T('s', 'e'), T('v', 'e'), T('L', 'E'), T('M', 'M'), T('m', 'g'), T('M', 'E'),
    T('M', 'I'), T('m', 't'), T('N', 'G'), T('c', 'n'), T('E', 'D'), T('a', 'c'), T('s', 'B'), T('H', 'I'), T('H', 'Y'),
    T('E', 'x'), T('L', 'x'), T('S', 'T'), T('s', 'l'), T('S', 'U'), T('G', 'N'), T('T', 'e'), T('T', 's'), T('T', 'P'),
    T('A', 'C'), T('C', 'N'), T('D', 'O'), T('L', 'L'), T('L', 'D'), T('M', 'T'), T('C', 'H'), T('S', 'L'), T('T', 'N'),
    T('b', 'X'), T('d', 'X'), T('+', 'F'), T('+', 'P'), T('+', 'S'), T('+', 'f'), T('+', 'p'), T('t', 'e'), T('t', 's'),
    T('C', 'l'), T('X', 'a'), T('X', 'b'), T('G', 'l'), T('b', 'c'), T('B', 'S'), T('b', 'v'), T('T', 'a'), T('T', 'b'),
    T('A', 'c'), T('A', 'E'), T('A', 'T'), T('n', 'c'), T('C', 'A'), T('n', 'C'), T('c', 'H'), T('s', 'E'), T('v', 'E'),
    T('A', 'L'), T('L', 'S'),
};
// Others 1-14 and 114-324; 15-113 are the option records "01".."99".
constexpr int16_t kOtherOldTagsLow[14] = {
    T('_', 'g'), T('_', 'F'), T('_', 'e'), T('_', 'f'), T('_', 'v'), T('_', 'm'), T('_', 'p'),
    T('_', '1'), T('_', '2'), T('_', '3'), T('_', '4'), T('_', '5'), T('_', 'd'), T('_', 'R'),
};
// The position of an entry is its meaning: entry i gets new tag 114 + i, so inserting or
// reordering entries renumbers the ones behind.
constexpr int16_t kOtherOldTagsHigh[211] = {
    T('A', 'n'), T('A', 'p'), T('O', 'n'), T('O', 'p'), T('A', 'B'), T('A', 'H'), T('A', 'M'), T('I', 'X'), T('B', 'C'),
    T('B', 'K'), T('C', 'P'), T('I', 'V'), T('I', 'K'), T('C', 'E'), T('C', 'S'), T('s', 'u'), T('m', 's'), T('D', 'L'),
    T('D', 'S'), T('F', 'Y'), T('D', 'A'), T('X', 'L'), T('X', 'S'), T('F', 'a'), T('F', 'd'), T('F', 'p'), T('F', 'B'),
    T('F', 'I'), T('M', 'P'), T('F', 'i'), T('F', 'N'), T('F', 'A'), T('F', 'R'), T('F', 'M'), T('f', 'g'), T('f', 'I'),
    T('f', 'd'), T('f', 't'), T('F', 's'), T('f', 'S'), T('T', 'n'), T('T', 'p'), T('G', 'U'), T('H', 'E'), T('h', 'p'),
    T('I', 'u'), T('K', 'F'), T('K', 'M'), T('K', 'A'), T('L', 'A'), T('M', 'N'), T('&', 'a'), T('&', 'c'), T('&', 'f'),
    T('&', 'd'), T('&', 'k'), T('&', 'r'), T('&', 'h'), T('&', 's'), T('&', 't'), T('&', 'u'), T('X', 'I'), T('M', 'S'),
    T('D', 'Y'), T('M', 'e'), T('n', 's'), T('N', 'Y'), T('N', 'S'), T('N', 'y'), T('T', 'X'), T('I', 'U'), T('O', 'C'),
    T('o', 'c'), T('P', 'S'), T('p', 'g'), T('P', 'M'), T('p', 'd'), T('P', 'd'), T('P', 'D'), T('f', 'i'), T('p', 'T'),
    T('r', 'M'), T('r', 'A'), T('r', 'T'), T('r', 'o'), T('r', 'l'), T('r', 'O'), T('r', 'L'), T('r', 'E'), T('B', 'R'),
    T('E', 'S'), T('E', 'T'), T('E', 'E'), T('D', 'I'), T('r', 'I'), T('B', 'I'), T('E', 'I'), T('L', 'I'), T('R', 'I'),
    T('s', 'b'), T('S', 'D'), T('s', 'L'), T('s', 'g'), T('S', 'x'), T('M', 'x'), T('S', 'p'), T('b', 'r'), T('S', 'M'),
    T('l', 's'), T('S', 'S'), T('S', 'P'), T('D', 'c'), T('d', 'c'), T('i', 'o'), T('D', 'C'), T('I', 'O'), T('P', 'L'),
    T('I', 'S'), T('S', 'Y'), T('S', 'y'), T('s', 'x'), T('D', 'O'), T('P', 'T'), T('T', 'L'), T('T', 'U'), T('T', 'D'),
    T('A', 'C'), T('D', 'T'), T('D', 'e'), T('R', 'U'), T('R', 'S'), T('R', 'x'), T('R', 'T'), T('V', 'S'), T('E', 'B'),
    T('E', 'N'), T('F', 'S'), T('G', 'P'), T('G', 'S'), T('H', 'S'), T('H', 'T'), T('H', 'e'), T('I', 'A'), T('I', 'N'),
    T('I', 'P'), T('K', 'L'), T('M', 'I'), T('M', 'n'), T('P', 'O'), T('P', 'P'), T('S', 'B'), T('S', 'L'), T('T', 'M'),
    T('T', 'O'), T('a', 'X'), T('c', 'X'), T('e', 'X'), T('i', 'n'), T('o', 'X'), T('s', 'X'), T('V', 'I'), T('A', 'U'),
    T('V', 'P'), T('A', 'i'), T('V', 'i'), T('b', 'n'), T('P', 'A'), T('K', 'S'), T('p', 'D'), T('P', 'R'), T('M', 'd'),
    T('M', 'p'), T('M', 'a'), T('_', 'M'), T('P', 'G'), T('V', 'D'), T('M', 's'), T('M', 'v'), T('M', 'k'), T('a', 'd'),
    T('a', 'p'), T('a', 'a'), T('_', 'a'), T('_', 'W'), T('W', 'S'), T('A', 'P'), T('M', 'L'), T('M', 'C'), T('m', 'n'),
    T('C', 'L'), T('C', 'p'), T('C', 'o'), T('C', 's'), T('c', 'o'), T('S', 'l'), T('s', 'p'), T('s', 'o'), T('s', 's'),
    T('S', 'o'), T('D', 'i'), T('P', 'r'), T('v', 'V'), T('b', 'V'), T('x', 'd'), T('x', 'p'), T('x', 'a'), T('_', 'x'),
    T('D', 'P'), T('M', 'G'), T('M', 'g'), T('s', 'P'),
};

constexpr int kDetailCount = 110;
// Must equal 14 + 99 + 211, the lengths of the three loops in FillOtherRows, because the end row
// is written at this index.
constexpr int kOtherCount = 324;

// A table in old-tag order and a copy whose first rows are in new-tag order; both end with a {0, 0} row.
template <int N> struct TagTables {
    // One row more than N leaves room for the end row, which takes no part in sorting or
    // searching.
    TAGPAIR byOld[N + 1];
    TAGPAIR byNew[N + 1];
    bool built = false;
};

TagTables<kDetailCount> detailTables;
TagTables<kOtherCount> otherTables;

bool LessOld(const TAGPAIR& a, const TAGPAIR& b) {
    return a.oldTag < b.oldTag;
}
bool LessNew(const TAGPAIR& a, const TAGPAIR& b) {
    return a.newTag < b.newTag;
}

// Sorts only when needed; rows already in order cost a single pass.
template <typename Less> void SortIfUnsorted(TAGPAIR* rows, int n, Less less) {
    if (!std::is_sorted(rows, rows + n, less))
        std::sort(rows, rows + n, less);
}

template <int N> void Build(TagTables<N>& t) {
    // Copies all N + 1 rows, end row included, before either table is sorted. The sorts then cover
    // only N rows, so the {0, 0} row stays last.
    std::memcpy(t.byNew, t.byOld, sizeof t.byOld);
    SortIfUnsorted(t.byOld, N, LessOld);
    SortIfUnsorted(t.byNew, N, LessNew);
    t.built = true;
}

// The stored tables in their stored order: new-tag order, which is not old-tag order.
void FillDetailRows(TAGPAIR* rows) {
    for (int k = 0; k < kDetailCount; ++k)
        rows[k] = {kDetailOldTags[k], static_cast<int16_t>(kFirstDetailTag + k)};
    rows[kDetailCount] = {0, 0};
}

void FillOtherRows(TAGPAIR* rows) {
    int k = 0;
    for (int i = 0; i < 14; ++i, ++k)
        rows[k] = {kOtherOldTagsLow[i], static_cast<int16_t>(k + 1)};
    // Builds the two-digit option tags with a leading zero. At option 1, k is 14, giving new tag
    // 15; option 7 becomes "07" with new tag 21, and option 99 gets 113.
    for (int option = 1; option <= 99; ++option, ++k)
        rows[k] = {T(static_cast<char>('0' + option / 10), static_cast<char>('0' + option % 10)),
                   static_cast<int16_t>(k + 1)};
    for (int i = 0; i < 211; ++i, ++k)
        rows[k] = {kOtherOldTagsHigh[i], static_cast<int16_t>(k + 1)};
    rows[kOtherCount] = {0, 0};
}

// Fills byOld with the stored rows and lets Build derive the other table from it. Callers go
// through this accessor so that they never read an unbuilt table.
TagTables<kDetailCount>& Details() {
    if (!detailTables.built) {
        FillDetailRows(detailTables.byOld);
        Build(detailTables);
    }
    return detailTables;
}

TagTables<kOtherCount>& Others() {
    if (!otherTables.built) {
        FillOtherRows(otherTables.byOld);
        Build(otherTables);
    }
    return otherTables;
}

// Binary search over rows in old-tag order: the row index when found, else the insertion index.
int SearchOld(const TAGPAIR* rows, int count, int16_t oldTag, bool& found) {
    // Searches the half-open range lo..hi. For rows 10, 20, 30 and the key 25, mid 1 is too small,
    // so lo becomes 2; mid 2 is too large, so hi becomes 2. The result is 2, the place where 25
    // would go.
    int lo = 0, hi = count, mid = 0;
    bool greater = false;
    found = false;
    while (lo < hi) {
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
    // The last comparison tells whether the insertion point is mid or just behind it. A key above
    // all rows gives count, which is one past the last real row.
    return count == 0 ? 0 : mid + (greater ? 1 : 0);
}

// Key of the last translated detail record and its running number among consecutive records with
// that key.
struct SwapMemory {
    int16_t tag = 0, cmper1 = 0, cmper2 = 0, index = 0;
} swapMemory;

// Works on single bytes, so the field may sit at an odd offset.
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

// Building ahead of time is optional, since each lookup builds its table on demand; the result is
// always true.
bool BuildDetailTagTables() {
    Details();
    return true;
}

bool BuildOtherTagTables() {
    Others();
    return true;
}

int16_t OldDetailTagToNew(int16_t oldTag) {
    // A tag with the top bit set bypasses the table and comes back as it is. Otherwise a tag that
    // is not in the table gives 0.
    if (oldTag & 0x8000)
        return oldTag;
    bool found;
    const auto& t = Details();
    int i = SearchOld(t.byOld, kDetailCount, oldTag, found);
    return found ? t.byOld[i].newTag : 0;
}

// Unlike the detail version, this sends each tag to the table, so an unlisted one always gives 0.
int16_t OldOtherTagToNew(int16_t oldTag) {
    bool found;
    const auto& t = Others();
    int i = SearchOld(t.byOld, kOtherCount, oldTag, found);
    return found ? t.byOld[i].newTag : 0;
}

int16_t NewDetailTagToOld(int16_t newTag) {
    // New tags are consecutive, so the difference is the row index and no search is needed. The
    // unsigned cast lets one comparison reject both sides: 1000 - 1001 becomes 65535, which is not
    // below 110.
    uint16_t k = static_cast<uint16_t>(newTag - kFirstDetailTag);
    return k < kDetailCount ? Details().byNew[k].oldTag : 0;
}

int16_t NewOtherTagToOld(int16_t newTag) {
    uint16_t k = static_cast<uint16_t>(newTag - kFirstOtherTag);
    return k < kOtherCount ? Others().byNew[k].oldTag : 0;
}

// The index counts in old-tag order, matching FindOldDetailTagIndex; an index past the end gives
// 0.
int16_t GetOldDetailTagAt(uint16_t index) {
    return index < kDetailCount ? Details().byOld[index].oldTag : 0;
}

int16_t GetOldOtherTagAt(uint16_t index) {
    return index < kOtherCount ? Others().byOld[index].oldTag : 0;
}

int16_t GetOldDetailTagCount() {
    Details();
    return kDetailCount;
}

int16_t GetOldOtherTagCount() {
    Others();
    return kOtherCount;
}

// For an unlisted tag this is the insertion index, possibly equal to the count. To learn whether
// the tag exists, compare it with GetOldDetailTagAt at that index.
int16_t FindOldDetailTagIndex(int16_t oldTag) {
    bool found;
    return static_cast<int16_t>(SearchOld(Details().byOld, kDetailCount, oldTag, found));
}

int16_t FindOldOtherTagIndex(int16_t oldTag) {
    bool found;
    return static_cast<int16_t>(SearchOld(Others().byOld, kOtherCount, oldTag, found));
}

// Converts one record in place: the key fields are swapped, the old tag is replaced by the new
// one, and the data bytes are swapped as the field layout directs.
void ByteSwapDetailRec(OLDDETAILREC& record, int32_t version1, int32_t version2) {
    Swap16(&record.cmper1);
    Swap16(&record.cmper2);
    Swap16(&record.tag);
    // The tag must be swapped before the lookup, which compares it as a native number. An unknown
    // tag leaves 0 in the record, its data untouched and the remembered key unchanged.
    int16_t tag = OldDetailTagToNew(record.tag);
    record.tag = tag;
    if (tag == 0)
        return;
    // Consecutive records with equal tag and cmpers are numbered 0, 1, 2 and so on, because the
    // layout may depend on that number. A different key restarts at 0, so feeding records out of
    // order would select other layouts.
    if (tag == swapMemory.tag && record.cmper1 == swapMemory.cmper1 && record.cmper2 == swapMemory.cmper2)
        ++swapMemory.index;
    else
        swapMemory = {tag, record.cmper1, record.cmper2, 0};
    const FIELDLAYOUT* layout = GetDetailFieldLayout(tag, swapMemory.index, version1, version2);
    if (!layout)
        return;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(record.inci);
    int offset = 0;
    // Field kinds are byte widths, and 0 ends the list. Kinds 2, 1, 1, 4 swap bytes 0-1, pass over
    // 2 and 3, and swap 4-7. A field that would reach past the 10 data bytes is neither swapped
    // nor counted in the offset.
    for (int k = 0; k < layout->count && k < 12; ++k) {
        int32_t kind = layout->kinds[k];
        if (kind == 0)
            break;
        if (kind == 1) {
            offset += 1;
        } else if (kind == 2 && offset + 2 <= 10) {
            Swap16(bytes + offset);
            offset += 2;
        } else if (kind == 4 && offset + 4 <= 10) {
            Swap32(bytes + offset);
            offset += 4;
        }
    }
}

// Call before a new run of records; otherwise a first record with the same key as the last one of
// the previous run would continue its numbering.
void ResetDetailSwapMemory() {
    swapMemory = {};
}
