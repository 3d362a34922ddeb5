/*
 * Serves the records whose size depends on their content: stored texts, strings spread over
 * incidents, zero-terminated arrays and text-repeat styles. CreateSizedData picks the kind from
 * the record code, and the kind then finds its data by tag and key words. Loading allocates
 * scratch itself and fills it in the form the caller's layout version expects, while saving reads
 * no further than a terminator or a stored count and converts back to the stored form. The layout
 * version therefore decides between UTF-16 and 8-bit text, and size queries have to follow the
 * same choice as loading. The specializations have to stand ahead of their first use, including
 * calls from one to another.
 */
#include "Scv/PlugIns/Host/Records/EDataTexts.h"

#include "Mensor/Edit/Entr/DetailData.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Nutx/CaretBuilders.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/BoundedCopy.h"
#include "Mensor/Util/FontTexts.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Win32/CodePages.h"
#include "Scv/PlugIns/Host/Records/RecordCodes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace PlugInData {

namespace {

// Below this layout version texts carry the older effect commands.
constexpr uint32_t kOlderEffectsVersion = 0x09000000;
// Above it the four wide string tags are exchanged as UTF-16.
constexpr uint32_t kWideStringVersion = 0x10FFFFFF;
// A string of Details incidents is read in pieces of this many characters; lengths from 0x8000 on are refused.
constexpr int32_t kDetailStringChunk = 640;
constexpr int32_t kLongestDetailString = 0x8000;
constexpr int kMostArrayValues = 256;
constexpr int kStyleValues = 258;

// The size has to include any terminator, as nothing is added here. A failed allocation is
// reported as false, which the Load methods pass on.
bool CopyOut(EDataBuf& scratch, const void* bytes, int32_t size) {
    scratch.Allocate(size);
    if (!scratch.data)
        return false;
    std::memcpy(scratch.data, bytes, static_cast<size_t>(size));
    return true;
}

// "^nfx(n)" becomes "^efx(plain)" and one "^efx(name)" per effect bit of n (bit 0x80 cleared), at most 255
// characters each.
std::string OlderEffectCommands(const std::string& text) {
    std::string out;
    size_t at = 0;
    for (;;) {
        const size_t found = text.find("^nfx(", at);
        if (found == std::string::npos)
            break;
        const size_t close = text.find(')', found);
        // A command without its closing parenthesis ends the search, and everything from the last
        // handled position on is copied unchanged.
        if (close == std::string::npos)
            break;
        out += text.substr(at, found - at);
        // The number is read from just behind the five characters of "^nfx(" and ends at the
        // parenthesis. For example, 130 is 0x82; clearing 0x80 leaves 2, so only bit 1 is set and
        // the result is the plain command followed by the one for EffectName(3).
        unsigned effects = static_cast<unsigned>(std::strtoul(text.c_str() + found + 5, nullptr, 10)) & ~0x80u;
        std::string commands = std::string("^efx(") + EffectName(1) + ")";
        for (int bit = 0; bit < 8; ++bit)
            if (effects & (1u << bit))
                if (const char* name = EffectName(bit + 2); name && *name)
                    commands += std::string("^efx(") + name + ")";
        // The limit applies to the whole run of commands made from one "^nfx", not to the text as
        // a whole.
        out += commands.substr(0, 255);
        at = close + 1;
    }
    return out + text.substr(at);
}

// A record of its own size in a family, minimum the size of an empty one.
template <int16_t FamilyCode, int32_t Minimum> class SizedStorage : public VariableSizeEData {
public:
    SizedStorage(int16_t tag, uint32_t version, const void* key)
        : VariableSizeEData(FamilyCode, tag, version, key, Minimum) {}
};

// A stored text: UTF-16 with its terminator from layout 0x11000000, else 8-bit text in the system code page.
class TextStorage : public SizedStorage<Family::Texts, 2> {
public:
    using SizedStorage::SizedStorage;
    bool Step(EDataBuf& scratch, bool forward) override;

protected:
    // The text in the caller's form; false when it does not exist.
    bool Fetch(uint16_t number, EDataBuf& scratch) const;
    bool Store(uint16_t number, const EDataBuf& scratch) const;
};

// A string over consecutive incidents of (tag, cmper): UTF-16 for four tags, 8-bit for every other.
class OtherStringStorage : public SizedStorage<Family::Others, 1> {
public:
    using SizedStorage::SizedStorage;

protected:
    bool IsWideTag() const;
    // The caller's buffer is UTF-16 (a wide tag and a caller above 0x10FFFFFF).
    bool CallerIsWide() const;
};

class DetailStringStorage : public SizedStorage<Family::Details, 1> {
public:
    using SizedStorage::SizedStorage;
    bool Exists() override;
};

// A text-repeat style (Others 244): incident 0, then a count and the values stored as an array from incident 1.
class TextRepeatStyleStorage : public VariableSizeEData {
public:
    TextRepeatStyleStorage(uint32_t version, const void* key)
        : VariableSizeEData(Family::Others, OtherTag::TextRepeatDef, version, key, 16) {}
};

// A zero-terminated int16 array stored six values per incident, at most 256 values.
using NullTermArrayStorage = SizedStorage<Family::Others, kOtherInciSize>;

} // namespace

