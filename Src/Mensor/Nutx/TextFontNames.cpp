#include "Mensor/Nutx/TextFontNames.h"

#include "Mensor/Nutx/CaretBuilders.h"
#include "Mensor/Util/LibraryStringIds.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"

#include "Platform/Win32/GlobalResets.h"

#include <array>
#include <cstring>
#include <vector>

namespace TextFontNames {
namespace {

constexpr int16_t kRecordInci = 0;
constexpr int16_t kNameInci = 1;
constexpr int kNameBuffer = kFontNameBufferSize;
using FontNameRecord = std::array<int16_t, 6>;

struct FontNameEntry {
    int16_t number;
    uint16_t encoding;
    char name[kNameBuffer];
};

// The font-name records numbered 0 to 255 of the current document, in number order, as last read: font commands
// look names up in it instead of loading every number. It is read again whenever the records' manager is another
// one or has changed since.
class FontNameIndex {
public:
    const std::vector<FontNameEntry>& Entries() {
        const OtherRecMgr* manager = GetOtherRecMgr(OtherTag::FontName);
        const uint64_t identity = manager ? manager->Identity() : 0;
        const uint32_t changes = manager ? manager->Changes() : 0;
        if (!read || identity != readIdentity || changes != readChanges) {
            entries.clear();
            FontNameEntry entry;
            for (entry.number = 0; manager && entry.number <= kLastNewFontNumber; ++entry.number)
                if (LoadFontName(entry.number, entry.encoding, entry.name, kNameBuffer))
                    entries.push_back(entry);
            read = true;
            readIdentity = identity;
            readChanges = changes;
        }
        return entries;
    }
    void Forget() {
        read = false;
        entries.clear();
    }

private:
    std::vector<FontNameEntry> entries;
    bool read = false;
    uint64_t readIdentity = 0;
    uint32_t readChanges = 0;
};

FontNameIndex fontNameIndex;
const GlobalReset fontNameIndexReset([] { fontNameIndex.Forget(); });

} // namespace

bool LoadFontName(int16_t n, uint16_t& encoding, char* name, int size) {
    FontNameRecord record{};
    encoding = 0;
    if (name && size > 0)
        name[0] = '\0';
    if (n < 0 || !LoadOtherInci(OtherTag::FontName, static_cast<uint16_t>(n), kRecordInci, record.data()))
        return false;
    encoding = static_cast<uint16_t>(record[0]);
    if (name && size > 0 && LoadOtherString(OtherTag::FontName, static_cast<uint16_t>(n), kNameInci, name, size) < 0)
        name[0] = '\0';
    return true;
}

int CountFontsNamed(const char* name, int16_t& last) {
    return ::CountFontsNamed(name, &last);
}

int16_t FindOrAddFontName(uint16_t encoding, const char* name, int16_t start) {
    for (const FontNameEntry& entry : fontNameIndex.Entries())
        if (entry.number >= start && entry.encoding == encoding && EqualNoCaseN(entry.name, name, kNameBuffer))
            return entry.number;
    int16_t n = UnrecordedBuiltInFontNumber(name, start);
    if (n < 0)
        n = FirstFreeFontNumber(start);
    if (n < 0)
        return -1;
    FontNameRecord record{};
    record[0] = static_cast<int16_t>(encoding);
    StartEditTransaction(LibraryString::CreateFontNameCaption);
    bool saved = SaveOtherInci(OtherTag::FontName, static_cast<uint16_t>(n), kRecordInci, record.data()) &&
                 SaveOtherString(OtherTag::FontName, static_cast<uint16_t>(n), kNameInci, name) >= 0;
    EndEditTransaction(false, true);
    return saved ? n : -1;
}

} // namespace TextFontNames
