/*
 * Turns a family name and style into a loaded font face, then answers questions about its glyphs,
 * metrics and kerning in font design units. A name passes through the alias table, then through
 * fontconfig to a file, and FreeType opens that file; a cairo face made from the same FreeType
 * face serves drawing. One process-wide FontSystem holds the library, the configuration and a
 * cache of live faces, and a single mutex serialises access to them. The metric methods work on
 * the FreeType face that Find prepared, so the character map chosen there decides how later
 * lookups read their codes.
 */
#include "GdiFonts.h"

#include "Platform/Gdi/KernTable.h"
#include "Platform/Gdi/TrueTypeSubset.h"
#include "Platform/Win32/CharCase.h"

#include <algorithm>
#include <cairo-ft.h>
#include <cairo.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <map>
#include <mutex>
#include <unistd.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

namespace {

// The faces the documents name, and the metric-compatible faces that stand in for them.
struct FaceAlias {
    const char* documentFace;
    const char* standIn;
};
constexpr FaceAlias faceTable[] = {
    {"Times New Roman", "Liberation Serif"}, {"Times", "Liberation Serif"},      {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},        {"Courier New", "Liberation Mono"}, {"Courier", "Liberation Mono"},
};

// The raw pointers are null when their library could not be set up. Find needs both of them, while
// Families needs only the configuration.
struct FontSystem {
    FT_Library library = nullptr;
    FcConfig* config = nullptr;
    // Weak references: the cache shares a face while some caller holds it but does not keep it
    // alive. Once the last holder lets go, the next Find for that key loads the file again.
    std::map<std::string, std::weak_ptr<GdiFace>> faces;
};

// Built on first use and never deleted, so the FreeType library stays valid for faces released
// late in the program's exit. A failed setup is not tried again: the null pointers stay for the
// life of the process.
FontSystem& Fonts() {
    static FontSystem* system = [] {
        auto* s = new FontSystem;
        if (FT_Init_FreeType(&s->library) != 0)
            s->library = nullptr;
        s->config = FcConfigCreate();
        std::string file = GdiFontConfigFile();
        if (!FcConfigParseAndLoad(s->config, reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue) ||
            !FcConfigBuildFonts(s->config)) {
            FcConfigDestroy(s->config);
            s->config = nullptr;
        }
        return s;
    }();
    return *system;
}

// Not recursive. GlyphIndex and TableData take it themselves, so Advance, GlyphBox and
// KerningPairs call them first and lock only afterwards; locking earlier would deadlock.
std::mutex fontMutex;

} // namespace

std::vector<std::string> GdiFace::Families() {
    std::lock_guard<std::mutex> lock(fontMutex);
    std::vector<std::string> families;
    FontSystem& fonts = Fonts();
    if (!fonts.config)
        return families;
    // An empty pattern matches every font of the configuration, and the object set limits what is
    // returned to the family name.
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (FcFontSet* set = FcFontList(fonts.config, pattern, objects)) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* family = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
                families.emplace_back(reinterpret_cast<const char*>(family));
        }
        // The family strings belong to the set, so they are copied into the vector before it is
        // destroyed.
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    // A family is listed once per font file or style, so regular and bold give the same name
    // twice; std::unique drops only neighbours and needs the sort first.
    std::sort(families.begin(), families.end());
    families.erase(std::unique(families.begin(), families.end()), families.end());
    return families;
}

std::string GdiFontConfigFile() {
    if (const char* file = std::getenv("SCV_FONTCONFIG_FILE"); file && *file)
        return file;
    char exe[4096];
    // readlink does not terminate its result, so one byte of the buffer is held back for the zero
    // written below.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return "fonts/fonts.conf";
    exe[n] = 0;
    std::string folder(exe);
    // Keeps the final slash: "/opt/app/prog" becomes "/opt/app/", giving
    // "/opt/app/fonts/fonts.conf".
    folder.erase(folder.rfind('/') + 1);
    return folder + "fonts/fonts.conf";
}