// ---- Stored texts.

bool TextStorage::Fetch(uint16_t number, EDataBuf& scratch) const {
    // The text passes through up to three forms: carets spelled out, then narrowed for callers
    // below the Unicode version, then rewritten with older effect commands for callers below
    // 0x09000000. A five-letter plain text takes 12 bytes as UTF-16 and 6 in the 8-bit form,
    // terminator included.
    ScvUString text;
    if (tag == kNoTag || !LoadTextUString(static_cast<uint16_t>(tag), number, text))
        return false;
    // Plug-ins read caret commands by their words: the stored binary forms are written out.
    const std::u16string spelled =
        SpellOutBinaryCarets(std::u16string_view(text.GetText(), static_cast<size_t>(text.GetStrLength())));
    if (version >= kUnicodeVersion) {
        std::vector<char16_t> units(spelled.begin(), spelled.end());
        units.push_back(0);
        return CopyOut(scratch, units.data(), static_cast<int32_t>(units.size() * sizeof(char16_t)));
    }
    std::string narrow = WideToAnsi(spelled);
    if (version < kOlderEffectsVersion)
        narrow = OlderEffectCommands(narrow);
    return CopyOut(scratch, narrow.c_str(), static_cast<int32_t>(narrow.size() + 1));
}

bool TextStorage::Store(uint16_t number, const EDataBuf& scratch) const {
    if (tag == kNoTag)
        return false;
    ScvUString text;
    if (scratch.data && scratch.count > 0) {
        if (version >= kUnicodeVersion) {
            const auto* units = static_cast<const char16_t*>(scratch.data);
            // The count is in bytes, so it is halved to give units and an odd last byte is
            // ignored. The scan stops at the first zero or at the end of the buffer, so a text
            // without a terminator is accepted.
            const size_t most = static_cast<size_t>(scratch.count) / sizeof(char16_t);
            size_t length = 0;
            while (length < most && units[length])
                ++length;
            text = ScvUString(units, static_cast<int>(length));
        } else {
            const auto* bytes = static_cast<const char*>(scratch.data);
            const std::u16string wide = AnsiToWide(std::string_view(bytes, strnlen(bytes, scratch.count)));
            text = ScvUString(wide.c_str(), static_cast<int>(wide.size()));
        }
    }
    // With no data or a count of 0 or less, the text is still empty here and is saved that way.
    // Delete and Create without data rely on this.
    return SaveTextW(static_cast<uint16_t>(tag), number, text);
}

template <> bool EDataKind<TextStorage>::Load(EDataBuf& scratch) {
    return Fetch(static_cast<uint16_t>(K(0)), scratch);
}

template <> bool EDataKind<TextStorage>::Save(EDataBuf& scratch) {
    return Store(static_cast<uint16_t>(K(0)), scratch);
}

template <> bool EDataKind<TextStorage>::Delete() {
    // Deleting goes through the ordinary store path with an empty buffer, so the text under this
    // number is replaced by an empty one.
    EDataBuf empty;
    return Store(static_cast<uint16_t>(K(0)), empty);
}

template <> bool EDataKind<TextStorage>::Create(EDataBuf& scratch, bool noData) {
    if (tag == kNoTag)
        return false;
    // The number is settled before either way of storing, since both read it back from the key.
    if (static_cast<uint16_t>(K(0)) == kChooseNumber)
        SetK(0, static_cast<int16_t>(NewTextNumber(static_cast<uint16_t>(tag))));
    if (noData) {
        EDataBuf empty;
        return Store(static_cast<uint16_t>(K(0)), empty);
    }
    return Store(static_cast<uint16_t>(K(0)), scratch);
}

