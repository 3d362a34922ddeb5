/*
 * Keeps the string of each tablature note as a detail incident of its entry, found by note id, and
 * separately a table in memory with one MIDI channel per string. The queries about an entry read
 * its incidents afresh on each call, so they need no cache to be kept in step with saves and
 * deletes. Highest, lowest and next note all rest on one order: string number first, then note id.
 */
#include "Mensor/Graf/Drvr/Layout/Staves/StringAssignments.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Platform/Win32/GlobalResets.h"

#include <array>
#include <utility>
#include <vector>

namespace {

constexpr int16_t kStringTag = DetailTag::StringAssign;
constexpr int16_t kNoStringNote = 0x7FFF;

struct StringChannelSettings {
    bool enabled = false;
    std::array<uint8_t, kMidiStrings> channels{};
};

// A function-local static is built on first use, so the reset and the accessors can reach it
// whatever the order of static initialisation.
StringChannelSettings& StringChannelTable() {
    static StringChannelSettings channels;
    return channels;
}

// Back to disabled, with channel 0 for every string.
const GlobalReset channelsReset([] { StringChannelTable() = StringChannelSettings{}; });

} // namespace

bool SaveNoteStringAssignment(int32_t entry, int16_t noteId, int16_t string) {
    StringAssignment assignment;
    const int at = FindEntryDetailByValue(kStringTag, entry, noteId, &assignment);
    // The lookup serves only to find the incident; the record is rebuilt from blank so that its
    // unused words are stored as zeros.
    assignment = StringAssignment{};
    assignment.noteId = noteId;
    assignment.string = string;
    return at >= 0 ? SaveEntryDetailInci(kStringTag, entry, static_cast<int16_t>(at), &assignment)
                   : AppendEntryDetailInci(kStringTag, entry, &assignment) >= 0;
}

namespace {

std::vector<StringAssignment> LoadStringAssignments(int32_t entry) {
    // A negative count is raised to 0 before it becomes a size, where it would turn into a huge
    // number.
    std::vector<StringAssignment> all(size_t(std::max(CountEntryDetailIncis(kStringTag, entry), 0)));
    for (size_t i = 0; i < all.size(); ++i)
        if (!LoadEntryDetailInci(kStringTag, entry, int16_t(i), &all[i]))
            all[i] = StringAssignment{};
    return all;
}

// The candidate nearest to the note: up (or down) the strings, a same-string note first.
int16_t NextNoteOnStrings(int32_t entry, int16_t noteId, bool up) {
    StringAssignment own;
    if (FindEntryDetailByValue(kStringTag, entry, noteId, &own) < 0)
        return 1;
    // Going down mirrors both differences, so one comparison serves both directions.
    const int sign = up ? 1 : -1;
    bool found = false;
    std::pair<int, int> best{};
    int16_t result = noteId;
    for (const StringAssignment& a : LoadStringAssignments(entry)) {
        if (a.noteId == noteId)
            continue;
        const int strings = (a.string - own.string) * sign, ids = (a.noteId - own.noteId) * sign;
        // Drops what lies behind the note: strings on the wrong side, and ids on the same string
        // that are not further on.
        if (strings < 0 || (strings == 0 && ids <= 0))
            continue;
        // Nearest string first (same string is 0), then the nearest note id on it.
        const std::pair<int, int> rank{strings, ids};
        if (!found || rank < best) {
            best = rank;
            result = a.noteId;
            found = true;
        }
    }
    return result;
}

} // namespace

void DeleteEntryStringAssignments(int32_t entry) {
    DeleteAllEntryDetails(kStringTag, entry);
}

bool DeleteNoteStringAssignment(int32_t entry, int16_t noteId) {
    return DeleteEntryDetailByValue(kStringTag, entry, noteId);
}

bool DeleteStringAssignmentIncident(int32_t entry, int16_t incident) {
    return EntryDetailInciExists(kStringTag, entry, incident) && DeleteEntryDetailInci(kStringTag, entry, incident);
}

bool HasStringAssignments(int32_t entry) {
    return EntryDetailInciExists(kStringTag, entry, 0);
}

int16_t GetNoteString(int32_t entry, int16_t noteId) {
    for (const StringAssignment& a : LoadStringAssignments(entry))
        if (a.noteId == noteId)
            return a.string;
    return 0;
}

bool HasNoteStringAssignment(int32_t entry, int16_t noteId) {
    return EntryDetailValueExists(kStringTag, entry, noteId);
}

int16_t GetNoteOnHighestString(int32_t entry) {
    // The start value lies below any 16-bit string number, so it survives only when the entry has
    // no assignments. With notes 5 and 7 on string 2 and note 9 on string 1, the result is 7.
    std::pair<int, int> best{INT32_MIN, 0};
    for (const StringAssignment& a : LoadStringAssignments(entry))
        best = std::max(best, std::pair<int, int>{a.string, a.noteId});
    return best.first == INT32_MIN ? 0 : int16_t(best.second);
}

int16_t GetNoteOnLowestString(int32_t entry) {
    std::pair<int, int> best{INT32_MAX, kNoStringNote};
    for (const StringAssignment& a : LoadStringAssignments(entry))
        best = std::min(best, std::pair<int, int>{a.string, a.noteId});
    return best.first == INT32_MAX ? kNoStringNote : int16_t(best.second);
}

int16_t GetNextNoteUp(int32_t entry, int16_t noteId) {
    return NextNoteOnStrings(entry, noteId, true);
}

int16_t GetNextNoteDown(int32_t entry, int16_t noteId) {
    return NextNoteOnStrings(entry, noteId, false);
}

bool NextStringAssignmentIncident(int32_t entry, int16_t& incident) {
    // Start with -1: an entry with two assignments yields 0, then 1, then false with -1 again,
    // ready for another pass. The count is taken anew on each call.
    if (++incident < CountEntryDetailIncis(kStringTag, entry))
        return true;
    incident = -1;
    return false;
}

bool GetStringChannelsEnabled() {
    return StringChannelTable().enabled;
}

void SetStringChannelsEnabled(bool on) {
    StringChannelTable().enabled = on;
}

uint8_t GetStringChannel(int string) {
    // Strings count from 1 and the array from 0, so string 24 is element 23.
    return string >= 1 && string <= kMidiStrings ? StringChannelTable().channels[size_t(string - 1)] : 0;
}

void SetStringChannel(int string, uint8_t channel) {
    if (string >= 1 && string <= kMidiStrings)
        StringChannelTable().channels[size_t(string - 1)] = channel;
}

// Ignores the enabled setting. Unset strings have channel 0, so after a reset both 0 and 0x100
// find string 1.
int FindStringOfChannel(int channel) {
    for (int s = 1; s <= kMidiStrings; ++s)
        if (StringChannelTable().channels[size_t(s - 1)] == uint8_t(channel & 0xFF))
            return s;
    return -1;
}
