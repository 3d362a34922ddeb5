#pragma once
// The PlaySpec of a staff (Others PlaySpec, cmper = staff) or of a staff style (StylePlaySpec, cmper = style id):
// for each of six sources of playback (layers 1-4, chord symbols, MIDI expression data) the route that plays it,
// a level, and mute and solo flags. Stored as four 12-byte incidents: six 8-byte entries, chords and expressions
// first, then layers 1-4.

#include "Mensor/Play/ScvPatch.h"

#include <cstdint>
#include <functional>
#include <vector>

// Entry numbers: 0-3 layers 1-4, 4 chord symbols, 5 MIDI expression data.
namespace PlaySpecEntry {
inline constexpr int kChords = 4;
inline constexpr int kExpressions = 5;
inline constexpr int kCount = 6;
} // namespace PlaySpecEntry

// Route indexes that name no route: none at all, and the differing routes of a play record's entries.
inline constexpr int16_t kNoRoute = -3;
inline constexpr int16_t kDifferingRoutes = -2;
inline constexpr int16_t kRouteUnset = -1;

// A level: scaled (101 = 100 %) or absolute, on or off; the last input and output while playing.
struct OutputRoute {
    static constexpr int16_t kOn = 0x0001;
    static constexpr int16_t kAbsolute = 0x0010;
    static constexpr int16_t kScaling = 0x0020;
    static constexpr int16_t kFullScale = 101;

    int16_t value = kFullScale;
    int16_t flags = kOn | kScaling;
    int16_t lastInput = -1;
    int16_t lastOutput = -1;
    int16_t reserved = 0;
    void Init(int16_t newValue, bool on, bool absolute);
};
static_assert(sizeof(OutputRoute) == 10);

inline bool IsOn(const OutputRoute& r) {
    return (r.flags & OutputRoute::kOn) != 0;
}

class SV_PlaySpec {
public:
    struct Entry {
        static constexpr int16_t kMuted = 0x0001;
        static constexpr int16_t kSolo = 0x0002;
        int16_t route = kRouteUnset;
        int32_t percMap = -1;
        OutputRoute level;
        int16_t flags = 0;
    };

    // False, and unchanged, when the record is not stored whole.
    bool Load(uint16_t number, bool style);
    bool Save(uint16_t number, bool style) const;
    static SV_PlaySpec LoadOrDefault(uint16_t number, bool style);

    // An invalid index reads kNoRoute (route), 101 (level), true (playing), false (solo), and writes nothing.
    int16_t GetRoute(int index) const;
    void SetRoute(int index, int16_t route);
    void SetAllRoutes(int16_t route);
    int16_t GetLevel(int index) const;
    void SetLevel(int index, int16_t value);
    bool IsPlaying(int index) const;
    void SetPlaying(int index, bool on);
    bool IsSolo(int index) const;
    void SetSolo(int index, bool on);
    bool HasSolo() const;
    void MuteAll();
    // The percussion map resolved for an entry's route (-1: none; an invalid index reads -1 and writes nothing).
    int32_t GetPercMap(int index) const;
    void SetPercMap(int index, int32_t map);
    // Each entry takes the percussion map of its route's record, -1 without a route.
    void ResolvePercMaps();
    // The sound of an entry's route, as its 16-byte identity (the instrument database finds the sound by it); false
    // when the entry has no route. The common sound of layers 1-4 and the chords: false when one of them has no
    // route or their identities differ.
    bool GetEntrySound(int index, uint8_t (&soundId)[16]) const;
    bool GetCommonSound(uint8_t (&soundId)[16]) const;
    // The route of the first other entry (skipping except) whose route has the sound identity, or whose route's
    // slot is the slot and whose patch has the patch's program; kRouteUnset when none.
    int16_t FindEntryWithSound(const uint8_t (&soundId)[16], int except) const;
    int16_t FindEntryWithRouteKind(const ScvPatch& patch, int slot, int except) const;

private:
    // In the stored order: chords, expressions, layers 1-4.
    Entry entries_[PlaySpecEntry::kCount];
    Entry* At(int index);
    const Entry* At(int index) const;
};

// Which play record a place of the score's staff list has: a staff's or an audio track's, by its index among
// those of its kind; index -1: none.
#pragma pack(push, 1)
struct PLAY_SPEC_INDEX {
    static constexpr int32_t kStaff = 0;
    static constexpr int32_t kAudioTrack = 1;
    int32_t kind = kStaff;
    int32_t index = -1;
};
#pragma pack(pop)

// The play record of an audio track (Others AudioPlaySpec, cmper = the track's staff): plays, solo, volume and pan.
// Stored as one 12-byte incident: volume, pan, six zero bytes, the flags (bit 0 muted, bit 1 solo), a zero byte.
class SV_AudioPlaySpec {
public:
    // False, and unchanged, when the track has no record.
    bool Load(uint16_t staff);
    bool Save(uint16_t staff) const;