bool TextStorage::Step(EDataBuf& scratch, bool forward) {
    if (tag == kNoTag)
        return false;
    // Number 0 means there is no neighbour in that direction; the key then stays where it was.
    const uint16_t number = GetAdjacentTextNumber(static_cast<uint16_t>(tag), static_cast<uint16_t>(K(0)), forward);
    if (number == 0)
        return false;
    SetK(0, static_cast<int16_t>(number));
    // A caller with a buffer made the scratch ready to be filled (size unknown); without one only the key moves.
    return scratch.count != -1 || Fetch(number, scratch);
}

template <> bool SizedEDataKind<TextStorage>::GetDataSize(int32_t& size) {
    // The size is known only after conversion, as spelled-out carets, code page and older effect
    // commands all change the length. The text is therefore fetched in full into a temporary
    // buffer and measured.
    EDataBuf text;
    size = 0;
    if (!Fetch(static_cast<uint16_t>(K(0)), text))
        return false;
    size = text.count;
    return true;
}

// ---- Strings over Others incidents.

bool OtherStringStorage::IsWideTag() const {
    return tag == 131 || tag == 186 || tag == 205 || tag == 246;
}

bool OtherStringStorage::CallerIsWide() const {
    return IsWideTag() && version > kWideStringVersion;
}

template <> bool SizedEDataKind<OtherStringStorage>::GetDataSize(int32_t& size) {
    if (tag == kNoTag)
        return false;
    if (IsWideTag()) {
        ScvUString text;
        // The result of the load is not checked, so an absent string is reported as an empty one:
        // 2 bytes for a wide caller, 1 byte otherwise. Load, in contrast, refuses it.
        LoadOtherScvUString(tag, static_cast<uint16_t>(K(0)), 0, text);
        // The wide size is two bytes per unit plus a two-byte terminator, so five units give 12.
        // The 8-bit size has to be taken after conversion, because a character can need more than
        // one byte in the code page.
        size = CallerIsWide() ? 2 * text.GetStrLength() + 2
                              : static_cast<int32_t>(WideToAnsi(std::u16string_view(text.GetText())).size()) + 1;
        return true;
    }
    ScvString text;
    LoadOtherScvString(tag, static_cast<uint16_t>(K(0)), 0, text);
    size = text.GetLength() + 1;
    return true;
}

template <> bool EDataKind<OtherStringStorage>::Load(EDataBuf& scratch) {
    if (tag == kNoTag)
        return false;
    if (IsWideTag()) {
        ScvUString text;
        // A result of 0 or less counts as no string, so Load returns false and leaves scratch
        // unallocated.
        if (LoadOtherScvUString(tag, static_cast<uint16_t>(K(0)), 0, text) <= 0)
            return false;
        if (CallerIsWide())
            return CopyOut(scratch, text.GetText(), 2 * text.GetStrLength() + 2);
        const std::string narrow = WideToAnsi(std::u16string_view(text.GetText()));
        return CopyOut(scratch, narrow.c_str(), static_cast<int32_t>(narrow.size() + 1));
    }
    ScvString text;
    if (LoadOtherScvString(tag, static_cast<uint16_t>(K(0)), 0, text) <= 0)
        return false;
    return CopyOut(scratch, text.GetText(), text.GetLength() + 1);
}

template <> bool EDataKind<OtherStringStorage>::Save(EDataBuf& scratch) {
    if (tag == kNoTag)
        return false;
    const uint16_t cmper = static_cast<uint16_t>(K(0));
    // An empty buffer is a valid save and writes an empty string. The store calls report failure
    // with a negative result, so 0 still counts as success.
    if (!scratch.data || scratch.count <= 0)
        return IsWideTag() ? SaveOtherWString(tag, cmper, 0, u"") >= 0 : SaveOtherString(tag, cmper, 0, "") >= 0;
    if (CallerIsWide()) {
        const auto* units = static_cast<const char16_t*>(scratch.data);
        const size_t most = static_cast<size_t>(scratch.count) / 2;
        std::u16string text(
            units, std::char_traits<char16_t>::length(units) < most ? std::char_traits<char16_t>::length(units) : most);
        return SaveOtherWString(tag, cmper, 0, text.c_str()) >= 0;
    }
    const auto* bytes = static_cast<const char*>(scratch.data);
    const std::string text(bytes, strnlen(bytes, static_cast<size_t>(scratch.count)));
    // A wide tag with an older caller is stored as UTF-16 all the same: the 8-bit text is widened
    // first, the reverse of what Load does for that caller.
    if (IsWideTag())
        return SaveOtherWString(tag, cmper, 0, AnsiToWide(text).c_str()) >= 0;
    return SaveOtherString(tag, cmper, 0, text.c_str()) >= 0;
}

