#include "Mensor/File/Fonts/FontNames.h"

#include "Mensor/File/Fonts/FontScope.h"
#include "Mensor/File/Stores/DrawingServices.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/BitVector.h"
#include "Mensor/Util/BoundedCopy.h"
#include "Mensor/Util/FontTexts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Gdi/Fonts.h"
#include "Platform/Win32/CharCase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int16_t kFontNameTag = OtherTag::FontName;
constexpr int16_t kNameInci = 1;
constexpr uint16_t kLastCmper = 0xFFFF;
// The word that SaveFontNameRecord clears.
constexpr int kClearedWord = 0;

// Script codes of the other platform and the Windows character sets they stand for.
struct ScriptCharset {
    int script;
    int charset;
};
constexpr ScriptCharset kScriptCharsets[] = {{0, 0}, {1, 128}, {2, 136}, {3, 129}, {25, 136}, {32, 2}, {0xFFF, 2}};

// Captions and texts of the resource library.
constexpr const char* kNumberedFontNameFallback = "Font %d";

constexpr int16_t kDetectionSize = 12;
constexpr int kLongestFaceName = LF_FACESIZE - 1;

std::vector<int16_t> FontNumbers(int16_t from) {
    SCVLIST<short> list;
    std::vector<int16_t> numbers;
    if (ListOtherCmpers(kFontNameTag, static_cast<uint16_t>(from < 0 ? 0 : from), kLastCmper, list))
        for (int i = 0; i < list.GetSize(); ++i)
            numbers.push_back(list[i]);
    return numbers;
}

std::string StoredName(int16_t font) {
    char name[kFontNameBufferSize] = {};
    LoadOtherString(kFontNameTag, static_cast<uint16_t>(font), kNameInci, name, kFontNameBufferSize);
    return name;
}

// The name as it reads back from a font-name record: a longer one is kept whole but read cut to a face name's length.
std::string AsStored(const char* name) {
    return std::string(name, strnlen(name, kFontNameLength));
}

template <class Accept> int16_t FindNamed(const char* name, int16_t from, Accept accept) {
    if (!name || !*name)
        return -1;
    const std::string asked = AsStored(name);
    for (int16_t font : FontNumbers(from))
        if (EqualsNoCaseAscii(StoredName(font).c_str(), asked.c_str()) && accept(font))
            return font;
    return -1;
}

// A text of the resource library used as a format: only with exactly one conversion, of one number.
bool IsNumberFormat(const std::string& format) {
    size_t at = format.find('%');
    return at != std::string::npos && at + 1 < format.size() && format[at + 1] == 'd' &&
           format.find('%', at + 2) == std::string::npos;
}

// Runs a change as one undoable edit.
template <class Change> bool InEdit(int32_t caption, Change change) {
    StartEditTransaction(caption);
    bool done = change();
    EndEditTransaction(false, true);
    return done;
}

int AppendText(char* buffer, int length, int used, const char* text) {
    if (!buffer || length <= 0 || used >= length - 1)
        return used;
    int n = static_cast<int>(std::strlen(text));
    if (n > length - 1 - used)
        n = length - 1 - used;
    std::memcpy(buffer + used, text, static_cast<size_t>(n));
    buffer[used + n] = 0;
    return used + n;
}

// A new record of the font and its name under the number, in one undoable edit; the number, or -1.
int16_t AddFontName(const FontNameRecord& record, int16_t font, const char* name) {
    FontNameRecord copy = record;
    return InEdit(LibraryString::CreateFontNameCaption, [&] { return RewriteFontName(copy, font, name); }) ? font : -1;
}

std::string LibraryText(unsigned id) {
    char text[kStringResourceBufferLength] = {};
    LoadStringResourceA(id, text, kStringResourceBufferLength);
    return text;
}

} // namespace

