/*
 * Moves the 34-byte definition between memory and its three incidents, finds neighbouring and free
 * ids, and maps the two positioning sets onto the definition's words. Load and Save both pass
 * through a zeroed buffer of whole incidents, so the packed member order is the stored format. The
 * id functions use the caller's id as a cursor and leave it unchanged when they return false.
 */
#include "Mensor/Graf/Dyna/TextExprDef.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"

#include <cstring>

namespace {

// 34 bytes over three 12-byte incidents; the last two bytes stay zero.
constexpr int16_t kTextExprDefIncis = 3;
// 3 incidents of 6 words of 2 bytes give 36 bytes, which is why the copies below use the smaller
// kTextExprDefBytes.
constexpr int kTextExprDefStored = kTextExprDefIncis * kOtherInciWords * static_cast<int>(sizeof(int16_t));
static_assert(kTextExprDefStored >= kTextExprDefBytes);

constexpr int kTextExprNoteModeFirst = 9, kTextExprNoteModeLast = 14;

} // namespace

bool TextExprDef::Load(int16_t id) {
    if (id == 0)
        return false;
    // Words that the read does not fill come out as 0, not as the member defaults: measAlign would
    // be 0 instead of 3.
    uint8_t bytes[kTextExprDefStored] = {};
    int16_t total = 0;
    const int read =
        LoadOtherIncis(OtherTag::TextExprDef, static_cast<uint16_t>(id), 0, kTextExprDefIncis, bytes, &total);
    if (read <= 0)
        return false;
    std::memcpy(static_cast<void*>(this), bytes, kTextExprDefBytes);
    return true;
}

void TextExprDef::Save(int16_t id) const {
    if (id == 0)
        return;
    uint8_t bytes[kTextExprDefStored] = {};
    std::memcpy(bytes, static_cast<const void*>(this), kTextExprDefBytes);
    SaveOtherIncis(OtherTag::TextExprDef, static_cast<uint16_t>(id), 0, kTextExprDefIncis, bytes);
    // Looks only at the kind being saved. A change away from a playing kind is covered by
    // TextExpression::SetPlaybackKind, which also tests the old kind.
    if (AffectsPlayback())
        Notify<PlaybackServices>().InvalidatePlaybackData(false, false);
}

bool TextExprDef::GetNextId(int16_t& id) {
    // Incident 0x7FFF puts the key behind the incidents of id, so the step leads to another id.
    eOtherKey key(OtherTag::TextExprDef, static_cast<uint16_t>(id), static_cast<int16_t>(GetCurrentPartId()), 0x7FFF);
    if (!NextOtherInci(key, OtherTag::TextExprDef) || key.tag != OtherTag::TextExprDef)
        return false;
    id = static_cast<int16_t>(key.cmper);
    return true;
}

bool TextExprDef::GetPreviousId(int16_t& id) {
    // Incident 0 does the same for the way back. Cmper 0 is no valid id and ends the walk.
    eOtherKey key(OtherTag::TextExprDef, static_cast<uint16_t>(id), static_cast<int16_t>(GetCurrentPartId()), 0);
    if (!PreviousOtherInci(key, OtherTag::TextExprDef) || key.tag != OtherTag::TextExprDef || key.cmper == 0)
        return false;
    id = static_cast<int16_t>(key.cmper);
    return true;
}

int16_t TextExprDef::GetFreeId() {
    return static_cast<int16_t>(GetFreeOtherCmper(OtherTag::TextExprDef, 1, kLastExpressionId, true));
}

bool TextExprDef::KindAffectsPlayback(int kind) {
    return kind == 1 || kind == 7 || kind == 8 || kind == 10;
}

int TextExprDef::GetCategoryId() const {
    // The top two bits are flags: 0xC003 gives 3, and 0xC000 gives 0 and so 7.
    const int id = category & ExprCategoryWord::IdMask;
    return id == 0 ? ExprCategoryWord::Miscellaneous : id;
}

namespace {

// The last two members are the same in both tables, so the measure set and the note set share
// their vertical adjustments.
constexpr ExprPositioningWords<TextExprDef> kTextMeasWords{
    &TextExprDef::measAlign,     &TextExprDef::measExprAlign,       &TextExprDef::measXadjust,
    &TextExprDef::vertMeasAlign, &TextExprDef::noteYadjustBaseline, &TextExprDef::noteYadjustEntry};
constexpr ExprPositioningWords<TextExprDef> kTextNoteWords{
    &TextExprDef::noteAlign,     &TextExprDef::noteExprAlign,       &TextExprDef::noteXadjust,
    &TextExprDef::vertNoteAlign, &TextExprDef::noteYadjustBaseline, &TextExprDef::noteYadjustEntry};

} // namespace

ExprPositioning TextExprDef::GetMeasPositioning() const {
    return kTextMeasWords.Read(*this);
}

void TextExprDef::SetMeasPositioning(const ExprPositioning& set) {
    kTextMeasWords.Write(*this, set);
}

ExprPositioning TextExprDef::GetNotePositioning() const {
    return kTextNoteWords.Read(*this);
}

void TextExprDef::SetNotePositioning(const ExprPositioning& set) {
    kTextNoteWords.Write(*this, set);
}

bool TextExprDef::IsNoteAlignedMode(int mode) {
    return mode == ExprDefDefault::MeasAlign || (mode >= kTextExprNoteModeFirst && mode <= kTextExprNoteModeLast);
}
