/*
 * Keeps the list of realized faces and answers questions about widths, kerning, metrics, code
 * pages and PostScript names from it. RealizeCurrentFont finds or adds a face for the font of a
 * context and stores its list index in the font state; the measuring functions reach the face
 * through that index, so they give 0 until a realization has succeeded. Widths and kerning are
 * stored in design units and scaled by the size in hundredths over emHeight when asked for.
 */
#include "WinFontList.h"

#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/EGraphicsContextHardGDIplus.h"
#include "Mensor/Output/FontAnnotation.h"
#include "Mensor/Output/FontNames.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Output/TrueTypeToType1.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/DebugOutput.h"
#include "Mensor/Util/Rounding.h"
#include "Platform/Gdi/Fonts.h"
#include "Platform/Gdi/GdiFonts.h"
#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/CodePages.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// The annotation index has to be cleared along with the rest, because RealizeCurrentFont fills it
// in only while it is negative.
void ForgetRealisedFontOf(ContextFontState& state) {
    state.realizedFont = -1;
    state.face = -1;
    state.annotationIndex = -1;
}

uint32_t ByteToCodePoint(int32_t codePage, unsigned char byte) {
    // Below 0x80 the byte is taken as ASCII, without a conversion call. Above it the code page
    // decides: 0x80 in code page 1252 gives U+20AC. A byte that does not convert to exactly one
    // unit stands for itself.
    if (codePage == SymbolCodePage || byte < 0x80)
        return byte;
    char in = static_cast<char>(byte);
    char16_t out = 0;
    return MultiByteToWideChar(static_cast<UINT>(codePage), 0, &in, 1, &out, 1) == 1 ? out : byte;
}
} // namespace

void KerningTable::Load(const GdiFace& face) {
    // The pairs keep the order in which the face lists them. Lookup does a binary search, so that
    // order has to be ascending by first and then by second character.
    Clear();
    std::fill(firsts.begin(), firsts.end(), false);
    std::fill(seconds.begin(), seconds.end(), false);
    for (const GdiKerningPair& p : face.KerningPairs()) {
        pairs.push_back({p.first, p.second, p.amount});
        firsts[p.first] = true;
        seconds[p.second] = true;
    }
}

int32_t KerningTable::Lookup(uint32_t first, uint32_t second) const {
    // The two flag tables turn away most characters without kerning before the search. The range
    // test must come first, since the flags are indexed by the character itself.
    if (pairs.empty() || first > 0xFFFF || second > 0xFFFF || !firsts[first] || !seconds[second])
        return 0;
    auto it = std::lower_bound(pairs.begin(), pairs.end(), std::pair{first, second},
                               [](const KERNINGPAIR& p, const std::pair<uint32_t, uint32_t>& key) {
                                   return p.first != key.first ? p.first < key.first : p.second < key.second;
                               });
    return it != pairs.end() && it->first == first && it->second == second ? it->amount : 0;
}

void WINFONTHEAD::AddCharset(int16_t set) {
    // Slots fill from the front and -1 marks a free one. When all are taken the set is dropped
    // silently; Realize still returns the face, but has to go the long way again for that set next
    // time.
    for (int16_t& slot : charsets)
        if (slot == -1) {
            slot = set;
            return;
        }
}

bool WINFONTHEAD::ServesCharset(int16_t set) const {
    // The first free slot ends the list. The default character set matches on either side, but a
    // face with no set at all serves none.
    for (int16_t slot : charsets) {
        if (slot == -1)
            break;
        if (slot == set || slot == DefaultCharset || set == DefaultCharset)
            return true;
    }
    return false;
}

WinFontList& GetWinFontList() {
    // Allocated once and not destroyed, so the list can still be used by destructors that run at
    // program exit.
    static WinFontList* list = new WinFontList;
    return *list;
}

const WINFONTHEAD* WinFontList::Get(int32_t index) const {
    // An index of -1, the answer of a failed Realize, gives null, so the result of Realize can be
    // passed straight in.
    return index >= 0 && index < static_cast<int32_t>(faces.size()) ? &faces[index] : nullptr;
}

