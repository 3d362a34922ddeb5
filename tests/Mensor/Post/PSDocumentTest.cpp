/*
 * Writes whole PostScript documents to a file and checks them both as text and by running
 * Ghostscript and t1disasm on the result. The document tests go through WriteDocument, which takes
 * a request through drawing, font download, pages and trailer and returns the bytes of the
 * finished file; the file stays at the fixture's path for the tools to read. The other tests drive
 * single parts directly, such as tiling, the font table or the procedure set. The graphics state,
 * the font table and the registered services outlive a single call, so each begin needs its end
 * and a replaced service has to be put back.
 */
#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Post/PostScriptProlog.h"
#include "Platform/Gdi/GdiImages.h"
#include "PostScriptFixture.h"

#include <array>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>

namespace {

// A staff of five lines and a few glyphs of the music font and the text faces.
void DrawSample() {
    // Coordinates are in units of a quarter point with y growing upward, so the staff runs from
    // 2880 (720 points) down to 2784 (696 points). The text at 3000 lies above the regions that
    // end at 2880 and tests their clipping.
    EGraphicsContext* c = CurrentContext();
    for (int line = 0; line < 5; ++line)
        c->Line(288, 2880 - 24.0f * line, 1152, 2880 - 24.0f * line);
    // Three different fonts are selected in this function. The download tests count on that
    // number: three faces per page.
    SetCurrentFont({0, 24, 0});
    c->DrawChar(207, 400, 2832, true, 1, 0, 1);
    c->DrawChar(38, 300, 2808, true, 1, 0, 1);
    SetCurrentFont({1, 14, 0});
    TextRunArgs run;
    run.encoding = 1;
    c->DrawTextW(u"Sonata", 6, 300, 3000, nullptr, run);
    SetCurrentFont({2, 12, 0});
    c->DrawTextW(u"allegro", 7, 300, 2700, nullptr, run);
}
} // namespace

