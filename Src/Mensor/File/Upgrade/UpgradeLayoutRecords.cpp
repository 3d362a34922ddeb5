#include "Mensor/File/Upgrade/UpgradeLayoutRecords.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/SymbolOptionTables.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeGroupRecords.h"
#include "Mensor/File/Upgrade/UpgradeMeasureItems.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/Durations.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

// Alignment and justification of a name position from the older two-bit value: 0, 1 and 2 give both that value,
// 3 gives alignment 3 with justification 2.
struct AlignJustify {
    uint16_t align, justify;
};
AlignJustify FromOldAlignment(unsigned value) {
    constexpr AlignJustify kMapped[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}};
    return kMapped[value & 3];
}
constexpr uint16_t kNewNamePosition = 0x8000;
constexpr uint16_t kOldOwnPosition = 0x0004, kNewOwnPosition = 0x0008;
// The group names' positions when the file has no option record 93: 72 to the left, both aligned and justified 1.
constexpr int16_t kDefaultGroupNameX = -72;
constexpr int16_t kDefaultGroupNameAlignments = 5;

// An instrument-use list entry: two incidents, the staff in word 0, its distance from the top at bytes 8-11, then
// the range it covers: start measure (word 6), start position, end measure (word 9), end position (words 10-11).
constexpr int kIUEntryWords = 2 * kOtherInciWords;
constexpr int kIUDistanceWord = 4;
constexpr int kIUStartMeasureWord = 6, kIUEndMeasureWord = 9, kIUEndPositionWord = 10;

int32_t LongOfWords(const int16_t* w) {
    int32_t value = 0;
    std::memcpy(&value, w, sizeof value);
    return value;
}
void SetLongOfWords(int16_t* w, int32_t value) {
    std::memcpy(w, &value, sizeof value);
}

// The entries of an instrument-use list as words.
std::vector<int16_t> IUListWords(uint16_t list) {
    const int n = CountOtherIncis(OtherTag::InstrumentUseList, list);
    std::vector<int16_t> words(static_cast<size_t>(n / 2 * kIUEntryWords));
    if (!words.empty())
        LoadOtherIncis(OtherTag::InstrumentUseList, list, 0, static_cast<int16_t>(n / 2 * 2), words.data());
    return words;
}
// The largest distance from the top of the list's staves; false when it has none.
bool LargestDistance(const std::vector<int16_t>& words, int32_t& largest) {
    if (words.empty())
        return false;
    largest = LongOfWords(&words[kIUDistanceWord]);
    for (size_t at = 0; at < words.size(); at += kIUEntryWords)
        largest = std::max(largest, LongOfWords(&words[at + kIUDistanceWord]));
    return true;
}
int32_t ScoreListTop() {
    int32_t top = 0;
    LargestDistance(IUListWords(0), top);
    return top;
}

// The words of a measure record.
constexpr int kLayoutMeasureFlagWord = 4;           // bytes 8-9
constexpr int kMeasureLongFlagWord = 5;             // bytes 10-11, the low half of the flags at bytes 10-13
constexpr int kMeasureWidthWords[] = {6, 7};        // bytes 12-15
constexpr int kMeasureNewFlagWord = 8;              // bytes 16-17
constexpr int kMeasureClearedWords[] = {9, 10, 11}; // bytes 18-23
constexpr uint16_t kMeasureNewFlagDefault = 0x00F0;
constexpr uint16_t kMeasureFlag8000 = 0x8000;

// The frame holders of the 2004 layout: flags in word 1, the four layers' frames in words 2-5.
constexpr int kHolderFlagWord = 1, kHolderFirstFrameWord = 2, kHolderLayers = 4;
constexpr uint16_t kHolderHasAttributes = 0x0040;
constexpr uint16_t kLastFrameNumber = 0x7FFF;