int32_t WinFontList::Realize(int16_t font, uint16_t efx, int16_t dpiX, int16_t dpiY) {
    DocumentFontFace record;
    if (!LookupFontName(font, &record))
        return -1;
    // Effects outside these bits do not change the face; left in, they would make needless
    // entries, as the search compares efx exactly.
    efx &= RealizedEffectBits;
    // A face of the name that serves the character set is the answer; one that serves another set is kept in mind.
    int32_t sameFace = -1;
    for (size_t i = 0; i < faces.size(); ++i)
        if (faces[i].dpiX == dpiX && faces[i].dpiY == dpiY && faces[i].efx == efx &&
            EqualsNoCaseAscii(faces[i].faceName, record.name)) {
            if (faces[i].ServesCharset(record.charset))
                return static_cast<int32_t>(i);
            sameFace = static_cast<int32_t>(i);
        }
    bool bold = efx & FontEffect::Bold, italic = efx & FontEffect::Italic;
    std::shared_ptr<GdiFace> face = GdiFace::Find(record.name, bold, italic);
    if (!face) {
        // A face that cannot be found or read: the built music font for symbol fonts, the serif face otherwise.
        const char* stand = record.charset == SymbolCharset ? DefaultMusicFontName : "Times New Roman";
        DebugPrintf("Font \"%s\" is not available; drawn with \"%s\"\n", record.name, stand);
        face = GdiFace::Find(stand, bold, italic);
        if (!face)
            return -1;
    }
    // A face drawn in the same code page for this set as for one it already serves serves this set too; another
    // code page makes a face of its own, with its own 8-bit widths.
    const int32_t codePage =
        face->IsSymbol() ? SymbolCodePage : static_cast<int32_t>(CharsetDrawCodePage(record.charset));
    if (sameFace >= 0 && faces[static_cast<size_t>(sameFace)].codePage == codePage) {
        faces[static_cast<size_t>(sameFace)].AddCharset(record.charset);
        return sameFace;
    }
    WINFONTHEAD head;
    head.dpiX = dpiX, head.dpiY = dpiY;
    head.faceName = record.name;
    head.efx = efx;
    head.charsets[0] = record.charset;
    head.pitchFamily = record.pitchFamily;
    head.face = face;
    head.designHeight = face->UnitsPerEm();
    // 7200 is 72 points per inch times 100, because sizes are multiplied in hundredths of a point.
    // A face of 2048 units at 600 dpi gets 2048 * 7200 / 600 = 24576.
    head.emHeight = dpiY > 0 ? RoundToInt(static_cast<double>(head.designHeight) * 7200 / dpiY) : head.designHeight;
    head.ascent = face->Ascent();
    head.descent = face->Descent();
    head.lineGap = face->LineGap();
    head.codePage = codePage;
    head.doubleByte = IsDoubleByteCodePage(static_cast<UINT>(head.codePage));
    for (int c = 0; c < 256; ++c) {
        // The 8-bit width follows the code page of the entry, while the wide one takes the index
        // as the code point itself. For bytes from 0x80 on the two can therefore differ.
        head.widths.widths8[c] = face->Advance(ByteToCodePoint(head.codePage, static_cast<unsigned char>(c)));
        head.widths.widthsW[c] = face->Advance(face->IsSymbol() && c >= 32 ? SymbolFontBase + c : c);
    }
    head.kerning.Load(*face);
    // Taken from the font that created the entry; other fonts that later share the face do not
    // change it.
    head.annotationIndex = GetFontAnnotations().FindByFont(font);
    faces.push_back(std::move(head));
    return static_cast<int32_t>(faces.size() - 1);
}

bool IsFontRealized(const ContextFontState& s) {
    // A size of zero does not count as realized, whatever the other fields say.
    if (std::fabs(s.scaledSize) < FloatEpsilon)
        return false;
    // The face index is not looked at, so a realization that failed also counts as done until the
    // font, size, effects or rotation change or the state is forgotten.
    return s.realizedFont == s.font.font && FloatsEqual(s.realizedSize, s.scaledSize) &&
           s.realizedEfx == (s.font.efx & RealizedEffectBits) && s.realizedRotation == s.rotation;
}

