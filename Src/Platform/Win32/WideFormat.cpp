/*
 * Formats UTF-16 text from a printf-style format and a variable argument list, for a bounded
 * buffer or just to learn the length. The public functions hand a private copy of the argument
 * list to FormatCore, which parses each conversion into a Spec, fetches the argument with the type
 * the length modifier names, and passes it to an integer, floating-point or text writer. Those
 * writers send their units through one Output, which goes on counting after its room is used up.
 * That count is what tells the entry points whether the text fitted, so a writer must report its
 * full length even when nothing more can be stored.
 */
#include "Platform/Win32/WideFormat.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Counts every unit of one formatting run and stores those that fit the room.
class Output {
public:
    // Room excludes the terminator, which Output never writes; a null destination gets no room, so
    // it is never dereferenced.
    Output(WCHAR* dst, size_t room) : dst_(dst), room_(dst ? room : 0) {}

    size_t Count() const { return count_; }
    bool Full() const { return count_ >= room_; }

    void Put(WCHAR c) {
        if (count_ < room_)
            dst_[count_] = c;
        ++count_;
    }
    void Put(const WCHAR* s, size_t n) {
        size_t fit = Fit(n);
        // With nothing to store, dst_ may be null, and memcpy must not be given a null pointer
        // even for zero bytes.
        if (fit)
            std::memcpy(dst_ + count_, s, fit * sizeof(WCHAR));
        count_ += n;
    }
    // 8-bit text widened byte for byte.
    void PutBytes(const char* s, size_t n) {
        size_t fit = Fit(n);
        // Going through unsigned char keeps byte 0xE9 at U+00E9; a signed char would be
        // sign-extended to 0xFFE9.
        for (size_t i = 0; i < fit; ++i)
            dst_[count_ + i] = static_cast<unsigned char>(s[i]);
        count_ += n;
    }
    void Fill(WCHAR c, size_t n) {
        size_t fit = Fit(n);
        for (size_t i = 0; i < fit; ++i)
            dst_[count_ + i] = c;
        count_ += n;
    }

private:
    // How many of n further units still fit. The first test keeps room_ - count_ from wrapping
    // once the count has passed the room: with room 10, a count of 8 and n of 5 give 2, a count of
    // 12 gives 0.
    size_t Fit(size_t n) const { return count_ >= room_ ? 0 : (n < room_ - count_ ? n : room_ - count_); }

    WCHAR* dst_;
    size_t room_;
    // Units produced so far, stored or not; it may exceed room_, and only the first room_ of them
    // are in dst_.
    size_t count_ = 0;
};

// The length modifiers as written in the format. For numbers they choose the va_arg type; for
// texts and characters h and hh mean 8-bit, l and w mean wide.
enum class Length { None, hh, h, l, ll, L, j, z, t, I, I32, I64, w };

struct Spec {
    bool left = false, plus = false, space = false, alt = false, zero = false;
    // 0 means no minimum; a negative width given through '*' has already become the left flag and
    // a positive number.
    int width = 0;
    int precision = -1; // -1: none given
    Length length = Length::None;
};

// Builds the narrow conversion for snprintf: flags, width, precision, a length and the conversion.
void NarrowSpec(char* out, const Spec& s, const char* length, char conversion) {
    // The caller's 48 bytes are enough: '%', five flags, two numbers of at most ten digits, the
    // dot, a one-letter length, the conversion and the terminator come to 30.
    char* p = out;
    *p++ = '%';
    if (s.left)
        *p++ = '-';
    if (s.plus)
        *p++ = '+';
    if (s.space)
        *p++ = ' ';
    if (s.alt)
        *p++ = '#';
    if (s.zero)
        *p++ = '0';
    // A width of 0 is left out because the digit would be read as the zero flag.
    if (s.width > 0)
        p = std::to_chars(p, p + 12, s.width).ptr;
    // A precision of 0 must be written, since "%.0f" differs from "%f" with its default of six
    // decimals.
    if (s.precision >= 0) {
        *p++ = '.';
        p = std::to_chars(p, p + 12, s.precision).ptr;
    }
    while (*length)
        *p++ = *length++;
    *p++ = conversion;
    *p = '\0';
}

