/*
 * Turns played pitches into a learned chord, puts it into a list in memory and moves that list
 * from and to the document's detail records. A chord from LearnedChordOfPitches is meant for
 * LearnChordIntoList, which compares it with the list and asks through a callback before replacing
 * or, for the find command, adding. The document changes only when StoreLearnedChordList writes
 * the whole list back.
 */
#include "Mensor/Graf/Drvr/Notation/Chords/LearnedChordList.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordKeys.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Notation/Chords/ChordRecognition.h"

#include <algorithm>
#include <set>
#include <utility>

bool LearnedChordOfPitches(const LearnedChordList& list, const int16_t* pitches, int size, LearnedChord& out) {
    const int n = std::clamp(size, 0, kChordPitchListSize);
    int lowest = 0;
    // The lowest pitch before the first 0 is passed on as the bass: 64, 60, 67, 0 gives 60.
    for (int k = 0; k < n && pitches[k] != 0; ++k)
        if (lowest == 0 || pitches[k] < lowest)
            lowest = pitches[k];
    if (lowest == 0)
        return false;
    out = LearnedChord{};
    return AnalyzeChordNotes(lowest, pitches, n, nullptr, &out, list.key, false, nullptr);
}

bool LearnChordIntoList(LearnedChordList& list, const LearnedChord& chord, int command, LearnQuestionAsker ask,
                        void* data) {
    if (command != LearnChordCommand::kLearn && command != LearnChordCommand::kFind)
        return false;
    auto& chords = list.chords;
    const auto found = std::find_if(chords.begin(), chords.end(), [&](const LearnedChord& c) {
        return c.cmp1 == chord.cmp1 && c.cmp2 == chord.cmp2 && c.intervals == chord.intervals;
    });
    if (found != chords.end()) {
        const int at = static_cast<int>(found - chords.begin());
        if (command == LearnChordCommand::kLearn) {
            // Without an asker, or when the answer is no, both the list and its current chord stay
            // as they were.
            if (!ask || !ask(LearnQuestion::kReplace, data))
                return false;
            *found = chord;
        }
        list.current = at;
        return true;
    }
    // The limit stops only additions; a full list can still find or replace a chord.
    if (static_cast<int>(chords.size()) >= kMaxLearnedChords)
        return false;
    if (command == LearnChordCommand::kFind && (!ask || !ask(LearnQuestion::kAdd, data)))
        return false;
    chords.push_back(chord);
    list.current = static_cast<int>(chords.size()) - 1;
    return true;
}

void LoadLearnedChordList(LearnedChordList& list) {
    list.chords.clear();
    list.current = -1;
    // Several records can share a key pair; the set keeps each pair once, in ascending order,
    // before the chords are loaded.
    std::set<std::pair<uint16_t, uint16_t>> keys;
    eDetailKey key(DetailTag::LearnedChord, 0, 0, static_cast<int16_t>(GetCurrentPartId()), -1);
    while (NextDetailInci(key, DetailTag::LearnedChord))
        keys.emplace(static_cast<uint16_t>(key.cmper1), static_cast<uint16_t>(key.cmper2));
    for (const auto& [c1, c2] : keys) {
        LearnedChord chord;
        for (int n = 0; static_cast<int>(list.chords.size()) < kMaxLearnedChords && chord.Load(c1, c2, n); ++n)
            list.chords.push_back(chord);
    }
    if (!list.chords.empty())
        list.current = 0;
}

void StoreLearnedChordList(const LearnedChordList& list) {
    DeleteAllDetailsOfTag(DetailTag::LearnedChord);
    // Each chord is a copy, so setting n leaves the caller's list untouched.
    for (LearnedChord chord : list.chords) {
        chord.n = -1;
        chord.Save();
    }
}