// Adds the writing of a complete document and its rendering to the fixture, which supplies the
// path, the temporary folder and the output helpers.
class PSDocumentTest : public PostScriptTest {
protected:
    // Writes a document of the pages with the drawing of each; the text of the file.
    std::string WriteDocument(int16_t epsFlags, const RECT* region, std::initializer_list<int16_t> numbers,
                              bool download = true,
                              std::array<const char*, 4> texts = {"Sample", "Scorvo", nullptr, ""}) {
        GState& g = GetGState();
        g.SetOutputType(OutputType::Screen);
        // EXPECT is used rather than ASSERT because a fatal assertion can only return from a void
        // function, and this one returns the text.
        EXPECT_TRUE(g.BeginDrawing(100, OutputType::PostScriptFile, 0));
        EGraphicsContextPostScript& c = PostScriptContext();
        c.ResetState();
        c.OutputFile().SetPathAnsi(path.c_str());
        // Forgets the faces of an earlier document before the download begins. Some tests write
        // several documents in a row, and each file has to carry its own fonts.
        ResetFontTable();
        BeginFontDownload(download);
        PSDocumentRequest request;
        // The four texts are, in order, those of the Title, Creator, For and CreationDate
        // comments.
        std::copy(texts.begin(), texts.end(), request.texts);
        request.pageCount = static_cast<int16_t>(numbers.size());
        request.epsFlags = epsFlags;
        // The list must hold at least one page, because its first element is read without a check.
        request.firstPage = *numbers.begin();
        request.region = region;
        pages.draw = DrawSample;
        EXPECT_TRUE(BeginPSDocument(c, request));
        for (int16_t page : numbers) {
            BeginPSPage(c, page, epsFlags);
            DrawSample();
            EXPECT_TRUE(EndPSPage(c, page, epsFlags));
        }
        EndPSDocument(c, request.pageCount, epsFlags);
        // The download is ended while the drawing is still open, since it is handed the context.
        // The file is read only after EndDrawing, and in binary, so that the CR LF pairs can be
        // compared byte for byte.
        EndFontDownload(c);
        g.EndDrawing();
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Ghostscript renders the file; its messages (empty when it had nothing to say).
    std::string Render(const std::string& file, const std::string& device = "png16m") {
        // With -q Ghostscript prints nothing unless something is wrong, which is why the callers
        // compare with an empty text. The output name has no page number, so a later page replaces
        // the picture of the one before.
        return RunCommand("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r150 -sDEVICE=" + device +
                          " -sOutputFile=" + folder.File("page.png") + " " + file);
    }
};

TEST_F(PSDocumentTest, AnEpsRegionDeclaresItsBoxInPointsAndGhostscriptFindsTheDrawingInside) {
    // The rectangle is left, top, right, bottom with the top larger than the bottom. Divided by 4
    // it gives 72, 720, 288 and 360, and the comment lists them as left, bottom, right, top: 72
    // 360 288 720.
    const RECT region{288, 2880, 1152, 1440};
    const std::string eps = WriteDocument(kEpsEncapsulated, &region, {1});
    EXPECT_TRUE(eps.starts_with("%!PS-Adobe-2.0 EPSF-1.2\r\n"));
    EXPECT_TRUE(Contains(eps, "%%BoundingBox: 72 360 288 720\r\n%%HiResBoundingBox: 72 360 288 720\r\n"));
    // In an encapsulated file adjlw does nothing, while a plain document gives it a body that
    // works on device pixels.
    EXPECT_TRUE(Contains(eps, "/adjlw{}bdf\n"));
    EXPECT_TRUE(Contains(eps, "ScvState restore\r\nend\r\n%%Trailer"));
    EXPECT_FALSE(Contains(eps, "showpage\r\n"));
    // The box Ghostscript measures lies inside the declared one (the drawing reaches beyond the region, which
    // clips it).
    const std::string measured = RunCommand("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox " + path);
    std::smatch m;
    const std::regex hires("%%HiResBoundingBox: ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+)");
    // Fatal, because the groups read below exist only after a match.
    ASSERT_TRUE(std::regex_search(measured, m, hires)) << measured;
    constexpr double kPixel = 0.5; // Ghostscript measures in pixels of its own 72 dpi device
    EXPECT_GE(std::stod(m[1]), 72 - kPixel);
    EXPECT_GE(std::stod(m[2]), 360 - kPixel);
    EXPECT_LE(std::stod(m[3]), 288 + kPixel);
    EXPECT_LE(std::stod(m[4]), 720 + kPixel);
    EXPECT_GT(std::stod(m[4]), 700); // the staff lines are in it
    EXPECT_EQ(Render(path), "");
}

TEST_F(PSDocumentTest, ABoundingBoxIsRoundedOutwardSoThatItNeverClips) {
    int32_t box[4];
    // Left and bottom are rounded down, right and top up: 289 / 4 = 72.25 gives 72 and 2883 / 4 =
    // 720.75 gives 721.
    RegionBoundingBox(RECT{289, 2883, 1151, 1442}, box);
    EXPECT_EQ(box[0], 72);
    EXPECT_EQ(box[1], 360);
    EXPECT_EQ(box[2], 288);
    EXPECT_EQ(box[3], 721);
    // Negative edges tell rounding down from cutting off the fraction: -3 / 4 = -0.75 must give -1
    // and -5 / 4 = -1.25 must give -2. Cutting off would give 0 and -1 and lose part of the
    // drawing.
    RegionBoundingBox(RECT{-3, 5, 3, -5}, box);
    EXPECT_EQ(box[0], -1);
    EXPECT_EQ(box[1], -2);
    EXPECT_EQ(box[2], 1);
    EXPECT_EQ(box[3], 2);
}

TEST_F(PSDocumentTest, AnEpsWithAPreviewStartsWithItsBinaryHeaderAndAReadableTiff) {
    const RECT region{288, 3024, 1152, 2592};
    const std::string eps = WriteDocument(kEpsEncapsulated | kEpsTiffPreview, &region, {1});
    // The size is checked first because the header is then copied straight out of the first bytes.
    ASSERT_GT(eps.size(), sizeof(EpsBinaryHeader));
    EpsBinaryHeader header;
    std::memcpy(&header, eps.data(), sizeof header);
    EXPECT_EQ(std::memcmp(header.key, kEpsBinaryKey, 4), 0);
    // The three parts follow one another without a gap: 30 bytes of header, the TIFF, then the
    // PostScript up to the last byte of the file.
    EXPECT_EQ(header.tiffOffset, 30u);
    EXPECT_EQ(header.postScriptOffset, 30u + header.tiffLength);
    EXPECT_EQ(header.postScriptOffset + header.postScriptLength, eps.size());
    EXPECT_EQ(header.checksum, kEpsNoChecksum);
    EXPECT_TRUE(eps.substr(header.postScriptOffset).starts_with("%!PS-Adobe-2.0 EPSF-1.2"));
    folder.Write("preview.tif", eps.substr(header.tiffOffset, header.tiffLength));
    auto preview = GdiImage::Load(folder.File("preview.tif"));
    ASSERT_TRUE(preview);
    // 864 x 432 MVPU at 72 dpi.
    EXPECT_EQ(preview->Width(), 216);
    EXPECT_EQ(preview->Height(), 108);
    EXPECT_DOUBLE_EQ(preview->DpiX(), 72);
    // The staff lines of the drawing are in it.
    bool ink = false;
    // Column 100 stands for 288 + 100 * 4 = 688, well inside the staff lines, which run from 288
    // to 1152. One pixel that is not white is enough to end the search.
    for (int y = 0; y < preview->Height() && !ink; ++y)
        ink = (preview->Pixel(100, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_TRUE(ink);
}

TEST_F(PSDocumentTest, PlainDocumentsNameTheirPagesAndCarryABoxOnlyForOnePage) {
    const std::string one = WriteDocument(0, nullptr, {5});
    EXPECT_TRUE(Contains(one, "%!PS-Adobe-2.0\r\n%%Title: Sample\r\n%%Creator: Scorvo\r\n%%Pages: 1\r\n"));
    // Only the part before EndComments is searched, so the same words further down in the file
    // could not disturb the check.
    EXPECT_FALSE(Contains(one.substr(0, one.find("%%EndComments")), "%%CreationDate"));
    EXPECT_TRUE(Contains(one, "%%BoundingBox: 0 0 612 792\r\n"));
    EXPECT_TRUE(Contains(one, "%%Page: 1 5\r\n"));
    EXPECT_TRUE(Contains(one, "%%BeginSetup\r\nletter\r\n%%EndSetup\r\n"));
    EXPECT_TRUE(Contains(one, "/adjlw{0 dtransform"));
    // The fonts of the document are named in the trailer.
    EXPECT_TRUE(Contains(one, "%%DocumentFonts: (atend)\r\n"));
    // The header defers the font list with (atend). The trailer then names the first font on the
    // DocumentFonts line and the others on continuation lines that begin with %%+.
    EXPECT_TRUE(std::regex_search(one, std::regex("%%Trailer\r\n%%Pages: 1\r\n%%DocumentFonts: [A-Za-z-]+\r\n%%\\+ ")));
    EXPECT_EQ(Render(path), "");

    // Written to the same path as the first document, so that one has to be rendered before this
    // line.
    const std::string two = WriteDocument(0, nullptr, {1, 2});
    EXPECT_FALSE(Contains(two, "%%BoundingBox"));
    EXPECT_EQ(Count(two, "showpage\r\n"), 2);
}

// The title's literal is split after \x01 because C++ would otherwise read the following 7 as part
// of the hexadecimal escape. That 7 also tests the output: the control byte must become \001 with
// all three digits, giving \0017, so that the digit after it stays a character of its own.
TEST_F(PSDocumentTest, ATitleOrNameWithLineBreaksStaysInItsCommentAndRunsNoCode) {
    // What a document path or a part name can hold: line breaks, a new header, parentheses, control bytes.
    const std::string title = "Score\r\n(INJECTED TITLE) print flush\n%!\x01"
                              "7\x7F)(\\";
    const std::string user = "me\n(INJECTED FOR) print flush";
    // A single open parenthesis would leave a PostScript string unclosed if it were not escaped.
    const std::string date = "(now";
    const std::string longTitle(400, 'x');
    for (int16_t flags : {int16_t{0}, kEpsEncapsulated}) {
        const RECT region{288, 2880, 1152, 1440};
        const std::string ps = WriteDocument(flags, flags ? &region : nullptr, {1}, true,
                                             {title.c_str(), "Scorvo", user.c_str(), date.c_str()});
        // A text that needs escapes is written as a PostScript string in parentheses, whereas a
        // harmless one such as Sample is written bare.
        EXPECT_TRUE(Contains(ps, "\r\n%%Title: (Score\\r\\n\\(INJECTED TITLE\\) print flush\\n%!\\0017\\177\\)"
                                 "\\(\\\\)\r\n"));
        EXPECT_TRUE(Contains(ps, "\r\n%%For: (me\\n\\(INJECTED FOR\\) print flush)\r\n"));
        EXPECT_TRUE(Contains(ps, "\r\n%%CreationDate: (\\(now)\r\n"));
        // Every line of the header is a comment.
        const std::string header = ps.substr(0, ps.find("%%EndComments"));
        for (size_t at = 0; at < header.size(); at = header.find('\n', at) + 1) {
            EXPECT_EQ(header[at], '%') << header.substr(at, 40);
            // Without this exit a last line that has no line feed would never end the loop: npos +
            // 1 wraps to 0 and the walk would start again at the top.
            if (header.find('\n', at) == std::string::npos)
                break;
        }
        const std::string out = RunCommand("gs -q -dSAFER -dNODISPLAY -dBATCH -dNOPAUSE " + path);
        EXPECT_FALSE(Contains(out, "INJECTED")) << out;
    }
    // A title too long for its line is cut; one with escapes keeps its string closed.
    const std::string plain = WriteDocument(0, nullptr, {1}, true, {longTitle.c_str(), nullptr, nullptr, nullptr});
    // The line is limited to 255 characters before its CR LF. "%%Title: " takes 9 of them, which
    // leaves 246 for the title.
    EXPECT_TRUE(Contains(plain, "\r\n%%Title: " + std::string(255 - 9, 'x') + "\r\n"));
    const std::string broken = "\n" + longTitle;
    const std::string escaped = WriteDocument(0, nullptr, {1}, true, {broken.c_str(), nullptr, nullptr, nullptr});
    // Here 13 characters are spent: 9 for the keyword, 2 for the parentheses and 2 for the escaped
    // line feed. 242 remain, and the closing parenthesis is still written.
    EXPECT_TRUE(Contains(escaped, "\r\n%%Title: (\\n" + std::string(255 - 13, 'x') + ")\r\n"));
}

TEST_F(PSDocumentTest, EachFaceIsDownloadedOncePerPageAsAType1FontThatT1disasmReads) {
    const std::string ps = WriteDocument(0, nullptr, {1, 2});
    // Three faces (the music font and two text faces), each downloaded on each page and no more.
    EXPECT_EQ(Count(ps, "currentfile eexec"), 6);
    EXPECT_EQ(Count(ps, "%%IncludeFont"), 0);
    const size_t start = ps.find("%!FontType1-1.1: LiberationSerif");
    const size_t end = ps.find("cleartomark", start);
    // One check covers both searches: if the start is not found, the search from npos finds
    // nothing either.
    ASSERT_NE(end, std::string::npos);
    // 12 is the length of cleartomark, 11, and one line end character.
    folder.Write("font.pfa", ps.substr(start, end - start + 12));
    int status = 0;
    const std::string clear = RunCommand("t1disasm " + folder.File("font.pfa"), &status);
    EXPECT_EQ(status, 0) << clear;
    // These names are encrypted in the font file, so they become readable only if t1disasm could
    // decrypt it.
    EXPECT_TRUE(Contains(clear, "/CharStrings"));
    EXPECT_TRUE(Contains(clear, "hsbw"));
    EXPECT_TRUE(Contains(clear, "endchar"));
    EXPECT_EQ(Render(path), "");
}

TEST_F(PSDocumentTest, WithoutDownloadsEveryFaceIsAnnouncedForTheSpooler) {
    const std::string ps = WriteDocument(0, nullptr, {1}, false);
    EXPECT_EQ(Count(ps, "%!FontType1"), 0);
    EXPECT_EQ(Count(ps, "%%IncludeFont: "), 3);
}

TEST_F(PSDocumentTest, APageWiderThanThePaperIsTiledWithItsBodyWrittenOncePerTile) {
    BeginOutput();
    TileLayout layout;
    // The second tile shifts the page by 540 while a width of 612 still fits one tile, so
    // neighbouring tiles overlap by 72. The result is 1 while another tile is to follow and 0 at
    // the last one.
    layout.pageWidth = 1000, layout.pageHeight = 792;
    layout.tile = 1;
    EXPECT_EQ(ApplyTile(*context, layout, 0), 1);
    context->WriteText("|");
    EXPECT_EQ(ApplyTile(*context, layout, 1), 0);
    context->WriteText("|");
    TileLayout fits;
    fits.pageWidth = 612, fits.pageHeight = 792;
    fits.tile = 1;
    EXPECT_EQ(ApplyTile(*context, fits, 0), 0);
    context->WriteText("|");
    // A rotated page is turned first and then moved by its width of 792 along the turned axis. The
    // bars in the output show that the page that fits wrote nothing.
    TileLayout rotated;
    rotated.pageWidth = 792, rotated.pageHeight = 612;
    rotated.rotate = 1;
    ApplyTile(*context, rotated, 0);
    EXPECT_EQ(Written(), "|-540 0 translate\r\n||-90 rotate\r\n-792 0 translate\r\n");
}

TEST_F(PSDocumentTest, TheFontTableDropsTheNewestLevelWhenItIsFull) {
    BeginOutput();
    ResetFontTable();
    BeginFontDownload(true);
    // The limit comes from the settings: 2 faces.
    struct TwoFonts : ApplicationServices {
        int32_t ReadSettingInt(const char*, const char* key, int32_t value) override {
            // Other settings get back the default that the caller passed in.
            return std::string(key) == "MaxPSFontsPerPage" ? 2 : value;
        }
    } settings;
    ApplicationServices* before = RegisterSubsystem<ApplicationServices>(&settings);
    // Begun again now that the limit of 2 is registered, and before any face is used.
    BeginFontDownload(true);
    auto use = [&](int16_t font) {
        SetCurrentFont({font, 12, 0});
        context->SelectFont();
    };
    use(0);
    use(1);
    EXPECT_EQ(GetDownloadedFontCount(), 2);
    use(2);
    // The level with the first two was given back, the third is alone in a new one.
    EXPECT_EQ(GetDownloadedFontCount(), 1);
    EXPECT_EQ(GetFontSaveLevel(), 1);
    const std::string out = Written();
    EXPECT_EQ(Count(out, "ScvFontState restore"), 1);
    // All three faces were written to the file, although the table holds only the last one after
    // the restore.
    EXPECT_EQ(Count(out, "currentfile eexec"), 3);
    // The settings object lives on this function's stack, so the former service must return before
    // the test ends. The checks above are not fatal and cannot skip this line.
    RegisterSubsystem<ApplicationServices>(before);
}

TEST_F(PSDocumentTest, TheResourceIsWrittenWholeEvenWithAControlZInside) {
    std::string resource = ReencodingResource();
    EXPECT_TRUE(resource.starts_with("/EncodingMods\n[\n 16#0 /grave\n"));
    EXPECT_TRUE(Contains(resource, " 16#A6 /brokenbar \n"));
    EXPECT_TRUE(Contains(resource, " 16#E9 /eacute\n"));
    // 0x1A is the end-of-file mark of old text files. A writer that stopped at it would deliver
    // only the first 99 bytes.
    resource[99] = '\x1A';
    const std::string out = Capture([&](EGraphicsContextPostScript& c) { WriteResource(c, resource); });
    EXPECT_EQ(out, resource);
    // The prolog and the resource have LF line ends only.
    EXPECT_FALSE(Contains(BuildProlog(PrologKind::PostScript) + ReencodingResource(), "\r"));
}

// The embedded part leaves 7, 8 and 9 on the operand stack and a dictionary open on purpose. After
// epsEnd the count must be 0 again and ScorvoDict the current dictionary. The second call of
// ANSIEncodedFont must return the very font that findfont knows, which prints true.
TEST_F(PSDocumentTest, TheProcedureSetWorksUnderGhostscript) {
    // The prolog and the resource, then a program that prints what the procedures leave.
    const std::string program = BuildProlog(PrologKind::Eps) + ReencodingResource() +
                                "ScorvoDict begin\n"
                                "scvPSvers =\n"
                                "/Times-Roman /Times-RomanANSI ANSIEncodedFont\n"
                                "dup /FontName get =\n"
                                "/Encoding get dup 16#E9 get = dup 16#A6 get = dup 16#92 get = 16#41 get =\n"
                                "/Times-Roman /Times-RomanANSI ANSIEncodedFont /Times-RomanANSI findfont eq =\n"
                                "count =\n"
                                "0 0 100 50 0 1 1 10 20 epsBegin\n"
                                "7 8 9 10 dict begin /showpage where pop pop\n"
                                "epsEnd\n"
                                "count =\n"
                                "currentdict ScorvoDict eq =\n"
                                "end\n";
    const std::string file = folder.File("procedures.ps");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Ghostscript opens it.
    std::ofstream(file, std::ios::binary) << program;
    const std::string out = RunCommand("gs -q -dSAFER -dBATCH -dNOPAUSE -dNODISPLAY " + file);
    EXPECT_EQ(out, "3.8.2\nTimes-RomanANSI\neacute\nbrokenbar\nquoteright\nA\ntrue\n0\n0\ntrue\n")
        << "the version, the re-encoded font once, and the stacks as they were around an embedded file";
}
