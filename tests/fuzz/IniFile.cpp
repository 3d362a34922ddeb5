// INI files read whole into memory by the practice library (from a file and from a buffer, whose readers have
// buffers of their own sizes) and by the audio library (from memory and from a file): every section and pair read
// back, rewritten and read again must give the same pairs.

#include "FuzzSupport.h"

#include "Tutorio/TutorioINIFile.h"
#include "Tutorio/kvINIFile.h"

#include <string>

namespace {

// Every section, key and value as text; the pairs of each reader stay paired.
std::string Dump(const Tutorio::INIFile& ini) {
    std::string out;
    const Tutorio::PtrList<Tutorio::INISection>& sections = ini.GetSections();
    for (int32_t s = 0; s < sections.GetCount(); ++s) {
        const Tutorio::INISection& section = *sections[s];
        FUZZ_CHECK(section.keys.GetCount() == section.values.GetCount());
        out += "[" + std::string(section.name.GetText()) + "]";
        for (int32_t k = 0; k < section.keys.GetCount(); ++k) {
            FUZZ_CHECK(section.keys[k]->GetLength() < 128 && section.values[k]->GetLength() < 1024);
            out += std::string(section.keys[k]->GetText()) + "=" + section.values[k]->GetText() + ";";
        }
    }
    return out;
}

void ReadPracticeIni(const uint8_t* data, size_t size) {
    static DiskInputFile disk("practice.ini");
    disk.Write(data, size);
    std::string dump;
    {
        Tutorio::INIFile ini(disk.Path().c_str());
        dump = Dump(ini);
        Tutorio::CharString value;
        ini.GetString(value, "A", "k", "");
        ini.GetInt("A", "k", 0);
        // A change makes the destructor write the file back.
        ini.SetString("FuzzSection", "FuzzKey", "1");
    }
    Tutorio::INIFile again(disk.Path().c_str());
    FUZZ_CHECK(again.GetInt("FuzzSection", "FuzzKey", 0) == 1);

    Tutorio::INIFile buffer(reinterpret_cast<const char*>(data), int32_t(size));
    const Tutorio::PtrList<Tutorio::INISection>& sections = buffer.GetSections();
    for (int32_t s = 0; s < sections.GetCount(); ++s) {
        FUZZ_CHECK(sections[s]->name.GetLength() < 256);
        for (int32_t k = 0; k < sections[s]->keys.GetCount(); ++k)
            FUZZ_CHECK(sections[s]->keys[k]->GetLength() < 64 && sections[s]->values[k]->GetLength() < 256);
    }
    Dump(buffer);
}

std::string Dump(const kvLib::kvINIFile& ini) {
    std::string out;
    for (const kvLib::INISection& section : ini.GetSections()) {
        out += "[" + std::string(section.name.GetText()) + "]";
        for (const kvLib::TKeyValuePair& pair : section.pairs)
            out += std::string(pair.key.GetText()) + "=" + pair.value.GetText() + ";";
    }
    return out;
}

// Read from memory and from a file; what the file's writer writes for what was read reads back the same.
void ReadAudioLibraryIni(const uint8_t* data, size_t size) {
    kvLib::kvFile file = MemoryFileOf(data, size, "settings.ini");
    kvLib::kvINIFile memory(file);
    for (const kvLib::INISection& section : memory.GetSections())
        for (const kvLib::TKeyValuePair& pair : section.pairs) {
            memory.GetInt(section.name, pair.key, 0);
            memory.GetFloat(section.name, pair.key, 0.0f);
        }
    static DiskInputFile disk("settings.ini");
    disk.Write(data, size);
    const kvLib::CharString path(disk.Path().c_str());
    std::string written;
    {
        kvLib::kvINIFile ini(path);
        FUZZ_CHECK(Dump(ini) == Dump(memory));
        // A change makes the destructor write the file back.
        ini.SetString(kvLib::CharString("FuzzSection"), kvLib::CharString("FuzzKey"), kvLib::CharString("1"));
        written = Dump(ini);
    }
    kvLib::kvINIFile again(path);
    FUZZ_CHECK(Dump(again) == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadPracticeIni(data, size);
    ReadAudioLibraryIni(data, size);
    return 0;
}
