/*
 * Builds the PostScript text that the drawing context's output relies on and streams it through
 * that context. The prolog is joined from constant pieces: the head opens ScorvoDict, the tail
 * closes it, and one piece in between depends on the document kind. The re-encoding resource is
 * made once from the table of code and glyph pairs and then reused. WriteProlog sends the prolog
 * first and the resource after it, so the resource's names are defined outside ScorvoDict, in
 * whatever dictionary is current then.
 */
#include "PostScriptProlog.h"

#include "Mensor/Post/PostScriptContext.h"

#include <algorithm>
#include <cstdio>

namespace {
// bdf and ldf must come first, because the definitions after them are made with these two. The
// "begin" here stays open across the following pieces and is matched by the "end" that closes
// kPrologTail. bind replaces only names of operators, so calls from one of these procedures to
// another are looked up when they run, and ScorvoDict must be on the dictionary stack by then. rsf
// scales a font and mirrors its glyphs in y; scf only scales.
constexpr const char* kPrologHead = "/ScorvoDict 100 dict def\n"
                                    "ScorvoDict begin\n"
                                    "/scvPSvers (3.8.2) def\n"
                                    "/bdf{bind def}bind def\n"
                                    "/ldf{load def}bdf\n"
                                    "/m/moveto ldf\n"
                                    "/L/lineto ldf\n"
                                    "/t/show ldf\n"
                                    "/C/curveto ldf\n"
                                    "/gs/gsave ldf\n"
                                    "/gr/grestore ldf\n"
                                    "/S/stroke ldf\n"
                                    "/SS{currentpoint stroke moveto}bdf\n"
                                    "/e/eofill ldf\n"
                                    "/ff/findfont ldf\n"
                                    "/rsf{scalefont [1 0 0 -1 0 0] makefont}bdf\n"
                                    "/scf/scalefont ldf\n"
                                    "/stf/setfont ldf\n"
                                    "/ffntadj{div currentfont exch scalefont setfont}bdf\n"
                                    "/max{2 copy gt {pop}{exch pop}ifelse}bdf\n"
                                    "/min{2 copy lt {pop}{exch pop}ifelse}bdf\n"
                                    "/elw{}bdf\n"
                                    "/belw{}bdf\n";
// Drops the flag on top and doubles the value below the next one: "5 10 true notex" leaves 5 5 10.
// The flag has no effect on the result, but callers must still push one, since something is always
// popped.
constexpr const char* kPrologNotex = "/notex{pop exch dup 3 -1 roll}bdf\n";
// vadjstem does nothing but is called by vlstem and vrstem, so the name has to exist. halflw reads
// the current line width, so the width must be set before any operator that shifts by half a line.
constexpr const char* kPrologStemHelpers = "/vadjstem{}bdf\n"
                                           "/halflw{currentlinewidth 2 div}bdf\n";
// Leaves the width on the stack unchanged. The name is still needed, because w, beam and flup in
// the tail call it.
constexpr const char* kAdjlwEps = "/adjlw{}bdf\n";
// Takes the width to device space, rounds each component to whole pixels, takes one off unless it
// is zero, and goes back to user space. At 300 pixels per inch, unrotated, a width of 1 becomes
// 4.17, then 4, then 3 pixels, which is 0.72. A width that rounds to one pixel or none becomes 0,
// which setlinewidth draws as the thinnest line of the device.
constexpr const char* kAdjlwPostScript = "/adjlw{0 dtransform abs round dup 0 ne{1 sub}if exch abs round dup 0 "
                                         "ne{1 sub}if exch idtransform pop abs}bdf\n";
// vlstem takes end y, x and start y: "20 5 10 vlstem" at line width 2 strokes from (4,10) to
// (4,20), and vrstem does the same at x 6. epsBegin expects llx lly urx ury angle sx sy tx ty,
// clips to the box and hides showpage from the graphic. op_count subtracts 1 because its own name
// is already on the stack when count runs. epsEnd needs both counts to remove leftover operands
// and dictionaries before restore, which fails if newer composite objects are still on the stacks.
constexpr const char* kPrologTail = "/vml{elw exch halflw sub exch}bdf\n"
                                    "/vmr{elw exch halflw add exch}bdf\n"
                                    "/w{adjlw setlinewidth 0 setlinecap 0 setlinejoin}bdf\n"
                                    "/vlstem{true notex exch halflw sub exch\n"
                                    "vadjstem m halflw sub exch L S}bdf\n"
                                    "/vrstem{false notex exch halflw add exch\n"
                                    "vadjstem m halflw add exch L S}bdf\n"
                                    "/beam{dup{notex exch 4 -1 roll adjlw 2 div dup 5 1 roll sub}\n"
                                    "{notex exch 4 -1 roll adjlw 2 div dup 5 1 roll add}\n"
                                    "ifelse 3 index sub exch m pop pop 0 5 index neg rlineto\n"
                                    "dup{notex exch 4 -1 roll adjlw 2 div dup 5 1 roll sub}\n"
                                    "{notex exch 4 -1 roll adjlw 2 div dup 5 1 roll add}\n"
                                    "ifelse 3 index add exch 4 index sub L\n"
                                    "pop pop 0 exch rlineto fill}bdf\n"
                                    "/flup{true notex exch 4 -2 roll pop\n"
                                    "adjlw sub exch m t}bdf\n"
                                    "/fldn{false notex exch 4 -2 roll pop\n"
                                    "pop exch m t}bdf\n"
                                    "/fctm matrix def\n"
                                    "/ldfctm {fctm currentmatrix aload pop}bdf\n"
                                    "/svfctm {fctm astore pop}bdf\n"
                                    "/rstfctm {fctm setmatrix}bdf\n"
                                    "/epsBegin{save /preEPSState exch def\n"
                                    "0 setgray 0 setlinecap\n"
                                    "1 setlinewidth 0 setlinejoin 10 setmiterlimit [] 0 setdash newpath\n"
                                    "/languagelevel where\n"
                                    "{pop languagelevel 1 ne{false setstrokeadjust false setoverprint}if}if\n"
                                    "translate scale rotate\n"
                                    "3 index neg 3 index neg translate\n"
                                    "2 copy moveto 4 1 roll 2 copy exch lineto pop\n"
                                    "2 copy lineto pop exch lineto closepath clip\n"
                                    "/op_count count 1 sub def /dict_count countdictstack def\n"
                                    "userdict begin /showpage {} def}bdf\n"
                                    "/epsEnd{count op_count sub dup 0 gt {{pop} repeat}{pop}ifelse\n"
                                    "countdictstack dict_count sub dup 0 gt {{end} repeat}{pop}ifelse\n"
                                    "preEPSState restore}bdf\n"
                                    "end\n";

// The Windows ANSI (code page 1252) layout as pairs of code and glyph name, the accents at 0x00-0x0D first.
struct EncodingPair {
    // Position in the font's encoding array, written to the resource in hexadecimal.
    uint8_t code;
    // Glyph name without the leading slash, which BuildResource adds.
    const char* glyph;
};
// Codes not listed keep the base font's own encoding, so letters such as 0x41 need no entry. 0x27
// and 0x60 are listed because Adobe's standard encoding has curly quotes there. A glyph may appear
// under two codes, as grave does at 0x00 and 0x60.
constexpr EncodingPair kEncodingMods[] = {
    {0x00, "grave"},
    {0x01, "acute"},
    {0x02, "circumflex"},
    {0x03, "tilde"},
    {0x04, "macron"},
    {0x05, "breve"},
    {0x06, "dotaccent"},
    {0x07, "dieresis"},
    {0x08, "ring"},
    {0x09, "cedilla"},
    {0x0a, "hungarumlaut"},
    {0x0b, "ogonek"},
    {0x0c, "caron"},
    {0x0d, "dotlessi"},
    {0x27, "quotesingle"},
    {0x60, "grave"},
    {0x7c, "bar"},
    {0x82, "quotesinglbase"},
    {0x83, "florin"},
    {0x84, "quotedblbase"},
    {0x85, "ellipsis"},
    {0x86, "dagger"},
    {0x87, "daggerdbl"},
    {0x89, "perthousand"},
    {0x8a, "Scaron"},
    {0x8b, "guilsinglleft"},
    {0x8c, "OE"},
    {0x91, "quoteleft"},
    {0x92, "quoteright"},
    {0x93, "quotedblleft"},
    {0x94, "quotedblright"},
    {0x95, "bullet"},
    {0x96, "endash"},
    {0x97, "emdash"},
    {0x99, "trademark"},
    {0x9a, "scaron"},
    {0x9b, "guilsinglright"},
    {0x9c, "oe"},
    {0x9f, "Ydieresis"},
    {0xa0, "space"},
    {0xa4, "currency"},
    {0xa6, "brokenbar"},
    {0xa7, "section"},
    {0xa8, "dieresis"},
    {0xa9, "copyright"},
    {0xaa, "ordfeminine"},
    {0xab, "guillemotleft"},
    {0xac, "logicalnot"},
    {0xad, "hyphen"},
    {0xae, "registered"},
    {0xaf, "macron"},
    {0xb0, "degree"},
    {0xb1, "plusminus"},
    {0xb2, "twosuperior"},
    {0xb3, "threesuperior"},
    {0xb4, "acute"},
    {0xb5, "mu"},
    {0xb6, "paragraph"},
    {0xb7, "periodcentered"},
    {0xb8, "cedilla"},
    {0xb9, "onesuperior"},
    {0xba, "ordmasculine"},
    {0xbb, "guillemotright"},
    {0xbc, "onequarter"},
    {0xbd, "onehalf"},
    {0xbe, "threequarters"},
    {0xbf, "questiondown"},
    {0xc0, "Agrave"},
    {0xc1, "Aacute"},
    {0xc2, "Acircumflex"},
    {0xc3, "Atilde"},
    {0xc4, "Adieresis"},
    {0xc5, "Aring"},
    {0xc6, "AE"},
    {0xc7, "Ccedilla"},
    {0xc8, "Egrave"},
    {0xc9, "Eacute"},
    {0xca, "Ecircumflex"},
    {0xcb, "Edieresis"},
    {0xcc, "Igrave"},
    {0xcd, "Iacute"},
    {0xce, "Icircumflex"},
    {0xcf, "Idieresis"},
    {0xd0, "Eth"},
    {0xd1, "Ntilde"},
    {0xd2, "Ograve"},
    {0xd3, "Oacute"},
    {0xd4, "Ocircumflex"},
    {0xd5, "Otilde"},
    {0xd6, "Odieresis"},
    {0xd7, "multiply"},
    {0xd8, "Oslash"},
    {0xd9, "Ugrave"},
    {0xda, "Uacute"},
    {0xdb, "Ucircumflex"},
    {0xdc, "Udieresis"},
    {0xdd, "Yacute"},
    {0xde, "Thorn"},
    {0xdf, "germandbls"},
    {0xe0, "agrave"},
    {0xe1, "aacute"},
    {0xe2, "acircumflex"},
    {0xe3, "atilde"},
    {0xe4, "adieresis"},
    {0xe5, "aring"},
    {0xe6, "ae"},
    {0xe7, "ccedilla"},
    {0xe8, "egrave"},
    {0xe9, "eacute"},
    {0xea, "ecircumflex"},
    {0xeb, "edieresis"},
    {0xec, "igrave"},
    {0xed, "iacute"},
    {0xee, "icircumflex"},
    {0xef, "idieresis"},
    {0xf0, "eth"},
    {0xf1, "ntilde"},
    {0xf2, "ograve"},
    {0xf3, "oacute"},
    {0xf4, "ocircumflex"},
    {0xf5, "otilde"},
    {0xf6, "odieresis"},
    {0xf7, "divide"},
    {0xf8, "oslash"},
    {0xf9, "ugrave"},
    {0xfa, "uacute"},
    {0xfb, "ucircumflex"},
    {0xfc, "udieresis"},
    {0xfd, "yacute"},
    {0xfe, "thorn"},
    {0xff, "ydieresis"},
};
// Adding or dropping a pair stops the build until this count is changed too.
static_assert(std::size(kEncodingMods) == 131);

// The lines of these glyphs end with one more blank.
constexpr const char* kTrailingBlankGlyphs[] = {
    "bar",       "brokenbar",     "copyright",     "logicalnot", "registered",  "degree",
    "plusminus", "twosuperior",   "threesuperior", "mu",         "onesuperior", "onequarter",
    "onehalf",   "threequarters", "Eth",           "multiply",   "Yacute",      "Thorn",
    "eth",       "divide",        "yacute",        "thorn"};

// Called with the base font name and then the new name; leaves a font on the stack, the existing
// one if the new name is already defined. FID is not copied, since definefont must give the new
// font its own, and Encoding is copied so that the base font's array stays untouched. A glyph the
// base font lacks becomes bullet, except that 16#A6 falls back to bar and 16#B0 to ring, which is
// why those two are set after the loop. The base font must have a CharStrings dictionary.
constexpr const char* kAnsiEncodedFont =
    "/ANSIEncodedFont {\n"
    "/NewFontName exch def\n"
    "/BaseFontName exch def\n"
    "FontDirectory NewFontName known {\n"
    "NewFontName findfont\n"
    "} {\n"
    "/BaseFontDict BaseFontName findfont def\n"
    "/NewDict BaseFontDict maxlength dict def\n"
    "BaseFontDict { exch dup /FID ne { exch NewDict 3 1 roll put } { pop pop } ifelse } forall\n"
    "/NewEncoding BaseFontDict /Encoding get dup length array copy def\n"
    "NewDict /Encoding NewEncoding put\n"
    "NewDict /FontName NewFontName put\n"
    "/BaseGlyphs BaseFontDict /CharStrings get def\n"
    "0 2 EncodingMods length 1 sub {\n"
    "/ModIndex exch def\n"
    "/ModGlyph EncodingMods ModIndex 1 add get def\n"
    "BaseGlyphs ModGlyph known not { /ModGlyph /bullet def } if\n"
    "NewEncoding EncodingMods ModIndex get ModGlyph put\n"
    "} for\n"
    "NewEncoding 16#A6 BaseGlyphs /brokenbar known { /brokenbar } { /bar } ifelse put\n"
    "NewEncoding 16#B0 BaseGlyphs /degree known { /degree } { /ring } ifelse put\n"
    "NewFontName NewDict definefont\n"
    "} ifelse\n"
    "} def\n";

std::string BuildResource() {
    std::string text = "/EncodingMods\n[\n";
    char line[64];
    for (const EncodingPair& pair : kEncodingMods) {
        // The code is not padded, so 0x0A gives "16#A". The longest line takes 22 characters, well
        // within the buffer.
        std::snprintf(line, sizeof line, " 16#%X /%s", pair.code, pair.glyph);
        text += line;
        // Compares the characters, since equal literals need not share an address.
        const bool blank = std::any_of(std::begin(kTrailingBlankGlyphs), std::end(kTrailingBlankGlyphs),
                                       [&](const char* g) { return std::string(g) == pair.glyph; });
        // The extra blank is only white space to PostScript; it changes the bytes of the file, not
        // the array. The pair for 0xA6 gives " 16#A6 /brokenbar " with the blank at its end.
        text += blank ? " \n" : "\n";
    }
    text += "] def\n\n";
    text += kAnsiEncodedFont;
    return text;
}

// A resource streams in pieces of this size.
constexpr size_t kResourcePiece = 79;
} // namespace

