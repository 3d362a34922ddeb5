#pragma once
// The conversions of a printf format, one letter each in order: 's' a text (s, S, with any length), 'd' a whole
// number (d, i, u, x, X, o, c, and each '*' of a width or precision), 'f' a floating-point number (f, e, g, a).
// "%%" is no conversion. A conversion that is none of these (%n, %p, an unfinished one) gives '?'.

#include <string>
#include <string_view>

std::string FormatConversions(std::u16string_view format);
