/*
 * Turns a packed version word into display text, and builds the product, version and platform text
 * of a file on top of it. The word is split into bit fields; the product line and the whole word
 * then choose a year, a dotted number or no name at all, and the letter, stage and build follow.
 * Fixed texts for the file form come from string resources, with an unknown-version text standing
 * in where no name can be made.
 */
#include "Mensor/Util/FileVersionText.h"

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/WideFormat.h"

#include <string>

namespace {

struct VersionFields {
    unsigned major, minor, letter, stage, build;
};

// From the top, the word holds 8 bits of major, 4 of minor, 4 of letter, 6 of stage and 8 of
// build; bits 14 and 15 are ignored. 0xE004217 gives major 14, minor 0, letter 0, stage 2 and
// build 23, which product 1 shows as "2009.b23".
VersionFields Split(uint32_t v) {
    return {v >> 24, (v >> 20) & 0xF, (v >> 16) & 0xF, (v >> 8) & 0x3F, v & 0xFF};
}

// The year text of a version for a product line; null when there is none (generic tells the dotted number).
const char* YearText(int product, uint32_t v, bool& generic) {
    static const char* const years[] = {"2000", "2001", "2002", "2003", "2004", "2005", "2006",
                                        "2007", "2008", "2009", "2010", "2011", "2012"};
    unsigned major = v >> 24;
    // The table covers majors 5 to 17 and the index is not checked, so each product case must deal
    // with majors outside that range before calling this.
    auto yearOfMajor = [&](unsigned m) { return years[m - 5]; }; // major 5 is "2000"
    generic = false;
    switch (product) {
    case 1:
        // The limits compare the whole word, so they can fall between minors: 0x3804000 (3.8) is
        // named "97", while 3.7 leaves the switch and becomes a dotted number.
        if (v < 0x3800000 || v >= 0x12000000)
            break;
        if (v < 0x4000000)
            return "97";
        if (v < 0x5000000)
            return "98";
        return yearOfMajor(major);
    case 4:
        if (v < 0x2000000 || v >= 0xD000000)
            break;
        if (v < 0x5000000)
            return "98";
        if (v < 0xA000000)
            return yearOfMajor(major);
        // Majors 10 and 11 share one year and 12 skips ahead, so they cannot use the table.
        return v < 0xC000000 ? "2005" : "2007";
    case 6:
        if (v >= 0xD000000)
            break;
        // Null with generic still false makes FormatVersionText write the digits in its own branch
        // for product 6.
        if (v < 0x7000000)
            return nullptr; // major.minor digits
        if (v < 0x8000000)
            return "2002";
        if (v < 0xB000000)
            return "2003";
        return v < 0xC000000 ? "2006" : "2007";
    case 7:
        if (v >= 0x11000000)
            break;
        // Only majors 5 to 8 and 12 to 16 follow the table here; 9 and 10 share "2004", and 11 is
        // "2006".
        if (v < 0x5000000)
            return "1.0";
        if (v < 0x9000000)
            return yearOfMajor(major);
        if (v < 0xB000000)
            return "2004";
        if (v < 0xC000000)
            return "2006";
        return yearOfMajor(major);
    case 8:
        if (v >= 0x12000000)
            break;
        if (v < 0x7000000)
            return "2001";
        return yearOfMajor(major);
    case 11:
        if (v < 0x7000000)
            return ""; // no year, but the letter and the dot
        return "2003";
    case 14:
        if (v >= 0x12000000)
            break;
        if (v < 0xA000000)
            return "1.0";
        if (v < 0xC000000)
            return "2005";
        if (v < 0xF000000)
            return "2007";
        return v < 0x11000000 ? "2010" : "2012";
    case 16:
        if (v >= 0x11000000)
            break;
        if (v < 0xE000000)
            return ""; // no year, but the letter and the dot
        return yearOfMajor(major);
    default:
        return nullptr; // the stage and build alone
    }
    // Reached only by a break, meaning the version lies outside the product's named range; the
    // cases that return leave generic false.
    generic = true;
    return nullptr;
}

std::u16string Ascii(const char* text) {
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

} // namespace

int FormatGenericVersion(int major, int size, int letter, int minor, bool release, bool longForm, WCHAR* buffer) {
    std::string text = std::to_string(major);
    text += '.';
    text += std::to_string(minor);
    // The letter is written as a number here, and is dropped only when it is 0 in the short form
    // of a release. Otherwise even a 0 is written, giving three parts.
    if (!(release && !longForm && letter == 0)) {
        text += '.';
        text += std::to_string(letter);
    }
    if (!buffer || size <= 0)
        return 0;
    // Text that is too long is cut so that the terminator still fits, and the return value is the
    // cut length.
    int n = static_cast<int>(text.size()) < size - 1 ? static_cast<int>(text.size()) : size - 1;
    for (int i = 0; i < n; ++i)
        buffer[i] = static_cast<WCHAR>(text[static_cast<size_t>(i)]);
    buffer[n] = 0;
    return n;
}

WCHAR* FormatVersionText(uint32_t version, WCHAR* buffer, int platform, int product, int size, bool longForm) {
    // This check comes before the first write, so a buffer that is refused keeps its contents.
    if (!buffer || size < 32)
        return nullptr;
    buffer[0] = 0;
    VersionFields f = Split(version);
    // Stage 4 marks a release. For platform 1 with a major below 4 and a minor below 2, stage 3
    // and anything higher count as well.
    bool release = (platform == 1 && f.major < 4 && f.minor < 2) ? f.stage > 2 : f.stage == 4;
    bool shortRelease = release && !longForm;

    std::u16string name;
    // Letter 1 becomes 'a', and the dot separates the name from the stage that follows. 0xC034109
    // has letter 3, stage 1 and build 9, so product 1 gets "2007", then "c.", then "a9".
    auto letterAndDot = [&] {
        if (f.letter)
            name += static_cast<char16_t>(u'a' + f.letter - 1);
        if (!shortRelease)
            name += u'.';
    };
    bool generic = false;
    const char* year = YearText(product, version, generic);
    // The dotted number already includes the letter, so letterAndDot is not called and the stage
    // follows directly: 0x19754013 gives "25.7.5" and then "v19".
    if (generic) {
        WCHAR number[32];
        FormatGenericVersion(static_cast<int>(f.major), 32, static_cast<int>(f.letter), static_cast<int>(f.minor),
                             release, longForm, number);
        name += number;
    } else if (year) {
        name += Ascii(year);
        letterAndDot();
    } else if (product == 6) {
        // Outside a short release, a missing letter is written as '0' to keep the third place
        // filled: 0x06104205 becomes "6.1.0.b5".
        name += static_cast<char16_t>(u'0' + f.major % 10);
        name += u'.';
        name += static_cast<char16_t>(u'0' + f.minor % 10);
        if (shortRelease) {
            if (f.letter) {
                name += static_cast<char16_t>(u'a' + f.letter - 1);
                name += u'.';
            }
        } else {
            name += f.letter ? static_cast<char16_t>(u'a' + f.letter - 1) : u'0';
            name += u'.';
        }
    }

    bool showBuild = !shortRelease;
    switch (f.stage) {
    case 0:
        name += u'v';
        break;
    case 1:
        name += u'a';
        break;
    case 2:
        name += u'b';
        break;
    case 3:
    case 4:
        // Stage 3 is a release candidate unless the platform rule above made it a release. A
        // release gets its 'r' only in the long form, so 0xE004417 is "2009" in short and
        // "2009.r23" in long.
        if (f.stage == 3 && !release) {
            name += u"rc";
            showBuild = true;
        } else if (longForm) {
            name += u'r';
        }
        break;
    default:
        name += u'?';
        break;
    }
    if (showBuild)
        name += Ascii(std::to_string(f.build).c_str());

    size_t n = name.size() < static_cast<size_t>(size - 1) ? name.size() : static_cast<size_t>(size - 1);
    name.copy(buffer, n);
    buffer[n] = 0;
    return buffer;
}

WCHAR* FormatFileVersionText(const MENSORFILE& file, WCHAR* buffer, int size) {
    if (!buffer || size <= 0)
        return buffer;
    buffer[0] = 0;
    const int platform = file.platform;
    const int product = file.product;
    const uint32_t version = file.fileVersion;
    constexpr int kLength = 257;
    WCHAR unknown[kLength];
    LoadStringResource(LibraryString::UnknownVersionName, unknown, kLength);
    // Only a file with none of the three values set gets the bare unknown text; if any one is
    // known, the full format is used.
    if (platform < 0 && product < 0 && version == 0) {
        // Passing the text as an argument to "%s" keeps a percent sign in it from being read as a
        // format.
        _snwprintf_s(buffer, static_cast<size_t>(size), _TRUNCATE, u"%s", unknown);
        return buffer;
    }
    // Product lines without a case below, such as 11 and 16, keep this unknown name, although
    // FormatVersionText can still name their versions.
    UINT productId = LibraryString::UnknownVersionName;
    switch (product) {
    case 1:
        productId = LibraryString::ProductNameFull;
        break;
    case 4:
        // The name of product 4 changes at major 8.
        productId = version < 0x8000000 ? LibraryString::ProductNameCompactOld : LibraryString::ProductNameCompact;
        break;
    case 6:
        productId = LibraryString::ProductNameStarter;
        break;
    case 7:
        productId = LibraryString::ProductNameBasic;
        break;
    case 8:
        productId = LibraryString::ProductNameSongbook;
        break;
    case 14:
        productId = LibraryString::ProductNameMini;
        break;
    default:
        break;
    }
    WCHAR productName[kLength], platformName[kLength], format[kLength], versionName[kLength];
    LoadStringResource(productId, productName, kLength);
    LoadStringResource(platform == 1   ? LibraryString::PlatformMacintosh
                       : platform == 2 ? LibraryString::PlatformWindows
                                       : LibraryString::PlatformOther,
                       platformName, kLength);
    LoadStringResource(LibraryString::FileVersionFormat, format, kLength);
    // A version of 0 is treated as unset and is never formatted.
    if (version == 0 || !FormatVersionNameShort(version, versionName, platform, product, kLength))
        LoadStringResource(LibraryString::UnknownVersionName, versionName, kLength);
    // The format resource has to take three wide strings in this order: product, version,
    // platform. The result is cut to the caller's buffer.
    _snwprintf_s(buffer, static_cast<size_t>(size), _TRUNCATE, format, productName, versionName, platformName);
    return buffer;
}

// Version names of platform 2, product 1 in a 32-character buffer, and one too small for any name.
SCV_TEST(FormatVersion, Scorvo) {
    // The expected names cover the stages, both forms of one release, a letter, and a major beyond
    // the named range.
    const struct {
        uint32_t version;
        int product;
        bool longForm;
        const char16_t* name;
    } cases[] = {{0x3804000, 1, false, u"97.v0"},    {0xE004000, 1, false, u"2009.v0"},
                 {0xE004217, 1, false, u"2009.b23"}, {0x19754013, 1, false, u"25.7.5v19"},
                 {0xE004417, 1, false, u"2009"},     {0xE004417, 1, true, u"2009.r23"},
                 {0xC034109, 1, true, u"2007c.a9"},  {0x07000213, 11, false, u"2003.b19"}};
    WCHAR small[5] = {};
    CHECK(FormatVersionText(0x3804000, small, 2, 1, 5, false) == nullptr);
    for (const auto& c : cases) {
        WCHAR buffer[32] = {};
        CHECK(FormatVersionText(c.version, buffer, 2, c.product, 32, c.longForm) == buffer);
        CHECK(std::u16string(buffer) == c.name);
    }
}
