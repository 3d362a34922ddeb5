// A definition just stored from a clip or library folds into an equal one of the document: its source number
// first, then the first other equal one; the copy is deleted.

#include "Mensor/File/ScoreFiles/DefinitionFolds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// The document's definitions of a made-up kind: number and what it says.
std::map<uint16_t, char> definitions;
std::vector<uint16_t> erased;

bool NextDefinition(uint16_t& number) {
    const auto at = definitions.upper_bound(number);
    if (at == definitions.end())
        return false;
    number = at->first;
    return true;
}
bool SameDefinition(uint16_t a, uint16_t b) {
    return definitions.count(a) && definitions.count(b) && definitions[a] == definitions[b];
}
void EraseDefinition(uint16_t number) {
    erased.push_back(number);
    definitions.erase(number);
}

TEST(DefinitionFoldsTest, ANewDefinitionFoldsIntoItsSourceNumberFirst) {
    const struct {
        const char* what;
        std::map<uint16_t, char> document;
        uint16_t made; // the definition just stored
        bool anySource;
        uint16_t source;
        uint16_t kept;
    } cases[] = {
        {"back into its source", {{1, 'a'}, {3, 'a'}, {5, 'a'}}, 5, false, 3, 3},
        {"the source says something else", {{1, 'a'}, {3, 'b'}, {5, 'a'}}, 5, false, 3, 1},
        {"a source above the new number counts for text expressions only",
         {{1, 'a'}, {5, 'a'}, {7, 'a'}},
         5,
         false,
         7,
         1},
        {"text expressions", {{1, 'a'}, {5, 'a'}, {7, 'a'}}, 5, true, 7, 7},
        {"nothing equal", {{1, 'b'}, {3, 'c'}, {5, 'a'}}, 5, false, 3, 5},
        {"from a source the document lacks", {{2, 'c'}, {4, 'a'}, {5, 'a'}}, 5, false, 9, 4},
        {"a new number in a gap finds an equal one above it", {{2, 'a'}, {3, 'b'}, {6, 'a'}}, 2, false, 9, 6},
    };
    for (const auto& c : cases) {
        definitions = c.document;
        erased.clear();
        uint16_t number = c.made;
        const DefinitionFoldKind kind{1, c.anySource, NextDefinition, SameDefinition, EraseDefinition};
        EXPECT_EQ(FoldDuplicateDefinition(kind, c.source, number), c.kept != c.made) << c.what;
        EXPECT_EQ(number, c.kept) << c.what;
        EXPECT_EQ(erased, c.kept != c.made ? std::vector<uint16_t>{c.made} : std::vector<uint16_t>{}) << c.what;
        EXPECT_EQ(definitions.count(c.kept), 1u) << c.what;
    }
}

} // namespace
