/*
 * Loads and saves measure-number regions, turns a measure into its display text, and keeps lists
 * of regions. A list load reads records from index 0 until one fails, keeps those that pass the
 * filters, then numbers the unnumbered ones. The editor writes the other way: it deletes the
 * stored set and saves its present regions in list order. Regions that a filtered load passed over
 * are not in the list, so an editor save drops them from the document.
 */
#include "Mensor/Graf/Drvr/Layout/MeasNumbRegion.h"

#include "Mensor/File/CurrentDocument.h"
#include "Mensor/File/OtherAccess.h"
#include "Mensor/File/OtherMultiInci.h"
#include "Mensor/File/RecordTags.h"
#include "Mensor/File/UpgradeDriver.h"
#include "Mensor/Graf/Drvr/Layout/MeasNumbRegionOlder.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

uint16_t CmperOf(int index) {
    return static_cast<uint16_t>(index + 1);
}

// Stops at the first zero or at 48 characters, so a text that fills its buffer with no terminator
// is not read past its end.
size_t BoundedLength(const char16_t (&text)[MeasNumbRegion::kTextLength]) {
    size_t n = 0;
    while (n < MeasNumbRegion::kTextLength && text[n] != 0)
        ++n;
    return n;
}

} // namespace

bool MeasNumbRegion::Load(int index) {
    *this = MeasNumbRegion();
    // The highest index is 32765, whose cmper is 32766. An index out of range leaves the object
    // with its default values.
    if (index < 0 || index >= kLastRegionNumber)
        return false;
    const bool found = IsConvertingDocument() && GetDataVersion() < kMeasNumbRegionLayout350
                           ? LoadOlderMeasNumbRegion(index, GetDataVersion(), *this)
                           : LoadOtherMultiInci(OtherTag::MeasNumbRegion, CmperOf(index), 0, this, sizeof *this) > 0;
    // Stored texts always end within their buffers.
    prefix[kTextLength - 1] = suffix[kTextLength - 1] = 0;
    return found;
}

bool MeasNumbRegion::Save(int index) const {
    if (index < 0 || index >= kLastRegionNumber)
        return false;
    return SaveOtherMultiInci(OtherTag::MeasNumbRegion, CmperOf(index), 0, this, sizeof *this) > 0;
}

// The region number stays 0 here, so the region gets one when its list is next numbered.
void MeasNumbRegion::InitDefault() {
    *this = MeasNumbRegion();
    constexpr int16_t kDefaultVerticalOffset = 44;
    constexpr int32_t kMeasureNumberFontKind = 30;
    base = 10;
    // With the start at 1 and offset 0, measure 1 gives 1 - 1 + 0 + 1 = 1, so the default shows
    // the measure's own number.
    flag = kCountsFromOne;
    startMeas = 1;
    endMeas = 32767;
    startCharLo = u'0';
    for (bool score : {true, false}) {
        MeasNumbScorePartData data;
        data.startydisp = data.multipleydisp = data.mmrestydisp = kDefaultVerticalOffset;
        for (MENSORFONT* font : {&data.startFont, &data.multipleFont, &data.restFont})
            font->SetToDefault(kMeasureNumberFontKind);
        SetData(data, score);
    }
}

MeasNumbScorePartData MeasNumbRegion::GetData() const {
    MeasNumbScorePartData data;
    // The score has part id 0 and reads its own block; a part reads the score's block too while
    // the flag says so. SetData does not look at the flag, so a part block written meanwhile is
    // stored but not returned.
    const bool score = (flag & kPartUsesScoreData) || GetCurrentPartId() == 0;
    std::memcpy(&data, score ? scoreData : partData, sizeof data);
    return data;
}

void MeasNumbRegion::SetData(const MeasNumbScorePartData& data, bool score) {
    std::memcpy(score ? scoreData : partData, &data, sizeof data);
}