template <> bool EDataKind<OtherStringStorage>::Delete() {
    return tag != kNoTag && DeleteOtherIncis(tag, static_cast<uint16_t>(K(0)), 0, kInciToEnd);
}

template <> bool EDataKind<OtherStringStorage>::Create(EDataBuf& scratch, bool noData) {
    if (tag == kNoTag)
        return false;
    if (K(0) == -1)
        SetK(0, static_cast<int16_t>(GetFreeOtherCmper(tag, 1, kHighestCmper, false)));
    if (noData) {
        // An empty buffer takes the branch in Save that writes an empty string, so a record made
        // without data still goes through the store.
        EDataBuf empty;
        return Save(empty);
    }
    return Save(scratch);
}

// ---- Strings over Details incidents.

template <> bool SizedEDataKind<DetailStringStorage>::GetDataSize(int32_t& size) {
    if (tag <= 0)
        return false;
    std::vector<char> text(kLongestDetailString + 1);
    const int32_t length = LoadDetailString(tag, static_cast<uint16_t>(K(0)), static_cast<uint16_t>(K(1)), K(2),
                                            text.data(), static_cast<int32_t>(text.size()));
    // A missing or empty string counts as length 0 and is reported as the one byte of its
    // terminator.
    size = (length > 0 ? length : 0) + 1;
    return true;
}

bool DetailStringStorage::Exists() {
    return tag > 0 && DetailInciExists(tag, static_cast<uint16_t>(K(0)), static_cast<uint16_t>(K(1)), K(2));
}

template <> bool EDataKind<DetailStringStorage>::Load(EDataBuf& scratch) {
    if (tag <= 0)
        return false;
    std::vector<char> text(kLongestDetailString + 1);
    const int32_t length = LoadDetailString(tag, static_cast<uint16_t>(K(0)), static_cast<uint16_t>(K(1)), K(2),
                                            text.data(), static_cast<int32_t>(text.size()));
    // Empty strings are refused along with those of 0x8000 characters or more. The longest
    // accepted length is 0x7FFF, so the length + 1 bytes copied below stay within the buffer of
    // 0x8001.
    if (length <= 0 || length >= kLongestDetailString)
        return false;
    return CopyOut(scratch, text.data(), length + 1);
}

template <> bool EDataKind<DetailStringStorage>::Save(EDataBuf& scratch) {
    if (tag <= 0)
        return false;
    std::string text;
    if (scratch.data && scratch.count > 0) {
        const auto* bytes = static_cast<const char*>(scratch.data);
        text.assign(bytes, strnlen(bytes, static_cast<size_t>(scratch.count)));
    }
    return SaveDetailString(tag, static_cast<uint16_t>(K(0)), static_cast<uint16_t>(K(1)), K(2), text.c_str()) >= 0;
}

template <> bool EDataKind<DetailStringStorage>::Delete() {
    // Reading and writing start at the incident in K(2), but deleting ignores it and removes
    // everything under the two key numbers from incident 0 on.
    return tag > 0 && DeleteDetailIncis(tag, static_cast<uint16_t>(K(0)), static_cast<uint16_t>(K(1)), 0, kInciToEnd);
}

template <> bool EDataKind<DetailStringStorage>::Create(EDataBuf& scratch, bool noData) {
    if (tag <= 0)
        return false;
    // The first number has to be settled before the second, because the search for a free second
    // number runs under the first.
    if (static_cast<uint16_t>(K(0)) == kChooseNumber)
        SetK(0, static_cast<int16_t>(GetFreeDetailCmp1(tag, 1, static_cast<uint16_t>(K(1)))));
    if (static_cast<uint16_t>(K(1)) == kChooseNumber)
        SetK(1, static_cast<int16_t>(GetFreeDetailCmp2(tag, static_cast<uint16_t>(K(0)), 1)));
    EDataBuf empty;
    Save(noData ? empty : scratch);
    return true;
}

