/*
 * Draws or measures key signatures, from a whole system down to a single accidental. For each
 * shown staff, DrawSystemKeySignatures decides whether a signature is due and passes the new and
 * previous keys to DrawKeySignature, which draws any cancelling naturals first and then the new
 * accidentals. Both go through DrawKeyAccidental, which picks the characters, advances x and
 * widens the bounds. With boundsOnly set the same path runs without drawing, so measured and drawn
 * positions come from the same arithmetic. Positions stay in float until DrawKeySignature rounds
 * its result, and y grows upwards.
 */
#include "Mensor/Graf/Drvr/Notation/Signatures/KeySigDraw.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Records/NoteAlterations.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Entries/MusicCharMetrics.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeyInEffect.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SignReports.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/DrawingObserver.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Limits both the symbols read from a key's own list and the number of doubled signs stacked for a
// large alteration.
constexpr int kMaxAccidentalSymbols = 32;
constexpr float kKeyHiRes = 64;
constexpr int32_t kCharHighByteShift = 16;
constexpr int kDetailInciBytes = 10;
// A staff record that draws no key signature: its second flag word, or a tablature staff that is not percussion.
constexpr uint16_t kTablatureStaff = 0x0200;
constexpr uint16_t kPercussionStaff = 0x2000;

// Extents of key-signature characters above and below their reference point (MVPU at 100 percent).
struct KeyCharExtent {
    int above = 0, below = 0;
};
// Fixed extents for the five standard key-signature characters. Another character, such as one
// from a key's own symbol list, gets no height, so it widens the bounds sideways but vertically
// adds just its reference line.
KeyCharExtent KeySignatureExtent(int32_t character) {
    const MusicCharacters& m = GetMusicCharacters();
    if (character == m[symKeysigNatural] || character == m[symKeysigSharp])
        return {36, 36};
    if (character == m[symKeysigDblSharp])
        return {12, 12};
    if (character == m[symKeysigFlat] || character == m[symKeysigDblFlat])
        return {48, 12};
    return {};
}

int32_t KindOfSet(AccidentalSet set) {
    return set == AccidentalSet::KeySignature ? kKeySigFontKind : kAccidentalFontKind;
}

int16_t PointSizeOfSet(AccidentalSet set) {
    return DefaultFontOfKind(KindOfSet(set)).size;
}

// A key word that carries no count is returned unchanged as a non-negative number. Comparing two
// results therefore compares the words themselves when both keys are custom.
int SignedCount(uint16_t keyWord) {
    int count = 0;
    SplitKeyWordChecked(keyWord, &count);
    return KeyWordCarriesCount(keyWord) ? count : keyWord;
}

bool IsCustomKeyWord(uint16_t keyWord) {
    return !KeyWordCarriesCount(keyWord);
}

int32_t RoundToMvpu(float v) {
    return static_cast<int32_t>(std::lround(v));
}

} // namespace

// Amount 0 falls into the flat branch; DrawKeyAccidental handles that case itself with the natural
// character.
AccidentalCharacters GetAccidentalCharacters(AccidentalSet set, int amount) {
    const MusicCharacters& m = GetMusicCharacters();
    bool up = amount > 0;
    switch (set) {
    case AccidentalSet::KeySignature:
        return up ? AccidentalCharacters{m[symKeysigSharp], m[symKeysigDblSharp]}
                  : AccidentalCharacters{m[symKeysigFlat], m[symKeysigDblFlat]};
    case AccidentalSet::NoteSecond:
        return up ? AccidentalCharacters{m[symPSharp], m[symPDblSharp]}
                  : AccidentalCharacters{m[symPFlat], m[symPDblFlat]};
    default:
        return up ? AccidentalCharacters{m[symSharp], m[symDblSharp]} : AccidentalCharacters{m[symFlat], m[symDblFlat]};
    }
}

int32_t GetNaturalCharacter(AccidentalSet set) {
    const MusicCharacters& m = GetMusicCharacters();
    return set == AccidentalSet::KeySignature ? m[symKeysigNatural]
           : set == AccidentalSet::NoteSecond ? m[symPNatural]
                                              : m[symNatural];
}