int EncodingToCharset(uint16_t encoding) {
    int value = encoding & FontEncoding::ValueMask;
    if ((encoding & FontEncoding::ClassMask) != FontEncoding::OtherPlatformScript)
        return value;
    for (const ScriptCharset& s : kScriptCharsets)
        if (s.script == value)
            return s.charset;
    return DefaultCharset;
}

uint16_t MakeEncoding(int charset) {
    return static_cast<uint16_t>(FontEncoding::WindowsCharset | (charset & FontEncoding::ValueMask));
}

bool EncodingsCompatible(uint16_t a, uint16_t b) {
    int ca = EncodingToCharset(a), cb = EncodingToCharset(b);
    return ca == DefaultCharset || cb == DefaultCharset || ca == cb;
}

void FontNameRecord::SwapBytes() {
    SwapBytes16(encoding);
    SwapBytes16(pitchFamily);
    for (int16_t& w : words)
        SwapBytes16(w);
}

bool FontNameExists(int16_t font) {
    return OtherInciExists(kFontNameTag, static_cast<uint16_t>(font), 0);
}

int FontNameRecordCount() {
    return static_cast<int>(FontNumbers(0).size());
}

int16_t HighestFontNumber() {
    int16_t last = -1;
    return GetLastOtherCmper(kFontNameTag, last) ? last : -1;
}

bool NextFontNumber(int16_t& font) {
    for (int16_t n : FontNumbers(0))
        if (n > font) {
            font = n;
            return true;
        }
    font = 0;
    return false;
}

bool PreviousFontNumber(int16_t& font) {
    std::vector<int16_t> numbers = FontNumbers(0);
    for (auto n = numbers.rbegin(); n != numbers.rend(); ++n)
        if (*n < font) {
            font = *n;
            return true;
        }
    font = 0;
    return false;
}

bool LoadFontNameRecord(FontNameRecord& record, int16_t font) {
    return LoadOtherInci(kFontNameTag, static_cast<uint16_t>(font), 0, &record);
}

bool SaveFontNameRecord(FontNameRecord& record, int16_t font) {
    record.words[kClearedWord] = 0;
    bool saved = SaveOtherInci(kFontNameTag, static_cast<uint16_t>(font), 0, &record);
    Notify<DrawingServices>().DropCachedWindowFont(font);
    return saved;
}

bool DeleteFontName(int16_t font) {
    return DeleteOtherIncis(kFontNameTag, static_cast<uint16_t>(font), 0, kInciToEnd);
}

int LoadFontNameText(int16_t font, ScvString& name) {
    std::string stored = StoredName(font);
    name = stored.c_str();
    return static_cast<int>(stored.size());
}

bool FontNumToName(int16_t font, char* buffer, int length) {
    if (!buffer)
        return FontNameExists(font);
    if (length <= 0)
        return false;
    buffer[0] = 0;
    if (!FontNameExists(font))
        return false;
    std::string stored = StoredName(font);
    estrncpy(buffer, static_cast<size_t>(length), stored.c_str(), stored.size());
    return buffer[0] != 0;
}

bool LoadFontName(FontNameRecord& record, int16_t font, char* buffer, int length) {
    bool loaded = LoadFontNameRecord(record, font);
    if (buffer && length > 0) {
        buffer[0] = 0;
        if (loaded) {
            std::string name = NormalizeBurinetName(StoredName(font), false);
            estrncpy(buffer, static_cast<size_t>(length), name.c_str(), name.size());
        }
    }
    return loaded;
}

int16_t FirstFreeFontNumber(int16_t from) {
    for (int16_t font = from < 0 ? 0 : from; font <= kLastNewFontNumber; ++font)
        if (!FontNameExists(font) && !BuiltInFontFaceOf(font))
            return font;
    return -1;
}

int16_t UnrecordedBuiltInFontNumber(const char* name, int16_t from) {
    if (!name)
        return -1;
    for (int16_t font = from < 0 ? 0 : from; font < kBuiltInFontFaceCount; ++font)
        if (EqualsNoCaseAscii(kBuiltInFontFaces[font].name, name) && !FontNameExists(font))
            return font;
    return -1;
}