struct GdiFace::Impl {
    FT_Face face = nullptr;
    cairo_font_face_t* cairo = nullptr;
    std::vector<unsigned char> data;
    // Advances in font units by glyph index, loaded once each (text measuring asks for them per character).
    static constexpr int32_t kAdvanceNotLoaded = INT32_MIN;
    // Empty until the first Advance call, then one entry per glyph. The marker is INT32_MIN rather
    // than 0 because 0 is a real advance, for example of a combining mark.
    std::vector<int32_t> advances;
};

GdiFace::~GdiFace() {
    std::lock_guard lock(fontMutex);
    if (impl->cairo)
        cairo_font_face_destroy(impl->cairo);
    if (impl->face)
        FT_Done_Face(impl->face);
}

// The comparison ignores ASCII case, so "ARIAL" gives "Liberation Sans". A name outside the table
// comes back unchanged, in the caller's own spelling.
std::string GdiFace::StandInFamily(const std::string& family) {
    for (const FaceAlias& alias : faceTable)
        if (EqualsNoCaseAscii(alias.documentFace, family))
            return alias.standIn;
    return family;
}

std::shared_ptr<GdiFace> GdiFace::Find(const std::string& family, bool bold, bool italic) {
    std::lock_guard lock(fontMutex);
    FontSystem& fonts = Fonts();
    if (!fonts.library || !fonts.config || family.empty())
        return nullptr;
    std::string wanted = StandInFamily(family);
    std::string key = wanted + (bold ? "/b" : "/") + (italic ? "i" : "");
    if (auto found = fonts.faces[key].lock())
        return found;

    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(wanted.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions must run before FcFontMatch: the first applies the configuration's rules,
    // the second fills in the properties still unset.
    FcConfigSubstitute(fonts.config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(fonts.config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return nullptr;
    // Both strings point into the match pattern, so they are copied into the face before the
    // pattern is destroyed. Weight and slant are not compared: a family without a bold file yields
    // its nearest style.
    FcChar8* file = nullptr;
    FcChar8* matchedFamily = nullptr;
    int index = 0;
    std::shared_ptr<GdiFace> face;
    // Only the family asked for: a document's face is never silently drawn with an unrelated one.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
        EqualsNoCaseAscii(reinterpret_cast<const char*>(matchedFamily), wanted)) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        // The constructor is private, which rules out std::make_shared.
        face.reset(new GdiFace);
        face->impl = std::make_unique<Impl>();
        face->family = reinterpret_cast<const char*>(matchedFamily);
        face->path = reinterpret_cast<const char*>(file);
        if (FT_New_Face(fonts.library, face->path.c_str(), index, &face->impl->face) != 0 ||
            !FT_IS_SCALABLE(face->impl->face)) {
            if (face->impl->face)
                FT_Done_Face(face->impl->face);
            face->impl->face = nullptr;
            face.reset();
        } else {
            FT_Face ft = face->impl->face;
            // The symbol map is tried first, and its presence is what makes a face a symbol face;
            // GlyphIndex and CodePoints shift their codes by this flag.
            face->symbol = FT_Select_Charmap(ft, FT_ENCODING_MS_SYMBOL) == 0;
            if (!face->symbol)
                FT_Select_Charmap(ft, FT_ENCODING_UNICODE);
            // Sizes are in 1/64 point, and at 72 dpi a point is a pixel, so one design unit
            // becomes one pixel: a 2048-unit em is set to 2048 pixels.
            FT_Set_Char_Size(ft, 0, ft->units_per_EM * 64, 72, 72);
            face->impl->cairo = cairo_ft_font_face_create_for_ft_face(ft, FT_LOAD_NO_HINTING);
        }
    }
    FcPatternDestroy(match);
    if (face)
        fonts.faces[key] = face;
    return face;
}

// Asks FreeType twice: with no buffer it reports only the length, then it fills the buffer of that
// size. A table that exists but is empty returns true with no bytes.
bool GdiFace::TableData(uint32_t tag, std::vector<uint8_t>& out) const {
    std::lock_guard lock(fontMutex);
    out.clear();
    FT_ULong length = 0;
    if (!impl->face || FT_Load_Sfnt_Table(impl->face, tag, 0, nullptr, &length) != 0)
        return false;
    out.resize(length);
    if (length && FT_Load_Sfnt_Table(impl->face, tag, 0, out.data(), &length) != 0) {
        out.clear();
        return false;
    }
    return true;
}

int GdiFace::GlyphCount() const {
    return impl->face ? static_cast<int>(impl->face->num_glyphs) : 0;
}

std::string GdiFace::PostScriptName() const {
    const char* name = FT_Get_Postscript_Name(impl->face);
    return name ? name : "";
}

int GdiFace::UnitsPerEm() const {
    return impl->face->units_per_EM;
}

// Prefers the Windows ascent of the OS/2 table; when that table is missing or holds 0, FreeType's
// general ascender is used.
int GdiFace::Ascent() const {
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(impl->face, FT_SFNT_OS2));
    return os2 && os2->usWinAscent ? os2->usWinAscent : impl->face->ascender;
}

