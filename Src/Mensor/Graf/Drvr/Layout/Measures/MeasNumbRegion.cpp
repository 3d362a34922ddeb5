/*
 * Stores and loads measure-number regions and turns a measure into the text its region shows.
 * GetData picks the settings block for the current part; GetNumberText counts measures through one
 * cache shared by all regions, which is rebuilt when the measure store, the record edits or the
 * current part change. Lists are filled by loading index 0, 1, 2 ... until a load fails, so a gap
 * in the stored indexes ends the walk. Numbering and GetRegion stop at a list's first empty slot,
 * and the editor's Save replaces the whole stored set with the regions before that slot.
 */
#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbRegion.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Fonts/FontReferences.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/MeasSpecListMgr.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordStoreEdits.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/MeasNumbRegionOlder.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Callers check the index against kLastRegionNumber first, so index + 1 fits the 16 bits of a
// cmper.
uint16_t CmperOf(int index) {
    return static_cast<uint16_t>(index + 1);
}

// Stops at the buffer's end when there is no terminator: Load forces one, but a region filled in
// memory may use all 48 characters.
size_t BoundedLength(const char16_t (&text)[MeasNumbRegion::kTextLength]) {
    size_t n = 0;
    while (n < MeasNumbRegion::kTextLength && text[n] != 0)
        ++n;
    return n;
}

} // namespace

