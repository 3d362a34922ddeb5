#include "Mensor/File/Upgrade/UpgradeStaffRecords.h"

#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"

#include <cstdlib>
#include <vector>

namespace {

int16_t SwappedBytes(int16_t v) {
    return static_cast<int16_t>(__builtin_bswap16(static_cast<uint16_t>(v)));
}

// The lists the old layouts kept at the top of the number range, and where they live now.
constexpr uint16_t kFirstSpecialList = 65530, kLastSpecialList = 65533, kSpecialListShift = 30;

} // namespace

int16_t ChromaticToDiatonic(int16_t a) {
    static constexpr int8_t kSteps[12] = {0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6};
    static constexpr int8_t kAlterations[12] = {0, -1, 0, -1, 0, 0, 1, 0, -1, 0, -1, 0};
    const int b = a % 12;
    const int steps = (b < 0 ? -kSteps[-b] : kSteps[b]) + 7 * (a / 12);
    const int alteration = kAlterations[std::abs(b)];
    return static_cast<int16_t>((static_cast<uint8_t>(alteration) << 8) | static_cast<uint8_t>(steps));
}

void UpgradeFrameAttributes() {
    AdvanceUpgradeProgress();
    ForEachOtherIncident(OtherTag::FrameAttributes, [](const eOtherKey&, int16_t* w) {
        if ((w[4] & 0x0020) == 0)
            w[4] = static_cast<int16_t>(w[4] & 0x7FFF);
        if (w[5] & 0x0001) {
            w[0] = ChromaticToDiatonic(w[0]);
            w[5] = static_cast<int16_t>((w[5] & 0xFFFE) | 0x0002);
        }
    });
}

void InsertBeatChartHeaders() {
    AdvanceUpgradeProgress();
    for (uint16_t measure : OtherCmpersOf(OtherTag::BeatChart)) {
        const int n = CountOtherIncis(OtherTag::BeatChart, measure);
        std::vector<IncidentWords> old(static_cast<size_t>(n));
        LoadOtherIncis(OtherTag::BeatChart, measure, 0, static_cast<int16_t>(n), old.data());
        std::vector<IncidentWords> chart;
        const IncidentWords& o = old[0];
        chart.push_back(IncidentWords{{o.w[0], o.w[1], o.w[4], 0, 0, 0}});
        chart.push_back(IncidentWords{{0, 0, o.w[2], o.w[3], 0, o.w[5]}});
        for (size_t i = 1; i < old.size(); ++i) {
            IncidentWords later = old[i];
            later.w[4] = later.w[5] = 0;
            chart.push_back(later);
        }
        SaveOtherIncis(OtherTag::BeatChart, measure, 0, static_cast<int16_t>(chart.size()), chart.data());
    }
}

void UpgradeOssiaHeaderFlags() {
    AdvanceUpgradeProgress();
    ForEachOtherIncident(OtherTag::OssiaHeader, [](const eOtherKey&, int16_t* w) {
        const uint16_t f = static_cast<uint16_t>(w[5]);
        if (f & 0x0800)
            w[5] = static_cast<int16_t>((f & ~0x08F0u) | OldDisplayBits(f));
    });
}

void RepackStaffSpecClefWord() {
    AdvanceUpgradeProgress();
    ForEachOtherIncident(OtherTag::StaffSpec, [](const eOtherKey&, int16_t* w) {
        w[0] = static_cast<int16_t>((((static_cast<uint16_t>(w[4]) >> 12) & 7) << 8) | (w[5] & 7));
        w[5] = static_cast<int16_t>(w[5] & 0xFFF8);
        if (w[5] & 0x0020)
            w[5] = static_cast<int16_t>(w[5] | 1);
        w[4] = static_cast<int16_t>(w[4] & 0x8FFF);
    });
}

void ConvertRecords253() {
    AdvanceUpgradeProgress();
    ForEachOtherIncident(OtherTag::OldHeaderFooter, [](const eOtherKey&, int16_t* w) {
        w[5] = static_cast<int16_t>(w[5] & 0xF0FF);
        w[2] = SwappedBytes(w[2]);
        if (w[5] & 0x0040)
            w[5] = static_cast<int16_t>(w[5] & ~0x00C0);
        else
            w[5] = static_cast<int16_t>(w[5] | 0x0080);
    });
    DeleteAllOthersOfTag(OtherTag::TagHe);
}

void RenumberSpecialIULists() {
    AdvanceUpgradeProgress();
    for (uint32_t list = kFirstSpecialList; list <= kLastSpecialList; ++list) {
        const uint16_t from = static_cast<uint16_t>(list), to = static_cast<uint16_t>(list - kSpecialListShift);
        DeleteOtherCmper(OtherTag::OldInstrumentUseList, to);
        const int n = CountOtherIncis(OtherTag::OldInstrumentUseList, from);
        std::vector<IncidentWords> items(static_cast<size_t>(n));
        LoadOtherIncis(OtherTag::OldInstrumentUseList, from, 0, static_cast<int16_t>(n), items.data());
        if (n > 0)
            AppendOtherIncis(OtherTag::OldInstrumentUseList, to, static_cast<int16_t>(n), items.data());
        DeleteOtherCmper(OtherTag::OldInstrumentUseList, from);
    }
}

void SplitIUListIncidents() {
    AdvanceUpgradeProgress();
    for (uint16_t list : OtherCmpersOf(OtherTag::OldInstrumentUseList)) {
        const int n = CountOtherIncis(OtherTag::OldInstrumentUseList, list);
        std::vector<IncidentWords> old(static_cast<size_t>(n));
        LoadOtherIncis(OtherTag::OldInstrumentUseList, list, 0, static_cast<int16_t>(n), old.data());
        std::vector<IncidentWords> items;
        auto item = [&](int16_t staff, int16_t value, int16_t position) {
            IncidentWords w{{staff, value, 0, 0, 0, 0}};
            SetOptionLong(w.w + 4, position);
            items.push_back(w);
        };
        // An incident held two items of three words; a zero staff ends the list.
        for (const IncidentWords& o : old) {
            if (o.w[0] == 0)
                break;
            item(o.w[0], o.w[1], o.w[2]);
            if (o.w[3] == 0)
                break;
            item(o.w[3], o.w[4], o.w[5]);
        }
        DeleteOtherCmper(OtherTag::OldInstrumentUseList, list);
        if (!items.empty())
            AppendOtherIncis(OtherTag::OldInstrumentUseList, list, static_cast<int16_t>(items.size()), items.data());
    }
}