// The OS/2 value is already positive, whereas FreeType's descender is normally negative and is
// negated: -434 becomes 434.
int GdiFace::Descent() const {
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(impl->face, FT_SFNT_OS2));
    return os2 && os2->usWinDescent ? os2->usWinDescent : -impl->face->descender;
}

int GdiFace::LineGap() const {
    const TT_HoriHeader* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(impl->face, FT_SFNT_HHEA));
    return hhea ? hhea->Line_Gap : 0;
}

// In a symbol face code 65 is looked up as U+F041. Codes outside 32-255 pass unchanged, so U+F041
// itself finds the same glyph.
uint32_t GdiFace::GlyphIndex(uint32_t codePoint) const {
    std::lock_guard lock(fontMutex);
    if (symbol && codePoint >= 32 && codePoint <= 255)
        codePoint += SymbolFontBase;
    return FT_Get_Char_Index(impl->face, codePoint);
}

// FreeType signals the end of the map with glyph 0. Folding U+F041 to 65 can break the ascending
// order or repeat a code the map also holds directly, hence the sort and the removal of
// duplicates.
std::vector<uint32_t> GdiFace::CodePoints() const {
    std::lock_guard lock(fontMutex);
    std::vector<uint32_t> out;
    FT_UInt glyph = 0;
    for (FT_ULong code = FT_Get_First_Char(impl->face, &glyph); glyph != 0;
         code = FT_Get_Next_Char(impl->face, code, &glyph)) {
        const bool symbolCode = symbol && code >= SymbolFontBase + 32 && code <= SymbolFontBase + 255;
        out.push_back(static_cast<uint32_t>(symbolCode ? code - SymbolFontBase : code));
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

int GdiFace::Advance(uint32_t codePoint) const {
    uint32_t glyph = GlyphIndex(codePoint);
    std::lock_guard lock(fontMutex);
    std::vector<int32_t>& advances = impl->advances;
    if (advances.empty())
        advances.assign(static_cast<size_t>(std::max<FT_Long>(impl->face->num_glyphs, 1)), Impl::kAdvanceNotLoaded);
    int32_t* known = glyph < advances.size() ? &advances[glyph] : nullptr;
    if (known && *known != Impl::kAdvanceNotLoaded)
        return *known;
    // Unscaled advances come from the font's metrics table without loading the glyph's outline.
    FT_Fixed unscaled = 0;
    // With FT_LOAD_NO_SCALE the result is in whole font units, not 16.16 fixed point. A failure
    // counts as 0 and is cached like any other advance.
    const int advance = FT_Get_Advance(impl->face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &unscaled) == 0
                            ? static_cast<int>(unscaled)
                            : 0;
    if (known)
        *known = advance;
    return advance;
}

void GdiFace::GlyphBox(uint32_t codePoint, int box[4]) const {
    uint32_t glyph = GlyphIndex(codePoint);
    std::lock_guard lock(fontMutex);
    box[0] = box[1] = box[2] = box[3] = 0;
    if (glyph == 0 || FT_Load_Glyph(impl->face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
        return;
    const FT_Glyph_Metrics& m = impl->face->glyph->metrics;
    if (m.width == 0 && m.height == 0)
        return;
    // FreeType gives the left and top edges plus a size, with y upwards, so the bottom is top
    // minus height: a top of 1409 and a height of 1434 give -25.
    box[0] = static_cast<int>(m.horiBearingX);
    box[3] = static_cast<int>(m.horiBearingY);
    box[2] = static_cast<int>(m.horiBearingX + m.width);
    box[1] = static_cast<int>(m.horiBearingY - m.height);
}

std::vector<GdiKerningPair> GdiFace::KerningPairs() const {
    std::vector<GdiKerningPair> pairs;
    if (!FT_HAS_KERNING(impl->face))
        return pairs;
    uint32_t glyphs[256] = {};
    for (uint32_t c = 32; c < 256; ++c)
        glyphs[c] = GlyphIndex(c);
    // The kerning table read whole: asking the font library pair by pair costs every pair of the codes.
    std::vector<uint8_t> table;
    std::vector<KernGlyphPair> kerning;
    if (TableData(FontTableTag("kern"), table) && ReadKernTable(table.data(), table.size(), kerning)) {
        // The table speaks of glyphs, the result of codes, and several codes can share a glyph. If
        // 32 and 160 do, a pair of that glyph with the glyph of 65 yields both (32, 65) and (160,
        // 65).
        std::vector<std::pair<uint32_t, uint16_t>> codesByGlyph;
        for (uint32_t c = 32; c < 256; ++c)
            if (glyphs[c])
                codesByGlyph.emplace_back(glyphs[c], static_cast<uint16_t>(c));
        std::sort(codesByGlyph.begin(), codesByGlyph.end());
        auto codesOf = [&](uint32_t glyph) {
            // Compares glyphs only, so the 0 in the probe has no effect and the range covers every
            // code of the glyph.
            return std::equal_range(codesByGlyph.begin(), codesByGlyph.end(), std::pair<uint32_t, uint16_t>{glyph, 0},
                                    [](const auto& a, const auto& b) { return a.first < b.first; });
        };
        for (const KernGlyphPair& k : kerning) {
            const auto [leftFirst, leftEnd] = codesOf(k.left);
            const auto [rightFirst, rightEnd] = codesOf(k.right);
            for (auto l = leftFirst; l != leftEnd; ++l)
                for (auto r = rightFirst; r != rightEnd; ++r)
                    pairs.push_back({l->second, r->second, k.amount});
        }
        // The pairs come out in the table's glyph order, so they are sorted by code here; the
        // loops of the fallback below already run in code order.
        std::sort(pairs.begin(), pairs.end(), [](const GdiKerningPair& a, const GdiKerningPair& b) {
            return a.first != b.first ? a.first < b.first : a.second < b.second;
        });
        return pairs;
    }
    // Reached when the table could not be fetched or read: FreeType is asked for up to 224 x 224 =
    // 50176 pairs, and those without horizontal kerning are left out.
    std::lock_guard lock(fontMutex);
    for (uint32_t a = 32; a < 256; ++a) {
        if (!glyphs[a])
            continue;
        for (uint32_t b = 32; b < 256; ++b) {
            FT_Vector delta;
            if (glyphs[b] && FT_Get_Kerning(impl->face, glyphs[a], glyphs[b], FT_KERNING_UNSCALED, &delta) == 0 &&
                delta.x != 0)
                pairs.push_back({static_cast<uint16_t>(a), static_cast<uint16_t>(b), static_cast<int32_t>(delta.x)});
        }
    }
    return pairs;
}

// The pointer is borrowed: the face destroys it in its destructor, so the caller must keep the
// GdiFace alive while using it.
void* GdiFace::CairoFace() const {
    return impl->cairo;
}