int32_t ScaleFontMetric(int32_t value, int32_t emHeight) {
    // The value is first converted by DeviceToMVPUY and then scaled to the size of the current
    // context. If the conversion gives 2048, size 12 with an emHeight of 24576 yields 1200 * 2048
    // / 24576 = 100. Without a context the size is 0 and so is the result; an emHeight of 0 skips
    // the scaling.
    GState& g = GetGState();
    int32_t r = g.DeviceToMVPUY(value);
    if (emHeight != 0) {
        EGraphicsContext* context = CurrentContext();
        float scaled = context ? context->fontState.scaledSize : 0;
        int32_t s = RoundToInt(scaled * 100.0);
        r = RoundToInt(static_cast<double>(s) * r / emHeight);
    }
    return r;
}

void RealizeCurrentFont(ContextFontState& s, EGraphicsContext& context) {
    (void)context;
    // The resolution comes from the screen printer context, not from the context passed in, so the
    // face entries do not depend on where the drawing goes.
    auto& screen = ScreenPrinterContext();
    int32_t index = GetWinFontList().Realize(s.font.font, s.font.efx, static_cast<int16_t>(screen.horizontalResolution),
                                             static_cast<int16_t>(screen.verticalResolution));
    s.face = index;
    // What was realized is recorded before the face is checked; IsFontRealized compares against
    // exactly these fields.
    s.realizedFont = s.font.font;
    s.realizedSize = s.scaledSize;
    s.realizedStyle = static_cast<int16_t>(s.font.efx & StyleBits);
    s.realizedEfx = s.font.efx & RealizedEffectBits;
    s.realizedRotation = s.rotation;
    const WINFONTHEAD* head = GetWinFontList().Get(index);
    if (!head) {
        // A zero emHeight makes DeviceAdvance and DeviceKerning answer 0 instead of dividing by
        // it.
        s.emHeight = 0;
        std::fill(std::begin(s.metrics), std::end(s.metrics), 0);
        return;
    }
    s.emHeight = head->emHeight;
    s.codePage = head->codePage;
    s.doubleByte = head->doubleByte;
    s.listedFont = head->listedFont;
    // An annotation already set in the state wins over the one of the face.
    if (s.annotationIndex < 0)
        s.annotationIndex = head->annotationIndex;
    // Metrics in design units are device units of the face at its design size.
    auto metric = [&](int32_t v) {
        GState& g = GetGState();
        int32_t r = g.DeviceToMVPUY(v);
        // Same scaling as ScaleFontMetric, but with the size of this state rather than that of the
        // current context. The result is narrowed to 16 bits.
        int32_t size = RoundToInt(s.scaledSize * 100.0);
        return static_cast<int16_t>(head->emHeight ? RoundToInt(static_cast<double>(size) * r / head->emHeight) : r);
    };
    // The descent is added, so it must be a positive distance below the baseline.
    int32_t height = head->ascent + head->descent;
    s.metrics[FontMetric::LineHeight] = metric(height + head->lineGap);
    s.metrics[FontMetric::Ascent] = metric(head->ascent);
    s.metrics[FontMetric::Descent] = metric(head->descent);
    s.metrics[FontMetric::Height] = metric(height);
    // The part of the height beyond the em: ascent 1854 and descent 434 in a 2048-unit face leave
    // 240 before scaling.
    s.metrics[FontMetric::InternalLeading] = metric(height - head->designHeight);
    s.metrics[FontMetric::ExternalLeading] = metric(head->lineGap);
}

const WINFONTHEAD* FaceOf(const ContextFontState& s) {
    // Null when the state has no face, either because none was realized or because it was
    // forgotten.
    return GetWinFontList().Get(s.face);
}

uint32_t CharToCodePoint(const ContextFontState& s, int32_t character, bool wide) {
    const WINFONTHEAD* head = FaceOf(s);
    if (!head || character < 0)
        return 0;
    // Symbol faces are tested first, so the wide flag has no influence on them: 32 to 255 move up
    // by SymbolFontBase and other values stay as they are.
    if (head->codePage == SymbolCodePage)
        return character >= 32 && character <= 255 ? SymbolFontBase + character : static_cast<uint32_t>(character);
    // A character above 255 cannot be a single byte and is taken as a code point even when it is
    // not marked wide.
    if (!wide && character <= 255)
        return ByteToCodePoint(head->codePage, static_cast<unsigned char>(character));
    return static_cast<uint32_t>(character);
}