// Here percent is a factor, 1.0 for full size, and the rectangle is kept in 1/64 MVPU. As y grows
// upwards, top takes the maximum and bottom the minimum: a key-signature sharp at y 100 and factor
// 1 reaches from 64 to 136, stored as 4096 and 8704.
void KeyDrawBounds::AddCharacter(int32_t character, float x, float advance, float y, float percent, AccidentalSet set) {
    float above, below;
    if (set == AccidentalSet::KeySignature) {
        KeyCharExtent e = KeySignatureExtent(character);
        above = e.above * percent;
        below = e.below * percent;
    } else {
        float box[4];
        MusicCharBox(character, PointSizeOfSet(set), box);
        above = box[3] * percent;
        below = -box[1] * percent;
    }
    rect.left = std::min<int32_t>(rect.left, static_cast<int32_t>(std::lround(x * kKeyHiRes)));
    rect.right = std::max<int32_t>(rect.right, static_cast<int32_t>(std::lround((x + advance) * kKeyHiRes)));
    rect.top = std::max<int32_t>(rect.top, static_cast<int32_t>(std::lround((y + above) * kKeyHiRes)));
    rect.bottom = std::min<int32_t>(rect.bottom, static_cast<int32_t>(std::lround((y - below) * kKeyHiRes)));
}

// The characters of a key's own symbol list for an alteration amount (at most 32, up to the first 0); empty without
// a record.
std::vector<int32_t> KeySymbolList(int16_t list, int amount) {
    // Rounded up to whole records: (32 + 10 - 1) / 10 = 4, giving 40 bytes, so the 32 symbols read
    // below always lie within the buffer.
    constexpr int kIncis = (kMaxAccidentalSymbols + kDetailInciBytes - 1) / kDetailInciBytes;
    uint8_t bytes[kIncis * kDetailInciBytes] = {};
    std::vector<int32_t> symbols;
    // The amount is part of the record's key as an unsigned word, so -1 is looked up as 65535.
    if (LoadDetailIncis(DetailTag::KeySymbolList, static_cast<uint16_t>(list), static_cast<uint16_t>(amount), 0, kIncis,
                        bytes) <= 0)
        return symbols;
    for (int i = 0; i < kMaxAccidentalSymbols && bytes[i] != 0; ++i)
        symbols.push_back(bytes[i]);
    return symbols;
}

// The direction sets the meaning of x. Above 0, symbols run rightwards from x and the result lies
// after the last one plus a gap. Below 0, they end at x and the result is the left edge of the
// first. At 0, the last symbol starts at x and the others go to its left. The offset moves the
// drawn symbols and their bounds but not the returned x.
float DrawKeyAccidental(int amount, float x, float offset, float y, int direction, bool boundsOnly, AccidentalSet set,
                        const KeySigInfo& key, const ACCIALTER* override, float percent, KeyDrawBounds* bounds) {
    std::vector<int32_t> symbols;
    // A font of their own: the key's symbol font, or the note's accidental change.
    const MENSORFONT* font = nullptr;
    MENSORFONT own;
    float gap = GetDocOptions().combinedAccidentalSpacing * percent;
    // A key with its own symbol list takes characters and font from there, and the note's override
    // is then ignored.
    if (const int16_t list = key.GetAttributes().aSymbolList; list != 0) {
        symbols = KeySymbolList(list, amount);
        const MENSORFONT kind = DefaultFontOfKind(kKeySigFontKind);
        own = {key.GetAttributes().aFontSym, kind.size, kind.efx};
        font = &own;
    } else {
        AccidentalCharacters chars = GetAccidentalCharacters(set, amount);
        int32_t natural = GetNaturalCharacter(set);
        if (override) {
            const int32_t replacement = static_cast<int32_t>(override->fontCharLow) |
                                        static_cast<int32_t>(override->fontCharHigh) << kCharHighByteShift;
            // One replacement character serves for single, double and natural alike; 0 keeps the
            // characters of the set.
            if (replacement != 0)
                chars.single = chars.twice = natural = replacement;
            if (override->flag & kAlterOwnFont) {
                own = override->GetFontAtWord5();
                font = &own;
            }
        }
        if (amount == 0) {
            symbols.push_back(natural);
        } else {
            // The alteration is counted in units of aGoToKey, with 0 read as 1. An amount of 3 at
            // unit 1 gives one single sign followed by one double. An amount smaller than the unit
            // gives no symbols, and x comes back unchanged.
            int goToKey = key.GetAttributes().aGoToKey != 0 ? key.GetAttributes().aGoToKey : 1;
            int n = std::abs(amount) / goToKey;
            if (n % 2 == 1)
                symbols.push_back(chars.single);
            for (int k = 0; k < n / 2 && static_cast<int>(symbols.size()) < kMaxAccidentalSymbols; ++k)
                symbols.push_back(chars.twice);
        }
    }
    const int16_t size = PointSizeOfSet(set);
    bool draw = !boundsOnly;
    EGraphicsContext* context = CurrentContext();
    // The font is switched just for a key's or note's own font. Otherwise the caller's current
    // font is used, which is why DrawKeySignature selects the key-signature font beforehand.
    const MENSORFONT savedFont = context && font ? GetCurrentFont() : MENSORFONT{};
    if (context && font)
        SetCurrentFont(*font);
    auto advanceOf = [&](int32_t character) {
        if (font)
            return context ? GetCharWidth(*context, character, 1) : MusicCharAdvance(character, size) * percent;
        return MusicCharAdvance(character, size) * percent;
    };
    auto put = [&](int32_t character, float at) {
        float advance = advanceOf(character);
        DrawMusicChar(character, at + offset, y, draw, size);
        if (bounds)
            bounds->AddCharacter(character, at + offset, advance, y, percent, set);
        return advance;
    };
    if (direction > 0) {
        for (int32_t character : symbols)
            x += put(character, x) + gap;
    } else {
        // Testing before the decrement lets the unsigned index stop at 0 and makes an empty list
        // harmless.
        for (size_t k = symbols.size(); k-- > 0;) {
            int32_t character = symbols[k];
            float advance = advanceOf(character);
            // With x 100, gap 2 and advances 10 and 8, a negative direction puts the symbols at 80
            // and 92 and returns 80. Direction 0 puts them at 90 and 100 and returns 78.
            if (direction < 0) {
                x -= advance;
                put(character, x);
                if (k > 0)
                    x -= gap;
            } else {
                put(character, x);
                x -= advance + gap;
            }
        }
    }
    if (context && font)
        SetCurrentFont(savedFont);
    return x;
}

