#pragma once
// The header that begins every binary chunk file of the program: the kind of file in text, which program created
// and which last saved the file, the byte-order and text-encoding markers, the document's title texts and where
// the chunk stream begins. A document keeps a copy of the header of the file it came from (Others FileHeader), so
// that the created block survives the next save.

#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Util/ScvString.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <string>

struct MENSORFILE;

// The release of the program that writes the files (the record layout it writes is kCurrentLayoutVersion).
constexpr uint32_t kProgramReleaseVersion = 0x11000403;

#pragma pack(push, 1)
struct SCOREVERSIONBLOCK {
    uint8_t year;  // year - 1900, modulo 256
    uint8_t month; // 1-12
    uint8_t day;   // 1-31; year, month and day all 0: no date
    char text[3];  // edited on the file-information page; not NUL-terminated when full
    uint32_t buildVersion;
    char productCode[4];
    char platformCode[4];
    uint32_t releaseVersion;
    uint32_t dataVersion;
    uint8_t languageCode;
    uint8_t zero[11];
};

// The header's fields in file order without the header-length word; also the copy kept in the document.
struct SCOREHEADERFIELDS {
    char typeText[32];
    char productText[64];
    uint8_t flags[4];
    SCOREVERSIONBLOCK blocks[3];
    char title[64];
    char composer[32];
    char copyright[64];
};
#pragma pack(pop)
static_assert(sizeof(SCOREVERSIONBLOCK) == 38);
static_assert(sizeof(SCOREHEADERFIELDS) == 374);

// Blocks of the header.
enum ScoreHeaderBlock : int { kCreatedBlock = 0, kSavedBlock = 1, kCarriedBlock = 2 };

// Flag bits of flags[0] and flags[1].
constexpr uint8_t kHeaderOtherByteOrder = 0x01;
constexpr uint8_t kHeaderDataCheckSettled = 0x02;
constexpr uint8_t kHeaderEncodingRecorded = 0x04;
// The chunk stream ends with the end marker: a stream that stops without it was cut. Files of earlier releases,
// written without the marker, never have it.
constexpr uint8_t kHeaderEndMarkerWritten = 0x20;
constexpr uint8_t kHeaderOtherPlatformText = 0x01; // in flags[1]

// File offsets and sizes.
constexpr int kHeaderFixedSize = 376;
constexpr int kHeaderMinimumSize = 512;
constexpr int kHeaderDescriptionBlock = kHeaderMinimumSize - kHeaderFixedSize; // 136
// The copy in the document: the fields and 4 bytes that carry nothing, as 12-byte incidents.
constexpr int kHeaderDocumentCopySize = 378;
constexpr uint16_t kHeaderCopyCmper = 1;
constexpr uint16_t kHeaderDescriptionCmper = 2;
// Longest description the header length word can declare.
constexpr int kMaxHeaderDescription = 0x7FFF - kHeaderFixedSize - 1;

class SCOREFILEHEADER {
public:
    SCOREFILEHEADER();

    // Reads the header from offset 0 and leaves the file at the chunk stream. 0, the first read or seek error, or
    // MensorError::Damaged for a header length below the fixed header.
    int Read(MENSORFILE& file);
    int Write(MENSORFILE& file) const;
    // Stamps the created (created set) or saved block for writing a file of the kind.
    void Prepare(bool created, int32_t kind);
    // Default state, both blocks 0 and 1 stamped for kind 1, block 1 with this data version; then written.
    int WriteFresh(MENSORFILE& file, uint32_t dataVersion);

    // The copy kept in the current document; LoadFromDocument answers the description's length, 0 and a fresh
    // created stamp when the document has none.
    int LoadFromDocument();
    void StoreInDocument() const;
    // Title, composer, copyright and description from the document's file-information texts, each cut to what
    // its field holds (the description to 4095 bytes).
    void FillFromFileInfo();
    // The other way, for files whose header held them: the title, composer, copyright and description stored as the
    // document's file-information texts in the 8-bit form the file's other texts have until they are converted.
    // Empty fields leave the texts as they are.
    void StoreAsFileInfoTexts() const;

    int GetRecordedTextEncoding() const;
    void SetRecordedTextEncoding(int value);
    int GetPlatform(int block) const;
    int GetProductCode(int block) const;
    std::string GetBlockText(int block) const;
    void SetBlockText(int block, const char* text);
    // The block's three-character text, its date in the user's short date form (string 7470 when it holds no
    // date that exists) and the version text of the program that stamped it.
    void GetVersionTexts(int block, ScvString& code, ScvString& date, ScvString& program) const;
    // The header length that Write declares.
    int HeaderLength() const;

    SCOREHEADERFIELDS fields;
    std::string description;
    // The header length read from the file (0 until Read).
    int32_t declaredLength = 0;
};

// Equal texts, flags, blocks (bytes 0-25 of each) and descriptions.
bool ScoreFileHeadersEqual(const SCOREFILEHEADER& a, const SCOREFILEHEADER& b);
void DeleteScoreFileHeaderFromDocument();
// The version text of a block: product name, version name and platform name through string 7471.
WCHAR* FormatProgramVersion(int platform, int product, uint32_t version, WCHAR* buffer, int size);
// The same text in UTF-8, as the upgrade's status window names the program that saved a file.
std::string SavedByText(int platform, int product, uint32_t version);
// The date of the last save kept with the current document, in the user's long or short date form, cut to the
// buffer; the length, 0 when there is no date (the buffer then holds an empty text).
int GetSavedDateText(WCHAR* buffer, int size, bool longForm);
int GetSavedDateText(char* buffer, int size, bool longForm);