// One numeric conversion through the C runtime; false when the runtime refuses it.
template <typename T> bool PutNumber(Output& out, const Spec& s, const char* length, char conversion, T value) {
    char spec[48];
    NarrowSpec(spec, s, length, conversion);
    // Once the output is full the number is only measured; Fill then stores nothing and adds n to
    // the count.
    if (out.Full()) {
        int n = std::snprintf(nullptr, 0, spec, value);
        if (n < 0)
            return false;
        out.Fill(0, static_cast<size_t>(n)); // counted only
        return true;
    }
    char local[128];
    int n = std::snprintf(local, sizeof local, spec, value);
    if (n < 0)
        return false;
    // snprintf returns the length it needed, not what it stored, so 128 or more means that local
    // holds a cut text and the number is printed again into a string of n + 1 bytes.
    if (static_cast<size_t>(n) < sizeof local) {
        out.PutBytes(local, static_cast<size_t>(n));
        return true;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), spec, value);
    out.PutBytes(big.data(), static_cast<size_t>(n));
    return true;
}

// Sign or radix prefix, zeros and digits, padded to the width as the C runtime does.
void PutPadded(Output& out, const Spec& s, const char* prefix, size_t prefixLength, size_t zeros, const char* digits,
               size_t digitCount, bool zeroPad) {
    // The order is spaces, prefix, padding zeros, precision zeros, digits. Width 8 with the zero
    // flag turns -42 into "-0000042": the sign goes out before the five zeros. The left flag
    // overrides the zero flag and pads with spaces at the end.
    size_t length = prefixLength + zeros + digitCount;
    size_t pad = s.width > 0 && static_cast<size_t>(s.width) > length ? static_cast<size_t>(s.width) - length : 0;
    if (!s.left && !zeroPad)
        out.Fill(u' ', pad);
    out.PutBytes(prefix, prefixLength);
    if (!s.left && zeroPad)
        out.Fill(u'0', pad);
    out.Fill(u'0', zeros);
    out.PutBytes(digits, digitCount);
    if (s.left)
        out.Fill(u' ', pad);
}

// d, i, u, o, x and X with every flag, width and precision.
void PutInteger(Output& out, const Spec& s, char conversion, unsigned long long magnitude, bool negative) {
    // The longest case is a 64-bit value in octal, 22 digits.
    char digits[24];
    int base = conversion == 'o' ? 8 : (conversion == 'x' || conversion == 'X') ? 16 : 10;
    size_t count = 0;
    // Zero with an explicit precision of 0 prints no digits at all, as in C.
    if (!(magnitude == 0 && s.precision == 0)) {
        char* end = std::to_chars(digits, digits + sizeof digits, magnitude, base).ptr;
        count = static_cast<size_t>(end - digits);
        if (conversion == 'X')
            for (size_t i = 0; i < count; ++i)
                if (digits[i] >= 'a')
                    digits[i] = static_cast<char>(digits[i] - 'a' + 'A');
    }
    // For integers the precision is a minimum digit count: "%.5d" of 42 gives three zeros and then
    // 42.
    size_t zeros = s.precision > 0 && static_cast<size_t>(s.precision) > count ? s.precision - count : 0;
    char prefix[2];
    size_t prefixLength = 0;
    // FormatCore passes 'd' for %i as well; the unsigned conversions never take a sign, whatever
    // the flags say.
    if (conversion == 'd') {
        if (negative)
            prefix[prefixLength++] = '-';
        else if (s.plus)
            prefix[prefixLength++] = '+';
        else if (s.space)
            prefix[prefixLength++] = ' ';
    } else if (s.alt && conversion == 'o') {
        // '#' in octal promises a leading zero and adds one only where none is there yet: 8 gives
        // "010", and "%#.0o" of 0 still gives "0".
        if (zeros == 0 && (count == 0 || digits[0] != '0'))
            zeros = 1;
    } else if (s.alt && base == 16 && magnitude != 0) {
        prefix[prefixLength++] = '0';
        prefix[prefixLength++] = conversion;
    }
    // An explicit precision switches the zero flag off for integers: "%08.3d" of 5 is five spaces
    // and "005".
    PutPadded(out, s, prefix, prefixLength, zeros, digits, count, s.zero && s.precision < 0);
}

