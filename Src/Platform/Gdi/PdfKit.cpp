#include "PdfKit.h"

#include "Platform/Gdi/GdiFonts.h"
#include "Platform/Gdi/TrueTypeSubset.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <cairo.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// Objects written before any other: the catalog, the page tree, the resources every page shares, the information.
constexpr int32_t kCatalogObject = 1, kPagesObject = 2, kResourcesObject = 3, kInfoObject = 4;
constexpr int32_t kFirstFreeObject = 5;
// Glyph widths and font metrics are given per 1000 units of the em.
constexpr double kTextSpaceUnits = 1000;
// Larger magnitudes than this are clamped.
constexpr double kLargestNumber = 1e9;
constexpr int32_t kCodeSpace = 0x10000;
// Font descriptor flag: the face's glyphs are not the standard Latin set.
constexpr int kSymbolicFlag = 4;
constexpr int kStemV = 80;
// Code points of ToUnicode entries a block may hold.
constexpr size_t kCMapBlock = 100;
constexpr double kKappa = 0.5522847498307936; // control distance of a quarter ellipse

struct Rgb {
    double r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

Rgb RgbOf(uint32_t c) {
    return {(c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0};
}

// Numbers are written to a thousandth.
long long Thousandths(double v) {
    return std::llround(std::clamp(std::isfinite(v) ? v : 0, -kLargestNumber, kLargestNumber) * 1000);
}
double Rounded(double v) {
    return static_cast<double>(Thousandths(v)) / 1000;
}

void Number(std::string& out, double v) {
    long long milli = Thousandths(v);
    // Written backwards into a buffer of its own and appended at once: a page writes hundreds of thousands.
    char digits[32];
    char* const end = digits + sizeof digits;
    char* p = end;
    const bool negative = milli < 0;
    if (negative)
        milli = -milli;
    long long whole = milli / 1000;
    int fraction = static_cast<int>(milli % 1000);
    if (fraction) {
        int places = 3;
        while (fraction % 10 == 0)
            fraction /= 10, --places;
        for (; places > 0; --places, fraction /= 10)
            *--p = static_cast<char>('0' + fraction % 10);
        *--p = '.';
    }
    do {
        *--p = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole);
    if (negative)
        *--p = '-';
    out.append(p, static_cast<size_t>(end - p));
}

void Integer(std::string& out, long long v) {
    Number(out, static_cast<double>(v));
}

// Numbers separated by spaces, then the operator and a line end.
template <typename... Values> void Op(std::string& out, const char* op, Values... values) {
    ((Number(out, values), out.push_back(' ')), ...);
    out += op;
    out.push_back('\n');
}

void Hex4(std::string& out, uint32_t v) {
    static const char digits[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4)
        out.push_back(digits[(v >> shift) & 0xF]);
}

// Measured on 34 pages of dense notation: level 3 writes half as slowly as the default level 6, for files 13%
// larger.
constexpr int kDeflateLevel = 3;

std::string Deflate(const std::string& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(data.size()), kDeflateLevel) != Z_OK)
        return {};
    packed.resize(size);
    return packed;
}

// Packs one page's content at a time on a thread of its own while the next page is drawn: packing took a quarter of
// a long score's print.
class PagePacker {
public:
    PagePacker() = default;
    PagePacker(const PagePacker&) = delete;
    PagePacker& operator=(const PagePacker&) = delete;
    ~PagePacker() {
        if (!worker.joinable())
            return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        worker.join();
    }

    // Starts packing data (after the page before has been taken).
    void Start(std::string data) {
        if (!worker.joinable() && !packHere) {
            try {
                worker = std::thread([this] { Run(); });
            } catch (const std::system_error&) {
                packHere = true; // no thread to be had: each page is packed as it ends
            }
        }
        std::lock_guard<std::mutex> lock(mutex);
        input = std::move(data);
        if (packHere) {
            output = Deflate(input);
            state = State::kPacked;
            return;
        }
        state = State::kPacking;
        wake.notify_all();
    }
    // Waits for the page started last: its data and the data packed (empty when packing failed).
    void Take(std::string& data, std::string& packed) {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [this] { return state == State::kPacked; });
        data = std::move(input);
        packed = std::move(output);
        state = State::kIdle;
    }

