#pragma once
// The plain text bitmaps that scv_rc compiles into image resources (Platform/Gdi/ResourceImages.h reads them):
//
//     bitmap ID WIDTH HEIGHT
//         fill COLOUR                      the whole image (images start transparent)
//         palette C COLOUR                 the pixel character C ("none": transparent)
//         at X Y                           where the next row starts
//         row "CHARS"                      one pixel a character from the palette, then one row down
//         rect X Y W H COLOUR
//         ellipse CX CY RX RY COLOUR
//         polygon COLOUR X,Y X,Y X,Y ...
//         line X1 Y1 X2 Y2 WIDTH COLOUR
//     end
//
// COLOUR is #RRGGBB or #AARRGGBB; shape coordinates are pixels (decimals allowed, 0,0 the top-left corner of the
// top-left pixel), drawn in order with smooth edges; '#' at the start of a line (after blanks) starts a comment.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TextBitmap {
    long id = 0;
    int width = 0, height = 0;
    // 0xAARRGGBB, row by row from the top, not premultiplied.
    std::vector<uint32_t> pixels;
};

// Reads every bitmap of the text; false with a message naming the line at the first fault.
bool ParseTextBitmaps(std::string_view text, std::vector<TextBitmap>& out, std::string& error);
// The image resource block of a bitmap (Platform/Win32/ImageResource.h).
std::vector<unsigned char> EncodeImageResource(const TextBitmap& bitmap);
