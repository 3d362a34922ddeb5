/*
 * Brings several kinds of Others records from their old word layouts into the next ones, one step
 * for each kind. Steps that keep a record's size change its words during a walk over the
 * incidents; steps that change the number of incidents load a whole cmper, build a new vector and
 * write that back. They share nothing but the record stores. The beat-chart and list-splitting
 * steps have no test for data already converted, so each must run once on old data: a second run
 * would take new incidents for old ones.
 */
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

// Octaves and the remainder are converted apart and then packed. For 3 the tables give 2 steps and
// alteration -1, packed as 0xFF02; for 14 the remainder 2 gives 1 step and the octave adds 7,
// packed as 0x0008.
int16_t ChromaticToDiatonic(int16_t a) {
    static constexpr int8_t kSteps[12] = {0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6};
    static constexpr int8_t kAlterations[12] = {0, -1, 0, -1, 0, 0, 1, 0, -1, 0, -1, 0};
    const int b = a % 12;
    // Division truncates toward zero, so remainder and quotient both carry the sign of a, and the
    // table needs the index -b. For -14, b is -2 and a / 12 is -1, which gives -1 - 7 = -8 steps.
    const int steps = (b < 0 ? -kSteps[-b] : kSteps[b]) + 7 * (a / 12);
    const int alteration = kAlterations[std::abs(b)];
    // Without the narrowing to eight bits a negative step count would fill the alteration's byte
    // with ones.
    return static_cast<int16_t>((static_cast<uint8_t>(alteration) << 8) | static_cast<uint8_t>(steps));
}

void UpgradeFrameAttributes() {
    AdvanceUpgradeProgress();
    ForEachOtherIncident(OtherTag::FrameAttributes, [](const eOtherKey&, int16_t* w) {
        namespace F = OldWord::OldFrameAttributes;
        if ((w[F::Word4] & 0x0020) == 0)
            w[F::Word4] = static_cast<int16_t>(w[F::Word4] & 0x7FFF);
        // Bit 0x0001 marks a transposition still in semitones. It is exchanged for 0x0002 along
        // with the conversion, so a converted record is not converted again.
        if (w[F::Flags] & 0x0001) {
            w[F::Transposition] = ChromaticToDiatonic(w[F::Transposition]);
            w[F::Flags] = static_cast<int16_t>((w[F::Flags] & 0xFFFE) | 0x0002);
        }
    });
}

// The old incident 0 mixed the chart's own values with its first column. It is split in two, so a
// chart of three incidents becomes one of four: the header, the first column, then the later
// columns.
void InsertBeatChartHeaders() {
    AdvanceUpgradeProgress();
    for (uint16_t measure : OtherCmpersOf(OtherTag::BeatChart)) {
        const int n = CountOtherIncis(OtherTag::BeatChart, measure);
        std::vector<IncidentWords> old(static_cast<size_t>(n));
        LoadOtherIncis(OtherTag::BeatChart, measure, 0, static_cast<int16_t>(n), old.data());
        namespace O = OldWord::OldBeatChart;
        namespace C = OldWord::BeatChart;
        // A measure is listed only when it has a beat chart, so there is an incident 0 to read.
        const IncidentWords& o = old[0];
        IncidentWords header, first;
        header.w[C::Duration] = o.w[O::Duration];
        header.w[C::Duration + 1] = o.w[O::Duration + 1];
        header.w[C::ChartWidth] = o.w[O::ChartWidth];
        first.w[C::ColumnStart] = o.w[O::FirstColumnStart];
        first.w[C::ColumnEnd] = o.w[O::FirstColumnEnd];
        first.w[C::ColumnWord5] = o.w[O::Word5];
        std::vector<IncidentWords> chart{header, first};
        for (size_t i = 1; i < old.size(); ++i) {
            IncidentWords later = old[i];
            // Later columns keep their place in the incident, but these two words are not carried
            // over.
            later.w[O::ColumnWord4] = later.w[O::ColumnWord5] = 0;
            chart.push_back(later);
        }
        // The new chart is one incident longer than the old one, so saving from incident 0
        // overwrites every old incident and no delete is needed.
        SaveOtherIncis(OtherTag::BeatChart, measure, 0, static_cast<int16_t>(chart.size()), chart.data());
    }
}

void UpgradeOssiaHeaderFlags() {
    AdvanceUpgradeProgress();
    ForEachOtherIncident(OtherTag::OssiaHeader, [](const eOtherKey&, int16_t* w) {
        const uint16_t f = static_cast<uint16_t>(w[OldWord::OssiaHeader::Flags]);
        // Bit 0x0800 selects the headers to change. It is cleared together with the four bits
        // 0x00F0, and the replacement bits are worked out from the flags as they were before that.
        if (f & 0x0800)
            w[OldWord::OssiaHeader::Flags] = static_cast<int16_t>((f & ~0x08F0u) | OldDisplayBits(f));
    });
}

