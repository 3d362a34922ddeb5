/*
 * Decides which technique record a staff plays and reads from a record what it does.
 * SelectTechniqueRule scans the preference set, keeps the used records whose code and instrument
 * match, and ranks them by ClassSpecificity and then by FilterScore; FindTextTechnique matches
 * written text against custom-text records instead. Records are stored as bytes, so the methods
 * work on decoded copies, and a change lasts only where WriteTechnique puts it back.
 * RefreshTechniques brings codes and filter texts into the form that matching expects, so it
 * belongs before selection from a set whose records have changed.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/TechniqueQueries.h"

#include "Scv/PlugIns/VivenzaPlayback/DynString.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/InstrumentTable.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <utility>
#include <vector>

namespace vzp {
namespace {

using namespace InstrumentClass;

// Technique kinds of each family (index = kind) and the codes they stand for.
constexpr int16_t kSustainingCodes[] = {0, 101, 108, 109, 123, 124, 112, 1000, 50, 51};
// A record stores the kind, so a code's place in its table matters: inserting one in the middle
// would give stored records another technique. CustomTextKind and IsSectionTechnique repeat some
// places as numbers, here 25 for code 1000 and 27 and 28 for codes 50 and 51.
constexpr int16_t kStringCodes[] = {0,   101, 108, 109, 119, 110, 120, 121, 122, 102, 106,  113, 114, 123, 124,
                                    125, 126, 300, 128, 302, 301, 118, 107, 127, 112, 1000, 115, 50,  51,  116};
// Kind 16 yields 0, no technique, and keeps 50 and 51 at kinds 17 and 18; kind 9 of kWindCodes
// does the same for kinds 10 and 11.
constexpr int16_t kBrassCodes[] = {0,   101, 108, 109, 117, 123,  124, 102, 103, 104,
                                   105, 600, 601, 602, 112, 1000, 0,   50,  51};
constexpr int16_t kHarpCodes[] = {0, 101, 700, 701, 702, 1000, 115};
constexpr int16_t kPercussionCodes[] = {0, 101, 800, 102, 1000};
constexpr int16_t kMalletCodes[] = {0, 101, 115, 102, 1000};
constexpr int16_t kOrganCodes[] = {0, 101, 112, 1000};
constexpr int16_t kHarpsichordCodes[] = {0, 1000};
constexpr int16_t kWindCodes[] = {0, 101, 108, 109, 117, 123, 124, 112, 1000, 0, 50, 51};

enum class TechniqueFamily {
    kNone,
    kSustaining,
    kStrings,
    kWinds,
    kBrass,
    kHarp,
    kPercussion,
    kMallets,
    kOrgan,
    kHarpsichord
};

// Classes of one family share a code table: kind 4 of class 9 is looked up in kWindCodes and gives
// 117. A class not listed gets code 0, which SelectTechniqueRule does not look for.
TechniqueFamily FamilyOf(int16_t instrumentClass) {
    switch (instrumentClass) {
    case kAnySustaining:
        return TechniqueFamily::kSustaining;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
        return TechniqueFamily::kStrings;
    case 9:
    case 10:
    case 11:
    case 12:
    case 19:
    case 20:
    case 23:
    case 24:
    case 26:
    case 27:
    case 28:
        return TechniqueFamily::kWinds;
    case 13:
    case 14:
    case 15:
    case 16:
    case 21:
        return TechniqueFamily::kBrass;
    case kHarp:
        return TechniqueFamily::kHarp;
    case kTimpani:
    case kUnpitchedPercussion:
        return TechniqueFamily::kPercussion;
    case kMallets:
        return TechniqueFamily::kMallets;
    case kOrgan:
    case kAccordion:
        return TechniqueFamily::kOrgan;
    case kHarpsichord:
        return TechniqueFamily::kHarpsichord;
    default:
        return TechniqueFamily::kNone;
    }
}

// Kind 0, negative kinds and kinds past the table's end give 0, so a stored kind out of range
// reads as no technique and not as memory beyond the array.
template <size_t N> int16_t CodeIn(const int16_t (&codes)[N], int16_t kind) {
    return kind > 0 && static_cast<size_t>(kind) < N ? codes[kind] : 0;
}

int16_t CodeOfKind(int16_t instrumentClass, int16_t kind) {
    switch (FamilyOf(instrumentClass)) {
    case TechniqueFamily::kSustaining:
        return CodeIn(kSustainingCodes, kind);
    case TechniqueFamily::kStrings:
        return CodeIn(kStringCodes, kind);
    case TechniqueFamily::kWinds:
        return CodeIn(kWindCodes, kind);
    case TechniqueFamily::kBrass:
        return CodeIn(kBrassCodes, kind);
    case TechniqueFamily::kHarp:
        return CodeIn(kHarpCodes, kind);
    case TechniqueFamily::kPercussion:
        return CodeIn(kPercussionCodes, kind);
    case TechniqueFamily::kMallets:
        return CodeIn(kMalletCodes, kind);
    case TechniqueFamily::kOrgan:
        return CodeIn(kOrganCodes, kind);
    case TechniqueFamily::kHarpsichord:
        return CodeIn(kHarpsichordCodes, kind);
    case TechniqueFamily::kNone:
        break;
    }
    return 0;
}

// The kind of the family's "Custom text" technique.
int16_t CustomTextKind(int16_t instrumentClass) {
    // kAny has no code table, so it needs its own answer. For the families the kind must be the
    // place of code 1000 in their table.
    if (instrumentClass == kAny)
        return 1;
    switch (FamilyOf(instrumentClass)) {
    case TechniqueFamily::kSustaining:
        return 7;
    case TechniqueFamily::kStrings:
        return 25;
    case TechniqueFamily::kWinds:
        return 8;
    case TechniqueFamily::kBrass:
        return 15;
    case TechniqueFamily::kHarp:
        return 5;
    case TechniqueFamily::kPercussion:
    case TechniqueFamily::kMallets:
        return 4;
    case TechniqueFamily::kOrgan:
        return 3;
    case TechniqueFamily::kHarpsichord:
        return 1;
    case TechniqueFamily::kNone:
        break;
    }
    return 0;
}

constexpr uint32_t kFamilyBits = 0xFFF00;

bool Both(uint32_t a, uint32_t b, uint32_t bit) {
    return (a & bit) && (b & bit);
}

// The filter text's items separated by ',' up to the first empty one, blanks around them dropped.
std::vector<std::string> FilterItems(const char* text) {
    // The text must not be null. "a, b,,c" gives only a and b, because the empty third item ends
    // the list, and an empty text gives no items.
    std::vector<std::string> items;
    std::string rest = text;
    while (true) {
        const size_t comma = rest.find(',');
        std::string item = rest.substr(0, comma);
        const size_t first = item.find_first_not_of(' ');
        const size_t last = item.find_last_not_of(' ');
        item = first == std::string::npos ? std::string() : item.substr(first, last - first + 1);
        if (item.empty())
            break;
        items.push_back(item);
        if (comma == std::string::npos)
            break;
        rest = rest.substr(comma + 1);
    }
    return items;
}

// With no items nothing matches, so an empty filter rejects the record for the kinds that ask for
// a match but lets it pass for kDeviceLacks.
bool AnyItemIn(const char* filter, const std::string& text) {
    const auto items = FilterItems(filter);
    return std::any_of(items.begin(), items.end(), [&text](const std::string& i) { return ContainsNoCase(text, i); });
}

// A channel item: "n" or "lo-hi" ('-' or blanks between), bounds in either order.
bool ChannelInItem(const std::string& item, int32_t channel) {
    // Whatever is no digit separates the numbers, so "3-5" and "5 3" both admit 3 to 5. A single
    // number is front and back at once and admits just itself.
    std::vector<int32_t> numbers;
    size_t at = 0;
    while (at < item.size() && numbers.size() < 2) {
        if (!std::isdigit(static_cast<unsigned char>(item[at]))) {
            ++at;
            continue;
        }
        // The bound on n ends the loop before n can overflow: it gets no higher than 999999.
        int32_t n = 0;
        while (at < item.size() && std::isdigit(static_cast<unsigned char>(item[at])) && n < 100000)
            n = n * 10 + (item[at++] - '0');
        numbers.push_back(n);
    }
    if (numbers.empty())
        return false;
    const int32_t low = std::min(numbers.front(), numbers.back()), high = std::max(numbers.front(), numbers.back());
    return channel >= low && channel <= high;
}

// The value of the item's token "#tag...#value", up to the next '#' or the item's end.
std::string TokenValue(const std::string& item, const std::string& tag) {
    // The tag only has to begin the token, so "#library#" also answers to lib. In "#lib#solo
    // strings #pat#legato" the value of lib runs from the second '#' to the third and loses its
    // last blank, which gives "solo strings". The search minds case.
    const size_t at = item.find("#" + tag);
    if (at == std::string::npos)
        return {};
    const size_t open = item.find('#', at + 1 + tag.size());
    if (open == std::string::npos)
        return {};
    const size_t close = item.find('#', open + 1);
    std::string value = item.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    // The blank before the next token is no part of the value.
    while (!value.empty() && value.back() == ' ')
        value.pop_back();
    return value;
}

int16_t MultipleFilterScore(const char* filter, const UniversalInstrumentProperty& instrument) {
    // The items are alternatives and the first that passes decides, so a later item with both
    // tokens cannot raise the 30 of an earlier one.
    for (const std::string& item : FilterItems(filter)) {
        const std::string lib = TokenValue(item, "lib");
        // "#pat" does not occur in "#!pat", so the two forms stay apart. If an item holds both,
        // the negated one counts.
        std::string patch = TokenValue(item, "!pat");
        const bool negated = !patch.empty();
        if (!negated)
            patch = TokenValue(item, "pat");
        if (lib.empty() && patch.empty())
            continue;
        if (!lib.empty() && !ContainsNoCase(instrument.libraryName, lib))
            continue;
        const bool patchPasses = patch.empty() || (negated ? !ContainsNoCase(instrument.patchName, patch)
                                                           : ContainsNoCase(instrument.patchName, patch));
        if (patchPasses)
            return !lib.empty() && !patch.empty() ? 40 : 30;
    }
    return -1;
}

// Minds case, unlike the ContainsNoCase searches, so the device name has to hold the word in lower
// case.
bool DeviceHolds(const UniversalInstrumentProperty& instrument, const char* word) {
    return instrument.deviceName.find(word) != std::string::npos;
}

} // namespace

UniversalInstrumentProperty ClassTemplate(const TechniqueRecord& record) {
    static constexpr uint32_t kTemplates[] = {0,      0,       0xFFF00, 0x100, 0x1100, 0x115B, 0x115C, 0x115D,
                                              0x115E, 0x700,   0x703,   0x706, 0x70A,  0xB00,  0xB16,  0xB15,
                                              0xB18,  0x2053,  0x41,    0x300, 0x708,  0xB19,  0x3C,   0x704,
                                              0x709,  0x10000, 0x703,   0x707, 0x705,  0x54,   0x52,   0x55};
    // The limit is kLast and not the table's length, so a class added at the end needs its entry
    // above as well.
    const int16_t c = record.instrumentClass;
    return UniversalInstrumentProperty(c >= 0 && c <= kLast ? kTemplates[c] : 0);
}

// Narrower classes rank higher, and this rank is compared before the filter score: a record of
// rank 30 without a filter beats one of rank 10 whose filter scores 40. The named groups are
// tested first because the range test at the end would give 30 to those that lie in it.
int16_t ClassSpecificity(const TechniqueRecord& record) {
    const int16_t c = record.instrumentClass;
    if (c == kAnySustaining)
        return 10;
    if (c == kStrings || c == kWinds)
        return 20;
    if (c == kWoodwinds || c == kBrass || c == kUnpitchedPercussion || c == kMallets)
        return 25;
    return c >= 4 && c <= kLast ? 30 : 0;
}

// A cachedCode of 0 counts as not yet computed. After a change of class or technique the old code
// stays until recompute is asked for.
int16_t TechniqueCode(TechniqueRecord& record, bool recompute) {
    if (record.cachedCode != 0 && !recompute)
        return record.cachedCode;
    record.cachedCode = CodeOfKind(record.instrumentClass, record.technique);
    return record.cachedCode;
}

// Kind 0 means that the class has no custom text; without the test for it, a record whose
// technique is 0 would match.
bool IsCustomTextTechnique(const TechniqueRecord& record) {
    const int16_t kind = CustomTextKind(record.instrumentClass);
    return kind != 0 && record.technique == kind;
}

void SetUsed(TechniqueRecord& record, bool on) {
    record.flags =
        static_cast<uint16_t>(on ? record.flags | TechniqueFlag::kUsed : record.flags & ~TechniqueFlag::kUsed);
}

bool FitsInstrument(const TechniqueRecord& record, const UniversalInstrumentProperty& instrument, int16_t key) {
    using namespace ActionKind;
    const uint32_t t = ClassTemplate(record).familyWord, i = instrument.familyWord;
    const uint32_t ct = t & Family::kIndex;
    bool fits;
    // A template with an index fits only instruments of the same index. Otherwise one shared
    // family bit is enough, except that the sustaining test compares for equality, so a class with
    // only part of those bits does not pass as the general one.
    if (ct != 0)
        fits = ct == (i & Family::kIndex);
    else
        fits = ((t & kFamilyBits) == Family::kSustaining && (i & Family::kSustaining)) ||
               Both(t, i, Family::kBowedStrings) || Both(t, i, Family::kWoodwind) || Both(t, i, Family::kBrass) ||
               Both(t, i, Family::kWind) || Both(t, i, Family::kUnpitchedPercussion) ||
               Both(t, i, Family::kPitchedPercussion);
    const TechniqueAction& a1 = record.action1;
    const TechniqueAction& a2 = record.action2;
    // The pitch that the record's pitch action leads to, with a fixed pitch taken before a
    // relative one whichever action holds it. A key equal to it passes the note test below.
    int32_t bound = 0;
    if (a1.kind == kAbsolutePitch)
        bound = a1.value1;
    else if (a2.kind == kAbsolutePitch)
        bound = a2.value1;
    else if (a1.kind == kAddPitch)
        bound = key + a1.value1 - kSemitoneZero;
    else if (a2.kind == kAddPitch)
        bound = key + a2.value1 - kSemitoneZero;
    // Key 0 asks about the instrument alone. The two values are single keys and no range: with 60
    // and 62, key 61 fails, unless the other action sets the absolute pitch 61.
    if (fits && key != 0 && key != bound) {
        auto admits = [key](const TechniqueAction& a) { return key == a.value1 || key == a.value2; };
        if ((a1.kind == kTheseNotesOnly && !admits(a1)) || (a2.kind == kTheseNotesOnly && !admits(a2)))
            fits = false;
    }
    return fits;
}

// The kinds are the places of codes 50 and 51 in the family tables, such as 17 and 18 in
// kBrassCodes, and have to move with them.
bool IsSectionTechnique(const TechniqueRecord& record) {
    const int16_t c = record.instrumentClass, k = record.technique;
    const uint32_t t = ClassTemplate(record).familyWord;
    return (c == kBrass && (k == 17 || k == 18) && (t & Family::kBrass)) ||
           (c == kWoodwinds && (k == 10 || k == 11) && (t & Family::kWoodwind)) ||
           (c == kStrings && (k == 27 || k == 28) && (t & Family::kBowedStrings)) ||
           (c == kAnySustaining && (k == 8 || k == 9) && (t & Family::kSustaining));
}

// Tells whether a, in force, keeps b from being set. The last line holds the general rule, that
// the higher hundred wins: 601 holds out against 101, as 1 < 6, while equal hundreds give false.
// The tests before it are exceptions that let b through, so they must stay ahead of it.
bool OverridesTechnique(TechniqueRecord& a, TechniqueRecord& b) {
    const int16_t ca = TechniqueCode(a), cb = TechniqueCode(b);
    auto in = [](int16_t code, std::initializer_list<int16_t> codes) {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    };
    // By the hundreds alone, 50 and 51 would lose to any code from 100 up, as 0 < 1.
    if (in(cb, {50, 51, 108}))
        return false;
    // So 302 in force gives way to 113 but not to 106, which reaches the last line, where 1 < 3.
    if (ca >= 300 && ca <= 302 && in(cb, {101, 113, 115, 127, 128}))
        return false;
    if (cb == 101 && ca >= 700 && ca <= 702)
        return false;
    if (cb == 118 || in(ca, {118, 127, 600, 700}) || (ca == 800 && (cb == 101 || cb == 102)))
        return false;
    if (ca >= 1000 && (in(cb, {106, 107, 113, 114, 117, 128}) || (cb >= 300 && cb <= 302)))
        return false;
    return cb / 100 < ca / 100;
}

// A controller whose value2 is 0 does not count, and SegmentItems then sets no end for the item.
bool HasValuedController(const TechniqueRecord& record) {
    return (record.action1.kind == ActionKind::kController && record.action1.value2 != 0) ||
           (record.action2.kind == ActionKind::kController && record.action2.value2 != 0);
}

bool ControllerWithDynamics(const TechniqueRecord& record) {
    // The range test needs the dynamic kinds numbered in a row. A controller beside a kSkip action
    // counts too and so gets a companion item.
    auto partner = [](int16_t kind) {
        return kind == ActionKind::kSkip ||
               (kind >= ActionKind::kDynamicModulation && kind <= ActionKind::kDynamicExpressionOnly);
    };
    const int16_t k1 = record.action1.kind, k2 = record.action2.kind;
    return (k1 == ActionKind::kController && partner(k2)) || (k2 == ActionKind::kController && partner(k1));
}

bool ChangesChannel(const TechniqueRecord& record) {
    // Only the first action is looked at; a channel kind in the second does not count.
    const int16_t k = record.action1.kind;
    return k == ActionKind::kChannelChange || k == ActionKind::kStaffChannel || k == ActionKind::kStaffRelativeChannel;
}

int16_t DynamicApproachOf(const TechniqueRecord& record, int16_t* value) {
    using namespace ActionKind;
    // The first dynamic action in this order wins. Unlike the controller tests, the search
    // includes the third action. A result of 0 means that the record names no approach, and the
    // callers in TechniqueItems.cpp then fall back on one of the staff.
    const std::pair<int16_t, int16_t> actions[] = {{record.action1.kind, record.action1.value1},
                                                   {record.action2.kind, record.action2.value1},
                                                   {record.action3Kind, record.action3Value}};
    // Cleared first, so the caller gets no old value when the approach found carries none.
    if (value)
        *value = 0;
    for (const auto& [kind, first] : actions) {
        if (kind < kDynamicModulation || kind > kDynamicVelocity)
            continue;
        if (value && (kind == kDynamicModulation || kind == kDynamicExpressionOnly))
            *value = first;
        // Indexed by the distance from kDynamicModulation, so the entries must follow the
        // numbering of the kinds up to kDynamicVelocity.
        static constexpr int16_t kApproach[] = {3, 2, 4, 6, 5};
        return kApproach[kind - kDynamicModulation];
    }
    return 0;
}

int16_t PitchOffsetOf(PreferenceSet& set, int32_t index, int16_t key) {
    using namespace ActionKind;
    // A slot without a technique passes -1 and gets no shift.
    if (index < 0 || static_cast<size_t>(index) >= set.techniques.size())
        return 0;
    const TechniqueRecord r = ReadTechnique(set.techniques[static_cast<size_t>(index)]);
    // A relative shift is stored from kSemitoneZero, so a value1 two above it gives +2 on whatever
    // key. An absolute pitch depends on the key: 60 on key 64 gives -4.
    if (r.action1.kind == kAddPitch)
        return static_cast<int16_t>(r.action1.value1 - kSemitoneZero);
    if (r.action2.kind == kAddPitch)
        return static_cast<int16_t>(r.action2.value1 - kSemitoneZero);
    if (r.action1.kind == kAbsolutePitch)
        return static_cast<int16_t>(r.action1.value1 - key);
    if (r.action2.kind == kAbsolutePitch)
        return static_cast<int16_t>(r.action2.value1 - key);
    return 0;
}

int16_t TechniqueCodeAt(PreferenceSet& set, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= set.techniques.size())
        return 0;
    auto& bytes = set.techniques[static_cast<size_t>(index)];
    TechniqueRecord r = ReadTechnique(bytes);
    const int16_t code = TechniqueCode(r);
    // Puts the code cached in the copy into the set, so that later reads of the record find it.
    bytes = WriteTechnique(r);
    return code;
}

void RefreshTechniques(PreferenceSet& set) {
    for (auto& bytes : set.techniques) {
        TechniqueRecord r = ReadTechnique(bytes);
        // Recomputes even a cached code, since the stored one may no longer match the record's
        // class and technique.
        TechniqueCode(r, true);
        // FilterScore passes the stored text on as it is and FilterItems splits only at commas, so
        // semicolons have to be replaced here. TokenValue looks for its tags in lower case.
        std::string filter = Lowered(r.filterText);
        std::replace(filter.begin(), filter.end(), ';', ',');
        SetFilterText(r, filter);
        bytes = WriteTechnique(r);
    }
}

int32_t FindTextTechnique(PreferenceSet& set, const std::string& text, const UniversalInstrumentProperty* instrument) {
    const std::string lowered = Lowered(text);
    // The first match in list order is returned, with no ranking. A null instrument admits records
    // of all families, and key 0 leaves the note test out.
    for (size_t i = 0; i < set.techniques.size(); ++i) {
        const TechniqueRecord r = ReadTechnique(set.techniques[i]);
        if (!IsUsed(r) || IsFolder(r) || (instrument && !FitsInstrument(r, *instrument, 0)) ||
            !IsCustomTextTechnique(r))
            continue;
        // Replaced in a local copy, so the search also works on a set that has not been refreshed.
        std::string filter = r.filterText;
        std::replace(filter.begin(), filter.end(), ';', ',');
        if (AnyItemIn(filter.c_str(), lowered))
            return static_cast<int32_t>(i);
    }
    return -1;
}

int16_t FilterScore(const TechniqueRecord& record, const UniversalInstrumentProperty& instrument) {
    using namespace FilterKind;
    const char* filter = record.filterText;
    // A negative score rejects the record; 0 or more admits it and ranks it among records of equal
    // specificity, from 40 for a channel down to 0 for a filter that adds no weight.
    switch (record.filterKind) {
    case kDeviceContains:
        return AnyItemIn(filter, instrument.deviceName) ? 20 : -1;
    case kDeviceLacks:
        return AnyItemIn(filter, instrument.deviceName) ? -1 : 0;
    case kStaffNameContains:
        return AnyItemIn(filter, instrument.staffName) ? 35 : -1;
    case kChannelIs: {
        const auto items = FilterItems(filter);
        // The filter counts channels from 1 and the instrument from 0, so a stored 2 is matched by
        // "3".
        const int32_t channel = instrument.channel + 1;
        return std::any_of(items.begin(), items.end(),
                           [channel](const std::string& i) { return ChannelInItem(i, channel); })
                   ? 40
                   : -1;
    }
    case kSoftSynth:
        return DeviceHolds(instrument, "softsynth") ? 10 : -1;
    case kSoftSynthOrDefault:
        return DeviceHolds(instrument, "softsynth") || DeviceHolds(instrument, "external") ? 5 : -1;
    case kDeviceOrLibraryContains:
        return AnyItemIn(filter, instrument.libraryName) || AnyItemIn(filter, instrument.deviceName) ? 15 : -1;
    case kLibraryContains:
        return AnyItemIn(filter, instrument.libraryName) ? 25 : -1;
    case kPatchContains:
        return AnyItemIn(filter, instrument.patchName) ? 30 : -1;
    case kDefaultExternal:
        return DeviceHolds(instrument, "external") ? 10 : -1;
    case kMultiple:
        return MultipleFilterScore(filter, instrument);
    default:
        return 0;
    }
}

int16_t SelectTechniqueRule(const PerformanceScore& score, int16_t code, int16_t slot, int16_t key) {
    // Such a code carries the record's index: kCustomText + 7 returns 7 without a look at the
    // record, so whoever uses the result must check its range, as SegmentItems does.
    if (code >= TechniqueCodeOf::kCustomText)
        return static_cast<int16_t>(code - TechniqueCodeOf::kCustomText);
    if (code == 0)
        return -1;
    const UniversalInstrumentProperty& instrument = score.SlotInstrument(slot);
    int16_t best = -1, bestSpecificity = 0, bestScore = 0;
    const auto& techniques = score.prefSet.techniques;
    for (size_t i = 0; i < techniques.size(); ++i) {
        TechniqueRecord r = ReadTechnique(techniques[i]);
        if (!IsUsed(r) || IsFolder(r) || TechniqueCode(r) != code || !FitsInstrument(r, instrument, key))
            continue;
        const int16_t s = FilterScore(r, instrument);
        if (s < 0)
            continue;
        const int16_t p = ClassSpecificity(r);
        // Strict comparisons keep the earlier of two equal records. Both best values start at 0,
        // so a record of specificity 0 needs a filter score above 0 to be chosen.
        if (p > bestSpecificity || (p == bestSpecificity && s > bestScore)) {
            best = static_cast<int16_t>(i);
            bestSpecificity = p;
            bestScore = s;
        }
    }
    return best;
}

} // namespace vzp
