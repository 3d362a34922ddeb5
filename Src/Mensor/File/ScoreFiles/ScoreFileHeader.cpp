#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"

#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Util/FileVersionText.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/LocaleInfo.h"
#include "Platform/Win32/TimeFormats.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// The writing program's name, version and copyright line.
constexpr char kProductText[] = "Scorvo 2012 score editor";
// The product codes of the version blocks and their product numbers, and the platform codes (the other platform
// first, then this one). They are part of the file format, so they live here rather than in the resource library.
constexpr const char* kProductCodes[] = {"ZTQ", "ZTC", "ZTB", "ZTS", "ZTT", "ZTM"};
// Runs parallel to kProductCodes, so a code and its number must be added at the same index: "ZTB"
// at index 2 gives 7.
constexpr int kProductNumbers[] = {1, 4, 7, 8, 6, 14};
constexpr const char* kPlatformCodes[] = {"MAC", "WIN"};
constexpr int kVersionTextSize = 128;
constexpr int kVersionWordBytes = 26; // bytes of a block that the comparison of headers looks at
// The file-information items the header carries, by their two-letter insert codes, and the longest description
// taken from them.
constexpr uint16_t kInfoTitle = 0x746C;
constexpr uint16_t kInfoComposer = 0x636D;
constexpr uint16_t kInfoCopyright = 0x6370;
constexpr uint16_t kInfoDescription = 0x6463;
constexpr int kMaxInfoDescription = 4095;

// Zeroes the whole field first, because header comparison and the file take the full array,
// including what follows the text. Copying at most N - 1 characters keeps the last byte zero;
// longer text is cut.
template <size_t N> void CopyText(char (&to)[N], const char* text) {
    std::memset(to, 0, N);
    std::strncpy(to, text, N - 1);
}

// The fields of the packed block are not aligned: they are swapped as copies.
uint32_t Reversed(uint32_t value) {
    SwapBytes32(value);
    return value;
}

// Only the three 32-bit words depend on byte order; the date parts are single bytes and the codes
// are character arrays.
void SwapBlockWords(SCOREVERSIONBLOCK& block) {
    block.buildVersion = Reversed(block.buildVersion);
    block.releaseVersion = Reversed(block.releaseVersion);
    block.dataVersion = Reversed(block.dataVersion);
}

// Comparing four characters includes the terminating NUL of a three-letter code, so a longer code
// that merely begins with it does not match.
bool CodeEquals(const char (&code)[4], const char* text) {
    return std::strncmp(code, text, 4) == 0;
}

// Language code of the writing machine: this platform has no country setting, so no language is claimed.
uint8_t GetLanguageCode() {
    return 0;
}

// The fixed fields of the header in file order, the header length after the two texts.
template <class Fields, class Length, class Visit> void VisitHeaderFields(Fields& f, Length& length, Visit visit) {
    // Read and Write both go through this list, which keeps the two layouts identical. The order
    // is the file format. The length is passed separately because it is not a member of the fields
    // structure.
    visit(f.typeText, sizeof f.typeText);
    visit(f.productText, sizeof f.productText);
    visit(&length, sizeof length);
    visit(f.flags, sizeof f.flags);
    visit(f.blocks, sizeof f.blocks);
    visit(f.title, sizeof f.title);
    visit(f.composer, sizeof f.composer);
    visit(f.copyright, sizeof f.copyright);
}

} // namespace

// A new header is all zero except for the flag that a text encoding is recorded, so
// GetRecordedTextEncoding gives 0 rather than -1.
SCOREFILEHEADER::SCOREFILEHEADER() {
    std::memset(&fields, 0, sizeof fields);
    fields.flags[0] = kHeaderEncodingRecorded;
}

// The length Write will put in the file. A description shorter than kHeaderDescriptionBlock fits
// in the minimum header together with its NUL; from that length on, the header grows to the fixed
// part, the text and one byte for the NUL. Text beyond kMaxHeaderDescription is not counted.
int SCOREFILEHEADER::HeaderLength() const {
    int length = static_cast<int>(std::min<size_t>(description.size(), kMaxHeaderDescription));
    return length < kHeaderDescriptionBlock ? kHeaderMinimumSize : length + kHeaderFixedSize + 1;
}

