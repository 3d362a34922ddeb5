#pragma once
// The ensembles of the configuration file "ensembles.txt": each section with a "Name" names one; its own keys lie
// in section "GRP:" and the name: the instruments ("InstIDs" by identifier, else "InstTypes" or "InstNames" by
// name; an empty item is a blank staff), the score order ("ORD:") and the document style the wizard marks for it
// ("DocStyle").

#include <cstdint>
#include <string>
#include <vector>

namespace kvLib {
class kvINIFile;
}

inline constexpr char kEnsemblesFileName[] = "ensembles.txt";
// The id of a blank staff among the chosen instruments.
inline constexpr int32_t kBlankStaffId = -1;

// The items of a comma list, split at every comma, each without its leading blanks.
std::vector<std::string> SplitCommaList(const std::string& text);
// The ensembles' names in file order.
std::vector<std::string> ReadEnsembleNames(const kvLib::kvINIFile& file);

// One staff of an ensemble's list: a blank staff, or an instrument by its identifier or by its name (normalised).
struct EnsembleItem {
    bool blank = false;
    bool byIdentifier = false;
    std::string text;
};
// The ensemble's staves as its list gives them: "InstIDs", else "InstTypes", else "InstNames"; none without a list.
std::vector<EnsembleItem> ReadEnsembleItems(const kvLib::kvINIFile& file, const std::string& ensemble);
// A value of the ensemble's own section; empty when it has none.
std::string GetEnsembleValue(const kvLib::kvINIFile& file, const std::string& ensemble, const char* key);
// The ensemble's document style kept in the file on disk at once; an empty name changes nothing.
void SetEnsembleDocStyle(kvLib::kvINIFile& file, const std::string& ensemble, const std::string& style);
// An instrument name of the older lists as the database knows it: the first "Bb" (else "Eb") written "B%"
// ("E%"), every "." and "MIDI" left out.
std::string NormalizeEnsembleInstrumentName(std::string name);

namespace EnsembleKey {
inline constexpr char kName[] = "Name";
inline constexpr char kSectionPrefix[] = "GRP:";
inline constexpr char kInstrumentIds[] = "InstIDs";
inline constexpr char kInstrumentTypes[] = "InstTypes";
inline constexpr char kInstrumentNames[] = "InstNames";
inline constexpr char kScoreOrder[] = "ORD:";
inline constexpr char kDocStyle[] = "DocStyle";
// The value that stands for a missing key.
inline constexpr char kMissing[] = "void";
} // namespace EnsembleKey
