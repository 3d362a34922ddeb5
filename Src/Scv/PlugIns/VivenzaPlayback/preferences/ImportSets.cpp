/*
 * Brings preference sets from a chosen file into the list in memory. ImportPreferenceSets picks
 * the path by extension: a "dat" file goes through ImportSetList, any other through
 * ImportFromScore, which opens the score, reads the attached set's bytes and hands them to
 * ImportAttachedSet. Both ways skip a set for which SetsEqual finds a match and append the others
 * through AppendImported. Nothing here writes the preference file, so keeping the result is up to
 * the caller.
 */
#include "Scv/PlugIns/VivenzaPlayback/preferences/ImportSets.h"

#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/VivenzaPlayback/FileHelpers.h"
#include "Scv/PlugIns/VivenzaPlayback/ScoreRecords.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"

#include <algorithm>
#include <cstring>

namespace vzp {
namespace {

constexpr size_t kComparedTechniqueBytes = 26;
// Reaches through fermataMinDuration, which ends at byte 54 of the block; the reserved words and
// formatVersion behind it do not count.
constexpr size_t kComparedBlockBytes = 54;
constexpr uint32_t kExclamationOk = 0x30;
constexpr int kDocumentPathUnits = 260;
constexpr uint32_t kLargestListFile = 64u * 1024 * 1024;

namespace ImportText {
constexpr int kChooseTitle = 40;
constexpr int kBadFile = 42;
constexpr int kNoSetAttached = 43;
constexpr int kImportedSuffix = 44;
} // namespace ImportText

bool HasEqualSet(const PreferenceSetList& list, const PreferenceSet& set) {
    return std::any_of(list.sets.begin(), list.sets.end(),
                       [&set](const PreferenceSet& own) { return SetsEqual(own, set); });
}

void AppendImported(PreferenceSetList& list, PreferenceSet set, const std::string& suffix) {
    // Cut to 63 bytes, since the stored name field has 64 and ends with a zero. A name of 60 bytes
    // keeps only the first 3 bytes of the suffix.
    set.name = (set.name + suffix).substr(0, kSetNameBytes - 1);
    list.sets.push_back(std::move(set));
}

void Tell(HWND owner, int item) {
    const std::string text = TableItem(kPassTexts, item);
    pdk::SX_AlertMessage(owner, kExclamationOk, 0, text.c_str(), kVersion);
}

// The set a score file carries, read with the score opened as a document of its own, the active one kept.
void ImportFromScore(PreferenceSetList& list, const std::u16string& path, HWND owner, const std::string& suffix) {
    char16_t wide[kDocumentPathUnits] = {};
    // At most 259 units are copied into the zeroed buffer, so a terminating zero remains.
    std::copy_n(path.begin(), std::min<size_t>(path.size(), kDocumentPathUnits - 1), wide);
    const int16_t active = pdk::SX_GetCurrentMensorDocument(kVersion);
    const int16_t opened = pdk::SX_OpenDocument(wide, 0, 0, 0, 0, 0, kVersion);
    if (opened == 0) {
        Tell(owner, ImportText::kBadFile);
        return;
    }
    // LoadMultiIncident is given no document and reads from the current one, so the opened score
    // must be current before the call and stay open until the bytes are copied out.
    pdk::SX_SetCurrentMensorDocument(opened, kVersion);
    std::vector<uint8_t> bytes;
    LoadMultiIncident(kSettingsTag, kAttachedSetKey, bytes);
    pdk::SX_CloseMensorDocument(opened, kVersion);
    if (active != 0)
        pdk::SX_SetCurrentMensorDocument(active, kVersion);
    // A set the list already has also gives true, so the user is told only when the score carries
    // no readable set.
    if (!ImportAttachedSet(list, bytes, suffix))
        Tell(owner, ImportText::kNoSetAttached);
}

} // namespace

bool TechniquesEqual(const TechniqueBytes& a, const TechniqueBytes& b) {
    const TechniqueRecord ra = ReadTechnique(a), rb = ReadTechnique(b);
    // strcmp stops at the terminating zero, so leftover bytes behind a shorter filter text make no
    // difference.
    return std::memcmp(a.data(), b.data(), kComparedTechniqueBytes) == 0 &&
           std::strcmp(ra.filterText, rb.filterText) == 0;
}

bool SetsEqual(const PreferenceSet& a, const PreferenceSet& b) {
    // The counts are compared first because std::equal takes no end for the second range and would
    // read past a shorter one.
    return a.techniques.size() == b.techniques.size() && std::memcmp(&a.block, &b.block, kComparedBlockBytes) == 0 &&
           std::equal(a.techniques.begin(), a.techniques.end(), b.techniques.begin(), TechniquesEqual);
}

int ImportSetList(PreferenceSetList& list, const uint8_t* bytes, size_t length, const std::string& suffix) {
    PreferenceSetList read;
    if (!ParseSetList(read, bytes, length))
        return -1;
    int appended = 0;
    // Each set is upgraded before the comparison, so an old-format set can match one already
    // raised. Appended sets join the list at once and count for the next ones: a file with A, A, B
    // and a list holding B gives 1.
    for (PreferenceSet& set : read.sets) {
        UpgradePreferenceSet(set);
        if (HasEqualSet(list, set))
            continue;
        AppendImported(list, std::move(set), suffix);
        ++appended;
    }
    return appended;
}

bool ImportAttachedSet(PreferenceSetList& list, const std::vector<uint8_t>& bytes, const std::string& suffix) {
    PreferenceSet set;
    if (bytes.empty() || ParsePreferenceSet(set, bytes.data(), bytes.size()) == 0)
        return false;
    if (!HasEqualSet(list, set)) {
        UpgradePreferenceSet(set);
        set.block.setFlags &= static_cast<uint16_t>(~SetFlag::kAttached);
        AppendImported(list, std::move(set), suffix);
    }
    return true;
}

bool ImportPreferenceSets(PreferenceSetList& list, HWND owner) {
    const std::string title = TableItem(kPassTexts, ImportText::kChooseTitle);
    const FileChooserTexts texts{.title = title.c_str(),
                                 .pattern = "VZP.dat;*.mus;*.stm;*.mtf",
                                 .description = "VZP prefs file ( VZP.dat, AVZP.dat ), Scorvo files"};
    std::vector<DynString> paths;
    if (!ChooseFiles(texts, paths, true, owner))
        return false;
    const DynString& path = paths.front();
    const std::string suffix = TableItem(kPassTexts, ImportText::kImportedSuffix);
    // Only a negative result counts as a bad file; 0 means that the list already had every set,
    // and no message appears.
    if (path.Extension().Equals("dat")) {
        std::vector<uint8_t> bytes;
        // One byte past the limit tells a file too large to be a list of sets.
        if (!ReadFileBytes(path, bytes, kLargestListFile + 1) || bytes.size() > kLargestListFile ||
            ImportSetList(list, bytes.data(), bytes.size(), suffix) < 0)
            Tell(owner, ImportText::kBadFile);
    } else {
        ImportFromScore(list, Utf8ToUtf16(path.Text()), owner, suffix);
    }
    return true;
}

} // namespace vzp
