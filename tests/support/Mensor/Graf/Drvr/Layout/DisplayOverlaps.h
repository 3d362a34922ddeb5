#pragma once
// Which drawn items of a recorded page lie over each other: every drawing item of a display list is given a box (a
// line, curve or outline one small box per stretch, so that a slope or an arc covers only what it crosses) and the
// kind of the innermost object that drew it; two boxes of different kinds that overlap are a fault unless the pair
// of kinds is one a score means to overlap (a tie on its notehead, a note on its staff lines, ...).

#include "Mensor/Output/DisplayList.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct DrawnBox {
    int32_t kind = 0;                               // the object kind (ObjectKind) of the innermost object marker
    uint32_t object = 0;                            // that marker's id
    int32_t item = 0;                               // the drawing item's type (DLType)
    float left = 0, top = 0, right = 0, bottom = 0; // page MVPU, y up
    std::string what;                               // the item's dump text
};

struct DrawnOverlap {
    DrawnBox first, second;
};

// The pairs of kinds a score draws over each other on purpose.
const std::vector<std::pair<int32_t, int32_t>>& IntendedOverlaps();
// The boxes of the list's drawing items inside objects (page, system, measure and staff markers hold none).
std::vector<DrawnBox> DrawnBoxesOf(const DISPLIST& list);
// Every pair of objects of different kinds (or two marks of one kind, or an entry's beam and another entry's
// character) whose boxes overlap by more than a hair, once a pair, the intended ones left out.
std::vector<DrawnOverlap> FindDrawnOverlaps(const DISPLIST& list);
// Only those of them in which one of the objects is a mark (expression, smart shape, chord symbol, lyric, text
// repeat, measure text).
std::vector<DrawnOverlap> FindMarkOverlaps(const DISPLIST& list);
// Every overlap of drawn items of different kinds on a list, counted by the pair of kinds: those a score means (a
// note on its staff lines) apart from the faults (a mark over a note, a beam through a volta bracket or through
// another entry's notehead or accidental).
struct OverlapSurvey {
    std::vector<DrawnOverlap> faults;
    std::map<std::string, int> faultsByKind, intendedByKind;
    void Add(const OverlapSurvey& other);
};
OverlapSurvey SurveyDrawnOverlaps(const DISPLIST& list);
// "N (KIND/KIND n, ...); intended: KIND/KIND n, ..."
std::string DescribeSurvey(const OverlapSurvey& survey);
// The name of an object kind as the dump writes it.
std::string ObjectKindName(int32_t kind);
// One line per overlap: both kinds, items and boxes.
std::string DescribeOverlaps(const std::vector<DrawnOverlap>& overlaps);
