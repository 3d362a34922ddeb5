#pragma once
// Percussion notes rewritten by rules: a note is known by its note type when it has a note code, else by its MIDI
// key; a rule turns a known note into one of another note type. Used when layouts change the note types they
// show, and when older documents get note types for the keys their percussion staves used.

#include "Mensor/Graf/Drvr/Layout/Measures/MeasPoint.h"

#include <compare>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

class KeySigInfo;
class TGRAF;
struct NotePitchContext;
struct NoteRec;
class TENTRY;

struct PercussionNoteKey {
    // 255: any key (in a rule's source), keep the note's key (in its target).
    uint8_t key = 255;
    // 0: any note type (in a source), no note type (in a target).
    int16_t noteType = 0;
    auto operator<=>(const PercussionNoteKey&) const = default;
};

class PercussionTransposeInfo {
public:
    virtual ~PercussionTransposeInfo() = default;
    void AddRule(uint8_t keyKey, int16_t keyType, uint8_t valueKey, int16_t valueType);
    // The target of the note known by this key; null when no rule names it.
    const PercussionNoteKey* Find(const PercussionNoteKey& note) const;
    bool IsEmpty() const { return rules.empty(); }

private:
    std::map<PercussionNoteKey, PercussionNoteKey> rules;
};

// The notes of the staff in the range, every layer, rewritten in the current part: a note with a note code is
// known as {255, its type}, a note without one as {its MIDI key as written, 0}. A target's note type becomes the
// note's code (its entry marked as holding note details); a target of note type 0 removes the code. The written
// pitch is kept. The number of notes rewritten.
int RewritePercussionNotes(int16_t staff, const MeasPointRange& range, const PercussionTransposeInfo& info);
// The same for the notes of a loaded layer from one position to another, in the layer's key.
int RewritePercussionEntries(TGRAF& graph, int32_t from, int32_t to, const KeySigInfo& key,
                             const PercussionTransposeInfo& info);

// The translations a remapping applied: (source, target) pairs in order of the source's key and type, then the
// target's, each once.
class PercussionTransposeResults {
public:
    using Pair = std::pair<PercussionNoteKey, PercussionNoteKey>;
    void Insert(const PercussionNoteKey& source, const PercussionNoteKey& target) { pairs.insert({source, target}); }
    const std::set<Pair>& Pairs() const { return pairs; }

private:
    std::set<Pair> pairs;
};

// One note translated by the table in place: a target of note type 0 makes it the pitched note of the target's key
// (its note code deleted; a target key of 255 keeps its pitch), another makes it a percussion note of that type,
// placed as the current percussion map places it, and enters the pair in the results. True for a percussion note
// of a new type; a note the table does not know is left as it was.
bool RemapPercussion(NoteRec& note, int32_t entry, const PercussionTransposeInfo& table,
                     PercussionTransposeResults& results, const KeySigInfo& key, const NotePitchContext& context);
// Every note of the entry; with keepCopies a note the table knows keeps an untranslated copy, and the unisons that
// leave are removed. The entry is marked as holding note details when a note got a type.
void RemapPercussion(TENTRY& entry, const PercussionTransposeInfo& table, PercussionTransposeResults& results,
                     bool keepCopies, const KeySigInfo& key);
// Every note entry of the layer whose position lies in [start, end].
void RemapPercussion(TGRAF& graph, int32_t start, int32_t end, const PercussionTransposeInfo& table,
                     PercussionTransposeResults& results, bool keepCopies, const KeySigInfo& key);