private:
    enum class State { kIdle, kPacking, kPacked };

    void Run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || state == State::kPacking; });
            if (stopping)
                return;
            // The drawing thread leaves input alone until the state says packed.
            lock.unlock();
            std::string packed = Deflate(input);
            lock.lock();
            output = std::move(packed);
            state = State::kPacked;
            wake.notify_all();
        }
    }

    std::thread worker;
    std::mutex mutex;
    std::condition_variable wake;
    State state = State::kIdle;
    bool stopping = false, packHere = false;
    std::string input, output;
};

// A name object's characters: regular characters as they are, every other byte as #xx.
std::string NameOf(const std::string& text) {
    std::string name;
    for (unsigned char c : text) {
        if (c > 32 && c < 127 && !std::strchr("()<>[]{}/%#", c)) {
            name.push_back(static_cast<char>(c));
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "#%02X", c);
            name += escaped;
        }
    }
    return name.empty() ? "Font" : name;
}

// A text string: ASCII as a literal string, anything else as UTF-16 with its byte-order mark.
std::string TextString(const std::string& utf8) {
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= 32 && c < 127; });
    if (ascii) {
        std::string s = "(";
        for (char c : utf8) {
            if (c == '(' || c == ')' || c == '\\')
                s.push_back('\\');
            s.push_back(c);
        }
        return s + ")";
    }
    std::string s = "<FEFF";
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        uint32_t code = c;
        size_t length = 1;
        if (c >= 0xF0 && i + 3 < utf8.size())
            code = (c & 0x07u) << 18 | (utf8[i + 1] & 0x3Fu) << 12 | (utf8[i + 2] & 0x3Fu) << 6 | (utf8[i + 3] & 0x3Fu),
            length = 4;
        else if (c >= 0xE0 && i + 2 < utf8.size())
            code = (c & 0x0Fu) << 12 | (utf8[i + 1] & 0x3Fu) << 6 | (utf8[i + 2] & 0x3Fu), length = 3;
        else if (c >= 0xC0 && i + 1 < utf8.size())
            code = (c & 0x1Fu) << 6 | (utf8[i + 1] & 0x3Fu), length = 2;
        i += length;
        if (code >= 0x10000) {
            code -= 0x10000;
            Hex4(s, 0xD800 + (code >> 10));
            Hex4(s, 0xDC00 + (code & 0x3FF));
        } else {
            Hex4(s, code);
        }
    }
    return s + ">";
}

// What the content stream has set at a point of the page: the painting state that the drawing calls compare
// against before each mark, so that only changes are written.
struct PaintState {
    double lineWidth = 1;
    double dashOn = 0, dashOff = 0;
    Rgb stroke, fill;
    int32_t font = -1;
    double size = 0;
};

// One level of saved state: the dash it restores, and whether its "q" has been written (only a level whose state
// changes in a way that a restore must undo, its matrix or clip, writes one).
struct SavedLevel {
    PaintState written;
    double dashOn = 0, dashOff = 0;
    bool open = false;
};

struct Font {
    std::shared_ptr<GdiFace> face;
    std::string key;
    int32_t object = 0;
    double unitsPerEm = 1000;
    // Per UTF-16 code: the glyph + 1 (0: not looked up yet) and its advance in design units.
    std::vector<uint32_t> glyphOf;
    std::vector<int32_t> advanceOf;
    // Per glyph: the code shown with it (0: not shown) and its advance.
    std::vector<uint32_t> codeOfGlyph;
    std::vector<int32_t> glyphAdvance;

    uint32_t Glyph(char16_t code) {
        if (glyphOf.empty()) {
            glyphOf.assign(kCodeSpace, 0);
            advanceOf.assign(kCodeSpace, 0);
        }
        if (glyphOf[code] == 0) {
            glyphOf[code] = face->GlyphIndex(code) + 1;
            advanceOf[code] = face->Advance(code);
        }
        return glyphOf[code] - 1;
    }
    void Show(uint32_t glyph, char16_t code) {
        if (glyph >= codeOfGlyph.size()) {
            codeOfGlyph.resize(glyph + 1, 0);
            glyphAdvance.resize(glyph + 1, 0);
        }
        if (codeOfGlyph[glyph] == 0) {
            codeOfGlyph[glyph] = code ? code : 0xFFFD;
            glyphAdvance[glyph] = advanceOf[code];
        }
    }
};

