/*
 * Reads ensembles out of the configuration file and writes one value back, the document style.
 * Lookups go through one helper that returns a marker text for a missing key, and the callers turn
 * that marker into a fallback or an empty result. An instrument list is split at its commas, and
 * items given by name are rewritten to the spelling used for lookup, while identifiers pass
 * through untouched.
 */
#include "Scv/Wizards/Ensembles.h"

#include "Tutorio/kvINIFile.h"

#include <algorithm>

namespace Key = EnsembleKey;

namespace {

// A key whose stored text equals the marker cannot be told from a missing one.
std::string Value(const kvLib::kvINIFile& file, const std::string& section, const char* key) {
    const kvLib::CharString value =
        file.GetString(kvLib::CharString(section.c_str()), kvLib::CharString(key), kvLib::CharString(Key::kMissing));
    return value.GetText();
}

std::string EnsembleSection(const std::string& ensemble) {
    return Key::kSectionPrefix + ensemble;
}

// The part must not be empty, or the search would find it at the same place for ever. The search
// goes on from the place of the erasure, so a part formed across the join is left: "MIMIDIDI"
// without "MIDI" becomes "MIDI".
void EraseAll(std::string& text, const std::string& part) {
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
}

} // namespace

// There is one item more than there are commas: "a,,b" gives "a", "" and "b", and an empty text
// gives one empty item.
std::vector<std::string> SplitCommaList(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // For an item of blanks alone the search gives npos, and the erase then empties it. Blanks
        // at the end of other items stay.
        item.erase(0, item.find_first_not_of(" \t"));
        if (item.find_first_not_of(" \t") == std::string::npos)
            item.clear();
        items.push_back(item);
        if (comma == std::string::npos)
            return items;
        start = comma + 1;
    }
}

std::vector<std::string> ReadEnsembleNames(const kvLib::kvINIFile& file) {
    std::vector<std::string> names;
    for (const kvLib::INISection& section : file.GetSections()) {
        const std::string name = Value(file, section.name.GetText(), Key::kName);
        if (name != Key::kMissing)
            names.push_back(name);
    }
    return names;
}

std::string NormalizeEnsembleInstrumentName(std::string name) {
    size_t flat = name.find("Bb");
    if (flat == std::string::npos)
        flat = name.find("Eb");
    // Overwrites the "b" in place, so "Clarinet in Bb" becomes "Clarinet in B%".
    if (flat != std::string::npos)
        name[flat + 1] = '%';
    EraseAll(name, ".");
    EraseAll(name, "MIDI");
    // What the erased parts left in front ("MIDI Piano") is no part of the name.
    name.erase(0, std::min(name.find_first_not_of(" \t"), name.size()));
    return name;
}

std::vector<EnsembleItem> ReadEnsembleItems(const kvLib::kvINIFile& file, const std::string& ensemble) {
    std::vector<EnsembleItem> items;
    const std::string section = EnsembleSection(ensemble);
    std::string list = Value(file, section, Key::kInstrumentIds);
    const bool byIdentifier = list != Key::kMissing;
    if (!byIdentifier) {
        list = Value(file, section, Key::kInstrumentTypes);
        if (list == Key::kMissing)
            list = Value(file, section, Key::kInstrumentNames);
        if (list == Key::kMissing)
            return items;
    }
    for (std::string& text : SplitCommaList(list)) {
        EnsembleItem item;
        // Blankness is noted before the text is moved out and before normalising can empty it; the
        // check below needs that difference.
        item.blank = text.empty();
        item.byIdentifier = byIdentifier;
        item.text = byIdentifier || item.blank ? std::move(text) : NormalizeEnsembleInstrumentName(std::move(text));
        // A name of nothing but dots and "MIDI" names no instrument, and is no blank staff either.
        if (!item.blank && item.text.empty())
            continue;
        items.push_back(std::move(item));
    }
    return items;
}

std::string GetEnsembleValue(const kvLib::kvINIFile& file, const std::string& ensemble, const char* key) {
    const std::string value = Value(file, EnsembleSection(ensemble), key);
    return value == Key::kMissing ? std::string() : value;
}

void SetEnsembleDocStyle(kvLib::kvINIFile& file, const std::string& ensemble, const std::string& style) {
    if (style.empty())
        return;
    file.SetString(kvLib::CharString(EnsembleSection(ensemble).c_str()), kvLib::CharString(Key::kDocStyle),
                   kvLib::CharString(style.c_str()));
    file.Save();
}
