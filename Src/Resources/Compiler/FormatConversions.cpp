/*
 * Walks the format once with a single index, which each conversion leaves on its last character so
 * that the loop's increment resumes just after it.
 */
#include "Resources/Compiler/FormatConversions.h"

std::string FormatConversions(std::u16string_view f) {
    std::string out;
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] != u'%')
            continue;
        if (++i >= f.size()) {
            out += '?';
            break;
        }
        // Only an adjacent pair is a literal percent: "%5%" passes this test and ends as '?'.
        if (f[i] == u'%')
            continue;
        // Flags, width, precision and length modifiers.
        while (i < f.size() &&
               std::u16string_view(u"-+ #0123456789.*hlLqjztIw").find(f[i]) != std::u16string_view::npos) {
            // A star takes its own argument ahead of the value: "%*.*f" gives "ddf".
            if (f[i] == u'*')
                out += 'd';
            ++i;
        }
        if (i >= f.size()) {
            out += '?';
            break;
        }
        switch (f[i]) {
        case u's':
        case u'S':
            out += 's';
            break;
        case u'd':
        case u'i':
        case u'u':
        case u'x':
        case u'X':
        case u'o':
        case u'c':
        case u'C':
            out += 'd';
            break;
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
        case u'a':
        case u'A':
            out += 'f';
            break;
        // Neither an argument kind nor the formats table can hold '?', so checking against either
        // rejects the text.
        default:
            out += '?';
        }
    }
    return out;
}