// The result counts half line spaces from the staff's top line, and index starts at 1.
// Displacement 1 in a scale of 7 steps, step 3 and a clef adjust of -10 give 0. A missing entry
// also gives 0, and an invalid clef uses slot 0.
int KeyAccidentalPosition(const KeySigInfo& key, int index, int16_t clef) {
    const KeyAcciEntry* e = key.GetAccidental(index);
    if (!e)
        return 0;
    int slot = IsValidClefIndex(clef) ? clef : 0;
    return e->displacement[slot] * key.GetScaleSteps() + e->step + GetClefDef(slot).adjust;
}

// Draws naturals for those accidentals of the previous key that the new key drops, and returns x
// unchanged when there are none.
float DrawKeyCancellation(uint16_t newKey, uint16_t previousKey, float x, int32_t staffTop, int16_t clef,
                          bool boundsOnly, int32_t lineSpacing, float percent, KeyDrawBounds* bounds) {
    KeySigInfo previous(previousKey), next(newKey);
    int count = previous.GetAccidentalCount();
    if (count == 0)
        return x;
    int oldCount = SignedCount(previousKey), newCount = SignedCount(newKey);
    // Everything is cancelled when the two keys cannot be compared accidental by accidental: a
    // custom key, another format, no accidentals in the new key, or a change of sign between the
    // counts.
    bool all = IsCustomKeyWord(newKey) || IsCustomKeyWord(previousKey) ||
               GetKeyFormatId(newKey) != GetKeyFormatId(previousKey) || next.GetAccidentalCount() == 0 ||
               (oldCount < 0) != (newCount < 0);
    int steps = std::max<int>(previous.GetScaleSteps(), 1);
    int start = 1, stop = count + 1;
    if (!all) {
        if (std::abs(oldCount) < std::abs(newCount))
            return x;
        int d = std::abs(oldCount) - std::abs(newCount);
        // A drop of a full scale's worth of accidentals or more touches every step, so picking a
        // range would be pointless.
        if (d >= steps) {
            all = true;
        } else {
            // The last d accidentals are dropped, numbered within one round of the scale. With 7
            // steps, going from 4 to 2 gives start 3 and stop 5, cancelling 3 and 4. Going from 7
            // to 5 gives start -1, wrapped to 6, and stop 8, wrapped to 1, cancelling 6 and 7.
            start = std::abs(oldCount) % steps - d + 1;
            if (start < 1)
                start += steps;
            stop = start + d;
            if (stop > steps)
                stop -= steps;
        }
    }
    std::vector<int> cancelled;
    if (all) {
        for (int i = 1; i <= count; ++i)
            cancelled.push_back(i);
    } else {
        // The stop is exclusive and the index wraps from steps back to 1. Equal counts make start
        // and stop the same, so nothing is cancelled.
        for (int i = start, n = 0; i != stop && n < steps; i = i % steps + 1, ++n)
            cancelled.push_back(i);
    }
    const float between = GetDocOptions().keySigAccidentalSpacing * percent;
    for (int i : cancelled) {
        // The previous key supplies the positions, so each natural stands where its accidental
        // stood under the given clef.
        float y = float(staffTop + KeyAccidentalPosition(previous, i, clef) * lineSpacing / 2);
        x = DrawKeyAccidental(0, x, 0, y, 1, boundsOnly, AccidentalSet::KeySignature, previous, nullptr, percent,
                              bounds);
        x += between;
    }
    return x;
}

