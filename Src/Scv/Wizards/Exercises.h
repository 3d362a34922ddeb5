#pragma once
// Exercises (scales, arpeggios and similar studies kept as score files in the exercises folder): the record of one
// exercise being prepared with its key and articulation pattern, the process-wide list of them, the tree of the
// exercises folder, and what an exercise puts into a document: its key name as a page text and its slur pattern.

#include "Mensor/Util/ScvList.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SVExerciseTreeItem;

namespace ExerciseFlag {
inline constexpr uint8_t Minor = 0x01;
inline constexpr uint8_t AlternateSet = 0x02;
inline constexpr uint8_t FixedKey = 0x04;
inline constexpr uint8_t KeyChoosable = 0x08;
inline constexpr uint8_t PreviewLoaded = 0x10;
} // namespace ExerciseFlag

namespace ExerciseKey {
// Signed sharps in the low byte; the high byte 1 for minor.
inline constexpr int16_t kMinor = 0x0100;
inline constexpr int16_t kCMajor = 0, kAMinor = kMinor;
} // namespace ExerciseKey

// The slur patterns: 0 and 10 apply nothing; 11-13 group notes in threes.
namespace SlurPattern {
inline constexpr int32_t kNone = 0, kAlternateNone = 10, kCount = 16;
// The articulation buttons 1-10 of the key-and-articulation page.
inline constexpr int kButtons = 10;
} // namespace SlurPattern

// The pattern of articulation choice 1-10, in the plain or the alternate set; 0 for any other choice.
int32_t SlurPatternForChoice(int choice, bool alternateSet);

class SVExercise {
public:
    virtual ~SVExercise() = default;

    void Copy(const SVExercise& other) { *this = other; }
    void SetPattern(int32_t n) { slurPattern = n; }
    // Stores the key and names it ("E Flat Major"); a value that names no key leaves the name as it was.
    void SetKey(int16_t newKey);
    // Title, file name, flags, pattern and key from a leaf of the exercise tree.
    void FillFromTreeItem(const SVExerciseTreeItem& item);
    // The horizontal offset of the key text for a key: further left the more sharps or flats.
    static int32_t KeyTextOffset(int16_t forKey);
    // The key name as a page text of the page, at the key's offset; the block and the offset are recorded.
    bool CreateKeyText(int16_t page);
    // Every page text of the recorded block moved to the offset of the key.
    void MoveKeyText(int16_t forKey);
    // The slur pattern over the layer-1 entries of the staff.
    void ApplyPattern(int16_t firstMeasure, int16_t lastMeasure, int16_t staff) const;

    int16_t key = ExerciseKey::kCMajor;
    ScvString keyName;
    int16_t reserved = 0;
    int32_t slurPattern = SlurPattern::kNone;
    int32_t articulationButton = 0;
    ScvUString title;
    int16_t keyTextId = 0;
    int32_t keyTextOffset = 0;
    ScvString titleText;
    ScvString fileName;
    uint8_t flags = 0;
};

// The exercises being prepared, addressed by index; emptied at exit.
SCVLIST<SVExercise>& GetExerciseList();

// Deletes from the first "(" through the first ")" (a ")" with no "(" before it alone) until none is left.
void StripParentheses(ScvString& text);
// The program folder's exercises folder.
std::u16string GetExercisesFolder();

// Slurs over layer 1 of the staff, measure by measure: flags[i] set slurs the note at group position i + 1 to the
// note after it; with every flag clear each measure gets one slur from its first to its last note.
void ApplySlurPattern(int16_t firstMeasure, int16_t lastMeasure, const bool flags[4], int groupLength, int16_t staff);

// The file name a tree item keeps (relative to the exercises folder, without the extension), as a copy.
ScvString GetTreeItemFileName(const SVExerciseTreeItem& item);

namespace ExerciseItemFlag {
inline constexpr uint16_t Folder = 0x01;
inline constexpr uint16_t Locked = 0x02;
inline constexpr uint16_t AlternateSet = 0x04;
inline constexpr uint16_t FixedKey = 0x08;
inline constexpr uint16_t PreviewLoaded = 0x10;
inline constexpr uint16_t Minor = 0x20;
} // namespace ExerciseItemFlag

// A node of the exercise tree: a folder, or an exercise file (its file name relative to the exercises folder,
// without the extension).
class SVExerciseTreeItem {
public:
    SVExerciseTreeItem(ScvString itemName, ScvString file, uint16_t itemFlags, SVExerciseTreeItem* parentItem)
        : name(std::move(itemName)), fileName(std::move(file)), flags(itemFlags), parent(parentItem) {}
    SVExerciseTreeItem& AddChild(ScvString itemName, ScvString file, uint16_t itemFlags);
    bool IsFolder() const { return flags & ExerciseItemFlag::Folder; }

    ScvString name;
    ScvString fileName;
    uint16_t flags = 0;
    SVExerciseTreeItem* parent = nullptr;
    std::vector<std::unique_ptr<SVExerciseTreeItem>> children;
};

// The tree of the exercises folder under a root named "ROOT": sub-folders are folders, exercise files leaves, each
// level in name order. A name's "[locked]", "[alt]", "[fixed]" and "[minor]" markers set the item's options and are
// not shown.
class SVExerciseTreeList {
public:
    static constexpr const char* kRootName = "ROOT";
    static constexpr const char* kExerciseExtension = ".mus";

    SVExerciseTreeList() : root(kRootName, "", ExerciseItemFlag::Folder, nullptr) {}
    void Build(const std::u16string& folder);
    const SVExerciseTreeItem& Root() const { return root; }

private:
    void AddFolder(SVExerciseTreeItem& into, const std::u16string& folder, const std::string& relative);
    SVExerciseTreeItem root;
};