struct Cell {
    int16_t frame;
    uint16_t staff, measure;
    int layer;
};
struct HolderRecord {
    int16_t w[2 * kDetailInciWords] = {};
    int incidents = 0;
};
HolderRecord LoadHolder(const Cell& c) {
    HolderRecord h;
    h.incidents = LoadDetailIncis(DetailTag::FrameHolder, c.staff, c.measure, 0, 2, h.w);
    return h;
}
void SaveHolder(const Cell& c, const HolderRecord& h) {
    if (h.incidents > 0)
        SaveDetailIncis(DetailTag::FrameHolder, c.staff, c.measure, 0, static_cast<int16_t>(h.incidents), h.w);
}
template <typename Change> void EditHolder(const Cell& c, Change&& change) {
    HolderRecord h = LoadHolder(c);
    change(h.w);
    SaveHolder(c, h);
}
bool HolderHasAttributes(const Cell& c) {
    return static_cast<uint16_t>(LoadHolder(c).w[kHolderFlagWord]) & kHolderHasAttributes;
}
void SetHolderAttributes(const Cell& c, bool on) {
    EditHolder(c, [&](int16_t* w) {
        const auto flags = static_cast<uint16_t>(w[kHolderFlagWord]);
        w[kHolderFlagWord] =
            static_cast<int16_t>(on ? (flags | kHolderHasAttributes) : (flags & ~kHolderHasAttributes));
    });
}
bool FrameHasAttributes(int16_t frame) {
    return OtherInciExists(OtherTag::FrameAttributes, static_cast<uint16_t>(frame), 0);
}

// The page format of the parts (OldOption::PartsPageFormat).
constexpr int kOldPartsPageFormatBytes = 90;
constexpr int kPartsPageFormatBytes = 100;
// The tail of the record that the older layout lacks: bytes 98-99 keep a new record's value.
constexpr int kPartsPageFormatTailByte = 98;

// The text accidentals: five entries of 17 bytes grow to 18.
constexpr int kOldAccidentalEntryBytes = 17;
constexpr int kAccidentalEntryBytes = 18;

} // namespace

void ConvertGroupRecord(const int16_t* old, int16_t tag, uint16_t cmper) {
    namespace P = OldWord::NamePosition;
    int16_t w[kOtherInciWords] = {};
    w[P::XDisplacement] = old[P::XDisplacement];
    w[P::YDisplacement] = old[P::YDisplacement];
    const auto oldFlags = static_cast<uint16_t>(old[P::Flags]);
    const AlignJustify aj = FromOldAlignment(oldFlags);
    w[P::Flags] = static_cast<int16_t>(aj.align | (aj.justify << 4) |
                                       ((oldFlags & kOldOwnPosition) ? kNewOwnPosition : 0) | kNewNamePosition);
    SaveOtherInci(tag, cmper, 0, w);
}

void ConvertNamePositions() {
    AdvanceUpgradeProgress();
    for (int16_t tag : {OtherTag::StaffFullNamePos, OtherTag::StaffAbbrvNamePos})
        ForEachOtherIncident(tag, [&](const eOtherKey& key, int16_t* w) {
            ConvertGroupRecord(w, tag, static_cast<uint16_t>(key.cmper));
            return false;
        });
    for (int16_t record : {OldOption::FullNamePosition, OldOption::AbbreviatedNamePosition}) {
        IncidentWords old;
        if (LoadOptionRecord(record, old))
            ConvertGroupRecord(old.w, record, kOptionBlockCmper);
    }
    IncidentWords old;
    if (!LoadOptionRecord(OldOption::GroupNamePosition, old)) {
        old = IncidentWords{};
        old[OldOption::OldGroupFullNameX] = old[OldOption::OldGroupAbbreviatedNameX] = kDefaultGroupNameX;
        old[OldOption::OldGroupNameAlignments] = kDefaultGroupNameAlignments;
    }
    const auto oldFlags = static_cast<uint16_t>(old[OldOption::OldGroupNameAlignments]);
    auto flags = [](unsigned value) {
        const AlignJustify aj = FromOldAlignment(value);
        return static_cast<int16_t>(aj.align | (aj.justify << 3) | kNewNamePosition);
    };
    IncidentWords full, abbreviated;
    full[OldOption::GroupNameX] = old[OldOption::OldGroupFullNameX];
    full[OldOption::GroupNameY] = old[OldOption::OldGroupFullNameY];
    full[OldOption::GroupNameFlags] = flags(oldFlags);
    abbreviated[OldOption::GroupAbbreviatedNameX] = old[OldOption::OldGroupAbbreviatedNameX];
    abbreviated[OldOption::GroupAbbreviatedNameY] = old[OldOption::OldGroupAbbreviatedNameY];
    abbreviated[OldOption::GroupAbbreviatedNameFlags] = flags(oldFlags >> 2);
    SaveOptionRecord(OldOption::GroupNamePosition, full);
    SaveOptionRecord(OldOption::GroupAbbreviatedNamePosition, abbreviated);
}