int32_t DrawKeySignature(const KeySigInfo& key, int16_t clef, uint16_t previousKey, int32_t x, int32_t y,
                         bool boundsOnly, bool atSystemStart, int32_t staffPercent, bool* drew, int32_t lineSpacing,
                         RECT* bounds, uint32_t* markerId) {
    const DOCOPTIONBLOCK& o = GetDocOptions();
    const bool cancelOutgoing = o.cancelOutgoingKey, cancelAtStart = o.cancelAtSystemStart,
               modeCounts = o.keyModeChangeCounts;
    const float percent = staffPercent / 100.0f;
    const float before = o.signature[2] * percent, afterCancel = o.signature[3] * percent,
                after = o.signature[4] * percent, between = o.keySigAccidentalSpacing * percent;
    const bool custom = IsCustomKeyWord(key.GetKeyWord()) || IsCustomKeyWord(previousKey);
    const bool formatChange = !custom && GetKeyFormatId(key.GetKeyWord()) != GetKeyFormatId(previousKey);
    const bool countsDiffer = SignedCount(key.GetKeyWord()) != SignedCount(previousKey);
    const bool hasAccidentals = key.GetAccidentalCount() > 0;
    // A key without accidentals shows itself only by its naturals, so differing counts are enough
    // there, even with cancelOutgoing off. Other keys need cancelOutgoing, and a change of format
    // with equal counts matters just when modeCounts is set. At a system start cancelAtStart must
    // also be on, and a key with accidentals cancels only across a custom or counted format
    // change.
    bool cancel;
    if (atSystemStart)
        cancel = cancelAtStart &&
                 (!hasAccidentals ? countsDiffer : cancelOutgoing && (custom || (formatChange && modeCounts)));
    else if (!hasAccidentals)
        cancel = countsDiffer;
    else if (formatChange)
        cancel = modeCounts ? cancelOutgoing : cancelOutgoing && countsDiffer;
    else
        cancel = cancelOutgoing;
    cancel = cancel && key.GetKeyWord() != previousKey;
    // Returning here adds no surrounding space and leaves drew, bounds and markerId as the caller
    // set them.
    if (!cancel && !hasAccidentals)
        return x;

    GState& g = GetGState();
    const float savedScale = g.fontScaling;
    MENSORFONT savedFont = GetCurrentFont();
    // Measuring opens no marker, so the caller's markerId keeps its value, which
    // DrawSystemKeySignatures uses to tell whether to report.
    if (!boundsOnly) {
        const uint32_t id = BeginObjectMarker(ObjectKind::KeySig, 0).id;
        if (markerId)
            *markerId = id;
        g.SetFontScale(savedScale * percent, false);
        SetCurrentFontByKind(kKeySigFontKind);
    }
    KeyDrawBounds box;
    float at = static_cast<float>(x) + before;
    // Set but never cleared, and also when only measuring, so one flag can gather the result over
    // several staves.
    if (drew)
        *drew = true;
    bool done = false;
    if (cancel) {
        at = DrawKeyCancellation(key.GetKeyWord(), previousKey, at, y, clef, boundsOnly, lineSpacing, percent, &box);
        if (!hasAccidentals)
            done = true;
        else
            at += afterCancel;
    }
    for (int i = 1; !done && i <= key.GetAccidentalCount(); ++i) {
        const KeyAcciEntry* e = key.GetAccidental(i);
        float ay = float(y + KeyAccidentalPosition(key, i, clef) * lineSpacing / 2);
        at = DrawKeyAccidental(e ? e->alteration : 0, at, 0, ay, 1, boundsOnly, AccidentalSet::KeySignature, key,
                               nullptr, percent, &box);
        at += between;
    }
    // The spacing added after the last accidental is taken off again, leaving just the trailing
    // signature space to follow.
    if (!done && hasAccidentals)
        at -= between;
    if (!boundsOnly) {
        SetCurrentFontOrDefault(savedFont);
        g.SetFontScale(savedScale, false);
        AddDisplayListMarkerEnd();
    }
    if (bounds)
        *bounds = box.rect;
    return RoundToMvpu(at + after);
}