struct Image {
    int32_t object = 0;
    bool open = false;
};

} // namespace

struct PdfDocument::Impl {
    std::string file;
    std::vector<size_t> offsets; // of each object, by number - 1
    std::vector<int32_t> pageObjects;
    std::string content, path;
    double pageWidth = 0, pageHeight = 0;
    bool pageOpen = false, inText = false;
    // Where the last text of the open text object started.
    double textX = 0, textY = 0;

    // What the calls ask for: colours and line width stay until changed, the dash is part of the saved state.
    double lineWidth = 1, dashOn = 0, dashOff = 0;
    Rgb stroke, fill;
    PaintState written;
    std::vector<SavedLevel> saved;

    std::vector<Font> fonts;
    std::vector<Image> images;
    int32_t font = -1;
    double size = 12;
    PdfDocumentInfo info;

    // The page whose content is being packed: its objects go into the file before any other, so the file is the
    // same as when each page is packed as it ends.
    struct PendingPage {
        int32_t contents = 0, page = 0;
        double width = 0, height = 0;
    };
    PagePacker packer;
    bool pagePending = false;
    PendingPage pending;

    int32_t NewObject() {
        offsets.push_back(0);
        return static_cast<int32_t>(offsets.size());
    }
    void BeginObject(int32_t number) {
        if (pagePending)
            WritePendingPage();
        offsets[static_cast<size_t>(number - 1)] = file.size();
        Integer(file, number);
        file += " 0 obj\n";
    }
    void EndObject() { file += "endobj\n"; }
    // A stream object: the dictionary's entries besides its length and filter, and the data, packed when that
    // makes it smaller.
    void WriteStream(int32_t number, const std::string& entries, const std::string& data) {
        WritePacked(number, entries, data, Deflate(data));
    }
    void WritePacked(int32_t number, const std::string& entries, const std::string& data, const std::string& packed) {
        const bool usePacked = !packed.empty() && packed.size() < data.size();
        BeginObject(number);
        file += "<< /Length ";
        Integer(file, static_cast<long long>(usePacked ? packed.size() : data.size()));
        if (usePacked)
            file += " /Filter /FlateDecode";
        file += entries;
        file += " >>\nstream\n";
        file += usePacked ? packed : data;
        file += "\nendstream\n";
        EndObject();
    }

    void EndText() {
        if (inText) {
            content += "ET\n";
            inText = false;
        }
    }
    // Before a change that a restore must undo: every level saved since the last written "q" writes its own.
    void OpenLevels() {
        EndText();
        for (SavedLevel& level : saved)
            if (!level.open) {
                content += "q\n";
                level.open = true;
                level.written = written;
            }
    }
    void StrokeState() {
        if (written.lineWidth != lineWidth) {
            Op(content, "w", lineWidth);
            written.lineWidth = lineWidth;
        }
        if (written.dashOn != dashOn || written.dashOff != dashOff) {
            if (dashOn <= 0 && dashOff <= 0) {
                content += "[] 0 d\n";
            } else {
                content += "[";
                Number(content, dashOn);
                content += " ";
                Number(content, dashOff);
                content += "] 0 d\n";
            }
            written.dashOn = dashOn, written.dashOff = dashOff;
        }
        if (written.stroke != stroke) {
            if (stroke.r == stroke.g && stroke.g == stroke.b)
                Op(content, "G", stroke.r);
            else
                Op(content, "RG", stroke.r, stroke.g, stroke.b);
            written.stroke = stroke;
        }
    }
    void FillState() {
        if (written.fill != fill) {
            if (fill.r == fill.g && fill.g == fill.b)
                Op(content, "g", fill.r);
            else
                Op(content, "rg", fill.r, fill.g, fill.b);
            written.fill = fill;
        }
    }