void RepackStaffSpecClefWord() {
    AdvanceUpgradeProgress();
    ForEachOtherIncident(OtherTag::StaffSpec, [](const eOtherKey&, int16_t* w) {
        namespace S = OldWord::OldStaffSpec;
        // Bits 12 to 14 of Word4 go to bits 8 to 10, and the low three bits of Word5 stay low:
        // 0x3000 and 0x0025 give 0x0305. This must come first, since the lines below clear both
        // sources.
        w[S::ClefWord] =
            static_cast<int16_t>((((static_cast<uint16_t>(w[S::Word4]) >> 12) & 7) << 8) | (w[S::Word5] & 7));
        w[S::Word5] = static_cast<int16_t>(w[S::Word5] & 0xFFF8);
        // Bit 0, just freed, now repeats bit 0x0020: a Word5 of 0x0025 ends as 0x0021.
        if (w[S::Word5] & 0x0020)
            w[S::Word5] = static_cast<int16_t>(w[S::Word5] | 1);
        w[S::Word4] = static_cast<int16_t>(w[S::Word4] & 0x8FFF);
    });
}

void ConvertRecords253() {
    AdvanceUpgradeProgress();
    ForEachOtherIncident(OtherTag::OldHeaderFooter, [](const eOtherKey&, int16_t* w) {
        namespace H = OldWord::OldHeaderFooter;
        w[H::Flags] = static_cast<int16_t>(w[H::Flags] & 0xF0FF);
        w[H::FontAndSize] = SwappedBytes(w[H::FontAndSize]);
        // The old bit 0x0040 turns into its opposite at 0x0080: flags 0x0040 become 0, flags 0
        // become 0x0080. As 0x0040 is clear afterwards in either case, a second run would set
        // 0x0080 everywhere.
        if (w[H::Flags] & 0x0040)
            w[H::Flags] = static_cast<int16_t>(w[H::Flags] & ~0x00C0);
        else
            w[H::Flags] = static_cast<int16_t>(w[H::Flags] | 0x0080);
    });
    DeleteAllOthersOfTag(OtherTag::TagHe);
}

// Lists 65530 to 65533 move to 65500 to 65503. The two ranges do not overlap, so no move can
// destroy a list that is still to be moved.
void RenumberSpecialIULists() {
    AdvanceUpgradeProgress();
    for (uint32_t list = kFirstSpecialList; list <= kLastSpecialList; ++list) {
        const uint16_t from = static_cast<uint16_t>(list), to = static_cast<uint16_t>(list - kSpecialListShift);
        // Whatever stood under the new number goes first, even when the old list is empty;
        // otherwise the append would add to it.
        DeleteOtherCmper(OtherTag::OldInstrumentUseList, to);
        const int n = CountOtherIncis(OtherTag::OldInstrumentUseList, from);
        std::vector<IncidentWords> items(static_cast<size_t>(n));
        LoadOtherIncis(OtherTag::OldInstrumentUseList, from, 0, static_cast<int16_t>(n), items.data());
        if (n > 0)
            AppendOtherIncis(OtherTag::OldInstrumentUseList, to, static_cast<int16_t>(n), items.data());
        DeleteOtherCmper(OtherTag::OldInstrumentUseList, from);
    }
}

// An old incident held two items, a new one holds one. Incidents with staves 1, 2 and 3, 0 become
// three incidents.
void SplitIUListIncidents() {
    AdvanceUpgradeProgress();
    for (uint16_t list : OtherCmpersOf(OtherTag::OldInstrumentUseList)) {
        const int n = CountOtherIncis(OtherTag::OldInstrumentUseList, list);
        std::vector<IncidentWords> old(static_cast<size_t>(n));
        LoadOtherIncis(OtherTag::OldInstrumentUseList, list, 0, static_cast<int16_t>(n), old.data());
        std::vector<IncidentWords> items;
        namespace I = OldWord::InstrumentUseItem;
        namespace O = OldWord::OldInstrumentUseItem;
        auto item = [&](const int16_t* from) {
            IncidentWords w;
            w.w[I::Staff] = from[O::Staff];
            w.w[I::Value] = from[O::Value];
            SetOptionLong(w.w + I::Position, from[O::Position]);
            items.push_back(w);
        };
        for (const IncidentWords& o : old) {
            const int16_t* first = o.w + OldWord::OldInstrumentUseList::FirstItem;
            // Staff 0 ends the whole list, not just this incident; anything after it is dropped.
            if (first[O::Staff] == 0)
                break;
            item(first);
            const int16_t* second = o.w + OldWord::OldInstrumentUseList::SecondItem;
            if (second[O::Staff] == 0)
                break;
            item(second);
        }
        // The append adds behind what is there, so the old incidents must go first. A list without
        // items is not written again and disappears.
        DeleteOtherCmper(OtherTag::OldInstrumentUseList, list);
        if (!items.empty())
            AppendOtherIncis(OtherTag::OldInstrumentUseList, list, static_cast<int16_t>(items.size()), items.data());
    }
}
