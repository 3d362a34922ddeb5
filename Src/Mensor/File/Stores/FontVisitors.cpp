/*
 * Searches and changes the fonts of one record kind, each operation being a small visit handed to
 * the walk. The visit's result says whether the record counts, and its changed flag whether the
 * record has to be saved; the operations differ in how they tie the two together. Operations that
 * would alter nothing return false before the walk starts.
 */
#include "Mensor/File/Stores/FontVisitors.h"

bool RenumberFonts(FontWalk walk, int16_t from, int16_t to) {
    if (from == to)
        return false;
    return walk(
        [&](MENSORFONT& f, bool& changed) {
            changed = f.font == from;
            if (changed)
                f.font = to;
            return changed;
        },
        false);
}

bool FontIsUsed(FontWalk walk, int16_t font) {
    // Leaves changed alone, so nothing is saved, and ends the walk at the first hit.
    return walk([&](MENSORFONT& f, bool&) { return f.font == font; }, true);
}

bool ShiftFonts(FontWalk walk, int16_t from, int16_t delta) {
    if (delta == 0)
        return false;
    return walk(
        [&](MENSORFONT& f, bool& changed) {
            // With from 5 and delta 2, font 5 becomes 7 while font 4 stays.
            changed = f.font >= from;
            if (changed)
                f.font = static_cast<int16_t>(f.font + delta);
            return changed;
        },
        false);
}

bool ClearFont(FontWalk walk, int16_t font) {
    if (font == 0)
        return false;
    return walk(
        [&](MENSORFONT& f, bool& changed) {
            changed = f.font == font;
            if (changed)
                f.font = 0;
            return changed;
        },
        false);
}

bool MarkFonts(FontWalk walk, BitVector& used) {
    return walk(
        [&](MENSORFONT& f, bool&) {
            // A negative font number cannot be a bit index and is skipped, yet the record still
            // counts, so the result tells whether the walk visited any record.
            if (f.font >= 0)
                used.SetBit(f.font, true, false);
            return true;
        },
        false);
}

bool ReplaceFonts(FontWalk walk, const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& findMask,
                  const MENSORFONT& replaceFlags) {
    return walk(
        [&](MENSORFONT& f, bool& changed) {
            MENSORFONT before = f;
            bool matched = f.ReplaceIfMatches(find, replace, findMask, replaceFlags);
            // A match can leave the font equal to what it was; such a record counts but need not
            // be saved.
            changed = !(f == before);
            return matched;
        },
        false);
}

bool ReplaceFontsScaled(FontWalk walk, const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& findMask,
                        const MENSORFONT& replaceFlags, int num, int den) {
    return walk(
        [&](MENSORFONT& f, bool& changed) {
            MENSORFONT before = f;
            bool matched = f.ReplaceIfMatchesScaled(find, replace, findMask, replaceFlags, num, den);
            changed = !(f == before);
            // Unlike ReplaceFonts, this also counts a font that changed although the call reported
            // no match.
            return matched || changed;
        },
        false);
}