    void WritePendingPage() {
        pagePending = false;
        std::string data, packed;
        packer.Take(data, packed);
        WritePacked(pending.contents, "", data, packed);
        BeginObject(pending.page);
        file += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
        Number(file, pending.width);
        file += " ";
        Number(file, pending.height);
        file += "] /Contents ";
        Integer(file, pending.contents);
        file += " 0 R /Resources 3 0 R >>\n";
        EndObject();
        pageObjects.push_back(pending.page);
    }

    void WriteFont(Font& f);
};

PdfDocument::PdfDocument() : impl(std::make_unique<Impl>()) {
    impl->file = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    while (impl->NewObject() < kFirstFreeObject - 1) {
    }
}

PdfDocument::~PdfDocument() = default;

bool PdfDocument::AddPage(double width, double height) {
    if (!(width > 0) || !(height > 0))
        return false;
    EndPage();
    Impl& d = *impl;
    d.pageWidth = width;
    d.pageHeight = height;
    d.content.clear();
    d.path.clear();
    d.written = PaintState();
    d.saved.clear();
    pageHeight = height;
    d.pageOpen = true;
    ++pages;
    return true;
}

void PdfDocument::EndPage() {
    Impl& d = *impl;
    if (!d.pageOpen)
        return;
    d.EndText();
    for (const SavedLevel& level : d.saved)
        if (level.open)
            d.content += "Q\n";
    d.saved.clear();
    if (d.pagePending)
        d.WritePendingPage();
    const size_t drawn = d.content.size();
    d.pending.contents = d.NewObject();
    d.pending.page = d.NewObject();
    d.pending.width = d.pageWidth;
    d.pending.height = d.pageHeight;
    d.packer.Start(std::move(d.content));
    d.pagePending = true;
    // The next page is about as long.
    d.content = std::string();
    d.content.reserve(drawn);
    d.pageOpen = false;
}

void PdfDocument::SaveState() {
    Impl& d = *impl;
    d.saved.push_back({d.written, d.dashOn, d.dashOff, false});
}

void PdfDocument::RestoreState() {
    Impl& d = *impl;
    if (d.saved.empty())
        return;
    const SavedLevel level = d.saved.back();
    d.saved.pop_back();
    if (level.open) {
        d.EndText();
        d.content += "Q\n";
        d.written = level.written;
    }
    d.dashOn = level.dashOn, d.dashOff = level.dashOff;
}

void PdfDocument::Translate(double dx, double dy) {
    impl->OpenLevels();
    Op(impl->content, "cm", 1.0, 0.0, 0.0, 1.0, dx, dy);
}
void PdfDocument::Scale(double sx, double sy) {
    if (sx == 0 || sy == 0)
        return;
    impl->OpenLevels();
    Op(impl->content, "cm", sx, 0.0, 0.0, sy, 0.0, 0.0);
}
void PdfDocument::Rotate(double degrees) {
    const double r = degrees * M_PI / 180, c = std::cos(r), s = std::sin(r);
    impl->OpenLevels();
    Op(impl->content, "cm", c, s, -s, c, 0.0, 0.0);
}