int16_t OldPageResizePercent(uint16_t page) {
    constexpr uint16_t kOldHasPercent = 0x0800;
    constexpr int16_t kFullSize = 100;
    IncidentWords spec, percent;
    if (LoadOtherInci(OtherTag::PageSpec, page, 0, spec.w) &&
        (static_cast<uint16_t>(spec.w[OldWord::OldPageSpec::Flags]) & kOldHasPercent) &&
        LoadOtherInci(OtherTag::OldPagePercent, page, 0, percent.w))
        return percent.w[0];
    return kFullSize;
}

void ConvertInstrumentUseLists() {
    AdvanceUpgradeProgress();
    struct Old {
        uint16_t list;
        IncidentWords words;
    };
    std::vector<Old> old;
    ForEachOtherIncident(OtherTag::OldInstrumentUseList, [&](const eOtherKey& key, int16_t* w) {
        old.push_back({static_cast<uint16_t>(key.cmper), {}});
        std::copy(w, w + kOtherInciWords, old.back().words.w);
        return false;
    });
    DeleteAllOthersOfTag(OtherTag::OldInstrumentUseList);
    for (const Old& o : old) {
        // The older distance is stored high word first, as the older list's items were split into it.
        int16_t entry[kIUEntryWords] = {o.words.w[0]};
        SetLongOfWords(entry + kIUDistanceWord, OptionLong(o.words.w + kIUDistanceWord));
        // The whole score: measure 1 at 0 to the end of measure 0x7FFF.
        entry[kIUStartMeasureWord] = 1;
        entry[kIUEndMeasureWord] = kWholeScoreEnd;
        SetLongOfWords(entry + kIUEndPositionWord, kEndOfMeasure);
        AppendOtherIncis(OtherTag::InstrumentUseList, o.list, 2, entry);
    }
}

void ConvertMeasureSpecs2000() {
    AdvanceUpgradeProgress();
    ForEachMeasureSpecForUpgrade([](int measure, int16_t* w) {
        for (int k : kMeasureWidthWords)
            w[k] = 0;
        for (int k : kMeasureClearedWords)
            w[k] = 0;
        uint16_t flags = kMeasureNewFlagDefault;
        IncidentWords old;
        if (LoadOtherInci(OtherTag::OldMeasureSpec, static_cast<uint16_t>(measure), 0, old.w)) {
            w[kMeasureWidthWords[0]] = old.w[2];
            w[kMeasureWidthWords[1]] = old.w[3];
            const auto byte8 = static_cast<uint8_t>(old.w[4] & 0xFF);
            flags |= (byte8 & 0x80 ? 0x0100 : 0) | (byte8 & 0x40 ? 0x0200 : 0) | (byte8 & 0x01 ? 0x0001 : 0) |
                     (byte8 & 0x02 ? 0x0002 : 0) | 0x0004;
        }
        w[kMeasureNewFlagWord] = static_cast<int16_t>(flags);
        return true;
    });
    DeleteAllOthersOfTag(OtherTag::OldMeasureSpec);
}

void UnshareFrames() {
    AdvanceUpgradeProgress();
    std::vector<Cell> cells;
    eDetailKey key;
    key.tag = kNoTag;
    while (NextDetailInci(key, DetailTag::FrameHolder)) {
        if (key.inci != 0)
            continue;
        Cell c{0, static_cast<uint16_t>(key.cmper1), static_cast<uint16_t>(key.cmper2), 0};
        const HolderRecord h = LoadHolder(c);
        for (c.layer = 0; c.layer < kHolderLayers; ++c.layer)
            if ((c.frame = h.w[kHolderFirstFrameWord + c.layer]) != 0)
                cells.push_back(c);
    }
    std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.frame < b.frame; });
    for (auto run = cells.begin(); run != cells.end();) {
        const auto end = std::find_if(run, cells.end(), [&](const Cell& c) { return c.frame != run->frame; });
        if (end - run >= 2) {
            const int16_t shared = run->frame;
            const bool attributes = FrameHasAttributes(shared);
            if (attributes)
                SetHolderAttributes(*run, true);
            for (auto c = run + 1; c != end; ++c) {
                const uint16_t copy = GetFreeOtherCmper(OtherTag::Frame, 1, kLastFrameNumber, true);
                if (copy == 0 || !CopyOtherCmper(OtherTag::Frame, static_cast<uint16_t>(shared), copy))
                    continue;
                if (attributes)
                    CopyOtherCmper(OtherTag::FrameAttributes, static_cast<uint16_t>(shared), copy);
                c->frame = static_cast<int16_t>(copy);
                EditHolder(*c, [&](int16_t* w) {
                    w[kHolderFirstFrameWord + c->layer] = c->frame;
                    if (attributes)
                        w[kHolderFlagWord] = static_cast<int16_t>(w[kHolderFlagWord] | kHolderHasAttributes);
                });
            }
            if (std::all_of(run, end, HolderHasAttributes)) {
                const auto bare = std::find_if(run, end, [](const Cell& c) { return !FrameHasAttributes(c.frame); });
                SetHolderAttributes(bare != end ? *bare : *run, false);
                if (bare == end)
                    DeleteOtherCmper(OtherTag::FrameAttributes, static_cast<uint16_t>(shared));
            }
        }
        run = end;
    }
}