// ---- Zero-terminated arrays over Others incidents.

template <> bool SizedEDataKind<NullTermArrayStorage>::GetDataSize(int32_t& size) {
    // Existence is checked first, so a missing array is a failure here and not a size of 0.
    if (tag == kNoTag || !OtherInciExists(tag, static_cast<uint16_t>(K(0)), 0))
        return false;
    int16_t values[kMostArrayValues] = {};
    const int count = LoadOtherNullTermArray(tag, static_cast<uint16_t>(K(0)), 0, values, kMostArrayValues);
    size = 2 * count;
    return true;
}

template <> bool EDataKind<NullTermArrayStorage>::Load(EDataBuf& scratch) {
    if (tag == kNoTag)
        return false;
    // The buffer always has room for 256 values, 512 bytes, however few are stored. It is cleared
    // first, so the places after the stored values read as zero.
    scratch.Allocate(2 * kMostArrayValues);
    if (!scratch.data)
        return false;
    std::memset(scratch.data, 0, static_cast<size_t>(scratch.count));
    const int count = LoadOtherNullTermArray(tag, static_cast<uint16_t>(K(0)), 0, static_cast<int16_t*>(scratch.data),
                                             kMostArrayValues);
    return count > 0;
}

template <> bool EDataKind<NullTermArrayStorage>::Save(EDataBuf& scratch) {
    if (tag == kNoTag)
        return false;
    int count = 0;
    const auto* values = static_cast<const int16_t*>(scratch.data);
    // Without a buffer the limit is 0, which keeps the loop below from touching the null pointer.
    const int most = scratch.data ? std::min(kMostArrayValues, scratch.count / 2) : 0;
    // Values after the first zero are dropped: {5, 9, 0, 7} gives a count of 2, and 4 bytes are
    // passed to the store.
    while (count < most && values[count] != 0)
        ++count;
    SaveOtherMultiInci(tag, static_cast<uint16_t>(K(0)), 0, values, 2 * count);
    return true;
}

template <> bool EDataKind<NullTermArrayStorage>::Delete() {
    return tag != kNoTag && DeleteOtherIncis(tag, static_cast<uint16_t>(K(0)), 0, kInciToEnd);
}

template <> bool EDataKind<NullTermArrayStorage>::Create(EDataBuf& scratch, bool noData) {
    if (tag == kNoTag)
        return false;
    if (static_cast<uint16_t>(K(0)) == kChooseNumber)
        SetK(0, static_cast<int16_t>(GetFreeOtherCmper(tag, 1, kHighestCmper, false)));
    if (noData && scratch.data && scratch.count >= 4)
        static_cast<int16_t*>(scratch.data)[1] = 1;
    return Save(scratch);
}

// ---- Text-repeat styles.

template <> bool SizedEDataKind<TextRepeatStyleStorage>::GetDataSize(int32_t& size) {
    const uint16_t cmper = static_cast<uint16_t>(K(0));
    if (!OtherInciExists(tag, cmper, 0))
        return false;
    int16_t values[kMostArrayValues] = {};
    const int count = LoadOtherNullTermArray(tag, cmper, 1, values, kMostArrayValues);
    // The count read from the store includes the closing zero. Three values therefore read as 4
    // and give 8 + 12 = 20 bytes: the 12 of incident 0, the count word and three values. Without
    // values the size is the fixed minimum of 16.
    size = count > 1 ? 2 * count + kOtherInciSize : 16;
    return true;
}

template <> bool EDataKind<TextRepeatStyleStorage>::Load(EDataBuf& scratch) {
    const uint16_t cmper = static_cast<uint16_t>(K(0));
    uint8_t head[kOtherInciSize] = {};
    // Incident 0 decides whether the style exists; the array from incident 1 on may be absent.
    if (!LoadOtherInci(tag, cmper, 0, head))
        return false;
    int16_t values[kMostArrayValues] = {};
    const int read = LoadOtherNullTermArray(tag, cmper, 1, values, kMostArrayValues);
    // The closing zero is taken off, because the record carries an explicit count in its place.
    const int count = read > 0 ? read - 1 : 0;
    scratch.Allocate(count > 0 ? kOtherInciSize + 2 + 2 * count : 16);
    if (!scratch.data)
        return false;
    // Clearing matters most for a style without values, where the last two of the 16 bytes are
    // written by nothing else.
    std::memset(scratch.data, 0, static_cast<size_t>(scratch.count));
    auto* bytes = static_cast<uint8_t*>(scratch.data);
    std::memcpy(bytes, head, sizeof head);
    const int16_t count16 = static_cast<int16_t>(count);
    std::memcpy(bytes + kOtherInciSize, &count16, sizeof count16);
    std::memcpy(bytes + kOtherInciSize + 2, values, static_cast<size_t>(2 * count));
    return true;
}

