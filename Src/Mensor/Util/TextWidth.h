#pragma once
// The width edits the byte and the wide string share, written once over either: a string of length units padded
// to a width or cut down to it.

// Pads with fill at pos (as the string's PadTo does) when shorter than the width; when longer, cuts the excess at
// pos, or at the width when pos lies outside it.
template <class Text, class Unit> void SetTextWidth(Text& text, int length, int width, Unit fill, int pos) {
    if (length < width) {
        text.PadTo(width, fill, pos);
    } else if (length > width) {
        if (pos < 0 || pos >= width)
            pos = width;
        text.Delete(pos, length - width);
    }
}