// Finite doubles without '#' through to_chars, which writes what printf writes; false for the others.
bool PutFloat(Output& out, const Spec& s, char conversion, double value) {
    // Nothing may be written before a false return, because the caller then formats the same value
    // again through PutNumber.
    if (s.alt || !std::isfinite(value))
        return false;
    // Setting bit 0x20 lower-cases an ASCII letter, so 'E' and 'e' choose the same format.
    char lower = static_cast<char>(conversion | 0x20);
    std::chars_format format = lower == 'f'   ? std::chars_format::fixed
                               : lower == 'e' ? std::chars_format::scientific
                                              : std::chars_format::general;
    char text[128];
    // Without a precision C uses 6. A result longer than the buffer, such as "%f" of 1e300 with
    // its 301 digits before the point, comes back as an error and is left to PutNumber.
    auto [end, error] = std::to_chars(text, text + sizeof text, value, format, s.precision < 0 ? 6 : s.precision);
    if (error != std::errc())
        return false;
    const char* digits = text;
    char sign[1];
    size_t signLength = 0;
    // The sign is split off so that PutPadded can put zeros between it and the digits; testing the
    // text rather than the value also catches -0.0.
    if (*digits == '-') {
        sign[signLength++] = '-';
        ++digits;
    } else if (s.plus) {
        sign[signLength++] = '+';
    } else if (s.space) {
        sign[signLength++] = ' ';
    }
    if (conversion != lower)
        for (char* c = text; c < end; ++c)
            if (*c == 'e')
                *c = 'E';
    // Unlike for integers, a precision leaves the zero flag in force: "%08.2f" of 3.14159 is
    // "00003.14".
    PutPadded(out, s, sign, signLength, 0, digits, static_cast<size_t>(end - digits), s.zero);
    return true;
}

// Pads characters and texts with spaces, whatever the zero flag says; emit must write exactly
// length units for the width to come out right.
template <typename Emit> void Padded(Output& out, const Spec& s, size_t length, Emit emit) {
    size_t pad = s.width > 0 && static_cast<size_t>(s.width) > length ? static_cast<size_t>(s.width) - length : 0;
    if (!s.left)
        out.Fill(u' ', pad);
    emit();
    if (s.left)
        out.Fill(u' ', pad);
}

// Reads digits at f and leaves f on the first non-digit. No digit at all is a success with value
// 0, which is how a missing width and a bare '.' are handled; a number above INT_MAX fails.
bool ReadNumber(const WCHAR*& f, int& value) {
    long long v = 0;
    while (*f >= u'0' && *f <= u'9') {
        v = v * 10 + (*f++ - u'0');
        if (v > INT_MAX)
            return false;
    }
    value = static_cast<int>(v);
    return true;
}

// The list is taken by pointer so that each va_arg moves the caller's position on. The type read
// must match the one passed, or every later argument would be misread.
long long FetchSigned(Length length, va_list* ap) {
    switch (length) {
    case Length::hh:
        // Arguments narrower than int arrive promoted, so they are read as int and then cut: 200
        // under %hhd prints as -56.
        return static_cast<signed char>(va_arg(*ap, int));
    case Length::h:
        return static_cast<short>(va_arg(*ap, int));
    case Length::l:
        return va_arg(*ap, long);
    case Length::ll:
    case Length::L:
    case Length::I64:
        return va_arg(*ap, long long);
    case Length::j:
        return va_arg(*ap, intmax_t);
    case Length::z:
    case Length::t:
    case Length::I:
        return va_arg(*ap, ptrdiff_t);
    case Length::I32:
        return va_arg(*ap, int32_t);
    default:
        return va_arg(*ap, int);
    }
}

unsigned long long FetchUnsigned(Length length, va_list* ap) {
    switch (length) {
    case Length::hh:
        // The cut drops the sign extension of a promoted negative: -1 under %hhu prints as 255.
        return static_cast<unsigned char>(va_arg(*ap, unsigned));
    case Length::h:
        return static_cast<unsigned short>(va_arg(*ap, unsigned));
    case Length::l:
        return va_arg(*ap, unsigned long);
    case Length::ll:
    case Length::L:
    case Length::I64:
        return va_arg(*ap, unsigned long long);
    case Length::j:
        return va_arg(*ap, uintmax_t);
    case Length::z:
    case Length::t:
    case Length::I:
        return va_arg(*ap, size_t);
    case Length::I32:
        return va_arg(*ap, uint32_t);
    default:
        return va_arg(*ap, unsigned);
    }
}