// The path is kept apart from the content until it is painted: the state changes made while it is built are
// written before it.
void PdfDocument::MoveTo(double x, double y) {
    Op(impl->path, "m", x, y);
}
void PdfDocument::LineTo(double x, double y) {
    Op(impl->path, impl->path.empty() ? "m" : "l", x, y);
}
void PdfDocument::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    if (impl->path.empty())
        Op(impl->path, "m", x1, y1);
    Op(impl->path, "c", x1, y1, x2, y2, x3, y3);
}
void PdfDocument::ClosePath() {
    if (!impl->path.empty())
        impl->path += "h\n";
}
void PdfDocument::Rect(double left, double bottom, double width, double height) {
    Op(impl->path, "re", left, bottom, width, height);
}
void PdfDocument::Ellipse(double left, double bottom, double right, double top) {
    const double rx = (right - left) / 2, ry = (top - bottom) / 2;
    if (rx == 0 || ry == 0)
        return;
    const double cx = left + rx, cy = bottom + ry, kx = rx * kKappa, ky = ry * kKappa;
    std::string& p = impl->path;
    Op(p, "m", cx + rx, cy);
    Op(p, "c", cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    Op(p, "c", cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    Op(p, "c", cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    Op(p, "c", cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    p += "h\n";
}
void PdfDocument::StrokePath() {
    Impl& d = *impl;
    if (d.path.empty() || !d.pageOpen) {
        d.path.clear();
        return;
    }
    d.EndText();
    d.StrokeState();
    d.content += d.path;
    d.content += "S\n";
    d.path.clear();
}
void PdfDocument::FillPath(bool winding) {
    Impl& d = *impl;
    if (d.path.empty() || !d.pageOpen) {
        d.path.clear();
        return;
    }
    d.EndText();
    d.FillState();
    d.content += d.path;
    d.content += winding ? "f\n" : "f*\n";
    d.path.clear();
}
void PdfDocument::ClipPath(bool winding) {
    Impl& d = *impl;
    if (d.path.empty() || !d.pageOpen) {
        d.path.clear();
        return;
    }
    d.OpenLevels();
    d.content += d.path;
    d.content += winding ? "W n\n" : "W* n\n";
    d.path.clear();
}
void PdfDocument::SetLineWidth(double width) {
    impl->lineWidth = width;
}
double PdfDocument::GetLineWidth() const {
    return impl->lineWidth;
}
void PdfDocument::SetDash(double on, double off) {
    if (on <= 0 && off <= 0)
        on = off = 0;
    impl->dashOn = on, impl->dashOff = off;
}
void PdfDocument::SetStrokeGray(double g) {
    impl->stroke = {g, g, g};
}
void PdfDocument::SetStrokeColor(uint32_t rgb) {
    impl->stroke = RgbOf(rgb);
}
void PdfDocument::SetFillGray(double g) {
    impl->fill = {g, g, g};
}
void PdfDocument::SetFillColor(uint32_t rgb) {
    impl->fill = RgbOf(rgb);
}

int32_t PdfDocument::AddFont(const std::string& face, bool bold, bool italic) {
    // A font asked for again is the one added before.
    const std::string key = face + (bold ? "/b" : "/") + (italic ? "i" : "");
    for (size_t i = 0; i < impl->fonts.size(); ++i)
        if (impl->fonts[i].key == key)
            return static_cast<int32_t>(i);
    std::shared_ptr<GdiFace> found = GdiFace::Find(face, bold, italic);
    if (!found)
        return -1;
    Font f;
    f.face = found;
    f.key = key;
    f.unitsPerEm = std::max(1, found->UnitsPerEm());
    f.object = impl->NewObject();
    impl->fonts.push_back(std::move(f));
    return static_cast<int32_t>(impl->fonts.size() - 1);
}

bool PdfDocument::SetCurrentFont(int32_t font, double size) {
    if (font < 0 || font >= static_cast<int32_t>(impl->fonts.size()) || !(size > 0))
        return false;
    impl->font = font;
    impl->size = size;
    return true;
}

double PdfDocument::TextWidth(const std::u16string& text) const {
    if (impl->font < 0)
        return 0;
    Font& f = impl->fonts[static_cast<size_t>(impl->font)];
    double units = 0;
    for (char16_t c : text) {
        f.Glyph(c);
        units += f.advanceOf[c];
    }
    return units * impl->size / f.unitsPerEm;
}

void PdfDocument::TextOut(double x, double y, const std::u16string& text, const double* advances) {
    Impl& d = *impl;
    if (d.font < 0 || text.empty() || !d.pageOpen)
        return;
    Font& f = d.fonts[static_cast<size_t>(d.font)];
    std::string& out = d.content;
    if (!d.inText) {
        out += "BT\n";
        d.inText = true;
        d.textX = d.textY = 0;
    }
    d.FillState();
    if (d.written.font != d.font || d.written.size != d.size) {
        out += "/F";
        Integer(out, d.font);
        out.push_back(' ');
        Op(out, "Tf", d.size);
        d.written.font = d.font, d.written.size = d.size;
    }
    // Moved from the last text's start by the rounded distance written, so that positions never drift.
    const double dx = Rounded(x - d.textX), dy = Rounded(y - d.textY);
    Op(out, "Td", dx, dy);
    d.textX += dx, d.textY += dy;
    out += advances ? "[<" : "<";
    for (size_t i = 0; i < text.size(); ++i) {
        const uint32_t glyph = f.Glyph(text[i]);
        f.Show(glyph, text[i]);
        Hex4(out, glyph);
        if (advances && i + 1 < text.size()) {
            // The advance the face gives, corrected to the one asked for (in thousandths of the size).
            const double natural = f.advanceOf[text[i]] * d.size / f.unitsPerEm;
            const double adjust = (natural - advances[i]) * kTextSpaceUnits / d.size;
            if (std::fabs(adjust) >= 0.001) {
                out += "> ";
                Number(out, adjust);
                out += " <";
            }
        }
    }
    out += advances ? ">]TJ\n" : ">Tj\n";
}

int32_t PdfDocument::AddImage(const std::string& pngPath) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(pngPath.c_str());
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return -1;
    }
    cairo_surface_flush(image);
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const cairo_format_t format = cairo_image_surface_get_format(image);
    const unsigned char* pixels = cairo_image_surface_get_data(image);
    if (w <= 0 || h <= 0 || !pixels || (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)) {
        cairo_surface_destroy(image);
        return -1;
    }
    // Colour samples without the alpha premultiplied in; the alpha as a soft mask where any pixel is not opaque.
    std::string rgb, alpha;
    rgb.reserve(static_cast<size_t>(w) * h * 3);
    alpha.reserve(static_cast<size_t>(w) * h);
    bool opaque = true;
    for (int row = 0; row < h; ++row) {
        const auto* line = reinterpret_cast<const uint32_t*>(pixels + static_cast<ptrdiff_t>(row) * stride);
        for (int col = 0; col < w; ++col) {
            const uint32_t p = line[col];
            const uint32_t a = format == CAIRO_FORMAT_ARGB32 ? p >> 24 : 255;
            auto channel = [&](int shift) {
                const uint32_t c = (p >> shift) & 0xFF;
                return static_cast<char>(a == 0 ? 0 : a == 255 ? c : std::min<uint32_t>(255, (c * 255 + a / 2) / a));
            };
            rgb.push_back(channel(16));
            rgb.push_back(channel(8));
            rgb.push_back(channel(0));
            alpha.push_back(static_cast<char>(a));
            opaque = opaque && a == 255;
        }
    }
    cairo_surface_destroy(image);
    Impl& d = *impl;
    std::string size = " /Width ";
    Integer(size, w);
    size += " /Height ";
    Integer(size, h);
    size += " /BitsPerComponent 8";
    int32_t mask = 0;
    if (!opaque) {
        mask = d.NewObject();
        d.WriteStream(mask, " /Type /XObject /Subtype /Image /ColorSpace /DeviceGray" + size, alpha);
    }
    Image placed;
    placed.object = d.NewObject();
    placed.open = true;
    std::string entries = " /Type /XObject /Subtype /Image /ColorSpace /DeviceRGB" + size;
    if (mask) {
        entries += " /SMask ";
        Integer(entries, mask);
        entries += " 0 R";
    }
    d.WriteStream(placed.object, entries, rgb);
    d.images.push_back(placed);
    return static_cast<int32_t>(d.images.size() - 1);
}

void PdfDocument::PlaceImage(int32_t index, double left, double bottom, double width, double height) {
    Impl& d = *impl;
    if (index < 0 || index >= static_cast<int32_t>(d.images.size()) || !d.images[index].open || !d.pageOpen)
        return;
    // The picture's unit square on the rectangle, its first row at the top.
    d.EndText();
    d.content += "q\n";
    Op(d.content, "cm", width, 0.0, 0.0, height, left, bottom);
    d.content += "/Im";
    Integer(d.content, index);
    d.content += " Do\nQ\n";
}

void PdfDocument::CloseImage(int32_t index) {
    if (index >= 0 && index < static_cast<int32_t>(impl->images.size()))
        impl->images[index].open = false;
}

void PdfDocument::SetDocumentInfo(const PdfDocumentInfo& info) {
    impl->info = info;
}

// A shown face as a composite font of glyph numbers: the TrueType file cut to the glyphs shown (the whole file
// where it cannot be cut), their widths, and the characters each glyph stands for, for text extraction.
void PdfDocument::Impl::WriteFont(Font& f) {
    const GdiFace& face = *f.face;
    std::vector<bool> keep(f.codeOfGlyph.size());
    uint32_t hash = 2166136261u;
    for (size_t g = 0; g < keep.size(); ++g)
        if (f.codeOfGlyph[g]) {
            keep[g] = true;
            hash = (hash ^ static_cast<uint32_t>(g)) * 16777619u;
        }
    std::string program =
        SubsetTrueTypeFont([&face](uint32_t tag, std::vector<uint8_t>& out) { return face.TableData(tag, out); }, keep);
    bool openType = false;
    std::string prefix;
    if (program.empty()) {
        std::ifstream whole(face.FilePath(), std::ios::binary);
        program.assign(std::istreambuf_iterator<char>(whole), std::istreambuf_iterator<char>());
        openType = program.rfind("OTTO", 0) == 0;
    } else {
        // A subset's name starts with a tag of six capitals that differs between subsets.
        for (int i = 0; i < 6; ++i, hash /= 26)
            prefix.push_back(static_cast<char>('A' + hash % 26));
        prefix.push_back('+');
    }
    const std::string name = "/" + NameOf(prefix + face.PostScriptName());
    const double scale = kTextSpaceUnits / f.unitsPerEm;

    const int32_t descendant = NewObject(), descriptor = NewObject(), toUnicode = NewObject();
    const int32_t fontFile = program.empty() ? 0 : NewObject();
    BeginObject(f.object);
    file += "<< /Type /Font /Subtype /Type0 /BaseFont " + name + " /Encoding /Identity-H /DescendantFonts [";
    Integer(file, descendant);
    file += " 0 R] /ToUnicode ";
    Integer(file, toUnicode);
    file += " 0 R >>\n";
    EndObject();

    BeginObject(descendant);
    file += openType ? "<< /Type /Font /Subtype /CIDFontType0 /BaseFont "
                     : "<< /Type /Font /Subtype /CIDFontType2 /BaseFont ";
    file += name;
    file += " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor ";
    Integer(file, descriptor);
    file += " 0 R";
    if (!openType)
        file += " /CIDToGIDMap /Identity";
    file += " /W [";
    // Runs of consecutive glyphs share one array of widths.
    for (size_t g = 0; g < f.codeOfGlyph.size();) {
        if (!f.codeOfGlyph[g]) {
            ++g;
            continue;
        }
        Integer(file, static_cast<long long>(g));
        file += " [";
        for (; g < f.codeOfGlyph.size() && f.codeOfGlyph[g]; ++g) {
            Number(file, f.glyphAdvance[g] * scale);
            file.push_back(' ');
        }
        file += "] ";
    }
    file += "] >>\n";
    EndObject();

    std::vector<uint8_t> head;
    int box[4] = {0, 0, 0, 0};
    constexpr size_t kHeadBox = 36;
    if (face.TableData(FontTableTag("head"), head) && head.size() >= kHeadBox + 8)
        for (int i = 0; i < 4; ++i)
            box[i] = static_cast<int16_t>(head[kHeadBox + 2 * i] << 8 | head[kHeadBox + 2 * i + 1]);
    BeginObject(descriptor);
    file += "<< /Type /FontDescriptor /FontName " + name + " /Flags ";
    Integer(file, kSymbolicFlag);
    file += " /FontBBox [";
    for (int v : box) {
        Number(file, v * scale);
        file.push_back(' ');
    }
    file += "] /ItalicAngle 0 /Ascent ";
    Number(file, face.Ascent() * scale);
    file += " /Descent ";
    Number(file, -face.Descent() * scale);
    file += " /CapHeight ";
    Number(file, face.Ascent() * scale);
    file += " /StemV ";
    Integer(file, kStemV);
    if (fontFile) {
        file += openType ? " /FontFile3 " : " /FontFile2 ";
        Integer(file, fontFile);
        file += " 0 R";
    }
    file += " >>\n";
    EndObject();
    if (fontFile) {
        std::string entries = openType ? " /Subtype /OpenType" : " /Length1 ";
        if (!openType)
            Integer(entries, static_cast<long long>(program.size()));
        WriteStream(fontFile, entries, program);
    }

    std::string map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<size_t> shown;
    for (size_t g = 0; g < f.codeOfGlyph.size(); ++g)
        if (f.codeOfGlyph[g])
            shown.push_back(g);
    for (size_t from = 0; from < shown.size(); from += kCMapBlock) {
        const size_t to = std::min(shown.size(), from + kCMapBlock);
        Integer(map, static_cast<long long>(to - from));
        map += " beginbfchar\n";
        for (size_t i = from; i < to; ++i) {
            map += "<";
            Hex4(map, static_cast<uint32_t>(shown[i]));
            map += "> <";
            Hex4(map, f.codeOfGlyph[shown[i]]);
            map += ">\n";
        }
        map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    WriteStream(toUnicode, "", map);
}

bool PdfDocument::Write(const std::string& path, std::string* message) {
    EndPage();
    Impl& d = *impl;
    if (d.pagePending)
        d.WritePendingPage();
    // The body is kept without the fonts and the tail: a document written twice stays whole.
    std::string body = d.file;
    const size_t objectsBefore = d.offsets.size();
    for (Font& f : d.fonts) {
        if (!f.codeOfGlyph.empty()) {
            d.WriteFont(f);
        } else {
            // A font never shown: its number stays taken.
            d.BeginObject(f.object);
            d.file += "null\n";
            d.EndObject();
        }
    }

    d.BeginObject(kResourcesObject);
    d.file += "<< /ProcSet [/PDF /Text /ImageB /ImageC]";
    bool anyFont = false;
    for (size_t i = 0; i < d.fonts.size(); ++i)
        if (!d.fonts[i].codeOfGlyph.empty()) {
            d.file += anyFont ? " /F" : " /Font << /F";
            anyFont = true;
            Integer(d.file, static_cast<long long>(i));
            d.file += " ";
            Integer(d.file, d.fonts[i].object);
            d.file += " 0 R";
        }
    if (anyFont)
        d.file += " >>";
    if (!d.images.empty()) {
        d.file += " /XObject <<";
        for (size_t i = 0; i < d.images.size(); ++i) {
            d.file += " /Im";
            Integer(d.file, static_cast<long long>(i));
            d.file += " ";
            Integer(d.file, d.images[i].object);
            d.file += " 0 R";
        }
        d.file += " >>";
    }
    d.file += " >>\n";
    d.EndObject();

    d.BeginObject(kPagesObject);
    d.file += "<< /Type /Pages /Kids [";
    for (int32_t page : d.pageObjects) {
        Integer(d.file, page);
        d.file += " 0 R ";
    }
    d.file += "] /Count ";
    Integer(d.file, static_cast<long long>(d.pageObjects.size()));
    d.file += " >>\n";
    d.EndObject();

    d.BeginObject(kCatalogObject);
    d.file += "<< /Type /Catalog /Pages 2 0 R >>\n";
    d.EndObject();

    d.BeginObject(kInfoObject);
    d.file += "<<";
    const std::pair<const char*, const std::string*> fields[] = {{"Title", &d.info.title},
                                                                 {"Author", &d.info.author},
                                                                 {"Subject", &d.info.subject},
                                                                 {"Creator", &d.info.creator},
                                                                 {"Keywords", &d.info.keywords}};
    for (const auto& [key, value] : fields)
        if (!value->empty())
            d.file += std::string(" /") + key + " " + TextString(*value);
    d.file += " >>\n";
    d.EndObject();

    const size_t xref = d.file.size();
    d.file += "xref\n0 ";
    Integer(d.file, static_cast<long long>(d.offsets.size() + 1));
    d.file += "\n0000000000 65535 f \n";
    for (size_t offset : d.offsets) {
        char line[24];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        d.file += line;
    }
    d.file += "trailer\n<< /Size ";
    Integer(d.file, static_cast<long long>(d.offsets.size() + 1));
    d.file += " /Root 1 0 R /Info 4 0 R >>\nstartxref\n";
    Integer(d.file, static_cast<long long>(xref));
    d.file += "\n%%EOF\n";

    // Through a new file beside it: a write that fails leaves the file that had the name as it was.
    const bool ok = WriteWholeFile(Utf8ToUtf16(path).c_str(), d.file.data(), d.file.size());
    d.file.swap(body);
    d.offsets.resize(objectsBefore);
    if (!ok && message)
        *message = "cannot write " + path;
    return ok;
}