ScvUString MeasNumbRegion::GetNumberText(int16_t measure) const {
    std::u16string text(prefix, BoundedLength(prefix));
    // Base 0 would divide by zero and base 1 would never shrink the value, so both show the
    // measure itself, without start or offset.
    if (base <= 1) {
        const std::string plain = std::to_string(measure);
        text.append(plain.begin(), plain.end());
    } else {
        // A region from measure 5 that counts from one, with offset 0, gives measure 7 the value 7
        // - 5 + 0 + 1 = 3.
        int value = measure - startMeas + offset + ((flag & kCountsFromOne) ? 1 : 0);
        const bool negative = value < 0;
        value = negative ? -value : value;
        const auto first = static_cast<char32_t>(startCharLo | static_cast<uint32_t>(startCharHi) << 16);
        std::u16string digits;
        // Digits come lowest first and go in at the front. With base 26 and first character 'a',
        // 27 gives "bb" and 26 gives "ba". The test at the end lets zero still yield one digit.
        do {
            digits.insert(digits.begin(), static_cast<char16_t>(first + static_cast<char32_t>(value % base)));
            value /= base;
        } while (value > 0);
        if (negative)
            text += u'-';
        text += digits;
    }
    text.append(suffix, BoundedLength(suffix));
    return ScvUString(reinterpret_cast<const WCHAR*>(text.c_str()), static_cast<int>(text.size()));
}

int16_t MeasNumbRegionList::Load(int16_t measure, bool includeTimeCode) {
    regions.SetSize(0);
    // The record each kept region came from.
    std::vector<int> sources;
    MeasNumbRegion region;
    for (int index = 0; region.Load(index); ++index) {
        if (!includeTimeCode && (region.flag & MeasNumbRegion::kTimeCodeFlag))
            continue;
        if (measure != 0 && !region.Covers(measure))
            continue;
        if (regions.Append(region) < 0)
            break;
        // List slots and stored indexes differ once a region is passed over: if index 1 is
        // skipped, slot 1 holds the region of index 2 and must be written back there.
        sources.push_back(index);
    }
    if (Number() && writeBack)
        for (int i = 0; i < regions.GetSize(); ++i)
            regions[i].Save(sources[static_cast<size_t>(i)]);
    return Count();
}

int MeasNumbRegionList::PresentCount() const {
    int n = 0;
    while (n < regions.GetSize() && regions[n].IsPresent())
        ++n;
    return n;
}

// Numbers already in use are marked first, so a new one cannot clash with a later slot. Regions
// numbered 2, 0, 1, 0 become 2, 3, 1, 4.
bool MeasNumbRegionList::Number() {
    const int present = PresentCount();
    std::vector<bool> taken(MeasNumbRegion::kLastRegionNumber + 1, false);
    for (int i = 0; i < present; ++i)
        if (regions[i].region > 0 && regions[i].region <= MeasNumbRegion::kLastRegionNumber)
            taken[static_cast<size_t>(regions[i].region)] = true;
    bool numbered = false;
    int16_t next = 1;
    for (int i = 0; i < present; ++i) {
        if (regions[i].region != 0)
            continue;
        while (next <= MeasNumbRegion::kLastRegionNumber && taken[static_cast<size_t>(next)])
            ++next;
        if (next > MeasNumbRegion::kLastRegionNumber)
            break;
        regions[i].region = next;
        taken[static_cast<size_t>(next)] = true;
        numbered = true;
    }
    return numbered;
}

bool MeasNumbRegionList::GetRegion(int index, MeasNumbRegion& out) const {
    if (index < 0 || index >= PresentCount())
        return false;
    out = regions[index];
    return true;
}

// Unlike GetRegion, this reaches every slot of the list, so a slot that is not present can be
// filled.
bool MeasNumbRegionList::SetRegion(int index, const MeasNumbRegion& region) {
    if (index < 0 || index >= regions.GetSize())
        return false;
    regions[index] = region;
    return true;
}

int16_t MeasNumbRegionList::AppendRegion(const MeasNumbRegion& region) {
    return static_cast<int16_t>(regions.Append(region));
}

void MeasNumbRegionListEditor::Save() {
    // Deleting first leaves no old records behind a shorter list. The new cmpers run without a
    // gap, which matters because loading stops at the first missing index.
    DeleteAllOthersOfTag(OtherTag::MeasNumbRegion);
    Number();
    const int present = PresentCount();
    for (int i = 0; i < present; ++i)
        regions[i].Save(i);
}