void ConvertSystemTopMargins() {
    AdvanceUpgradeProgress();
    constexpr int kSystemWords = 14;
    constexpr int kTopWord = 0, kFlagWord = 5, kPercentWord = 9, kBetweenWord = 10;
    constexpr uint16_t kSystemResized = 0x0002;
    const int32_t scoreTop = ScoreListTop();
    for (uint16_t system : OtherCmpersOf(OtherTag::StaffSystemSpec)) {
        int16_t w[kSystemWords];
        LoadOtherWords(OtherTag::StaffSystemSpec, system, w, kSystemWords);
        int32_t top = scoreTop;
        LargestDistance(IUListWords(system), top);
        if (static_cast<uint16_t>(w[kFlagWord]) & kSystemResized)
            top = static_cast<int32_t>(std::lround(static_cast<double>(top) * w[kPercentWord] / 100.0));
        if (system == 1) {
            w[kTopWord] = static_cast<int16_t>(w[kTopWord] + top);
            w[kBetweenWord] = 0;
        } else {
            w[kBetweenWord] = w[kTopWord];
            w[kTopWord] = static_cast<int16_t>(top);
        }
        SaveOtherWords(OtherTag::StaffSystemSpec, system, w, kSystemWords);
    }
    for (uint16_t list : OtherCmpersOf(OtherTag::InstrumentUseList)) {
        std::vector<int16_t> words = IUListWords(list);
        int32_t top = 0;
        if (!LargestDistance(words, top) || top == 0)
            continue;
        for (size_t at = 0; at < words.size(); at += kIUEntryWords)
            SetLongOfWords(&words[at + kIUDistanceWord], LongOfWords(&words[at + kIUDistanceWord]) - top);
        SaveOtherIncis(OtherTag::InstrumentUseList, list, 0, static_cast<int16_t>(words.size() / kOtherInciWords),
                       words.data());
    }
}

void WarnPageFormatOfBetaFile() {
    constexpr UINT kInformationBoxType = 0x40;
    AlertBoxA(nullptr, kInformationBoxType, 0,
              "Please check your values in Page Format for Score. The values cannot be converted correctly in this "
              "beta file.");
}

void ConvertPageFormatOptions() {
    AdvanceUpgradeProgress();
    const auto top = static_cast<int16_t>(ScoreListTop());
    IncidentWords o30, o31;
    LoadOptionRecord(OldOption::PageFormatT30W0.record, o30);
    LoadOptionRecord(OldOption::PageFormatT31W0.record, o31);
    EditOptionRecord(OldOption::PageFormatT15W4.record, [&](IncidentWords& w) {
        w[OldOption::PageFormatT15W4] = o31[OldOption::PageFormatT31W0];
        w[OldOption::PageFormatT15W5] = 0;
    });
    EditOptionRecord(OldOption::PageFormatT17W0.record, [&](IncidentWords& w) {
        w[OldOption::PageFormatT17W0] =
            static_cast<int16_t>(w[OldOption::PageFormatT17W0] + top + o31[OldOption::PageFormatT31W0]);
        w[OldOption::PageFormatT17W1] =
            static_cast<int16_t>(w[OldOption::PageFormatT17W1] + o31[OldOption::PageFormatT31W1]);
    });
    int16_t v = 0;
    EditOptionRecord(OldOption::PageFormatT16W5.record, [&](IncidentWords& w) {
        v = w[OldOption::PageFormatT16W5];
        w[OldOption::PageFormatT16W5] =
            static_cast<int16_t>(w[OldOption::PageFormatT16W5] + o30[OldOption::PageFormatT30W0]);
    });
    EditOptionRecord(OldOption::PageFormatT31W0.record, [&](IncidentWords& w) { w[OldOption::PageFormatT31W0] = top; });
    EditOptionRecord(OldOption::PageFormatT27W5.record, [&](IncidentWords& w) {
        w[OldOption::PageFormatT27W5] = 1;
        if (v != 0)
            w[OldOption::PageFormatT27W4] = 1;
    });
}

