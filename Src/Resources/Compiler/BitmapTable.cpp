/*
 * Turns a line-based text description of bitmaps into ARGB pixel arrays, and packs such an array
 * into run-length encoded bytes. The parser handles the opening and closing of a bitmap itself and
 * hands each line between them to Command, which writes pixels directly or draws shapes through
 * Fill and Blend. Commands take effect in the order of the text, so later ones paint over earlier
 * ones. Errors at any depth are thrown as a Failure and become a false return with a message at
 * the parser's edge.
 */
#include "Resources/Compiler/BitmapTable.h"

#include "Platform/Win32/ImageResource.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>

namespace {

// Each pixel is sampled on a grid of this many points a side for smooth shape edges.
constexpr int kSamples = 4;

// Thrown by Fail and caught only in ParseTextBitmaps, so helpers need no error returns.
struct Failure {
    std::string text;
};

[[noreturn]] void Fail(int line, const std::string& text) {
    throw Failure{"line " + std::to_string(line) + ": " + text};
}

// Accepts a word only if strtod consumes all of it, so "12px" fails. The limit of one million also
// rules out values that would overflow the later casts to int.
double Number(const std::string& word, int line) {
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    if (word.empty() || *end || !std::isfinite(value) || std::fabs(value) > 1e6)
        Fail(line, "expected a number, found \"" + word + "\"");
    return value;
}

// Six digits get full alpha, so #102030 becomes 0xFF102030, while eight digits carry their own.
// "none" is 0, fully transparent: shapes drawn with it change nothing, but fill and row store it
// and so erase.
uint32_t Colour(const std::string& word, int line) {
    if (word == "none")
        return 0;
    const bool rgb = word.size() == 7, argb = word.size() == 9;
    if (word[0] != '#' || !(rgb || argb) || word.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        Fail(line, "expected a colour #RRGGBB or #AARRGGBB, found \"" + word + "\"");
    const auto value = static_cast<uint32_t>(std::strtoul(word.c_str() + 1, nullptr, 16));
    return rgb ? 0xFF000000u | value : value;
}

// Lays the colour over the pixel with the coverage (0-1), both not premultiplied.
uint32_t Blend(uint32_t under, uint32_t colour, double coverage) {
    // Over opaque black, opaque red at coverage 0.5 gives a = 0.5 and out = 1, so red is 127.5,
    // rounded to 128: 0xFF800000. Over a transparent pixel out is 0.5, and dividing by it restores
    // red to 255: 0x80FF0000.
    const double a = ((colour >> 24) & 0xFF) / 255.0 * coverage;
    if (a <= 0)
        return under;
    const double b = ((under >> 24) & 0xFF) / 255.0;
    const double out = a + b * (1 - a);
    auto channel = [&](int shift) {
        const double c = ((colour >> shift) & 0xFF) * a + ((under >> shift) & 0xFF) * b * (1 - a);
        return static_cast<uint32_t>(std::lround(out > 0 ? c / out : 0)) << shift;
    };
    return static_cast<uint32_t>(std::lround(out * 255)) << 24 | channel(16) | channel(8) | channel(0);
}

// Fills what the test says is inside, sampled over the bounding box's pixels.
void Fill(TextBitmap& image, double left, double top, double right, double bottom, uint32_t colour,
          const std::function<bool(double, double)>& inside) {
    // Clamping the box to the image lets shapes lie partly or wholly outside it; a box that misses
    // the image leaves the loops empty.
    const int x0 = std::max(0, static_cast<int>(std::floor(left))), y0 = std::max(0, static_cast<int>(std::floor(top)));
    const int x1 = std::min(image.width, static_cast<int>(std::ceil(right)));
    const int y1 = std::min(image.height, static_cast<int>(std::ceil(bottom)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            int hits = 0;
            // Samples sit at the centres of a 4 by 4 grid, at offsets 0.125, 0.375, 0.625 and
            // 0.875. Eight hits out of 16 give a coverage of 0.5.
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += inside(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples) ? 1 : 0;
            uint32_t& pixel =
                image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)];
            pixel = Blend(pixel, colour, static_cast<double>(hits) / (kSamples * kSamples));
        }
}

using Points = std::vector<std::array<double, 2>>;

void FillPolygon(TextBitmap& image, const Points& points, uint32_t colour) {
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    for (const auto& p : points) {
        left = std::min(left, p[0]), right = std::max(right, p[0]);
        top = std::min(top, p[1]), bottom = std::max(bottom, p[1]);
    }
    // Even-odd rule: a ray to the right flips the state at each edge it crosses, so areas a
    // polygon covers twice become holes. The last point joins the first, as j starts at the end.
    Fill(image, left, top, right, bottom, colour, [&points](double x, double y) {
        bool in = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const auto& a = points[i];
            const auto& b = points[j];
            // The first test counts a vertex shared by two edges consistently, and skips
            // horizontal edges, which keeps the division from having a zero divisor.
            if ((a[1] > y) != (b[1] > y) && x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0])
                in = !in;
        }
        return in;
    });
}

