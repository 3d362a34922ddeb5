/*
 * Turns an instrument's identifier into a family word by way of the universal instrument table and
 * a list of four-letter keys, and answers questions about the sound source by searching the
 * device, library and patch names for known words. The table of instruments counts its records
 * from 1 and gives those of one keyboard group a common number.
 */
#include "Scv/PlugIns/VivenzaPlayback/instruments/InstrumentProperty.h"

#include "Scv/PlugIns/VivenzaPlayback/DynString.h"
#include "Scv/PlugIns/VivenzaPlayback/DynStringArray.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/UniversalInstruments.h"

#include <algorithm>

namespace vzp {
namespace {

struct KeyFamily {
    const char* key;
    uint32_t code;
    bool keyboardType;
};
const KeyFamily kKeyFamilies[] = {
    {"Wwnd", 0x701, false},   {"Picc", 0x702, false},   {"Flte", 0x703, false},   {"Oboe", 0x704, false},
    {"EngH", 0x705, false},   {"Clar", 0x706, false},   {"BCla", 0x707, false},   {"Bssn", 0x708, false},
    {"CBsn", 0x709, false},   {"Saxo", 0x70A, false},   {"Bras", 0xB14, false},   {"Horn", 0xB15, false},
    {"Trpt", 0xB16, false},   {"Bugl", 0xB17, false},   {"Trbn", 0xB18, false},   {"Tuba", 0xB19, false},
    {"Plck", 0x201E, false},  {"Guit", 0x201F, false},  {"BGui", 0x2020, false},  {"Wind", 0x332, false},
    {"Mrba", 0x10033, false}, {"Xylo", 0x10034, false}, {"Vibr", 0x10035, false}, {"Glsp", 0x10036, false},
    {"Chim", 0x10037, false}, {"Crot", 0x10038, false}, {"Perc", 0x803C, false},  {"Pprc", 0x1003D, false},
    {"Timp", 0x41, false},    {"Voce", 0x20146, false}, {"Sopr", 0x20147, false}, {"Alto", 0x20148, false},
    {"Tnor", 0x20149, false}, {"Bass", 0x2014A, false}, {"Pian", 0x4050, true},   {"Clst", 0x4051, true},
    {"Hrpd", 0x204052, true}, {"Harp", 0x2053, true},   {"Orgn", 0x104054, true}, {"Accd", 0x4055, true},
    {"Strg", 0x1100, false},  {"Vlin", 0x115B, false},  {"Vla_", 0x115C, false},  {"Vclo", 0x115D, false},
    {"Cbas", 0x115E, false},
};

bool Holds(const std::string& name, const char* word) {
    return name.find(word) != std::string::npos;
}

} // namespace

// An unknown key leaves the family word at 0. A keyboard family replaces all staff flags rather
// than adding to them, so flags from elsewhere, such as the one DetectSlotOutput adds, must be set
// after this call; other families leave the flags alone.
void UniversalInstrumentProperty::SetFromKey(uint32_t key) {
    familyWord = 0;
    for (const KeyFamily& k : kKeyFamilies)
        if (KeyCode(k.key) == key) {
            familyWord = k.code;
            if (k.keyboardType)
                staffFlags = StaffRole::kKeyboardMember;
            return;
        }
}

void UniversalInstrumentProperty::SetUid(const std::string& text) {
    instrumentUuidText = text;
    SetFromKey(UniversalInstrumentTable::Instance().Lookup(text));
}

// The player's names do not match here, since "samplerplayer2" does not contain "sampler2".
bool UniversalInstrumentProperty::IsSamplerLibrary() const {
    return Holds(deviceName, "sampler2") || Holds(deviceName, "sampler3");
}

bool UniversalInstrumentProperty::IsSamplerPlayer() const {
    return Holds(deviceName, "samplerplayer2") || Holds(deviceName, "samplerplayer3");
}

bool UniversalInstrumentProperty::IsSoftSynth() const {
    return Holds(deviceName, "softsynth");
}

// The search is case-sensitive, so the patch name must already be in lower case.
bool UniversalInstrumentProperty::IsSoloStringPatch() const {
    return Holds(patchName, "thebrevanti") || Holds(patchName, "tessando");
}

bool UsesBellacoreLibrary(const UniversalInstrumentProperty& instrument, bool countSampler) {
    return ContainsNoCase(instrument.deviceName, "bellacore") || ContainsNoCase(instrument.libraryName, "bellacore") ||
           (countSampler && instrument.IsSamplerLibrary());
}

bool PlaysSoloStringLibrary(const UniversalInstrumentProperty& instrument) {
    return Holds(instrument.libraryName, "theamarelli") || Holds(instrument.libraryName, "corvanti");
}

void InstrumentTable::Reset(int32_t n) {
    // Clearing before resizing makes every record a fresh one instead of keeping the old contents;
    // a count of zero or less leaves the table empty.
    records_.clear();
    groupCount_ = 0;
    if (n > 0)
        records_.resize(static_cast<size_t>(n));
}

void InstrumentTable::NumberGroups() {
    groupCount_ = 0;
    const int32_t n = Count();
    for (int32_t i = 1; i <= n; ++i) {
        ++groupCount_;
        // A damaged group range stays inside the table and never walks back.
        const int32_t last = std::clamp<int32_t>(At(i).KeyboardGroupLast(), i, n);
        const int32_t first = std::clamp<int32_t>(At(i).KeyboardGroupFirst(), 1, i);
        // A group that reaches back before i renumbers those earlier records too. If record 3
        // reports the range 2 to 4, records 2, 3 and 4 all take the number just counted.
        for (int32_t k = first; k <= last; ++k)
            At(k).groupNumber = static_cast<int16_t>(groupCount_);
        // Continues after the group, so its other members open no number of their own: a single
        // staff followed by a pair gives 1, 2, 2.
        i = last;
    }
}

} // namespace vzp
