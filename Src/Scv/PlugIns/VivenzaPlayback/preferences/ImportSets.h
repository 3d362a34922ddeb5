#pragma once
// Preference sets taken in from elsewhere: the sets of another preference file, or the set a score carries.

#include "Platform/Win32/WinTypes.h"
#include "Scv/PlugIns/VivenzaPlayback/preferences/PreferenceSets.h"
#include "Scv/PlugIns/VivenzaPlayback/preferences/Techniques.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vzp {

// Two techniques are equal in their codes, actions and flags (the first 26 bytes) and their filter texts; two sets
// in their counts, the first 54 bytes of their blocks and their techniques. Names do not count.
bool TechniquesEqual(const TechniqueBytes& a, const TechniqueBytes& b);
bool SetsEqual(const PreferenceSet& a, const PreferenceSet& b);
// The sets of a preference file's bytes that the list lacks, raised to the current format and appended with
// `suffix` after their names; the count appended, -1 when the bytes hold no list.
int ImportSetList(PreferenceSetList& list, const uint8_t* bytes, size_t length, const std::string& suffix);
// The set a score carries (its pieces' bytes) appended the same way, no longer marked as attached; false when the
// bytes hold no set.
bool ImportAttachedSet(PreferenceSetList& list, const std::vector<uint8_t>& bytes, const std::string& suffix);
// The import command: a preference file or a score chosen by the user; its messages over `owner`. True when a
// file was chosen.
bool ImportPreferenceSets(PreferenceSetList& list, HWND owner);

} // namespace vzp
