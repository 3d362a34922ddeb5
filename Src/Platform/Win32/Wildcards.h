#pragma once
// Wildcard patterns of file names: '*' stands for any run of characters (none too), '?' for exactly one. The
// match is linear in the name for each star of the pattern (at most the product of both lengths): a star that
// matched too little is moved on by one character, never tried again from every earlier choice.

#include <cstddef>
#include <string_view>

// Same(a, b) compares a pattern character with a name character.
template <class Char, class Same>
bool MatchesWildcards(std::basic_string_view<Char> pattern, std::basic_string_view<Char> name, Same same) {
    constexpr size_t kNone = static_cast<size_t>(-1);
    size_t p = 0, n = 0;
    // The last star seen and the first name character it does not cover yet.
    size_t star = kNone, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == Char('*')) {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && (pattern[p] == Char('?') || same(pattern[p], name[n]))) {
            ++p, ++n;
        } else if (star != kNone) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == Char('*'))
        ++p;
    return p == pattern.size();
}