    bool plays = false;
    bool solo = false;
    int16_t volume = 0;
    int16_t pan = 64;
};

// While one lives, saving a staff's play record leaves the playback model as it is; when the last one ends, the
// model is rebuilt once if a record was saved meanwhile (a run of new staves rebuilds it once, not once a staff).
class PlaybackModelRebuildBatch {
public:
    PlaybackModelRebuildBatch();
    ~PlaybackModelRebuildBatch();
    PlaybackModelRebuildBatch(const PlaybackModelRebuildBatch&) = delete;
    PlaybackModelRebuildBatch& operator=(const PlaybackModelRebuildBatch&) = delete;
};

// A new play record with all six routes set to the route, saved.
bool CreatePlaySpecWithRoute(uint16_t staff, bool style, int16_t route);
int16_t GetPlaySpecRoute(uint16_t staff, bool style, int index);
// One route of the stored (or a new) record, saved.
bool SetPlaySpecRoute(uint16_t staff, bool style, int index, int16_t route);
// When all six routes are the old one they all take the new one; when they differ, each entry on the old one does.
void ReplacePlaySpecRoute(uint16_t staff, bool style, int16_t oldRoute, int16_t newRoute);
// Whether the route of some entry of the stored record has the channel value.
bool PlaySpecUsesChannel(uint16_t staff, bool style, int16_t channel);
// The staff styles that have a play record of their own, in id order.
std::vector<uint16_t> StylesWithPlaySpecs();
// Calls the function with (number, style) for every plain staff of the score-order list and then every staff
// style that has a play record, in the score (part 0), the current part made current again afterwards.
void ForEachPlaySpecOwner(const std::function<void(uint16_t, bool)>& visit);
// The route of all six entries when they agree; kDifferingRoutes when they differ.
int16_t GetPlaySpecCommonRoute(uint16_t staff, bool style);
// The play record that governs the staff's playback at the measure: the record of the instrument-defining staff
// style assigned there when it has one, else the staff's; a staff without one is silent (all muted).
SV_PlaySpec LoadPlaySpecInEffect(int16_t staff, int16_t measure);
// The channel value of the route of an entry (0-5) of the record in effect at the measure; -1 when it has none or
// the value lies outside 0-127.
int16_t GetStaffEntryChannel(int16_t staff, int16_t measure, int index);
// The playback value the expression dialogs are handed for the staff at the measure: the channel of its chords
// entry (mode 0) or of its MIDI expression data entry (mode 1); -1 for another mode or no channel.
namespace StaffPlaybackMode {
inline constexpr int kChords = 0, kExpressions = 1;
} // namespace StaffPlaybackMode
int16_t GetStaffChordOrExpressionChannel(int16_t staff, int16_t measure, int mode);
inline int16_t GetStaffPlaybackValue(int16_t staff, int16_t measure, int mode) {
    return GetStaffChordOrExpressionChannel(staff, measure, mode);
}
// The percussion map of the route that plays a layer (0-3) at the measure; false when the layer has no route.
bool GetStaffLayerPercMap(int16_t staff, int16_t measure, int layer, int32_t& map);

// All routes and percussion maps of the record cleared (-1), saved.
bool ClearPlaySpecRoutes(uint16_t staff, bool style);
// Appends the record's routes the list does not hold yet (the common route alone when all six agree).
void CollectPlaySpecRoutes(uint16_t staff, bool style, std::vector<int16_t>& list);
// table[channel value] = 1 for the channel of each entry's route (a table of 128 flags).
void MarkPlaySpecChannels(uint16_t staff, bool style, uint8_t* table);
// For each entry's route whose channel is not done yet: its patch into patches[channel], the channel marked done.
void CollectPlaySpecPatches(uint16_t staff, bool style, uint8_t* done, ScvPatch* patches);
// The same over every staff of the score-order list and every staff style; the routes skip the record of except
// (a staff, or a style with exceptStyle) unless includeExcept.
void CollectRoutesOfAllStaves(std::vector<int16_t>& list, uint16_t except, bool exceptStyle, bool includeExcept);
void MarkChannelsOfAllStaves(uint8_t* table);
void CollectPatchesOfAllStaves(uint8_t* done, ScvPatch* patches);
// Every entry of every staff and staff style on the route loses it (kRouteUnset); the styles' records change as one
// edit step. The number of records changed.
int RemoveRouteEverywhere(int16_t route);
// Whether the common route of this staff or style plays any other staff or style.
bool IsRouteShared(uint16_t staff, bool style);
