#pragma once
// How far each character's visible shape reaches beyond the box of the font's metrics: six values per character
// code 0-255 (values 2-5 adjust top, bottom, right and left, in 1/64 MVPU at the reference size).

#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ScvList.h"

#include <cstdint>

inline constexpr int32_t AnnotationNameLength = 32;
// The file kind of annotation files.
inline constexpr int32_t kFontAnnotationFileKind = 23;

namespace CharAnnotation {
inline constexpr int Top = 2;
inline constexpr int Bottom = 3;
inline constexpr int Right = 4;
inline constexpr int Left = 5;
} // namespace CharAnnotation

struct FontAnnotation {
    FontAnnotation() { file.fileType = kFontAnnotationFileKind; }
    explicit FontAnnotation(int16_t font);
    explicit FontAnnotation(const char* name);

    void SetName(const char* text);
    int16_t GetFontNumber() const;
    int32_t* GetCharRecord(unsigned char character) { return chars[character]; }
    const int32_t* GetCharRecord(unsigned char character) const { return chars[character]; }
    bool SameData(const FontAnnotation& other) const;
    static bool IsCharEmpty(const int32_t record[6]);

    // The annotation file (FontAnnotationFile.cpp): the file context takes kind 23; ChooseFile asks for a file when
    // the set has none yet (the font's name offered); Read and Write answer 0 or the first error.
    void SetFile(const MENSORFILE& from);
    bool ChooseFile(HWND owner);
    int16_t Read();
    int16_t Write();

    MENSORFILE file;
    char name[AnnotationNameLength] = {};
    int32_t chars[256][6] = {};
    bool modified = true;
};

class FontAnnotationList {
public:
    int32_t Find(const FontAnnotation& record, FontAnnotation* out = nullptr) const;
    int32_t Add(const FontAnnotation& record, bool exact = false);
    void Set(const FontAnnotation& record);
    int32_t FindByName(const char* name);
    int32_t FindByFont(int16_t font);
    void GetForFont(int16_t font, FontAnnotation* out);
    bool GetCharAnnotation(int16_t font, unsigned char character, int32_t out[6], int32_t hint);
    int32_t Count() const { return list.GetSize(); }
    const FontAnnotation* Get(int32_t index) const { return list.GetPointer(index); }
    // The built-in set of the default music font, made from its glyph boxes when it was built.
    void AddBuiltInSets();
    // The sets of the annotation files (".fan") in the font-annotation folder, each replacing the set of its name.
    void LoadAll();
    void Clear() { list.SetSize(0); }

private:
    SCVLIST<FontAnnotation> list;
};

FontAnnotationList& GetFontAnnotations();
// The six values scaled to a size: k = round(scaled size x 100) x 100 / (round(zoom x 100) x 96).
void ScaleCharAnnotation(int32_t values[6], float scaledSize, float uniformZoom);
