/*
 * Keeps one set of box corrections per font face and finds it by name, by font number or by an
 * index the caller has kept. The lookups by name and by number add an all-zero set for a font that
 * has none, so later calls get a stable index. A font's name is its key, compared without regard
 * to ASCII case. The sets share one list, created on first use with the music font's built-in set
 * already in it. GetCharAnnotation copies six values out, and ScaleCharAnnotation then fits them
 * to the drawn size.
 */
#include "FontAnnotation.h"

#include "Mensor/Output/FontNames.h"
#include "Mensor/Util/Rounding.h"
#include "Platform/Win32/CharCase.h"

#include <cstring>

namespace {
struct BuiltInAnnotation {
    int code;
    int32_t values[6];
};
constexpr BuiltInAnnotation cadenzoAnnotations[] = {
#include "CadenzoAnnotations.inc"
};
} // namespace

// A number that has no font leaves the name empty and the values zero.
FontAnnotation::FontAnnotation(int16_t font) : FontAnnotation() {
    DocumentFontFace record;
    if (LookupFontName(font, &record))
        SetName(record.name);
}

FontAnnotation::FontAnnotation(const char* text) : FontAnnotation() {
    SetName(text);
}

void FontAnnotation::SetName(const char* text) {
    // A name longer than the record holds is refused, not cut.
    if (std::strlen(text) >= AnnotationNameLength)
        return;
    // All 32 bytes are cleared because WriteAnnotationBody stores the whole field, not just the
    // text up to its null.
    std::memset(name, 0, sizeof name);
    std::strcpy(name, text);
}

int16_t FontAnnotation::GetFontNumber() const {
    return LookupFontNumber(name);
}

bool FontAnnotation::SameData(const FontAnnotation& other) const {
    return std::memcmp(chars, other.chars, sizeof chars) == 0;
}

bool FontAnnotation::IsCharEmpty(const int32_t record[6]) {
    for (int i = 0; i < 6; ++i)
        if (record[i] != 0)
            return false;
    return true;
}

int32_t FontAnnotationList::Find(const FontAnnotation& record, FontAnnotation* out) const {
    for (int i = 0; i < list.GetSize(); ++i)
        if (EqualsNoCaseAscii(list[i].name, record.name)) {
            if (out)
                *out = list[i];
            return i;
        }
    return -1;
}

// Appends without looking for a set of the same name, so callers run Find first to keep names
// unique.
int32_t FontAnnotationList::Add(const FontAnnotation& record, bool exact) {
    int n = list.GetSize();
    if (!list.SetSize(n + 1, exact))
        return -1;
    list[n] = record;
    return n;
}

void FontAnnotationList::Set(const FontAnnotation& record) {
    int32_t i = Find(record);
    if (i >= 0)
        list[i] = record;
    else
        Add(record);
}

int32_t FontAnnotationList::FindByName(const char* name) {
    FontAnnotation record(name);
    int32_t i = Find(record);
    if (i >= 0)
        return i;
    // The number only shows whether the document knows the face; an unknown name gets -1 and adds
    // nothing.
    int16_t font = LookupFontNumber(name);
    if (font < 0)
        return -1;
    // Font 0 under another name shares the default music font's set. The recursion goes one level
    // deep, since the second call passes the very name compared here.
    if (font == 0 && std::strcmp(name, DefaultMusicFontName) != 0)
        return FindByName(DefaultMusicFontName);
    return Add(record);
}

int32_t FontAnnotationList::FindByFont(int16_t font) {
    FontAnnotation record(font);
    int32_t i = Find(record);
    if (i >= 0)
        return i;
    if (font == 0)
        return FindByName(DefaultMusicFontName);
    return Add(record);
}

void FontAnnotationList::GetForFont(int16_t font, FontAnnotation* out) {
    FontAnnotation record(font);
    if (Find(record, out) >= 0)
        return;
    if (font == 0) {
        FontAnnotation music(DefaultMusicFontName);
        if (Find(music) < 0)
            Add(music);
    } else {
        Add(record);
    }
    *out = record;
}

bool FontAnnotationList::GetCharAnnotation(int16_t font, unsigned char character, int32_t out[6], int32_t hint) {
    if (hint < 0)
        hint = FindByFont(font);
    // On false, out keeps what the caller put in it.
    if (!list.Holds(hint))
        return false;
    std::memcpy(out, list[hint].chars[character], sizeof(int32_t) * 6);
    return true;
}

void FontAnnotationList::AddBuiltInSets() {
    FontAnnotation music(DefaultMusicFontName);
    for (const BuiltInAnnotation& a : cadenzoAnnotations)
        std::memcpy(music.chars[a.code], a.values, sizeof a.values);
    music.modified = false;
    Set(music);
}

FontAnnotationList& GetFontAnnotations() {
    // The list is never deleted, so references to it stay valid until the process ends.
    static FontAnnotationList* annotations = [] {
        auto* list = new FontAnnotationList;
        list->AddBuiltInSets();
        return list;
    }();
    return *annotations;
}

void ScaleCharAnnotation(int32_t values[6], float scaledSize, float uniformZoom) {
    // Size 24 at zoom 100 gives 2400 x 100 / (10000 x 96) = 0.25, so a value of 64 becomes 16. The
    // zoom is the divisor and must not be 0.
    double k = static_cast<double>(RoundToInt(scaledSize * 100.0)) * 100 /
               (static_cast<double>(RoundToInt(uniformZoom * 100.0)) * 96);
    for (int i = 0; i < 6; ++i)
        values[i] = RoundToInt(values[i] * k);
}