// Reads into local variables and changes the members only once both the fixed part and the
// description have arrived, so a failed read leaves this header as it was. On success the file
// stands at the declared length, where the chunks begin.
int SCOREFILEHEADER::Read(MENSORFILE& file) {
    file.byteSwap = 0;
    int status = file.Seek(0);
    SCOREHEADERFIELDS read;
    int16_t length = 0;
    // After the first error the remaining fields are skipped and that error is kept, so one check
    // after the visit is enough.
    auto take = [&](void* to, int32_t n) {
        if (status == 0)
            status = file.Read(to, n);
    };
    VisitHeaderFields(read, length, take);
    if (status != 0)
        return status;
    // The flag is a single byte and can be tested before the byte order is known. The length
    // precedes it in the file and therefore has to be swapped afterwards, before it is checked or
    // used.
    bool swap = (read.flags[0] & kHeaderOtherByteOrder) != 0;
    if (swap) {
        SwapBytes16(length);
        for (SCOREVERSIONBLOCK& block : read.blocks)
            SwapBlockWords(block);
    }
    // The fixed part and the description block always precede the chunks.
    if (length < kHeaderMinimumSize)
        return MensorError::Damaged;
    // A minimum-size header carries the standard description block; a longer one gives the rest of
    // its length to the description. The length is a 16-bit value, which also bounds this
    // allocation.
    int block = length <= kHeaderMinimumSize ? kHeaderDescriptionBlock : length - kHeaderFixedSize;
    std::vector<char> text(static_cast<size_t>(block));
    if ((status = file.Read(text.data(), block)) != 0)
        return status;
    fields = read;
    declaredLength = length;
    // The text ends at its first NUL or at the end of the block, so a block without a NUL is
    // accepted too.
    description.assign(text.data(), strnlen(text.data(), text.size()));
    // The rest of the program reads the file by these values. They come from the saved block,
    // whose words are already in this machine's order; an unknown product or platform code gives
    // -1.
    file.byteSwap = swap ? 1 : 0;
    file.fileVersion = fields.blocks[kSavedBlock].dataVersion;
    file.product = static_cast<int16_t>(GetProductCode(kSavedBlock));
    file.platform = static_cast<int16_t>(GetPlatform(kSavedBlock));
    return file.Seek(declaredLength);
}

// Writes the words in this machine's order. Read swaps the words of a file in the other order but
// keeps its flag, so Prepare must have cleared that flag before such a header is written.
int SCOREFILEHEADER::Write(MENSORFILE& file) const {
    int status = file.Seek(0);
    int16_t length = static_cast<int16_t>(HeaderLength());
    auto put = [&](const void* from, int32_t n) {
        if (status == 0)
            status = file.Write(from, n);
    };
    VisitHeaderFields(fields, length, put);
    // The description with its NUL, zero-padded to the header length.
    int32_t n = static_cast<int32_t>(std::min<size_t>(description.size(), kMaxHeaderDescription));
    // For a long description the block is exactly one byte larger than the text, and the zero fill
    // supplies the NUL.
    std::vector<char> block(static_cast<size_t>(length - kHeaderFixedSize), 0);
    std::memcpy(block.data(), description.data(), static_cast<size_t>(n));
    put(block.data(), static_cast<int32_t>(block.size()));
    return status;
}

// Stamps either the created or the saved block with the current date, versions and codes, and sets
// the file's kind and product text. The block's own text, the titles and the description stay
// untouched.
void SCOREFILEHEADER::Prepare(bool created, int32_t kind) {
    CopyText(fields.typeText, GetFileKindText(kind));
    CopyText(fields.productText, kProductText);
    fields.flags[0] = static_cast<uint8_t>((fields.flags[0] & ~kHeaderOtherByteOrder) | kHeaderDataCheckSettled);
    SCOREVERSIONBLOCK& block = fields.blocks[created ? kCreatedBlock : kSavedBlock];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local)) {
        // tm_year counts from 1900, so 2012 is stored as 112, and FormatBlockDate adds kYearBase
        // back. tm_mon starts at 0, hence the added 1.
        block.year = static_cast<uint8_t>(local.tm_year);
        block.month = static_cast<uint8_t>(local.tm_mon + 1);
        block.day = static_cast<uint8_t>(local.tm_mday);
    }
    block.buildVersion = kCurrentLayoutVersion;
    block.releaseVersion = kProgramReleaseVersion;
    block.dataVersion = kCurrentLayoutVersion;
    // The codes are three letters plus NUL, which fills the four-byte fields that CodeEquals
    // compares.
    std::memcpy(block.productCode, kProductCodes[0], sizeof block.productCode);
    std::memcpy(block.platformCode, kPlatformCodes[1], sizeof block.platformCode);
    block.languageCode = GetLanguageCode();
}