// A length modifier outranks the letter's case: %hs and %hS are both 8-bit, %ls and %lS both wide.
bool IsNarrow(Length length, WCHAR conversion) {
    if (length == Length::h || length == Length::hh)
        return true;
    if (length == Length::l || length == Length::w)
        return false;
    return conversion == u'S' || conversion == u'C'; // the upper-case forms name the other width
}

// Returns the number of units, or -1 on a format error.
int FormatCore(Output& out, const WCHAR* f, va_list* ap) {
    while (*f) {
        if (*f != u'%') {
            const WCHAR* run = f;
            while (*f && *f != u'%')
                ++f;
            out.Put(run, static_cast<size_t>(f - run));
            continue;
        }
        ++f;
        if (*f == u'%') {
            out.Put(u'%');
            ++f;
            continue;
        }
        // A fresh Spec for each conversion, so no flag or width carries over to the next one.
        Spec s;
        for (bool flag = true; flag;) {
            switch (*f) {
            case u'-':
                s.left = true;
                break;
            case u'+':
                s.plus = true;
                break;
            case u' ':
                s.space = true;
                break;
            case u'#':
                s.alt = true;
                break;
            case u'0':
                s.zero = true;
                break;
            default:
                // The continue leaves the loop through its condition and skips the ++f below, so
                // the first character that is no flag stays to be read as width.
                flag = false;
                continue;
            }
            ++f;
        }
        if (*f == u'*') {
            ++f;
            int w = va_arg(*ap, int);
            if (w < 0) {
                // INT_MIN has no positive counterpart in int, so negating it would overflow.
                if (w == INT_MIN)
                    return -1;
                s.left = true;
                w = -w;
            }
            s.width = w;
        } else if (!ReadNumber(f, s.width)) {
            return -1;
        }
        // A '.' with nothing after it means precision 0, while a negative value through '*' counts
        // as no precision.
        if (*f == u'.') {
            ++f;
            if (*f == u'*') {
                ++f;
                int p = va_arg(*ap, int);
                s.precision = p < 0 ? -1 : p;
            } else if (!ReadNumber(f, s.precision)) {
                return -1;
            }
        }
        switch (*f) {
        case u'h':
            // Looking one unit ahead stays within the text, since *f is not the terminator here.
            s.length = f[1] == u'h' ? Length::hh : Length::h;
            f += f[1] == u'h' ? 2 : 1;
            break;
        case u'l':
            s.length = f[1] == u'l' ? Length::ll : Length::l;
            f += f[1] == u'l' ? 2 : 1;
            break;
        case u'L':
            s.length = Length::L;
            ++f;
            break;
        case u'j':
            s.length = Length::j;
            ++f;
            break;
        case u'z':
            s.length = Length::z;
            ++f;
            break;
        case u't':
            s.length = Length::t;
            ++f;
            break;
        case u'w':
            s.length = Length::w;
            ++f;
            break;
        case u'I':
            if (f[1] == u'6' && f[2] == u'4') {
                s.length = Length::I64;
                f += 3;
            } else if (f[1] == u'3' && f[2] == u'2') {
                s.length = Length::I32;
                f += 3;
            } else {
                s.length = Length::I;
                ++f;
            }
            break;
        default:
            break;
        }

        WCHAR conversion = *f;
        // The format ended inside a conversion, as in "100%".
        if (!conversion)
            return -1;
        ++f;
        bool ok = true;
        switch (conversion) {
        case u'd':
        case u'i': {
            long long value = FetchSigned(s.length, ap);
            auto magnitude = static_cast<unsigned long long>(value);
            // Negating in unsigned arithmetic gives the right magnitude even for the most negative
            // long long, where negating the signed value would overflow.
            PutInteger(out, s, 'd', value < 0 ? 0 - magnitude : magnitude, value < 0);
            break;
        }
        case u'u':
        case u'o':
        case u'x':
        case u'X':
            PutInteger(out, s, static_cast<char>(conversion), FetchUnsigned(s.length, ap), false);
            break;
        case u'e':
        case u'E':
        case u'f':
        case u'F':
        case u'g':
        case u'G':
        case u'a':
        case u'A':
            if (s.length == Length::L)
                ok = PutNumber(out, s, "L", static_cast<char>(conversion), va_arg(*ap, long double));
            else {
                double value = va_arg(*ap, double);
                // %a must not reach PutFloat, which would take it for the general format of %g.
                if (conversion == u'a' || conversion == u'A' || !PutFloat(out, s, static_cast<char>(conversion), value))
                    ok = PutNumber(out, s, "", static_cast<char>(conversion), value);
            }
            break;
        case u'p': {
            // Windows form: the address as upper-case hexadecimal digits, a pointer's width, no prefix.
            auto value = static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(va_arg(*ap, void*)));
            if (s.precision < 0)
                s.precision = static_cast<int>(2 * sizeof(void*));
            PutInteger(out, s, 'X', value, false);
            break;
        }
        case u'c':
        case u'C': {
            WCHAR c = IsNarrow(s.length, conversion) ? static_cast<WCHAR>(static_cast<unsigned char>(va_arg(*ap, int)))
                                                     : static_cast<WCHAR>(va_arg(*ap, int));
            Padded(out, s, 1, [&] { out.Put(c); });
            break;
        }
        case u's':
        case u'S': {
            // The precision caps the text, and the scans below test the limit before they look at
            // a unit: "%.3s" reads three units at most, so such a text needs no terminator.
            size_t limit = s.precision >= 0 ? static_cast<size_t>(s.precision) : SIZE_MAX;
            if (IsNarrow(s.length, conversion)) {
                const char* text = va_arg(*ap, const char*);
                if (!text)
                    text = "(null)";
                size_t n = strnlen(text, limit);
                Padded(out, s, n, [&] { out.PutBytes(text, n); });
            } else {
                const WCHAR* text = va_arg(*ap, const WCHAR*);
                if (!text)
                    text = u"(null)";
                size_t n = 0;
                while (n < limit && text[n])
                    ++n;
                Padded(out, s, n, [&] { out.Put(text, n); });
            }
            break;
        }
        default: // %n, %Z and anything unknown
            return -1;
        }
        // Checking after each conversion stops early when a huge width or precision has pushed the
        // count past what the int result can hold.
        if (!ok || out.Count() > static_cast<size_t>(INT_MAX))
            return -1;
    }
    // Plain text after the last conversion has not been checked yet.
    return out.Count() > static_cast<size_t>(INT_MAX) ? -1 : static_cast<int>(out.Count());
}

} // namespace

