/*
 * Works out a picture file's kind by comparing its first bytes with known signatures and, if none
 * fits, its extension with texts from the string resources. The same kind numbers lead to a
 * display name through a third table. The recogniser is handed to the engine's file detection by a
 * registration object constructed at static initialisation.
 */
#include "GraphicKinds.h"

#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/Output/OffscreenBitmap.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/PathHelper.h"

#include <cstring>

namespace {
struct Magic {
    // Compared by length and not as a C string, because the TIFF signatures contain a zero byte.
    const char* bytes;
    int32_t length;
    int32_t kind;
};
constexpr Magic kMagics[] = {
    {"%!PS-Adobe", 10, GraphicKind::Eps},
    {"\xC5\xD0\xD3\xC6", 4, GraphicKind::Eps}, // the binary header of an EPS file
                                               // with previews
    {"II*\x00", 4, GraphicKind::Tiff},
    {"MM\x00*", 4, GraphicKind::Tiff},
    {"%PDF", 4, GraphicKind::Pdf},
};

struct Extension {
    // A string resource id, as is KindName's name; the text is fetched when it is compared.
    UINT text;
    int32_t kind;
};
// These texts are matched exactly against an extension without its dot and in lower case, so an
// entry has to have that form to match.
constexpr Extension kExtensions[] = {
    {LibraryString::BmpExtension, GraphicKind::Bmp},   {LibraryString::GifExtension, GraphicKind::Gif},
    {LibraryString::JpgExtension, GraphicKind::Jpeg},  {LibraryString::JpegExtension, GraphicKind::Jpeg},
    {LibraryString::PngExtension, GraphicKind::Png},   {LibraryString::TifExtension, GraphicKind::Tiff},
    {LibraryString::TiffExtension, GraphicKind::Tiff}, {LibraryString::WmfExtension, GraphicKind::Metafile},
};

struct KindName {
    int32_t kind;
    UINT name;
};
// Pict has a name here, though neither recognition table yields it.
constexpr KindName kKindNames[] = {
    {GraphicKind::Tiff, LibraryString::TiffGraphicKindName},
    {GraphicKind::Metafile, LibraryString::MetafileGraphicKindName},
    {GraphicKind::Eps, LibraryString::EpsGraphicKindName},
    {GraphicKind::Pict, LibraryString::PictGraphicKindName},
    {GraphicKind::Bmp, LibraryString::BmpGraphicKindName},
    {GraphicKind::Gif, LibraryString::GifGraphicKindName},
    {GraphicKind::Jpeg, LibraryString::JpegGraphicKindName},
    {GraphicKind::Png, LibraryString::PngGraphicKindName},
    {GraphicKind::Pdf, LibraryString::PdfGraphicKindName},
};

void RegisterGraphicKinds() {
    SetGraphicKindRecognizer(RecognizeGraphicKind);
}
const GlobalReset graphicKindsRegistered(RegisterGraphicKinds, ResetRound::StartUp);
} // namespace

// Content wins over the name: a file called x.png that starts with %PDF is a Pdf. A signature
// longer than count is skipped, so a very short file is judged by its extension.
int32_t RecognizeGraphicKind(const MENSORFILE& file, const uint8_t* bytes, int32_t count) {
    for (const Magic& m : kMagics)
        if (count >= m.length && std::memcmp(bytes, m.bytes, static_cast<size_t>(m.length)) == 0)
            return m.kind;
    // The extension, lower-cased, against the texts of the resource library.
    const WCHAR* dot = FindPathExtension(file.GetPathPointer());
    // Tests the character too, so a result that points at something other than a dot counts as no
    // extension.
    if (!dot || *dot != u'.')
        return GraphicKind::Unknown;
    // Lower-cased in a copy, leaving the file's path untouched; Photo.JPG gives jpg.
    std::u16string extension(dot + 1);
    for (char16_t& c : extension)
        c = static_cast<char16_t>(CharLowerChar(c));
    for (const Extension& e : kExtensions)
        if (extension == CachedStringResource(e.text))
            return e.kind;
    return GraphicKind::Unknown;
}

std::u16string GetGraphicKindName(int32_t kind) {
    for (const KindName& k : kKindNames)
        if (k.kind == kind)
            return CachedStringResource(k.name);
    return CachedStringResource(LibraryString::UnknownGraphicKindName);
}
