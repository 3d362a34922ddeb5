/*
 * Moves the practice settings between the current document's Others records and a TKPFileSettings
 * object. Load reads the header first, because its staff count sizes the read of the staff list,
 * and takes the texts last. Save works the other way round, list before header, so that the stored
 * count agrees with what became of the list. The texts pass through byte strings whose encoding
 * follows the data version on reading and the conversion target version on writing. The upgrade
 * conversion shares the same text writer and is offered to the file upgrade through a service
 * registered at start-up.
 */
#include "Scv/Edits/PracticeFileSettings.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/PracticeFileServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace PracticeSettings;

namespace {

constexpr int16_t kTag = OtherTag::PartSpecSettings;
constexpr uint16_t kTextCmpers[] = {kSoloNameCmper, kTitleCmper, kComposerCmper, kCopyrightCmper};

// The stored bytes of a record up to its first zero byte, at most limit of them (every byte without a limit).
std::string StoredBytes(uint16_t cmper, int limit) {
    // The record's size is known only in whole incis, so it can exceed the text; the first zero
    // byte marks where the text ends.
    int size = CountOtherIncis(kTag, cmper) * kOtherInciSize;
    if (limit > 0)
        size = std::min(size, limit);
    if (size <= 0)
        return {};
    std::vector<char> bytes(static_cast<size_t>(size));
    // A negative result counts as nothing read, which keeps the search range below from running
    // backwards.
    const int read = std::max(0, LoadOtherMultiInci(kTag, cmper, 0, bytes.data(), size));
    const auto end = std::find(bytes.begin(), bytes.begin() + read, '\0');
    return std::string(bytes.begin(), end);
}

// At most the stored number of characters, never ending inside a surrogate pair.
std::u16string Cut(std::u16string text) {
    if (text.size() > static_cast<size_t>(kMaxTextLength)) {
        size_t keep = kMaxTextLength;
        // With 4097 units and a high surrogate at index 4095, keep drops from 4096 to 4095, so the
        // pair is left out whole.
        if (text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF)
            --keep;
        text.resize(keep);
    }
    return text;
}

std::u16string TextOf(const ScvUString& text) {
    return std::u16string(text.GetText(), static_cast<size_t>(text.GetStrLength()));
}

ScvUString& TextField(TKPFileSettings& settings, uint16_t cmper) {
    switch (cmper) {
    case kSoloNameCmper:
        return settings.soloName;
    case kTitleCmper:
        return settings.title;
    case kComposerCmper:
        return settings.composer;
    default:
        return settings.copyright;
    }
}

} // namespace

TKPFileSettings::TKPFileSettings() = default;
TKPFileSettings::~TKPFileSettings() = default;

void TKPFileSettings::Reset() {
    staves.SetSize(0);
    for (uint16_t cmper : kTextCmpers)
        TextField(*this, cmper).Clear();
    const int16_t word3 = header.word3, word7 = header.word7;
    header = TKPFileHeader{};
    header.word3 = word3;
    // A fresh header has 1 in word 5, so its reset value has to be set after the assignment above.
    header.word5 = 0;
    header.word7 = word7;
}

bool TKPFileSettings::Load() {
    TKPFileHeader stored;
    // The record is read into a local header, so a short read never leaves the member half filled.
    if (LoadOtherMultiInci(kTag, kHeaderCmper, 0, &stored, sizeof stored) < static_cast<int>(sizeof stored)) {
        Reset();
        return false;
    }
    header = stored;
    staves.SetSize(0);
    if (header.staffCount > 0) {
        const int bytes = header.staffCount * static_cast<int>(sizeof(short));
        std::vector<short> read(static_cast<size_t>(header.staffCount));
        // The list is taken whole or not at all: three staves need exactly 6 bytes. Otherwise
        // count and list both drop to zero, and Load still goes on to the texts and returns true.
        if (LoadOtherMultiInci(kTag, kStavesCmper, 0, read.data(), bytes) == bytes &&
            staves.SetSize(header.staffCount)) {
            std::copy(read.begin(), read.end(), staves.GetPointer(0));
        } else {
            header.staffCount = 0;
            staves.SetSize(0);
        }
    } else {
        // A negative stored count is brought to zero here, in agreement with the empty list.
        header.staffCount = 0;
    }
    LoadTexts();
    return true;
}

