#pragma once
// The looks of a styled text kept apart from its characters: each distinct style element once in a
// TEXT_STYLE_LIST under a 16-bit id, and a STYLE_RUN_LIST saying from which position on which id applies.

#include "Mensor/Nutx/TextStyle.h"
#include "Mensor/Util/ScvList.h"

#include <cstdint>

enum TextStyleKind : int32_t {
    StyleKindPlain = 0,
    StyleKindInsert = 1,      // stands for one insert command
    StyleKindInsertRange = 2, // an insert whose run has an explicit end
};

#pragma pack(push, 1)
struct TEXTSTYLE_LISTELEM {
    int16_t styleId = 0;
    int32_t kind = StyleKindPlain;
    TextStyle style;
    CaretInsert insert;

    // Kind, style, insert token and the value that token uses; the id is not compared.
    bool operator==(const TEXTSTYLE_LISTELEM& other) const {
        if (kind != other.kind || insert.token != other.insert.token || !(style == other.style))
            return false;
        return insert.token == 0 || SameInsert(other);
    }

private:
    // Equal kinds, styles and non-zero insert tokens: whether the insert values match.
    bool SameInsert(const TEXTSTYLE_LISTELEM& other) const;
};

// How layout treats an element.
enum InsertClass : int {
    InsertClassText = 0,       // plain text, or an insert evaluated into text
    InsertClassAccidental = 1, // drawn in the accidental's own music font
    InsertClassInvisible = 2,  // takes no width and draws nothing
};
InsertClass ClassifyInsert(const TEXTSTYLE_LISTELEM& element);

struct STYLERUN {
    int32_t start = 0;
    int32_t end = -1; // -1, or where a kind-2 run ends
    uint8_t insertGroup = 0;
    int32_t marker = 0; // 0 for every run that names a style
    int16_t styleId = 0;
    int32_t kind = StyleKindPlain;

    bool operator==(const STYLERUN&) const = default;
    // Same marker, kind and style id.
    bool SameStyle(const STYLERUN& other) const { return HasStyle(other.marker, other.kind, other.styleId); }
    bool HasStyle(int32_t otherMarker, int32_t otherKind, int16_t otherStyleId) const {
        return marker == otherMarker && kind == otherKind && styleId == otherStyleId;
    }
};
#pragma pack(pop)
static_assert(sizeof(STYLERUN) == 19, "a run is its six packed fields");

class TEXT_STYLE_LIST : public SCVLIST<TEXTSTYLE_LISTELEM> {
public:
    static constexpr int16_t kLastStyleId = 0x7FFF;

    // Ids are given in turn from 1, so an id usually sits at its own place.
    int FindId(int16_t id) const {
        const int at = id - 1;
        return Holds(at) && data[at].styleId == id ? at : SearchId(id);
    }
    const TEXTSTYLE_LISTELEM* GetElement(int16_t id) const {
        const int index = FindId(id);
        return index < 0 ? nullptr : data + index;
    }
    bool CopyElement(int16_t id, TEXTSTYLE_LISTELEM& out) const;
    // A default element for an index out of range.
    TEXTSTYLE_LISTELEM ElementAt(int index) const;
    // The id of an equal element, or of the element added under a new id; 0 when memory runs out. Inline, as a
    // parse looks up every change of style.
    int16_t FindOrAdd(const TEXTSTYLE_LISTELEM& element) {
        for (const TEXTSTYLE_LISTELEM *item = data, *end = data + count; item != end; ++item)
            if (*item == element)
                return item->styleId;
        return Add(element);
    }
    bool DeleteId(int16_t id);
    // The id after the last one, as ids are mostly given in turn; past the last id, the first one free.
    int16_t NewId() const {
        const int n = GetSize();
        if (n == 0)
            return 1;
        const int16_t last = data[n - 1].styleId;
        return last != kLastStyleId ? static_cast<int16_t>(last + 1) : FirstFreeId();
    }
    bool operator==(const TEXT_STYLE_LIST& other) const;

private:
    // FindOrAdd of an element the list lacks; AddGrowing when it goes before other ids or the block must grow.
    int16_t Add(const TEXTSTYLE_LISTELEM& element);
    int16_t AddGrowing(const TEXTSTYLE_LISTELEM& element, int16_t id);
    int SearchId(int16_t id) const;
    int16_t FirstFreeId() const;
};

class STYLE_RUN_LIST : public SCVLIST<STYLERUN> {
public:
    void Bind(TEXT_STYLE_LIST* list) { styles = list; }
    TEXT_STYLE_LIST* Styles() const { return styles; }

    // The run in effect at the position, -1 when none; stepping back passes over insert-group runs.
    int FindRun(int32_t position, bool stepBack, STYLERUN* run = nullptr) const;
    bool GetRunStyle(int32_t position, STYLERUN* run, TEXTSTYLE_LISTELEM* element) const;
    [[gnu::always_inline]] int AddRun(int32_t start, int32_t marker, int16_t styleId, int32_t kind, bool insertGroup,
                                      int32_t end = -1) {
        const auto group = static_cast<uint8_t>(insertGroup ? 1 : 0);
        const int n = count;
        if (n != 0 && start <= data[n - 1].start)
            return AddRunBefore(start, marker, styleId, kind, group, end);
        // A run after every other one, as parsing adds them: no search, the last run is the one before.
        if (n != 0 && kind == StyleKindPlain && data[n - 1].HasStyle(marker, kind, styleId) &&
            data[n - 1].insertGroup == group)
            return n - 1;
        if (static_cast<int64_t>(n + 1) * static_cast<int64_t>(sizeof(STYLERUN)) > capacity && !Grow(n + 1))
            return -1;
        // The run is written field by field where it goes: a blank run copied in would be read back whole right
        // after its fields were stored.
        count = n + 1;
        STYLERUN& added = data[n];
        added.start = start;
        added.end = end;
        added.insertGroup = group;
        added.marker = marker;
        added.styleId = styleId;
        added.kind = kind;
        return n;
    }
    void DeleteRun(int index);
    void SplitAt(int32_t position);
    void ShiftRuns(int32_t position, int32_t delta);
    void DeleteRunRange(int32_t from, int32_t to, bool keepTail, bool merge);
    void MergeRuns(int first, int last);
    void NormalizeRange(int32_t from, int32_t to);
    int CountStyleUsers(int16_t styleId) const;
    int FindEqualRun(const STYLERUN& run) const;
    // Same runs, field by field.
    bool operator==(const STYLE_RUN_LIST& other) const;

private:
    // AddRun of a run that does not start after the last one.
    int AddRunBefore(int32_t start, int32_t marker, int16_t styleId, int32_t kind, uint8_t group, int32_t end);
    // Reserve, apart from AddRun so that only the test for room goes inline.
    bool Grow(int n);
    // The index of the run (start, end) or, when absent, the index before where it would go (-1 before all);
    // found tells which.
    int Search(int32_t start, int32_t end, bool& found) const;
    TEXT_STYLE_LIST* styles = nullptr;
};