// Every staff's signature starts at the same x, and the result is the furthest right that one of
// them reaches, or x itself when no staff has a signature.
int32_t DrawSystemKeySignatures(const StaffSystemInfo& system, int16_t measure, int32_t x, bool draw,
                                bool atSystemStart, bool* drew, bool forced, bool courtesy) {
    NotifyDrawingObserver(DrawingObserverCode::SystemKeySignatures, system.system, 0, measure);
    const DOCOPTIONBLOCK& o = GetDocOptions();
    int32_t reached = x;
    // A measure set to show no key draws none, at a system's start neither.
    if (MSPEC(measure).auxflag & MeasureAuxFlag::NeverKeySig)
        return reached;
    for (int slot = 0; slot < system.iuList.GetSize(); ++slot) {
        if (!system.IsStaffShown(slot))
            continue;
        int16_t staff = system.iuList[slot].inst;
        StaffSpec spec(staff, MeasPoint{measure, 0});
        if ((spec.instflag & StaffInstFlag::NoKeySignatures) ||
            ((spec.flag & kTablatureStaff) && !(spec.flag & kPercussionStaff)))
            continue;
        uint16_t newKey = GetKeyInEffect(staff, measure, true, nullptr, nullptr, &spec);
        // Measure 1 has no predecessor, so its previous key equals its own and counts as no
        // change.
        uint16_t previousKey = newKey;
        if (measure > 1)
            previousKey = GetKeyInEffect(staff, static_cast<int16_t>(measure - 1), true);
        // Inside a system only a change is drawn. At a system start an unchanged key is repeated,
        // unless keySigFirstSystemOnly is on and the caller does not force it.
        if (!atSystemStart || (!forced && o.keySigFirstSystemOnly)) {
            // With keyModeChangeCounts off, two keys of different format but equal count look
            // alike and draw nothing.
            bool sameCount = !o.keyModeChangeCounts && KeyWordCarriesCount(newKey) &&
                             KeyWordCarriesCount(previousKey) && SignedCount(newKey) == SignedCount(previousKey);
            if (newKey == previousKey || sameCount)
                continue;
        }
        int32_t y = system.StaffTop(slot);
        int32_t spacing = NormalizedLineSpace(spec.lineSpace) / 64;
        // A staff outside the visible height is still measured, so the returned x does not depend
        // on what is in view.
        bool boundsOnly = !draw || IsOutsideVertically(y, y - 4 * spacing) != Outside::Visible;
        int32_t percent = system.spec.GetStaffPercent(staff);
        KeySigInfo key(newKey);
        RECT box{};
        uint32_t markerId = 0;
        int32_t end = DrawKeySignature(key, GetClefAtPoint(staff, measure), previousKey, x, y, boundsOnly,
                                       atSystemStart, percent > 0 ? percent : 100, drew, spacing, &box, &markerId);
        if (markerId != 0) {
            // A courtesy signature belongs to the measure before the change.
            Key_Sig_Object report;
            report.SetBoundsFromIntRect(box);
            report.staff = staff;
            // A change at measure 9 shown as a courtesy is filed under measure 8 with
            // courtesyMeasure 9.
            report.measure = courtesy ? static_cast<int16_t>(measure - 1) : measure;
            report.courtesyMeasure = courtesy ? measure : 0;
            report.reportId = static_cast<int32_t>(markerId);
            GetCurrentReportTable().StaffMeasureBlock(report.staff, report.measure).attached.AddOrReplaceKeySig(report);
        }
        reached = std::max(reached, end);
    }
    return reached;
}