// Runs one drawing command. The palette and the row position belong to the caller and last from
// line to line within a bitmap.
void Command(TextBitmap& image, std::map<char, uint32_t>& palette, int& rowX, int& rowY, const std::string& verb,
             std::istringstream& words, int line) {
    // Splitting at whitespace means a quoted row containing a space arrives as two values and is
    // refused, so a space cannot serve as a palette character.
    std::vector<std::string> args;
    for (std::string w; words >> w;)
        args.push_back(w);
    auto need = [&](size_t n) {
        if (args.size() != n)
            Fail(line, verb + " takes " + std::to_string(n) + " values");
    };
    auto num = [&](size_t i) { return Number(args[i], line); };
    if (verb == "fill") {
        need(1);
        std::fill(image.pixels.begin(), image.pixels.end(), Colour(args[0], line));
    } else if (verb == "palette") {
        need(2);
        if (args[0].size() != 1)
            Fail(line, "a palette entry is one character");
        palette[args[0][0]] = Colour(args[1], line);
    } else if (verb == "at") {
        need(2);
        rowX = static_cast<int>(num(0));
        rowY = static_cast<int>(num(1));
    } else if (verb == "row") {
        need(1);
        const std::string& row = args[0];
        if (row.size() < 2 || row.front() != '"' || row.back() != '"')
            Fail(line, "a row is a quoted text of palette characters");
        // The bounds skip both quotes, and index 1 lands on rowX. After "at 2 5", the row "ab"
        // sets pixels (2,5) and (3,5), and the next row starts at (2,6).
        for (size_t i = 1; i + 1 < row.size(); ++i) {
            auto it = palette.find(row[i]);
            if (it == palette.end())
                Fail(line, std::string("no palette entry for '") + row[i] + "'");
            const int x = rowX + static_cast<int>(i) - 1;
            // Pixels outside the image are dropped, though their characters must still be in the
            // palette. Row pixels replace what was there, without blending.
            if (x >= 0 && x < image.width && rowY >= 0 && rowY < image.height)
                image.pixels[static_cast<size_t>(rowY) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] =
                    it->second;
        }
        ++rowY;
    } else if (verb == "rect") {
        need(5);
        const double x = num(0), y = num(1), w = num(2), h = num(3);
        // Going through the polygon fill makes a negative width or height extend left or up from
        // the point.
        FillPolygon(image, {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, Colour(args[4], line));
    } else if (verb == "ellipse") {
        need(5);
        const double cx = num(0), cy = num(1), rx = num(2), ry = num(3);
        // The radii are divisors in the test below.
        if (rx <= 0 || ry <= 0)
            Fail(line, "an ellipse needs radii above 0");
        Fill(image, cx - rx, cy - ry, cx + rx, cy + ry, Colour(args[4], line), [=](double x, double y) {
            const double dx = (x - cx) / rx, dy = (y - cy) / ry;
            return dx * dx + dy * dy <= 1;
        });
    } else if (verb == "polygon") {
        if (args.size() < 4)
            Fail(line, "a polygon takes a colour and three points or more");
        Points points;
        for (size_t i = 1; i < args.size(); ++i) {
            const size_t comma = args[i].find(',');
            if (comma == std::string::npos)
                Fail(line, "a point is X,Y");
            points.push_back({Number(args[i].substr(0, comma), line), Number(args[i].substr(comma + 1), line)});
        }
        FillPolygon(image, points, Colour(args[0], line));
    } else if (verb == "line") {
        need(6);
        const double x1 = num(0), y1 = num(1), x2 = num(2), y2 = num(3), half = num(4) / 2;
        const double length = std::hypot(x2 - x1, y2 - y1);
        if (length <= 0 || half <= 0)
            Fail(line, "a line needs a length and a width");
        // The normal to the line, scaled to half its width. From (0,0) to (10,0) with width 2 it
        // is (0,1), giving a rectangle from y -1 to 1 with flat ends exactly at the endpoints.
        const double nx = -(y2 - y1) / length * half, ny = (x2 - x1) / length * half;
        FillPolygon(image, {{x1 + nx, y1 + ny}, {x2 + nx, y2 + ny}, {x2 - nx, y2 - ny}, {x1 - nx, y1 - ny}},
                    Colour(args[5], line));
    } else {
        Fail(line, "unknown command \"" + verb + "\"");
    }
}

} // namespace

