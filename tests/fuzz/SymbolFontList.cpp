// The symbol-font list file as any bytes, read by the program's own name for it, and the Mac fonts of a document
// marked by it. Whatever the list names,
// every font keeps its number and name, a Mac font ends with one of the two Mac marks, and the edit undoes to the
// very records it started from.

#include "FuzzDocuments.h"
#include "FuzzSupport.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Nutx/TextEncoding.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramFolders.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {

constexpr uint16_t kMacRomanWord = 0x1000;
constexpr uint16_t kMacSymbolWord = 0x1FFF;

struct Font {
    int16_t number;
    uint16_t word;
    const char* name;
};
// Mac Roman and Mac symbol fonts of one name in two spellings, a Windows and a script-32 font of a name a list may
// hold, and the last number a new font may take.
constexpr Font kFonts[] = {{1, kMacRomanWord, "Cadenzo"}, {2, kMacSymbolWord, "cadenzo"},
                           {3, kMacRomanWord, "Symbol"},  {4, kMacSymbolWord, "Brodisto"},
                           {5, 0x2000, "Symbol"},         {6, 0x1020, "Cadenzo"},
                           {9, kMacRomanWord, "Times"}};

// The configuration folder of this process, holding the list file while an input runs.
class ListFolder {
public:
    ListFolder()
        : folder(std::filesystem::temp_directory_path() /
                 ("scv-fuzz-" + std::filesystem::read_symlink("/proc/self").string() + "-symbolfonts")) {
        std::filesystem::create_directories(folder);
        SetProgramFolderPath(kFolderConfigFiles, 0, folder.u16string().c_str());
    }
    ~ListFolder() {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    const std::filesystem::path& Path() const { return folder; }
    void Write(const uint8_t* data, size_t size) const {
        std::ofstream(folder / "SymbolFonts.txt", std::ios::binary)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // Left empty between inputs, so that a process that dies leaves a folder the next harness can remove.
    void Clear() const {
        std::error_code error;
        std::filesystem::remove(folder / "SymbolFonts.txt", error);
    }

private:
    std::filesystem::path folder;
};

std::string FontRecords() {
    std::string out;
    for (int16_t font = -1; NextFontNumber(font);) {
        std::array<int16_t, 6> words{};
        LoadOtherInci(OtherTag::FontName, static_cast<uint16_t>(font), 0, words.data());
        char name[kFontNameBufferSize] = {};
        FontNumToName(font, name, sizeof name);
        out += std::to_string(font) + ":" + std::string(reinterpret_cast<const char*>(words.data()), sizeof words) +
               name + "\n";
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzedProgram();
    static const ListFolder folder;
    // The list's name comes from the program's strings: the input is the file the list is read from.
    FUZZ_CHECK(std::string(OpenSymbolFontListFile().GetPath().GetText()) ==
               (folder.Path() / "SymbolFonts.txt").string());
    static const int16_t document = CreateDocumentSlot();
    FUZZ_CHECK(document > 0);
    SetCurrentDocument(document);
    ClearDocument(document);
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        for (const Font& f : kFonts) {
            const std::array<int16_t, 6> record{static_cast<int16_t>(f.word)};
            SaveOtherInci(OtherTag::FontName, static_cast<uint16_t>(f.number), 0, record.data());
            SaveOtherString(OtherTag::FontName, static_cast<uint16_t>(f.number), 1, f.name);
        }
    }
    folder.Write(data, size);
    ClearSymbolFontCache();
    const std::string before = FontRecords();

    bool unlistedSeen = false;
    StartEditTransaction(LibraryString::MarkSymbolFontsCaption);
    MarkSymbolFonts(true, false, unlistedSeen);
    FixSymbolFontEncodings();
    EndEditTransaction(false, true);
    for (const Font& f : kFonts) {
        const bool mac = f.word == kMacRomanWord || f.word == kMacSymbolWord;
        FontNameRecord record;
        char name[kFontNameBufferSize] = {};
        if (!FontNameExists(f.number)) {
            // Merged into the font of its name that took over its mark.
            FontNameRecord twin;
            const int16_t other = FindFontNumber(f.name, 0);
            FUZZ_CHECK(mac && other >= 0 && LoadFontNameRecord(twin, other) && twin.encoding == f.word);
            continue;
        }
        FUZZ_CHECK(LoadFontNameRecord(record, f.number) && FontNumToName(f.number, name, sizeof name));
        FUZZ_CHECK(std::string(name) == f.name);
        FUZZ_CHECK(mac ? record.encoding == kMacRomanWord || record.encoding == kMacSymbolWord
                       : record.encoding == f.word);
    }
    if (FontRecords() != before) {
        UndoStep();
        FUZZ_CHECK(FontRecords() == before);
    }
    ClearAllUndo();
    folder.Clear();
    return 0;
}
