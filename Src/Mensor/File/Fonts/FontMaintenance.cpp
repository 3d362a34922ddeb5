#include "Mensor/File/Fonts/FontMaintenance.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Fonts/FontReferences.h"
#include "Mensor/File/Options/SymbolOptionTables.h"

bool ReplaceFontInRecords(const MENSORFONT& from, const MENSORFONT& to, const MENSORFONT& findMask,
                          const MENSORFONT& replaceFlags) {
    bool any = false;
    for (int16_t tag : kFontReplacementTags)
        if (const FontWalk walk = GetFontWalk(tag))
            any = ReplaceFonts(walk, from, to, findMask, replaceFlags) || any;
    return any;
}

bool ReplaceFontInRecordsRange(int den, int num, const MENSORFONT& from, const MENSORFONT& to,
                               const MENSORFONT& findMask, const MENSORFONT& replaceFlags) {
    bool any = false;
    for (int16_t tag : kFontReplacementTags)
        if (const FontWalk walk = GetFontWalk(tag)) {
            const int kindDen = tag == OtherTag::KeySigAttrib ? 0 : den;
            any = ReplaceFontsScaled(walk, from, to, findMask, replaceFlags, num, kindDen) || any;
        }
    return any;
}

bool ScaleFontsInRecords(const MENSORFONT& from, const MENSORFONT& to, const MENSORFONT& findMask,
                         const MENSORFONT& replaceFlags, int num, int den) {
    return ReplaceFontInRecordsRange(den, num, from, to, findMask, replaceFlags);
}

void ReplaceStemConnectionFont(const MENSORFONT* filter, const bool* flag, int16_t from, int16_t to) {
    if (flag && !*flag)
        return;
    StemConnection entry;
    for (int i = 0; StemConnectList::GetItem(i, entry); ++i) {
        if (filter && filter->font != 0 && entry.font != from)
            continue;
        entry.font = to;
        StemConnectList::SetItem(i, entry);
    }
}

void MarkStemConnectionFonts(BitVector& used) {
    StemConnection entry;
    for (int i = 0; StemConnectList::GetItem(i, entry); ++i)
        if (entry.font >= 0)
            used.SetBit(entry.font, true, false);
}

bool DeleteFontNameRecord(int16_t number) {
    return DeleteFontName(number);
}