// Appends to out without clearing it; on failure, bitmaps added before the faulty line stay there,
// including the one being drawn.
bool ParseTextBitmaps(std::string_view text, std::vector<TextBitmap>& out, std::string& error) {
    std::istringstream lines{std::string(text)};
    std::string content;
    int line = 0;
    TextBitmap* open = nullptr;
    std::map<char, uint32_t> palette;
    int rowX = 0, rowY = 0;
    try {
        while (std::getline(lines, content)) {
            // Counted before blank and # lines are skipped, so messages match the line numbers of
            // the text, starting at 1.
            ++line;
            std::istringstream words(content);
            std::string verb;
            if (!(words >> verb) || verb[0] == '#')
                continue;
            if (verb == "bitmap") {
                if (open)
                    Fail(line, "bitmap inside bitmap");
                std::string id, width, height, rest;
                if (!(words >> id >> width >> height) || (words >> rest))
                    Fail(line, "expected: bitmap ID WIDTH HEIGHT");
                TextBitmap image;
                image.id = static_cast<long>(Number(id, line));
                const double w = Number(width, line), h = Number(height, line);
                // Sizes are checked as doubles before the casts and the allocation; a fraction is
                // then cut off, so 16.5 becomes 16.
                if (image.id <= 0 || image.id > 0xFFFF || w < 1 || h < 1 || w > kMaxImageResourceSide ||
                    h > kMaxImageResourceSide)
                    Fail(line, "an id of 1-65535 and a size of 1-" + std::to_string(kMaxImageResourceSide) + " pixels");
                image.width = static_cast<int>(w);
                image.height = static_cast<int>(h);
                image.pixels.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 0);
                out.push_back(std::move(image));
                // Points into the vector, which holds because nothing is added while a bitmap is
                // open: a nested one fails above.
                open = &out.back();
                // Each bitmap starts with an empty palette and its rows at the top left.
                palette.clear();
                rowX = rowY = 0;
            } else if (verb == "end") {
                if (!open)
                    Fail(line, "end without bitmap");
                open = nullptr;
            } else if (!open) {
                Fail(line, "\"" + verb + "\" outside a bitmap");
            } else {
                Command(*open, palette, rowX, rowY, verb, words, line);
            }
        }
        if (open)
            Fail(line, "bitmap without end");
    } catch (const Failure& failure) {
        error = failure.text;
        return false;
    }
    return true;
}

std::vector<unsigned char> EncodeImageResource(const TextBitmap& bitmap) {
    std::vector<unsigned char> bytes(std::begin(kImageResourceMagic), std::end(kImageResourceMagic));
    // Writes the lowest byte first, whatever the byte order of the machine.
    auto put = [&bytes](uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    };
    put(static_cast<uint32_t>(bitmap.width), 4);
    put(static_cast<uint32_t>(bitmap.height), 4);
    // The run length is stored in two bytes, so 70000 equal pixels become runs of 65535 and 4465.
    constexpr size_t kLongestRun = 0xFFFF;
    for (size_t i = 0; i < bitmap.pixels.size();) {
        size_t n = 1;
        // Runs ignore row ends and may continue into the next row. Three pixels of 0xFF102030
        // encode as 03 00 30 20 10 FF.
        while (i + n < bitmap.pixels.size() && n < kLongestRun && bitmap.pixels[i + n] == bitmap.pixels[i])
            ++n;
        put(static_cast<uint32_t>(n), 2);
        put(bitmap.pixels[i], 4);
        i += n;
    }
    return bytes;
}
