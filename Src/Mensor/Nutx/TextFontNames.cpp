#include "Mensor/Nutx/TextFontNames.h"

#include "Mensor/Nutx/CaretBuilders.h"

#include "Mensor/File/EditTransactions.h"
#include "Mensor/File/FontNames.h"
#include "Mensor/File/OtherAccess.h"
#include "Mensor/File/OtherMultiInci.h"
#include "Mensor/File/RecordTags.h"

#include <array>
#include <cstring>

namespace TextFontNames {
namespace {

constexpr int16_t kRecordInci = 0;
constexpr int16_t kNameInci = 1;
constexpr int kNameBuffer = kFontNameBufferSize;
using FontNameRecord = std::array<int16_t, 6>;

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
    char stored[kNameBuffer];
    uint16_t storedEncoding = 0;
    for (int16_t n = start < 0 ? 0 : start; n <= kLastNewFontNumber; ++n)
        if (LoadFontName(n, storedEncoding, stored, kNameBuffer) && storedEncoding == encoding &&
            EqualNoCaseN(stored, name, kNameBuffer))
            return n;
    int16_t n = UnrecordedBuiltInFontNumber(name, start);
    if (n < 0)
        n = FirstFreeFontNumber(start);
    if (n < 0)
        return -1;
    FontNameRecord record{};
    record[0] = static_cast<int16_t>(encoding);
    StartEditTransaction(kCreateFontNameCaption, false, 0, nullptr, nullptr);
    bool saved = SaveOtherInci(OtherTag::FontName, static_cast<uint16_t>(n), kRecordInci, record.data()) &&
                 SaveOtherString(OtherTag::FontName, static_cast<uint16_t>(n), kNameInci, name) >= 0;
    EndEditTransaction(false, true);
    return saved ? n : -1;
}

} // namespace TextFontNames