int SCOREFILEHEADER::WriteFresh(MENSORFILE& file, uint32_t dataVersion) {
    *this = SCOREFILEHEADER();
    Prepare(true, FileKind::Score);
    Prepare(false, FileKind::Score);
    // Must follow Prepare, which sets the current layout version in this word. It is the version
    // that Read later hands to the file.
    fields.blocks[kSavedBlock].dataVersion = dataVersion;
    return Write(file);
}

// Texts longer than their field are cut, with one byte kept for the NUL. An empty item clears the
// header's field.
void SCOREFILEHEADER::FillFromFileInfo() {
    TextEngineServices& text = Subsystem<TextEngineServices>();
    CopyText(fields.title, text.GetFileInfoText(kInfoTitle, sizeof fields.title - 1).c_str());
    CopyText(fields.composer, text.GetFileInfoText(kInfoComposer, sizeof fields.composer - 1).c_str());
    CopyText(fields.copyright, text.GetFileInfoText(kInfoCopyright, sizeof fields.copyright - 1).c_str());
    std::string info = text.GetFileInfoText(kInfoDescription, kMaxInfoDescription);
    description.assign(info.c_str());
}

// The opposite direction of FillFromFileInfo. An item without a text number or with an empty value
// is skipped, so an existing text is not overwritten by nothing.
void SCOREFILEHEADER::StoreAsFileInfoTexts() const {
    TextEngineServices& text = Subsystem<TextEngineServices>();
    const struct {
        uint16_t item;
        std::string value;
    } texts[] = {{kInfoTitle, std::string(fields.title, strnlen(fields.title, sizeof fields.title))},
                 {kInfoComposer, std::string(fields.composer, strnlen(fields.composer, sizeof fields.composer))},
                 {kInfoCopyright, std::string(fields.copyright, strnlen(fields.copyright, sizeof fields.copyright))},
                 {kInfoDescription, description}};
    for (const auto& t : texts) {
        const uint16_t number = text.GetFileInfoTextNumber(t.item);
        if (number == 0 || t.value.empty())
            continue;
        // File-information texts are plain: a caret stands doubled.
        std::string stored;
        // For example, "A^B" is stored as "A^^B".
        for (char c : t.value) {
            stored += c;
            if (c == '^')
                stored += c;
        }
        SaveText(static_cast<uint16_t>(TextTag::FileInfo), number, stored.data(), static_cast<int>(stored.size()));
    }
}

// Returns the length of the description, so 0 does not tell a missing header from one without a
// description. When the stored record is missing or shorter than the fields, only the created
// block is stamped and the recorded encoding is kept.
int SCOREFILEHEADER::LoadFromDocument() {
    int encoding = GetRecordedTextEncoding();
    description.clear();
    unsigned char copy[kHeaderDocumentCopySize] = {};
    if (LoadOtherMultiInci(OtherTag::FileHeader, kHeaderCopyCmper, 0, copy, kHeaderDocumentCopySize) <
        static_cast<int>(sizeof fields)) {
        Prepare(true, FileKind::Score);
        SetRecordedTextEncoding(encoding);
        return 0;
    }
    std::memcpy(&fields, copy, sizeof fields);
    // The call without a buffer yields the length; the second call gets room for the text and its
    // NUL.
    int length = LoadOtherString(OtherTag::FileHeader, kHeaderDescriptionCmper, 0, nullptr, 0);
    if (length > 0) {
        std::vector<char> text(static_cast<size_t>(length) + 1);
        LoadOtherString(OtherTag::FileHeader, kHeaderDescriptionCmper, 0, text.data(), length + 1);
        description.assign(text.data());
    }
    return static_cast<int>(description.size());
}