// With four units and the text "hello", _TRUNCATE leaves "hel", a count of 2 leaves "he", and a
// count of 3 or 10 leaves an empty buffer; all of them answer -1.
int _vsnwprintf_s(WCHAR* buffer, size_t sizeInUnits, size_t count, const WCHAR* format, va_list args) {
    if (!buffer || sizeInUnits == 0)
        return -1;
    if (!format) {
        buffer[0] = 0;
        return -1;
    }
    size_t room = sizeInUnits - 1;
    // Decided before room is lowered to count, because afterwards count < room could no longer be
    // true.
    bool cut = count == _TRUNCATE || count < room;
    if (count < room)
        room = count;
    Output out(buffer, room);
    va_list ap;
    // FormatCore needs the address of a real va_list; a parameter of that type may have decayed to
    // a pointer, so a local copy is made and ended here.
    va_copy(ap, args);
    int n = FormatCore(out, format, &ap);
    va_end(ap);
    if (n < 0) {
        // Parts of the text may already be in the buffer when the format turns out to be wrong.
        buffer[0] = 0;
        return -1;
    }
    if (static_cast<size_t>(n) > room) {
        buffer[cut ? room : 0] = 0;
        return -1;
    }
    buffer[n] = 0;
    return n;
}

int _snwprintf_s(WCHAR* buffer, size_t sizeInUnits, size_t count, const WCHAR* format, ...) {
    va_list args;
    va_start(args, format);
    int n = _vsnwprintf_s(buffer, sizeInUnits, count, format, args);
    va_end(args);
    return n;
}

int _vscwprintf(const WCHAR* format, va_list args) {
    if (!format)
        return -1;
    // Without room Output stores nothing, yet counts exactly as a real run would. The result
    // leaves out the terminator, so a buffer for the text needs one unit more.
    Output out(nullptr, 0);
    va_list ap;
    va_copy(ap, args);
    int n = FormatCore(out, format, &ap);
    va_end(ap);
    return n;
}

int _scwprintf(const WCHAR* format, ...) {
    va_list args;
    va_start(args, format);
    int n = _vscwprintf(format, args);
    va_end(args);
    return n;
}