template <> bool EDataKind<TextRepeatStyleStorage>::Save(EDataBuf& scratch) {
    const uint16_t cmper = static_cast<uint16_t>(K(0));
    if (!scratch.data || scratch.count < kOtherInciSize)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(scratch.data);
    // A buffer too short to hold the count word is taken as a style without values. Otherwise the
    // count comes from the caller and is checked against the buffer: three values need 12 + 2 + 6
    // = 20 bytes. The check stands before the delete, so a refused record leaves the stored style
    // as it was.
    int16_t count = 0;
    if (scratch.count >= kOtherInciSize + 2)
        std::memcpy(&count, bytes + kOtherInciSize, sizeof count);
    // The values and their terminator fill at most 258 words.
    if (count < 0 || count + 1 > kStyleValues || kOtherInciSize + 2 + 2 * count > scratch.count) {
        ReportBufferOverrun(count);
        return false;
    }
    // All old incidents go first; otherwise a shorter array would leave the tail of a longer one
    // behind it.
    DeleteOtherIncis(tag, cmper, 0, kInciToEnd);
    SaveOtherInci(tag, cmper, 0, bytes);
    if (count != 0) {
        // The extra element stays zero and becomes the terminator that the array reader looks for.
        // Three values are stored as 8 bytes from incident 1 on.
        std::vector<int16_t> values(static_cast<size_t>(count) + 1, 0);
        std::memcpy(values.data(), bytes + kOtherInciSize + 2, static_cast<size_t>(2 * count));
        SaveOtherMultiInci(tag, cmper, 1, values.data(), 2 * (count + 1));
    }
    return true;
}

template <> bool EDataKind<TextRepeatStyleStorage>::Delete() {
    return DeleteOtherIncis(tag, static_cast<uint16_t>(K(0)), 0, kInciToEnd);
}

template <> bool EDataKind<TextRepeatStyleStorage>::Create(EDataBuf& scratch, bool noData) {
    if (static_cast<uint16_t>(K(0)) == kChooseNumber)
        SetK(0, static_cast<int16_t>(GetFreeOtherCmper(tag, 1, kHighestCmper, false)));
    // Clearing 16 bytes also zeroes the count word at byte 12, so Save writes incident 0 alone.
    // The word at byte 6 is the one that does not start at zero.
    if (noData && scratch.data && scratch.count >= 16) {
        std::memset(scratch.data, 0, 16);
        const int16_t twelve = 12;
        std::memcpy(static_cast<uint8_t*>(scratch.data) + 6, &twelve, sizeof twelve);
    }
    return Save(scratch);
}

// The kinds by the names plug-ins know them by.
using TextData = SizedEDataKind<TextStorage>;
using OtherNullTermArrayData = SizedEDataKind<NullTermArrayStorage>;
using OtherStringData = SizedEDataKind<OtherStringStorage>;
using DetailStringData = SizedEDataKind<DetailStringStorage>;

std::unique_ptr<EData> CreateSizedData(uint32_t code, uint32_t version, const void* key) {
    // This one code is matched whole, and before the families, because its kind has a fixed tag
    // and a layout of its own. The other kinds derive their tag from the code.
    if (code == RecordCode::SORS)
        return std::make_unique<SizedEDataKind<TextRepeatStyleStorage>>(version, key);
    const uint16_t family = RecordCodeFamily(code);
    if (family == CodeFamily::tx)
        return std::make_unique<TextData>(TextTagOfCode(code), version, key);
    if (family == CodeFamily::on)
        return std::make_unique<OtherNullTermArrayData>(OthersTagOfCode(code), version, key);
    if (family == CodeFamily::os)
        return std::make_unique<OtherStringData>(OthersTagOfCode(code), version, key);
    if (family == CodeFamily::ds)
        return std::make_unique<DetailStringData>(DetailsTagOfCode(code), version, key);
    // Null tells the caller that the code belongs to none of these kinds.
    return nullptr;
}

} // namespace PlugInData