// The fields stand at the start of a fixed-size, zero-padded record, the form LoadFromDocument
// expects. An empty description deletes its record, since otherwise an earlier description would
// come back at the next load.
void SCOREFILEHEADER::StoreInDocument() const {
    unsigned char copy[kHeaderDocumentCopySize] = {};
    std::memcpy(copy, &fields, sizeof fields);
    SaveOtherMultiInci(OtherTag::FileHeader, kHeaderCopyCmper, 0, copy, kHeaderDocumentCopySize);
    if (description.empty())
        DeleteOtherRecords(OtherTag::FileHeader, kHeaderDescriptionCmper);
    else
        SaveOtherString(OtherTag::FileHeader, kHeaderDescriptionCmper, 0, description.c_str());
}

// Gives -1 when no encoding is recorded; otherwise the bit in the second flag byte, which is
// meaningless without the first flag.
int SCOREFILEHEADER::GetRecordedTextEncoding() const {
    if (!(fields.flags[0] & kHeaderEncodingRecorded))
        return -1;
    return fields.flags[1] & kHeaderOtherPlatformText;
}

// Values other than 0 and 1 mark the encoding as not recorded and leave the second flag byte
// alone. The value is merged in unshifted, so kHeaderOtherPlatformText has to be the lowest bit
// for 1 to be read back.
void SCOREFILEHEADER::SetRecordedTextEncoding(int value) {
    if (value == 0 || value == 1) {
        fields.flags[0] |= kHeaderEncodingRecorded;
        fields.flags[1] = static_cast<uint8_t>((fields.flags[1] & ~kHeaderOtherPlatformText) | value);
    } else {
        fields.flags[0] &= static_cast<uint8_t>(~kHeaderEncodingRecorded);
    }
}

// The number is the position in kPlatformCodes plus one: "MAC" gives 1, "WIN" gives 2, anything
// else -1. The block index is not checked.
int SCOREFILEHEADER::GetPlatform(int block) const {
    for (int i = 0; i < 2; ++i)
        if (CodeEquals(fields.blocks[block].platformCode, kPlatformCodes[i]))
            return i + 1;
    return -1;
}

int SCOREFILEHEADER::GetProductCode(int block) const {
    for (size_t i = 0; i < std::size(kProductCodes); ++i)
        if (CodeEquals(fields.blocks[block].productCode, kProductCodes[i]))
            return kProductNumbers[i];
    return -1;
}

std::string SCOREFILEHEADER::GetBlockText(int block) const {
    const char* text = fields.blocks[block].text;
    return std::string(text, strnlen(text, sizeof fields.blocks[block].text));
}

// Text that fills the field is stored without a NUL, which is why GetBlockText limits its length
// by the field size. After a shorter text, the bytes behind the NUL keep their old content.
void SCOREFILEHEADER::SetBlockText(int block, const char* text) {
    char* to = fields.blocks[block].text;
    size_t n = std::min(std::strlen(text) + 1, sizeof fields.blocks[block].text);
    std::memcpy(to, text, n);
}

namespace {
constexpr int kDateTextLength = 128;
constexpr int kVersionTextLength = 256;
constexpr int kYearBase = 1900;

// The block's date in the user's short or long form; false when the block holds no date that exists.
bool FormatBlockDate(const SCOREVERSIONBLOCK& block, bool longForm, WCHAR (&text)[kDateTextLength]) {
    if (block.year == 0 && block.month == 0 && block.day == 0)
        return false;
    SYSTEMTIME date{};
    date.wYear = static_cast<WORD>(kYearBase + block.year);
    date.wMonth = block.month;
    date.wDay = block.day;
    FILETIME unused;
    // The conversion serves as a validity check: it refuses dates such as 31 February, and a month
    // or day of 0.
    if (!SystemTimeToFileTime(&date, &unused))
        return false;
    return GetDateFormatW(LOCALE_USER_DEFAULT, longForm ? DATE_LONGDATE : DATE_SHORTDATE, &date, nullptr, text,
                          kDateTextLength) > 0;
}

// The saved block's date of the header kept in the current document into the buffer; its length or 0.
template <typename Char, typename Convert> int SavedDateText(Char* buffer, int size, bool longForm, Convert convert) {
    if (!buffer || size <= 0)
        return 0;
    // Cleared first, so that the caller has an empty string whenever 0 is returned for a usable
    // buffer.
    buffer[0] = 0;
    SCOREFILEHEADER header;
    // With no header in the document, only the created block gets a date; the saved block stays
    // zero and the result is 0.
    header.LoadFromDocument();
    WCHAR text[kDateTextLength];
    if (!FormatBlockDate(header.fields.blocks[kSavedBlock], longForm, text))
        return 0;
    return convert(text, buffer, size);
}
} // namespace

