#include "Mensor/Nutx/TextScratch.h"

#include "Mensor/File/TextStore.h"
#include "Mensor/File/UpgradeDriver.h"
#include "Mensor/Nutx/CaretProcessor.h"
#include "Mensor/Nutx/SyllableScan.h"
#include "Platform/Win32/GlobalResets.h"

namespace {

TextScratch slots[kTextScratchSlots];
int nextSlot = 0;

void ResetSlot(TextScratch& slot) {
    ReleaseTextScratch(&slot);
    slot.style = TextStyle{};
    slot.text.Clear();
    slot.storedBytes.clear();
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

bool IsPoolSlot(const TextScratch* slot) {
    return slot >= slots && slot < slots + kTextScratchSlots;
}

const GlobalReset scratchReset([] {
    ResetTextScratch();
    nextSlot = 0;
});

} // namespace

TextScratch* AcquireTextScratch(int16_t kind, int16_t number, int32_t syllable) {
    for (TextScratch& slot : slots)
        if (slot.IsFree() && slot.syllableIndex >= 0 && slot.kind == kind && slot.number == number) {
            if (slot.syllableIndex > syllable)
                Prepare(slot, kind, number);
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
    // Decoding costs as much as the text is long: a slot whose stored bytes are unchanged keeps its copy, so the
    // syllables of a long lyric are not each paid for with the whole text.
    const char* bytes =
        IsConvertingDocument() ? nullptr : GetTextBytes(static_cast<uint16_t>(kind), static_cast<uint16_t>(number));
    ScvUString decoded;
    const ScvUString* text = &slot->text;
    if (!(slot->syllableIndex > 0 && bytes && !slot->storedBytes.empty() && slot->storedBytes == bytes)) {
        LoadTextUString(static_cast<uint16_t>(kind), static_cast<uint16_t>(number), decoded);
        // A cached position serves only the text it was found in.
        if (slot->syllableIndex > 0 && !(slot->text == decoded))
            Prepare(*slot, kind, number);
        text = &decoded;
    }
    const WCHAR* start = text->GetText();
    const WCHAR* p = start;
    if (syllable > 0) {
        int32_t counter = 0;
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

void ResetTextScratch() {
    for (TextScratch& slot : slots)
        ResetSlot(slot);
}

void ForgetTextScratch(int16_t kind, int16_t number) {
    for (TextScratch& slot : slots)
        if (slot.kind == kind && slot.number == number)
            ResetSlot(slot);
}