int32_t FaceCharWidth(const ContextFontState& s, int32_t ch, bool wide) {
    const WINFONTHEAD* head = FaceOf(s);
    if (!head)
        return 0;
    // A listed font is measured by its 8-bit widths even for wide characters in this range.
    if (head->listedFont && ch >= 32 && ch <= 254)
        wide = false;
    // The width tables answer for 32 to 254; control characters, 255 and everything above go to
    // the face through their code point.
    if (ch >= 32 && ch <= 254)
        return wide ? head->widths.widthsW[ch] : head->widths.widths8[ch];
    return head->face->Advance(CharToCodePoint(s, ch, wide));
}

float DeviceAdvance(const ContextFontState& s, int32_t character, bool wide) {
    if (s.emHeight == 0 || character == 0)
        return 0;
    // At size 12, a width of 1024 and an emHeight of 24576 give 1024 * 1200 / 24576 = 50 device
    // units. The fraction is kept, so rounding errors do not add up along a line.
    const int32_t size = RoundToInt(s.scaledSize * 100.0);
    return static_cast<float>(static_cast<double>(FaceCharWidth(s, character, wide)) * size / s.emHeight);
}

float DeviceKerning(const ContextFontState& s, uint32_t first, uint32_t second) {
    const WINFONTHEAD* head = FaceOf(s);
    if (!head || s.emHeight == 0)
        return 0;
    const int32_t size = RoundToInt(s.scaledSize * 100.0);
    // The characters go to the table unconverted, so they must be in the coding of the face's
    // kerning pairs. A pair without kerning adds 0.
    return static_cast<float>(static_cast<double>(head->kerning.Lookup(first, second)) * size / s.emHeight);
}

int32_t CodePageOfFont(int16_t font) {
    DocumentFontFace record;
    if (!LookupFontName(font, &record))
        return 0;
    GState& g = GetGState();
    (void)g;
    auto& screen = ScreenPrinterContext();
    // Asking for the code page realizes the plain face, which may add an entry to the list.
    const WINFONTHEAD* head = GetWinFontList().Get(GetWinFontList().Realize(
        font, 0, static_cast<int16_t>(screen.horizontalResolution), static_cast<int16_t>(screen.verticalResolution)));
    return head ? head->codePage : 0;
}

bool IsDoubleByteFont(int16_t font) {
    return IsDoubleByteCodePage(static_cast<UINT>(CodePageOfFont(font)));
}