// The date falls back to a resource string when the block holds no valid one, so the caller has
// something to show in either case.
void SCOREFILEHEADER::GetVersionTexts(int block, ScvString& code, ScvString& date, ScvString& program) const {
    code = GetBlockText(block).c_str();
    WCHAR text[kDateTextLength];
    if (!FormatBlockDate(fields.blocks[block], false, text))
        LoadStringResource(LibraryString::SavedFileNoDate, text, kDateTextLength);
    date = text;
    WCHAR version[kVersionTextLength];
    program = FormatProgramVersion(GetPlatform(block), GetProductCode(block), fields.blocks[block].releaseVersion,
                                   version, kVersionTextLength);
}

int GetSavedDateText(WCHAR* buffer, int size, bool longForm) {
    return SavedDateText(buffer, size, longForm, [](const WCHAR* text, WCHAR* out, int room) {
        int n = 0;
        // Keeps one place for the terminator: with a size of 5, at most four characters are
        // copied.
        while (text[n] && n < room - 1) {
            out[n] = text[n];
            ++n;
        }
        out[n] = 0;
        return n;
    });
}

int GetSavedDateText(char* buffer, int size, bool longForm) {
    return SavedDateText(buffer, size, longForm, [](const WCHAR* text, char* out, int room) {
        ScvString bytes(text);
        // The size counts bytes here, so the text is converted before it is cut to fit.
        int n = std::min(bytes.GetLength(), room - 1);
        std::memcpy(out, bytes.GetText(), static_cast<size_t>(n));
        out[n] = 0;
        return n;
    });
}

// Compares the text fields over their full size, so bytes behind a NUL count as well; the zero
// fill in CopyText keeps equal texts equal. Of each block only the first kVersionWordBytes bytes
// matter, and the declared length is ignored.
bool ScoreFileHeadersEqual(const SCOREFILEHEADER& a, const SCOREFILEHEADER& b) {
    const SCOREHEADERFIELDS& x = a.fields;
    const SCOREHEADERFIELDS& y = b.fields;
    auto same = [](const auto& p, const auto& q) { return std::memcmp(&p, &q, sizeof p) == 0; };
    for (int i = 0; i < 3; ++i)
        if (std::memcmp(&x.blocks[i], &y.blocks[i], kVersionWordBytes) != 0)
            return false;
    return same(x.typeText, y.typeText) && same(x.productText, y.productText) && same(x.flags, y.flags) &&
           same(x.title, y.title) && same(x.composer, y.composer) && same(x.copyright, y.copyright) &&
           a.description == b.description;
}

// Removes both records that StoreInDocument writes; LoadFromDocument then falls back to a freshly
// stamped header.
void DeleteScoreFileHeaderFromDocument() {
    DeleteOtherRecords(OtherTag::FileHeader, kHeaderCopyCmper);
    DeleteOtherRecords(OtherTag::FileHeader, kHeaderDescriptionCmper);
}

WCHAR* FormatProgramVersion(int platform, int product, uint32_t version, WCHAR* buffer, int size) {
    // Serves only to carry the three values to the formatter, which takes them from a file object;
    // no file is opened here.
    MENSORFILE file;
    file.platform = static_cast<int16_t>(platform);
    file.product = static_cast<int16_t>(product);
    file.fileVersion = version;
    return FormatFileVersionText(file, buffer, size);
}

std::string SavedByText(int platform, int product, uint32_t version) {
    WCHAR text[kVersionTextSize];
    FormatProgramVersion(platform, product, version, text, kVersionTextSize);
    return Utf16ToUtf8(text);
}