int16_t FindFontNumber(const char* name, int16_t from) {
    return FindNamed(name, from, [](int16_t) { return true; });
}

int16_t FindCompatibleFontNumber(const FontNameRecord& record, const char* name, int16_t from) {
    return FindNamed(name, from, [&](int16_t font) {
        FontNameRecord other;
        return LoadFontNameRecord(other, font) && EncodingsCompatible(record.encoding, other.encoding);
    });
}

int CountFontsNamed(const char* name, int16_t* last) {
    int count = 0;
    if (!name || !*name)
        return 0;
    const std::string asked = AsStored(name);
    for (int16_t font : FontNumbers(0))
        if (EqualsNoCaseAscii(StoredName(font).c_str(), asked.c_str())) {
            ++count;
            if (last)
                *last = font;
        }
    return count;
}

int16_t FontNameToNum(const char* name, int16_t from) {
    if (!name || !*name)
        return -1;
    int16_t found = FindFontNumber(name, from);
    if (found >= 0)
        return found;
    int16_t font = UnrecordedBuiltInFontNumber(name, from);
    if (font < 0)
        font = FirstFreeFontNumber(from);
    return font < 0 ? -1 : AddFontName(FontNameRecord(), font, name);
}

int16_t CompatibleFontNameToNum(const FontNameRecord& record, const char* name, int16_t from) {
    if (!name || !*name)
        return -1;
    int16_t found = FindCompatibleFontNumber(record, name, from);
    if (found >= 0)
        return found;
    int16_t font = UnrecordedBuiltInFontNumber(name, from);
    if (font >= 0 && !EncodingsCompatible(record.encoding, MakeEncoding(BuiltInFontFaceOf(font)->charset)))
        font = -1;
    if (font < 0 && from == 0 && !FontNameExists(0))
        font = 0;
    if (font < 0) {
        // The number after the largest one in use, else the first gap from `from`.
        font = FirstFreeFontNumber(static_cast<int16_t>(std::max<int>(HighestFontNumber() + 1, from)));
        if (font < 0)
            font = FirstFreeFontNumber(from);
        if (font < 0)
            return -1;
    }
    return AddFontName(record, font, name);
}

int16_t FindFontWithEncoding(const FontNameRecord& record, const char* name) {
    return FindNamed(name, 0, [&](int16_t font) {
        FontNameRecord other;
        return LoadFontNameRecord(other, font) && other.encoding == record.encoding;
    });
}

int16_t FindOrAddFont(const FontNameRecord& record, const char* name, int16_t candidate) {
    const int16_t found = FindFontWithEncoding(record, name);
    if (found >= 0 || !name || !*name)
        return found;
    const int16_t font = FirstFreeFontNumber(candidate);
    return font < 0 ? -1 : AddFontName(record, font, name);
}

bool CreateFontName(int16_t font, const char* name) {
    FontNameRecord record;
    return RewriteFontName(record, font, name);
}

bool RewriteFontName(FontNameRecord& record, int16_t font, const char* name) {
    if (!name || !*name)
        return false;
    DeleteFontName(font);
    if (!SaveFontNameRecord(record, font))
        return false;
    SaveOtherString(kFontNameTag, static_cast<uint16_t>(font), kNameInci, name);
    if (DetectCharset(record, font))
        SaveFontNameRecord(record, font);
    return true;
}

bool DetectCharset(FontNameRecord& record, int16_t font) {
    if (EncodingToCharset(record.encoding) != DefaultCharset)
        return false;
    FontScope scope(font, kDetectionSize, 0);
    uint16_t encoding = 0;
    bool pitchFlag = false;
    if (!Subsystem<DrawingServices>().GetCurrentFontCharset(encoding, pitchFlag))
        return false;
    record.encoding = encoding;
    record.pitchFamily = pitchFlag ? FontFamily::DevicePitchSet : FontFamily::DevicePitchClear;
    return true;
}