// The record is reset first, so an index out of range leaves an empty region rather than the
// previous one's values. Callers reuse one object in a loop and take false as the end of the
// stored regions.
bool MeasNumbRegion::Load(int index) {
    *this = MeasNumbRegion();
    if (index < 0 || index >= kLastRegionNumber)
        return false;
    // The older layout is read only while a document is being converted and its data version is
    // below the limit; otherwise the 350 bytes are read straight into this object, whose packed
    // layout must therefore match the stored one.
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

// With base 10, offset 0 and counting from one, the first counted measure gets position 0 and
// shows "1". endMeas is exclusive, so the region covers measures 1 to 32766.
void MeasNumbRegion::InitDefault() {
    *this = MeasNumbRegion();
    constexpr int16_t kDefaultVerticalOffset = 44;
    constexpr int32_t kMeasureNumberFontKind = 30;
    base = 10;
    flag = kCountsFromOne;
    startMeas = 1;
    endMeas = 32767;
    startCharLo = u'0';
    // Both blocks get the same settings, because the flag set above lacks kPartUsesScoreData and a
    // linked part will read its own block.
    for (bool score : {true, false}) {
        MeasNumbScorePartData data;
        data.startydisp = data.multipleydisp = data.mmrestydisp = kDefaultVerticalOffset;
        for (MENSORFONT* font : {&data.startFont, &data.multipleFont, &data.restFont})
            font->SetToDefault(kMeasureNumberFontKind);
        SetData(data, score);
    }
}

// Returns a copy. To change a setting the caller must hand it back through SetData and name the
// block itself, since SetData looks at neither the flag nor the current part.
MeasNumbScorePartData MeasNumbRegion::GetData() const {
    MeasNumbScorePartData data;
    const bool score = (flag & kPartUsesScoreData) || GetCurrentPartId() == 0;
    std::memcpy(&data, score ? scoreData : partData, sizeof data);
    return data;
}

namespace {
constexpr int kFontWords = 3;
// The view modes: page view, scroll view and the third view.
constexpr int kPageViewMode = 0, kScrollViewMode = 1, kThirdViewMode = 3;

// Three consecutive words make a font, so the array must reach first + 2; a null pointer gives an
// empty font.
MENSORFONT FontAtWord(const int16_t* words, int first) {
    return words ? MENSORFONT{words[first], words[first + 1], static_cast<uint16_t>(words[first + 2])} : MENSORFONT{};
}
} // namespace

MENSORFONT GetFontWords3to5(const int16_t* words) {
    return FontAtWord(words, kFontWords);
}

MENSORFONT GetFontWords6to8(const int16_t* words) {
    return FontAtWord(words, 2 * kFontWords);
}

MENSORFONT MeasNumbRegion::GetFont(int kind) const {
    const MeasNumbScorePartData data = GetData();
    switch (kind) {
    case 1:
        return data.startFont;
    case 2:
        return data.multipleFont;
    case 3:
        return data.restFont;
    default:
        return MENSORFONT{};
    }
}

MeasNumbPosition MeasNumbRegion::GetSecondPosition() const {
    const MeasNumbScorePartData data = GetData();
    MeasNumbPosition position;
    std::memcpy(position.words, data.multipleEnclosure, sizeof position.words);
    return position;
}

bool MeasNumbRegion::IsShownInView(int viewMode) const {
    if (viewMode == kPageViewMode)
        return !(flag2 & kHiddenInPageView);
    // The third view has no flag of its own and follows the scroll view's; an unknown mode counts
    // as shown.
    if (viewMode == kScrollViewMode || viewMode == kThirdViewMode)
        return !(flag2 & kHiddenInScrollView);
    return true;
}

void MeasNumbRegion::SetData(const MeasNumbScorePartData& data, bool score) {
    std::memcpy(score ? scoreData : partData, &data, sizeof data);
}

namespace {

// The fonts of both settings blocks of every region, for the document's font maintenance.
bool WalkMeasNumbRegionFonts(const FontVisit& visit, bool stopAtFirst) {
    bool any = false;
    MeasNumbRegion region;
    for (int index = 0; region.Load(index); ++index) {
        if (!region.IsPresent())
            continue;
        bool counted = false, changed = false;
        for (uint8_t* block : {region.scoreData, region.partData}) {
            MeasNumbScorePartData data;
            std::memcpy(&data, block, sizeof data);
            bool blockChanged = false;
            for (MENSORFONT* font : {&data.startFont, &data.multipleFont, &data.restFont}) {
                bool one = false;
                // The visit stands left of the || so that it runs for every font, even after an
                // earlier one has been counted.
                counted = visit(*font, one) || counted;
                blockChanged = blockChanged || one;
            }
            // The fonts were visited in a copy, so a change reaches the region only by copying the
            // block back.
            if (blockChanged) {
                std::memcpy(block, &data, sizeof data);
                changed = true;
            }
        }
        if (changed)
            region.Save(index);
        any = any || counted;
        // Checked after the save, so changes made in the region that ends the walk are still
        // stored.
        if (counted && stopAtFirst)
            break;
    }
    return any;
}

const GlobalReset
    measNumbFontWalkRegistered([] { RegisterFontWalk(OtherTag::MeasNumbRegion, WalkMeasNumbRegionFonts); },
                               ResetRound::StartUp);

} // namespace

namespace {

// Matters for repeated symbols: value 32000 in base 26 would otherwise give 1231 letters. The
// other two styles need at most 31 digits, as the base is at least 2 there.
constexpr int kMostDigits = 63;

// Characters above 0xFFFF become a surrogate pair: 0x1D7CE less 0x10000 is 0xD7CE, which gives
// 0xD835 and 0xDFCE.
void AppendCodePoint(std::u16string& text, char32_t c) {
    if (c > 0xFFFF && c <= 0x10FFFF) {
        c -= 0x10000;
        text += static_cast<char16_t>(0xD800 + (c >> 10));
        text += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
        text += static_cast<char16_t>(c);
    }
}

// Per measure of the current part, how many measures before it are counted and whether it is, read again only when
// the records changed: every measure number drawn counts the measures of its region.
class CountedMeasures {
public:
    // Counted measures from first up to the one before measure (measures past the last all count).
    int Between(int16_t first, int16_t measure) {
        // With five measures of which the third is not counted, before is 0, 0, 1, 2, 2, 3, 4, so
        // from measure 1 to 5 the result is 3 - 0 = 3. It is negative when measure lies before
        // first and counted measures lie between.
        Refresh();
        return Before(measure) - Before(first);
    }
    bool IsCounted(int16_t measure) {
        Refresh();
        // A measure is counted when the running total rises behind it. Measures outside the table
        // are taken as counted, which agrees with how Before extends past the last one.
        return measure < 1 || measure >= static_cast<int>(before.size()) - 1 ||
               before[static_cast<size_t>(measure) + 1] > before[static_cast<size_t>(measure)];
    }

private:
    int Before(int16_t measure) const {
        if (measure <= 1)
            return 0;
        // The last entry belongs to the measure after the last. With five measures and a final
        // entry of 4, measure 8 gives 4 + (8 - 6) = 6.
        const int last = static_cast<int>(before.size()) - 1;
        return measure <= last ? before[static_cast<size_t>(measure)] : before.back() + (measure - last);
    }
    void Refresh() {
        const MeasSpecListMgr* store = GetMeasSpecListMgr();
        const uint64_t identity = store ? store->Identity() : 0;
        // All three keys must match, as the NotCounted flags are those seen in the current part.
        // The empty test forces the first build, when the zero keys could match by chance.
        if (identity == storeIdentity && GetRecordStoreEdits() == edits && GetCurrentPartId() == part &&
            !before.empty())
            return;
        storeIdentity = identity;
        edits = GetRecordStoreEdits();
        part = GetCurrentPartId();
        const int count = MSPEC::CountMeasures();
        before.assign(static_cast<size_t>(count) + 2, 0);
        MSPEC spec;
        for (int m = 1; m <= count; ++m) {
            // A measure whose record cannot be loaded is counted.
            const bool counted = !(spec.Load(m) && (spec.meflag & MeasureFlag::NotCounted));
            before[static_cast<size_t>(m) + 1] = before[static_cast<size_t>(m)] + (counted ? 1 : 0);
        }
    }

    // before[m]: the counted measures among 1 .. m - 1, for m up to the last measure + 1.
    std::vector<int> before;
    uint64_t storeIdentity = 0, edits = 0;
    uint16_t part = 0;
};

CountedMeasures countedMeasures;

} // namespace

int MeasNumbRegion::GetPosition(int16_t measure) const {
    return countedMeasures.Between(startMeas, measure);
}

ScvUString MeasNumbRegion::GetNumberText(int16_t measure) const {
    std::u16string text;
    // Leaves before the divisions by base below. This branch also skips the counted test, so an
    // uncounted measure still gets its plain number here.
    if (base <= 1) {
        text.assign(prefix, BoundedLength(prefix));
        const std::string plain = std::to_string(measure);
        text.append(plain.begin(), plain.end());
        text.append(suffix, BoundedLength(suffix));
        return ScvUString(reinterpret_cast<const WCHAR*>(text.c_str()), static_cast<int>(text.size()));
    }
    if (!countedMeasures.IsCounted(measure))
        return ScvUString();
    int value = GetPosition(measure) + offset + ((flag & kCountsFromOne) ? 1 : 0);
    // The sign is dropped: position 0 with offset -3, counting from one, is -2 and shows as 2.
    value = value < 0 ? -value : value;
    const auto first = static_cast<char32_t>(startCharLo | static_cast<uint32_t>(startCharHi) << 16);
    std::vector<char32_t> digits; // most significant first
    // For value 27, base 26 and first character a, repeated symbols give 27 / 26 + 1 = 2 times
    // symbol 1, "bb"; the letter sequence starts from 28 and gives "ab". Repeated symbols win when
    // both flags are set.
    if (flag & kRepeatedSymbols) {
        // a ... z, aa, bb ...: one symbol, written once more for every round of the base.
        digits.assign(static_cast<size_t>(std::min(value / base + 1, kMostDigits)),
                      first + static_cast<char32_t>(value % base));
    } else if (flag & kLetterSequence) {
        // a ... z, aa, ab ...: bijective, every digit one more than in the plain positional form.
        for (int v = value + 1; v > 0 && static_cast<int>(digits.size()) < kMostDigits; v = (v - 1) / base)
            digits.insert(digits.begin(), first + static_cast<char32_t>((v - 1) % base));
    } else {
        // For 12 in base 10 the 2 comes first and the 1 is put before it. Value 0 yields no digit,
        // leaving prefix and suffix alone.
        for (int v = value; v > 0 && static_cast<int>(digits.size()) < kMostDigits; v /= base)
            digits.insert(digits.begin(), first + static_cast<char32_t>(v % base));
    }
    text.assign(prefix, BoundedLength(prefix));
    for (char32_t c : digits)
        AppendCodePoint(text, c);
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
        // Measure 0 takes every region, empty slots included.
        if (measure != 0 && !region.Covers(measure))
            continue;
        if (regions.Append(region) < 0)
            break;
        // Filtering shifts the list against the store: if only the second stored region covers the
        // measure, it is list entry 0 but must be saved at index 1.
        sources.push_back(index);
    }
    // Number stands before writeBack so that a reader's regions are numbered too, in memory only.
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

bool MeasNumbRegionList::Number() {
    const int present = PresentCount();
    // Indexed by region number; entry 0 stays unused because 0 means not numbered.
    std::vector<bool> taken(MeasNumbRegion::kLastRegionNumber + 1, false);
    for (int i = 0; i < present; ++i)
        if (regions[i].region > 0 && regions[i].region <= MeasNumbRegion::kLastRegionNumber)
            taken[static_cast<size_t>(regions[i].region)] = true;
    bool numbered = false;
    int16_t next = 1;
    for (int i = 0; i < present; ++i) {
        if (regions[i].region != 0)
            continue;
        // next never goes back, since all numbers below it are taken: regions numbered 0, 2, 0
        // become 1, 2, 3.
        while (next <= MeasNumbRegion::kLastRegionNumber && taken[static_cast<size_t>(next)])
            ++next;
        // Once the numbers run out, the remaining regions keep 0.
        if (next > MeasNumbRegion::kLastRegionNumber)
            break;
        regions[i].region = next;
        taken[static_cast<size_t>(next)] = true;
        numbered = true;
    }
    return numbered;
}

bool MeasNumbRegionList::GetRegion(int index, MeasNumbRegion& out) const {
    // Bounded by the present regions, while SetRegion and RemoveRegion reach every slot, also
    // those behind an empty one.
    if (index < 0 || index >= PresentCount())
        return false;
    out = regions[index];
    return true;
}

bool MeasNumbRegionList::SetRegion(int index, const MeasNumbRegion& region) {
    if (index < 0 || index >= regions.GetSize())
        return false;
    regions[index] = region;
    return true;
}

int16_t MeasNumbRegionList::AppendRegion(const MeasNumbRegion& region) {
    return static_cast<int16_t>(regions.Append(region));
}

bool MeasNumbRegionList::RemoveRegion(int index) {
    return index >= 0 && index < regions.GetSize() && regions.RemoveAt(index);
}

void MeasNumbRegionListEditor::Save() {
    // Clears the whole tag first, as a shortened list would otherwise leave its old higher cmpers
    // behind. Regions that a measure or time-code filter kept out of the list are deleted too, so
    // load with measure 0 and time codes included to keep them.
    DeleteAllOthersOfTag(OtherTag::MeasNumbRegion);
    Number();
    const int present = PresentCount();
    for (int i = 0; i < present; ++i)
        regions[i].Save(i);
}
