#include "Mensor/Nutx/TextScratch.h"

#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Nutx/CaretProcessor.h"
#include "Mensor/Nutx/SyllableScan.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <iterator>

namespace {

TextScratch slots[kTextScratchSlots];
int nextSlot = 0;

void ResetSlot(TextScratch& slot) {
    ReleaseTextScratch(&slot);
    slot.style = TextStyle{};
    slot.text.Clear();
    slot.storedBytes.clear();
    slot.marks.clear();
    slot.kind = slot.number = 0;
    slot.syllableIndex = slot.syllableOffset = 0;
    slot.useCount = 0;
}

void Prepare(TextScratch& slot, int16_t kind, int16_t number) {
    ResetSlot(slot);
    slot.style.font = DefaultFontForTextKind(kind);
    slot.kind = kind;
    slot.number = number;
}

// Back to the text start with the kind's default style; the decoded copy and its marks stay.
void Rewind(TextScratch& slot) {
    slot.style = TextStyle{};
    slot.style.font = DefaultFontForTextKind(slot.kind);
    slot.syllableIndex = slot.syllableOffset = 0;
}

// Whether the slot's copy was decoded from these stored bytes.
bool HoldsBytes(const TextScratch& slot, const char* bytes) {
    return bytes && !slot.storedBytes.empty() && slot.storedBytes == bytes;
}

// Another slot's copy of the same stored bytes, taken over with its marks (and its position when it lies at or
// before the syllable) so that the text is neither decoded nor stepped through again.
bool TakeSiblingCopy(TextScratch& slot, const char* bytes, int32_t syllable) {
    for (const TextScratch& other : slots) {
        if (&other == &slot || other.kind != slot.kind || other.number != slot.number || !HoldsBytes(other, bytes))
            continue;
        Prepare(slot, other.kind, other.number);
        slot.text = other.text;
        slot.storedBytes = other.storedBytes;
        slot.marks = other.marks;
        if (other.syllableIndex > 0 && other.syllableIndex <= syllable) {
            slot.style = other.style;
            slot.syllableIndex = other.syllableIndex;
            slot.syllableOffset = other.syllableOffset;
        }
        return true;
    }
    return false;
}

// Steps to the mark nearest before the syllable, if it lies beyond the slot's own position.
void StepToMark(TextScratch& slot, int32_t syllable) {
    auto after = std::upper_bound(slot.marks.begin(), slot.marks.end(), syllable,
                                  [](int32_t k, const SyllableMark& m) { return k < m.index; });
    if (after == slot.marks.begin())
        return;
    const SyllableMark& mark = *std::prev(after);
    if (mark.index <= slot.syllableIndex)
        return;
    slot.syllableIndex = mark.index;
    slot.syllableOffset = mark.offset;
    slot.style = mark.style;
}

bool IsPoolSlot(const TextScratch* slot) {
    return slot >= slots && slot < slots + kTextScratchSlots;
}

const GlobalReset scratchReset([] {
    ResetTextParseCache();
    nextSlot = 0;
});

} // namespace

TextScratch* AcquireTextScratch(int16_t kind, int16_t number, int32_t syllable) {
    for (TextScratch& slot : slots)
        if (slot.IsFree() && slot.syllableIndex >= 0 && slot.kind == kind && slot.number == number) {
            if (slot.syllableIndex > syllable)
                Rewind(slot);
            return &slot;
        }
    for (int tries = 0; tries < kTextScratchSlots; ++tries) {
        TextScratch& slot = slots[nextSlot];
        nextSlot = (nextSlot + 1) % kTextScratchSlots;
        if (slot.IsFree()) {
            Prepare(slot, kind, number);
            return &slot;
        }
    }
    return nullptr;
}

TextScratch* GetLyricSyllable(int16_t kind, int16_t number, int32_t syllable) {
    TextScratch* slot = AcquireTextScratch(kind, number, syllable);
    if (!slot)
        return nullptr;
    if (!TextExists(static_cast<uint16_t>(kind), static_cast<uint16_t>(number))) {
        slot->syllableIndex = -1;
        return nullptr;
    }
    // Decoding costs as much as the text is long: a copy of unchanged stored bytes, in this slot or another, is
    // used again, so the syllables of a long lyric are not each paid for with the whole text.
    const char* bytes =
        IsConvertingDocument() ? nullptr : GetTextBytes(static_cast<uint16_t>(kind), static_cast<uint16_t>(number));
    ScvUString decoded;
    const ScvUString* text = &slot->text;
    if (!HoldsBytes(*slot, bytes) && !TakeSiblingCopy(*slot, bytes, syllable)) {
        LoadTextUString(static_cast<uint16_t>(kind), static_cast<uint16_t>(number), decoded);
        // A cached position and its marks serve only the text they were found in.
        if (!(slot->text == decoded))
            Prepare(*slot, kind, number);
        text = &decoded;
    }
    const WCHAR* start = text->GetText();
    const WCHAR* p = start;
    if (syllable > 0) {
        int32_t counter = 0;
        StepToMark(*slot, syllable);
        if (slot->syllableIndex == 0) {
            p = SkipToSyllable(start, &slot->style, false, counter);
            if (*p == 0) {
                slot->syllableIndex = -1;
                return nullptr;
            }
            slot->syllableIndex = 1;
            slot->syllableOffset = static_cast<int32_t>(p - start);
        }
        p = start + slot->syllableOffset;
        while (slot->syllableIndex < syllable) {
            p = NextSyllable(p, &slot->style, false, counter);
            ++slot->syllableIndex;
            if (*p == 0)
                break;
            if (slot->syllableIndex % kSyllableMarkStep == 0 &&
                (slot->marks.empty() || slot->marks.back().index < slot->syllableIndex))
                slot->marks.push_back({slot->syllableIndex, static_cast<int32_t>(p - start), slot->style});
        }
        slot->syllableOffset = static_cast<int32_t>(p - start);
    }
    if (*p == 0 && syllable > 0) {
        slot->syllableIndex = -1;
        return nullptr;
    }
    if (slot->useCount != 0)
        return nullptr;
    if (text == &decoded) {
        slot->text = decoded;
        slot->storedBytes = bytes ? bytes : "";
    }
    slot->textStart = slot->text.GetText();
    slot->syllable = slot->textStart + (p - start);
    slot->useCount = 1;
    slot->syllableIndex = syllable;
    return slot;
}

TextScratch* GetLyricText(int16_t kind, int16_t number, const WCHAR** text) {
    TextScratch* slot = GetLyricSyllable(kind, number, 0);
    if (text)
        *text = slot ? slot->textStart : nullptr;
    return slot;
}

void ReleaseTextScratch(TextScratch* slot) {
    if (!slot)
        return;
    slot->textStart = nullptr;
    slot->syllable = nullptr;
    if (IsPoolSlot(slot) && slot->useCount > 0)
        --slot->useCount;
}

void ResetTextParseCache() {
    for (TextScratch& slot : slots)
        ResetSlot(slot);
}

void ForgetTextScratch(int16_t kind, int16_t number) {
    for (TextScratch& slot : slots)
        if (slot.kind == kind && slot.number == number)
            ResetSlot(slot);
}