bool GetPostScriptFontNameOf(const ContextFontState& state, char* buffer, int32_t size) {
    const WINFONTHEAD* head = FaceOf(state);
    if (!head || size <= 0)
        return false;
    // The name is read on first use and kept in the list entry. An empty name also means "not read
    // yet", so a face without one is asked again on each call.
    if (head->postScriptName.empty())
        const_cast<WINFONTHEAD*>(head)->postScriptName = PostScriptNameOfFace(*head->face);
    const std::string& name = head->postScriptName;
    if (name.empty())
        return false;
    // The terminating NUL needs a byte too, so a name as long as the buffer is already too long.
    // It is reported and not shortened, and the buffer stays untouched.
    if (static_cast<int32_t>(name.size()) >= size) {
        ReportBufferOverrun(static_cast<int32_t>(name.size()) + 1);
        return false;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return true;
}

bool GetPostScriptFontName(char* buffer, int32_t size) {
    EGraphicsContext* context = CurrentContext();
    // Gives a name only while the current context is drawing.
    if (!context || !context->IsDrawing())
        return false;
    return GetPostScriptFontNameOf(context->fontState, buffer, size);
}

void MakeReencodedFontName(char* buffer, int32_t size, const char* name) {
    static constexpr char kSuffix[] = "ScvANSI";
    const int32_t length = static_cast<int32_t>(std::strlen(name));
    // A name that does not fit leaves the buffer as it was; one that fits without the suffix stays
    // there bare, and both cases are reported. "Times-Roman" has 11 characters and needs 11 + 8 =
    // 19 bytes, as sizeof counts the NUL of the suffix.
    if (length >= size) {
        ReportBufferOverrun(length + 1);
        return;
    }
    std::memcpy(buffer, name, static_cast<size_t>(length) + 1);
    if (size - length < static_cast<int32_t>(sizeof kSuffix)) {
        ReportBufferOverrun(length + static_cast<int32_t>(sizeof kSuffix));
        return;
    }
    std::memcpy(buffer + length, kSuffix, sizeof kSuffix);
}

void SelectPostScriptFont(ContextFontState& state, PostScriptFontOutput& output, int16_t, float size, uint16_t,
                          bool flag) {
    if (!output.IsPostScriptFontHandlingActive())
        return;
    // Zeroed at the start because the steps after the lookup use the name even when the lookup
    // fails.
    char name[kPostScriptNameSize] = {};
    if (GetPostScriptFontNameOf(state, name, sizeof name))
        output.IncludeFont(name);
    if (GetGState().outputType & OutputType::PostScriptBit) {
        const WINFONTHEAD* head = FaceOf(state);
        output.RecordFontName(name, head ? head->faceName.c_str() : "");
    }
    char reencoded[kPostScriptNameSize] = {};
    MakeReencodedFontName(reencoded, sizeof reencoded, name);
    // Points to device units: size 12 at 600 dpi gives 100.
    const float deviceSize = static_cast<float>(ScreenPrinterContext().horizontalResolution) * size / 72;
    output.WriteFontChange(reencoded, name, deviceSize, flag);
}

bool ScriptNameOfFont(int16_t font, char* buffer, int32_t size) {
    if (!buffer || size <= 0)
        return false;
    // Terminated before the checks, so a caller that ignores a false result still reads an empty
    // string.
    buffer[0] = 0;
    DocumentFontFace record;
    if (!LookupFontName(font, &record) || record.charset == AnsiCharset || record.charset == DefaultCharset ||
        record.charset == SymbolCharset)
        return false;
    WCHAR face[64] = {}, script[33] = {};
    // Bytes are widened one by one without a code page. At most 63 are copied, and the zeroed
    // array supplies the NUL.
    for (int i = 0; record.name[i] && i < 63; ++i)
        face[i] = static_cast<unsigned char>(record.name[i]);
    if (!GetFontScriptName(face, static_cast<UINT>(record.charset), script, 33))
        return false;
    int32_t n = 0;
    // Keeps the low byte of each character and cuts the script name to the buffer, with room left
    // for the NUL.
    for (; script[n] && n < size - 1; ++n)
        buffer[n] = static_cast<char>(script[n]);
    buffer[n] = 0;
    return true;
}

uint16_t FontEncodingWord(const LOGFONTW& font) {
    constexpr uint16_t EncodingCharsetWord = 0x2000;
    // The character set sits in the low 12 bits below the marker: set 128 gives 0x2080.
    return static_cast<uint16_t>(EncodingCharsetWord | (font.lfCharSet & 0xFFF));
}

void ForgetDocumentFonts(int16_t) {
    // The list keeps its faces; only the font states are reset, so the next use realizes the font
    // anew. The current context may be the screen context itself, and resetting it twice does no
    // harm.
    EGraphicsContextHardGDIplus& screen = ScreenPrinterContext();
    ForgetRealisedFontOf(screen.fontState);
    screen.referenceGlyphWidth = 0;
    if (EGraphicsContext* current = CurrentContext())
        ForgetRealisedFontOf(current->fontState);
}

bool GetCurrentFontCharset(uint16_t* encoding, bool* pitchFlag) {
    EGraphicsContext* context = CurrentContext();
    if (!context)
        return false;
    // Comes before FaceOf, which reads the face index from the font state.
    context->SelectFont();
    const WINFONTHEAD* head = FaceOf(context->fontState);
    if (!head)
        return false;
    constexpr uint16_t EncodingCharsetWord = 0x2000;
    // A symbol face reports the symbol set whatever set was asked for. Otherwise it is the set the
    // entry was created with, not one added to it later.
    int16_t charset = head->codePage == SymbolCodePage ? SymbolCharset : head->charsets[0];
    *encoding = static_cast<uint16_t>(EncodingCharsetWord | (charset & 0xFFF));
    *pitchFlag = false;
    return true;
}
