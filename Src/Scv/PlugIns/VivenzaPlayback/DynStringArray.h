#pragma once
// The plug-in's list of byte strings: keyword lines looked up by their keywords, and names made unique among the
// list's.

#include "Scv/PlugIns/VivenzaPlayback/DynString.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vzp {

class DynStringArray {
public:
    std::vector<DynString> items;
    // Lines of the form kind:code:keyword:keyword:...: the code of the first line of the kind (0: any) one of whose
    // keywords (fields 3 to 18) the name holds; 0 when no line does.
    uint32_t LookupCode(const DynString& name, uint32_t kind) const;
    // The name made unique among the items (the one at `skip` left out; -1 none). A clash is an item of the same
    // text and trailing number once each has its trailing " N" taken off (none counting as 0); on a clash the
    // suffix is added first unless the name ends with it, then the number rises ("Set - copy 1"). Without a clash
    // the name stays as it is.
    void MakeUniqueName(DynString& name, const DynString* suffix, int32_t skip) const;
};

// Four characters as a big-endian number ("Vla_"); 0 for a shorter text.
uint32_t KeyCode(const std::string& text);

} // namespace vzp