void ConvertPageFormatRecord91() {
    AdvanceUpgradeProgress();
    if (!OptionRecordExists(OldOption::PartsPageFormat))
        return;
    unsigned char o[kOldPartsPageFormatBytes] = {};
    LoadOtherMultiInci(OldOption::PartsPageFormat, kOptionBlockCmper, 0, o, sizeof o);
    const auto top = static_cast<int16_t>(ScoreListTop());
    auto at = [&](int byte) {
        int16_t v;
        std::memcpy(&v, o + byte, sizeof v);
        return v;
    };
    unsigned char n[kPartsPageFormatBytes] = {};
    auto put = [&](int byte, int value) {
        const auto v = static_cast<int16_t>(value);
        std::memcpy(n + byte, &v, sizeof v);
    };
    std::memcpy(n, o, 26);
    put(26, top);
    for (int byte : {28, 30, 32})
        put(byte, at(byte));
    put(34, at(26));
    put(36, at(34));
    put(38, 1);
    put(40, at(36) != 0 ? 1 : 0);
    put(42, at(10) + at(36));
    put(44, at(38) + at(26) + top);
    put(46, at(40) + at(28));
    put(48, 0);
    std::memcpy(n + 50, o + 42, kOldPartsPageFormatBytes - 42);
    DOCOPTIONBLOCK fresh;
    DefaultPartsPageFormat(fresh);
    std::memcpy(n + kPartsPageFormatTailByte,
                reinterpret_cast<const unsigned char*>(fresh.partsPageFormat.words) + kPartsPageFormatTailByte, 2);
    SaveOtherMultiInci(OldOption::PartsPageFormat, kOptionBlockCmper, 0, n, sizeof n);
}

void ConvertTextAccidentalRecord92() {
    AdvanceUpgradeProgress();
    InsertSymbolEntry18 entries[kInsertSymbolEntries];
    static_assert(sizeof(InsertSymbolEntry18) == kAccidentalEntryBytes);
    if (InsertSymbolInfoListExists()) {
        unsigned char old[kInsertSymbolEntries * kOldAccidentalEntryBytes] = {};
        LoadOtherMultiInci(OtherTag::OptionBlock78, kOptionBlockCmper, 0, old, sizeof old);
        for (int i = 0; i < kInsertSymbolEntries; ++i) {
            const unsigned char* o = old + i * kOldAccidentalEntryBytes;
            unsigned char n[kAccidentalEntryBytes] = {};
            // The halves of the two 32-bit fields change places.
            for (int field : {0, 4}) {
                std::memcpy(n + field, o + field + 2, 2);
                std::memcpy(n + field + 2, o + field, 2);
            }
            std::memcpy(n + 8, o + 8, 8);
            const auto character = static_cast<int16_t>(static_cast<int8_t>(o[16]));
            std::memcpy(n + 16, &character, sizeof character);
            std::memcpy(&entries[i], n, sizeof n);
        }
    } else {
        InsertSymbolInfoList defaults;
        defaults.SetDefaults();
        for (int i = 0; i < kInsertSymbolEntries; ++i) {
            const InsertSymbolEntry& d = defaults.entries[i];
            std::copy(std::begin(d.values), std::end(d.values), entries[i].values);
            entries[i].font = d.font;
            entries[i].character = static_cast<uint8_t>(d.character);
        }
    }
    SaveInsertSymbolInfoList18(entries, kInsertSymbolEntries);
}

void SetMeasureFlag8000() {
    AdvanceUpgradeProgress();
    ForEachMeasureSpecForUpgrade([](int, int16_t* w) {
        const auto kind = static_cast<uint16_t>(w[kMeasureLongFlagWord]);
        const uint16_t masked = kind & 0x00F0;
        if (masked != 0x20 && masked != 0x40 && masked != 0x50 && !(kind & 0x04))
            return false;
        w[kLayoutMeasureFlagWord] = static_cast<int16_t>(w[kLayoutMeasureFlagWord] | kMeasureFlag8000);
        return true;
    });
}