bool TKPFileSettings::Save() {
    KeptEdit edit(LibraryString::PracticeSettingsCaption);
    bool listWritten = true;
    header.staffCount = static_cast<int16_t>(staves.GetSize());
    if (header.staffCount > 0) {
        const int bytes = header.staffCount * static_cast<int>(sizeof(short));
        SaveOtherMultiInci(kTag, kStavesCmper, 0, staves.GetPointer(0), bytes);
        // The write is judged by the record found afterwards, whose whole incis have to cover the
        // bytes of the list.
        if (CountOtherIncis(kTag, kStavesCmper) * kOtherInciSize < bytes) {
            header.staffCount = 0;
            staves.SetSize(0);
            listWritten = false;
        }
    }
    // Written after the list, so that a list that did not fit is recorded with a count of 0.
    SaveOtherMultiInci(kTag, kHeaderCmper, 0, &header, sizeof header);
    SaveTexts();
    return listWritten;
}

void TKPFileSettings::LoadText(uint16_t cmper, ScvUString& text) const {
    // System-code-page texts are limited in bytes before conversion. UTF-8 is read whole and cut
    // after conversion, because one character can take several bytes and a cut among them would
    // split it.
    if (GetDataVersion() < kUtf8TextsVersion) {
        text = ScvUString(AnsiToWide(StoredBytes(cmper, kMaxTextLength)).c_str());
        return;
    }
    const std::string bytes = StoredBytes(cmper, 0);
    if (!bytes.empty())
        text = ScvUString(Cut(Utf8ToUtf16(bytes)).c_str());
}

void TKPFileSettings::SaveText(uint16_t cmper, const ScvUString& text) const {
    const std::u16string units = Cut(TextOf(text));
    if (units.empty())
        return;
    // The target version decides here, not the version of the loaded data, since an upgrade reads
    // one layout and writes another.
    const std::string bytes = GetConversionTargetVersion() < kUtf8TextsVersion ? WideToAnsi(units) : Utf16ToUtf8(units);
    if (!bytes.empty())
        SaveOtherString(kTag, cmper, 0, bytes.c_str());
}

void TKPFileSettings::LoadTexts() {
    for (uint16_t cmper : kTextCmpers)
        LoadText(cmper, TextField(*this, cmper));
}

void TKPFileSettings::SaveTexts() const {
    // The cast only lets TextField serve both directions; SaveText takes the field as const.
    for (uint16_t cmper : kTextCmpers)
        SaveText(cmper, TextField(const_cast<TKPFileSettings&>(*this), cmper));
}

void LoadPracticeTextA(uint16_t cmper, ScvString& text) {
    const std::string bytes = StoredBytes(cmper, kMaxTextLength);
    text = ScvString(bytes.c_str(), static_cast<int>(bytes.size()));
}

void SavePracticeTextA(uint16_t cmper, const ScvString& text) {
    if (text.GetLength() > 0)
        SaveOtherString(kTag, cmper, 0, text.GetText());
}

void ConvertPracticeFileTexts() {
    // An empty object is enough, because SaveText works on its arguments and reads none of the
    // fields.
    const TKPFileSettings settings;
    for (uint16_t cmper : kTextCmpers) {
        ScvString bytes;
        LoadPracticeTextA(cmper, bytes);
        const ScvUString text(
            AnsiToWide(std::string_view(bytes.GetText(), static_cast<size_t>(bytes.GetLength()))).c_str());
        settings.SaveText(cmper, text);
    }
}

namespace {

// The file upgrade converts the texts of the documents it reads.
void RegisterPracticeFileServices() {
    struct Services : PracticeFileServices {
        void ConvertPracticeFileTexts() override { ::ConvertPracticeFileTexts(); }
    };
    // Static, because the registry is given its address and uses it after this function has
    // returned.
    static Services services;
    RegisterSubsystem<PracticeFileServices>(&services);
}
const GlobalReset practiceFileServicesRegistered(RegisterPracticeFileServices, ResetRound::StartUp);

} // namespace
