/*
 * Decides whether a note reads by its stored tone code or by an enharmonic respelling on a
 * neighbouring step. A NotePitchContext gathers the key, the plain flag and the entry;
 * GetToneCodeStep and GetEffectiveToneCode consult it, look up the note's alteration record and,
 * when that asks for it, go through RespellNoteEnharmonically. The entry flags are tested while
 * the context is built, so notes of entries without note details skip the record lookup.
 */
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"

#include "Mensor/File/Records/NoteAlterations.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"

#include <cstdlib>

namespace {

bool HasRespellRequest(int32_t entry, int noteId) {
    if (entry == 0)
        return false;
    // The search fills the record, so its flag counts only after a result of 0 or more; the &&
    // keeps that order.
    NOTEALTER record;
    return FindNoteAlteration(record, entry, static_cast<int16_t>(noteId)) >= 0 && (record.flag & kNoteAlterRespell);
}

} // namespace

bool EntryMayRespell(uint32_t entryFlags) {
    return (entryFlags & EntryFlag::Note) && (entryFlags & EntryFlag::NoteDetails);
}

NotePitchContext::NotePitchContext() : key(&GetCMajorKeySigInfo()) {}

NotePitchContext::NotePitchContext(const KeySigInfo* k, uint32_t entryFlags, int32_t entry)
    : key(k), plain(0), checkRespell(EntryMayRespell(entryFlags)), entryNumber(entry) {}

NotePitchContext::NotePitchContext(const KeySigInfo* k, const ENTRYREC& entry)
    : NotePitchContext(k, entry.flags, entry.number) {}

NotePitchContext::NotePitchContext(const KeySigInfo* k, bool isPlain, int32_t entry)
    : key(k), plain(isPlain), entryNumber(entry) {
    // No flags are passed in here, so they come from the stored entry. Entry 0 or a failed load
    // leaves checkRespell at its default of 0, and the notes read as stored.
    ENTRYREC record{};
    if (!isPlain && entry != 0 && LoadEntry(entry, record))
        checkRespell = EntryMayRespell(record.flags);
}

NotePitchContext::NotePitchContext(const KeySigInfo* k, bool isPlain, bool check, int32_t entry)
    : key(k), plain(isPlain), checkRespell(check), entryNumber(entry) {}

NotePitchContext::NotePitchContext(int16_t s, int16_t m, const TENTRY& entry)
    : key(&GetCMajorKeySigInfo()), plain((entry.xef & kExtraFlagPlainPitch) != 0), entryNumber(entry.entnum), staff(s),
      measure(m) {
    checkRespell = !plain && entry.entnum != 0 && EntryMayRespell(entry.ef);
}

NotePitchContext::NotePitchContext(int16_t s, int16_t m, const ENTRYREC& entry)
    : key(&GetCMajorKeySigInfo()), plain(0), checkRespell(entry.number != 0 && EntryMayRespell(entry.flags)),
      entryNumber(entry.number), staff(s), measure(m) {}

void NotePitchContext::InitFromEntry(const KeySigInfo* k, const TENTRY& entry) {
    key = k;
    plain = (entry.xef & kExtraFlagPlainPitch) != 0;
    checkRespell = !plain && EntryMayRespell(entry.ef);
    entryNumber = entry.entnum;
    // With staff and measure at 0, GetToneCodeStep uses the key given here instead of loading one
    // for a measure.
    staff = measure = 0;
}

int DecodeRespelled(const NoteRec& note, bool isPlain, bool check, int32_t entry, const KeySigInfo* key,
                    int* alteration) {
    if (!isPlain && check && entry != 0 && key && HasRespellRequest(entry, note.GetNoteID()))
        return RespellNoteEnharmonically(note, *key).DecodeToneCode(entry, alteration);
    return note.DecodeToneCode(entry, alteration);
}

int16_t GetEffectiveToneCode(const NoteRec& note, const NotePitchContext& context) {
    if (context.plain || !context.checkRespell || !context.key ||
        !HasRespellRequest(context.entryNumber, note.GetNoteID()))
        return note.tcd;
    return RespellNoteEnharmonically(note, *context.key).tcd;
}

int GetToneCodeStep(const NoteRec& note, const NotePitchContext& context, int* alteration) {
    if (context.plain)
        return note.DecodeToneCode(context.entryNumber, alteration);
    if (context.staff != 0 && context.measure != 0) {
        KeySigInfo key;
        key.LoadForMeasure(context.staff, context.measure);
        return DecodeRespelled(note, false, context.checkRespell, context.entryNumber, &key, alteration);
    }
    return DecodeRespelled(note, false, context.checkRespell, context.entryNumber, context.key, alteration);
}

NoteRec RespellNoteEnharmonically(const NoteRec& note, const KeySigInfo& key) {
    int a = 0;
    int d = note.DecodeToneCode(0, &a);
    int pitch = key.KeyNumberOf(d, a);
    // What is left over on each neighbour becomes its alteration. With C, D, E, F, G at key
    // numbers 0, 2, 4, 5, 7, a raised C (1) goes up as D with 1 - 2 = -1. A natural takes the
    // smaller alteration: F has up = -2 and down = 1, so it lands on E with +1. A tie, such as D
    // with -2 and 2, goes up.
    int up = pitch - key.KeyNumberOf(d + 1, 0);
    int down = pitch - key.KeyNumberOf(d - 1, 0);
    bool above = a > 0 || (a == 0 && std::abs(up) <= std::abs(down));
    NoteRec out = note;
    out.SetToneCode(above ? d + 1 : d - 1, above ? up : down);
    return out;
}
