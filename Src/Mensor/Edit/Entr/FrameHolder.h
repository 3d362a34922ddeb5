#pragma once
// The frame holder of one staff and measure (Details FrameHolder, keyed staff and measure): the clef or the
// mid-measure clef list in effect, how the clef is shown, its size, and the frame of each of the four layers.
// Also the mid-measure clef lists (Others ClefList) and the holder layout of older files.

#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/Util/ScvList.h"

#include <cstdint>

constexpr int kFrameHolderSize = 14;

// Bits of the holder's flag word.
namespace HolderFlag {
inline constexpr uint16_t ClefChange = 0x0001;
inline constexpr uint16_t ClefHidden = 0x0010;
inline constexpr uint16_t ClefForced = 0x0020;
inline constexpr uint16_t ClefModeMask = ClefHidden | ClefForced;
inline constexpr uint16_t Mirror = 0x0040;
inline constexpr uint16_t ClefList = 0x0400;
} // namespace HolderFlag

// How a clef is shown: normal, hidden or forced (drawn even where it does not change).
enum ClefDisplayMode : int { kClefNormal = 0, kClefHidden = 1, kClefForced = 2 };

#pragma pack(push, 1)
struct GFHOLDDATA {
    int16_t clef = 0;
    uint16_t flag = 0;
    uint16_t clefPercent = 0;
    int16_t frames[kLayerCount] = {};
};
#pragma pack(pop)
static_assert(sizeof(GFHOLDDATA) == kFrameHolderSize);

class DetailRecMgr;

class GFHOLD {
public:
    GFHOLD();
    GFHOLD(int16_t staff, int16_t measure);
    GFHOLD(const GFHOLD& other) = default;
    GFHOLD& operator=(const GFHOLD& other) = default;
    virtual ~GFHOLD() = default;

    // Two incidents from incident 0 for the current part, through the given manager.
    virtual bool LoadFromManager(int16_t staff, int16_t measure, DetailRecMgr* manager);
    // True only when all 14 bytes came; otherwise the holder is cleared. A stored 0 percent reads as the option.
    virtual bool Load(int16_t staff, int16_t measure);
    virtual bool Save(int16_t staff, int16_t measure) const;
    // Writes only when the stored holder differs; drops a stored clef list that this holder no longer names.
    virtual bool SaveIfChanged(int16_t staff, int16_t measure) const;

    friend bool operator==(const GFHOLD& a, const GFHOLD& b);
    friend bool operator!=(const GFHOLD& a, const GFHOLD& b) { return !(a == b); }

    // Empty: no clef, no flags, no frames, the option's clef size.
    void Clear();
    int CountFrames() const;
    bool IsMirror() const { return (data.flag & HolderFlag::Mirror) != 0; }
    int16_t GetFrame(int layer) const { return layer >= 0 && layer < kLayerCount ? data.frames[layer] : 0; }
    void SetFrame(int layer, int16_t frame);

    int GetClefDisplayMode() const;
    void SetClefDisplayMode(int mode);
    bool IsClefHidden() const { return GetClefDisplayMode() == kClefHidden; }
    bool IsClefForced() const { return GetClefDisplayMode() == kClefForced; }
    bool IsClefNormal() const { return GetClefDisplayMode() == kClefNormal; }

    bool HasClefList() const;
    // Deletes the holder's clef list, clears the bit and sets the clef to 0.
    void DeleteClefList();

    static bool Exists(int16_t staff, int16_t measure);
    static bool Delete(int16_t staff, int16_t measure);
    static DetailRecMgr* GetManager();
    // Stored holders of the current part in (staff, measure) order; false at the end (arguments unchanged).
    static bool FindNext(int16_t& staff, int16_t& measure);
    static bool FindPrevious(int16_t& staff, int16_t& measure);
    static bool FindNextInStaff(int16_t staff, int16_t& measure);
    static bool FindPreviousInStaff(int16_t staff, int16_t& measure);

    GFHOLDDATA data;

protected:
    void PercentFromOption();
};

// The holder layout of files before the percent moved: clef, flag, four frames, percent.
class GFHOLD_pre2K4v14 : public GFHOLD {
public:
    GFHOLD_pre2K4v14() = default;
    GFHOLD_pre2K4v14(int16_t staff, int16_t measure);
    bool Load(int16_t staff, int16_t measure) override;
    bool Save(int16_t staff, int16_t measure) const override;
    bool SaveIfChanged(int16_t staff, int16_t measure) const override;
};

// The holder layout of the oldest files: one incident (frame of layer 1, clef, 0, layer-list id, flags); with
// flag 0x0200 the frames of layers 2-4 are word 0 of the older layer-list records (layer-list id, 1-3).
class GFHOLD_pre98b5 : public GFHOLD {
public:
    static constexpr uint16_t kFurtherLayers = 0x0200;

    GFHOLD_pre98b5() = default;
    GFHOLD_pre98b5(int16_t staff, int16_t measure);
    bool Load(int16_t staff, int16_t measure) override;
    bool Save(int16_t staff, int16_t measure) const override;
    bool SaveIfChanged(int16_t staff, int16_t measure) const override;

    bool furtherLayers = false;
    int16_t layerListId = 0;
};

bool MoveGFHOLD(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure);
// Rewrites every stored holder of the older layout in the current one (a step of the file upgrade).
void ConvertGFHOLDLayouts();

// One clef change inside a measure (an incident of Others ClefList).
struct CLEFENUM {
    static constexpr uint16_t kHidden = 0x0002;
    static constexpr uint16_t kForced = 0x0008;
    static constexpr uint16_t kChangeMarker = 0x0010;

    int16_t clef = 0;
    int16_t clefMdur = 0;
    int16_t verticalOffset = 0;
    int16_t percent = 0;
    int16_t offset = 0;
    uint16_t flags = 0;

    int GetClefDisplayMode() const;
    void SetClefDisplayMode(int mode);
    bool IsClefHidden() const { return GetClefDisplayMode() == kClefHidden; }
    bool IsClefForced() const { return GetClefDisplayMode() == kClefForced; }
    bool IsClefNormal() const { return GetClefDisplayMode() == kClefNormal; }
};
static_assert(sizeof(CLEFENUM) == 12);

class CLEFLIST : public SCVLIST<CLEFENUM> {
public:
    CLEFLIST() = default;
    explicit CLEFLIST(int16_t id) { Load(id); }
    // True when at least one entry was read.
    bool Load(int16_t id);
    bool Save(int16_t id) const;
    // Sorts by position when out of order (the result), then drops entries at a position already taken and,
    // when asked, repeated clefs that are not forced.
    bool SortAndClean(bool dropRepeatedClefs);
};

// From the first measure to the last, while measures exist and holders show the old clef without a clef list, the
// new clef takes its place; the result of the last step.
bool ReplaceClefInMeasures(int16_t staff, int16_t newClef, int16_t oldClef, int16_t firstMeasure, int16_t lastMeasure);
// A staff's starting clef changed from the old one to the new one: the measures that showed the old one from
// measure 1 on show the new one, and a tablature clef gets its letters' shape when the document has none.
void FollowStartingClefChange(int16_t staff, int16_t oldClef, int16_t newClef);
// Gives every holder that shares a clef list with an earlier one a copy of its own; count receives how many. False
// when nothing is left shared.
bool CheckSharedClefLists(bool interactive, bool repair, int& count);

bool LoadClefListEntry(const GFHOLD& holder, int n, CLEFENUM& entry);
int16_t GetFreeClefListId();
bool ClefListExists(int16_t id);
bool DeleteClefListIfExists(int16_t id);