bool FontNameRecord::RefreshCharset(int16_t font) {
    return DetectCharset(*this, font) && SaveFontNameRecord(*this, font);
}

void CheckDocumentFonts(bool, bool, bool& changed) {
    changed = false;
    for (int16_t font : FontNumbers(0)) {
        FontNameRecord record;
        if (LoadFontNameRecord(record, font) && record.RefreshCharset(font))
            changed = true;
    }
}

bool EnsureFontName(int16_t font) {
    if (FontNameExists(font))
        return false;
    std::string format = LibraryText(LibraryString::NumberedFontNameFormat);
    if (!IsNumberFormat(format))
        format = kNumberedFontNameFallback;
    char name[kFontNameBufferSize];
    std::snprintf(name, sizeof name, format.c_str(), font);
    return InEdit(LibraryString::EnsureFontNameCaption, [&] { return CreateFontName(font, name); });
}

int FontDescriptionText(const MENSORFONT& font, char* buffer, int length, bool withSize, bool withEffects) {
    BitVector agree(kAgreeEffects + 1, true);
    return FontDescriptionText(font, agree, buffer, length, withSize, withEffects);
}

int FontDescriptionText(const MENSORFONT& font, const BitVector& agree, char* buffer, int length, bool withSize,
                        bool withEffects) {
    if (!buffer || length <= 0)
        return 0;
    buffer[0] = 0;
    int used = 0;
    if (agree.GetBit(kAgreeFont)) {
        char name[kFontNameBufferSize] = {};
        FontNumToName(font.font, name, kFontNameBufferSize);
        used = AppendText(buffer, length, used, name);
        used = AppendText(buffer, length, used, " ");
        char script[LF_FACESIZE + 1] = {};
        if (Subsystem<DrawingServices>().GetFontScriptName(font.font, script, sizeof script) && script[0]) {
            used = AppendText(buffer, length, used, script);
            used = AppendText(buffer, length, used, " ");
        }
    } else {
        used = AppendText(buffer, length, used, LibraryText(LibraryString::VariousFonts).c_str());
        used = AppendText(buffer, length, used, " ");
    }
    char text[kStringResourceBufferLength];
    if (withSize) {
        if (agree.GetBit(kAgreeSize))
            SizeText(font.size, font.efx, text, sizeof text);
        else
            estrncpy(text, sizeof text, LibraryText(LibraryString::VariousSizes).c_str(), sizeof text - 1);
        used = AppendText(buffer, length, used, text);
    }
    if (withEffects) {
        if (agree.GetBit(kAgreeEffects))
            EffectsText(font.efx, text, sizeof text);
        else
            estrncpy(text, sizeof text, LibraryText(LibraryString::VariousStyles).c_str(), sizeof text - 1);
        used = AppendText(buffer, length, used, " ");
        used = AppendText(buffer, length, used, text);
    }
    return used;
}

int FontFileKind(const char* face) {
    if (!face || !*face)
        return 0;
    if (static_cast<int>(std::strlen(face)) > kLongestFaceName) {
        std::printf("Font name '%s' contains more than 31 characters\n", face);
        return 0;
    }
    std::u16string wide;
    for (const char* c = face; *c; ++c)
        wide += static_cast<char16_t>(static_cast<unsigned char>(*c));
    unsigned char head[10] = {};
    DWORD read = GetFontDataByFace(wide.c_str(), 0, 0, head, sizeof head);
    if (read == GDI_ERROR)
        return 0;
    if (read >= 10 && head[0] == 0x80 && head[1] == 0x01 && std::memcmp(head + 6, "%!PS", 4) == 0)
        return kFontFileType1;
    if (read >= 4 && std::memcmp(head, "\0\1\0\0", 4) == 0)
        return kFontFileTrueType;
    if (read >= 4 && std::memcmp(head, "OTTO", 4) == 0)
        return kFontFileOpenType;
    return 0;
}