// The head has to be first and the tail last, as they open and close the dictionary.
std::string BuildProlog(int16_t kind) {
    std::string text = kPrologHead;
    text += kPrologNotex;
    text += kPrologStemHelpers;
    // A negative kind also takes the rounding procedure. Above PrologKind::PostScript adjlw stays
    // undefined while the tail still refers to it, so such a document has to supply it before
    // using w.
    if (kind == PrologKind::Eps)
        text += kAdjlwEps;
    else if (kind <= PrologKind::PostScript)
        text += kAdjlwPostScript;
    text += kPrologTail;
    return text;
}

const std::string& ReencodingResource() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::string resource = BuildResource();
    return resource;
}

// A resource of 200 bytes goes out as 79, 79 and 42; an empty one writes nothing. Cuts can fall
// inside a name or number, so nothing else may be written between the pieces.
void WriteResource(EGraphicsContextPostScript& context, const std::string& resource) {
    for (size_t at = 0; at < resource.size(); at += kResourcePiece) {
        // The loop condition keeps the position below the size, so the subtraction cannot wrap.
        const size_t piece = std::min(kResourcePiece, resource.size() - at);
        context.WriteBytes(resource.data() + at, static_cast<int32_t>(piece));
    }
}

void WriteProlog(EGraphicsContextPostScript& context, int16_t epsFlags) {
    // Only the encapsulated bit decides: flags 1 and 3 give the EPS kind, 0 and 2 plain
    // PostScript. The temporary string lives until WriteText returns, so its pointer is valid for
    // the call.
    context.WriteText(BuildProlog(epsFlags & kEpsEncapsulated ? PrologKind::Eps : PrologKind::PostScript).c_str());
    WriteResource(context, ReencodingResource());
}
