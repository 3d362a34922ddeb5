#pragma once
// The frame drawn around a text (rectangle, ellipse or regular polygon): one 12-byte incident kept beside the text's
// record (text repeats: OtherTag::TextRepeatEnclosure under the definition's number; measure-number regions carry
// theirs in their settings blocks).

#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <string>

struct EnclosureSpec {
    static constexpr uint16_t kShapeMask = 0x000F;
    static constexpr uint16_t kFixedSize = 0x0800;
    static constexpr uint16_t kNotNarrowerThanTall = 0x1000;
    static constexpr uint16_t kEqualSides = 0x4000;
    static constexpr uint16_t kFilled = 0x8000;
    // Shapes: 0 none, 1 rectangle, 2 ellipse, 3 to 8 a polygon of that many corners inscribed in the ellipse.
    static constexpr int kNone = 0, kRectangle = 1, kEllipse = 2, kMostCorners = 8;

    int16_t xAdd = 0, yAdd = 0;       // shift of the centre (MVPU)
    int16_t xMargin = 0, yMargin = 0; // margin on each side (MVPU)
    int16_t lineWidth = 0;            // 1/64 MVPU
    uint16_t flag = 0;

    // The six words as a settings block stores them.
    static EnclosureSpec FromWords(const int16_t words[6]) {
        return {words[0], words[1], words[2], words[3], words[4], static_cast<uint16_t>(words[5])};
    }
    int GetShape() const { return flag & kShapeMask; }
    // Margins 9, the document's enclosure line width, a rectangle never narrower than tall.
    void SetDefaults();
    // Draws (when asked) around the text box (MVPU, top above bottom) and gives the frame's box; nothing for shape 0
    // (false).
    bool Draw(int32_t left, int32_t top, int32_t right, int32_t bottom, bool draw, RECT* box) const;
    // Draws around a text of the width whose baseline starts at (x, y), from the current font's ascent down to its
    // descent.
    bool DrawAroundText(int32_t x, int32_t y, int32_t width) const;

    bool LoadForTextRepeat(int16_t definition);
    bool SaveForTextRepeat(int16_t definition) const;

    // The shape index of the designer dialogs: 1 none ... 10 octagon, 11 any other combination.
    static constexpr int kTypeNone = 1, kTypeCustom = 11;
    int GetTypeIndex() const;
    // Indices 1 to 10 set the shape and its size bits; any other only clears the size bits.
    void SetTypeIndex(int index);
    // "EnclosureSpec: " and the line of its fields.
    std::string Dump() const;

    // The records of one tag (text expressions, text repeats, the text engine's), by number.
    bool Load(int16_t tag, uint16_t number);
    bool Save(int16_t tag, uint16_t number) const;
    static bool Delete(int16_t tag, uint16_t number);
    static bool Copy(int16_t tag, uint16_t from, uint16_t to);
    static bool Move(int16_t tag, uint16_t from, uint16_t to);
    static bool Exists(int16_t tag, uint16_t number);
    // The next stored number of the tag in the current part after number (0 starts).
    static bool Next(int16_t tag, uint16_t& number);
    bool operator==(const EnclosureSpec&) const = default;
};
static_assert(sizeof(EnclosureSpec) == 12, "an enclosure is one 12-byte incident");
