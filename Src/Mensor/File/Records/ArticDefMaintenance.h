#pragma once
// Keeping articulation definitions and their users consistent: the walks over all assignments, renumbering,
// swapping, removing and duplicating definitions, the shape and font references of all definitions, the comparison
// of library records and two data checks. All act on the current document and part.

#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/Stores/FontVisitors.h"

#include <cstdint>
#include <functional>

class BitVector;

// The entry flag of an entry that has articulation assignments.
inline constexpr uint32_t kEntryHasArticulations = 0x00200000;

// Steps to the next assignment of all entries (entry 0 starts the walk); at the end both become 0 and false.
bool NextArticAssign(int32_t& entry, int& index);
// Steps back; from entry 0 the walk starts at the last assignment. At the start both become 0 and false.
bool PreviousArticAssign(int32_t& entry, int& index);
// The next assignment of the same entry; at the end the index becomes -1 and false.
bool NextArticAssignOfEntry(int32_t entry, int& index);
bool ArticAssignsExist(int32_t entry);
bool ArticAssignExists(int32_t entry, int index);
bool DeleteArticAssigns(int32_t entry);

// Whether an assignment names the definition.
bool ArticDefIsAssigned(int16_t number);
// Deletes every assignment naming the definition (an entry left without any loses its articulation flag); true
// when one was deleted.
bool DeleteArticAssignsOfDef(int16_t number);
// Adds delta to every assigned definition number at or above from; true when one changed.
bool ShiftAssignedArticDefs(int16_t from, int16_t delta);
// Every assignment naming from names to instead; true when one changed.
bool ReplaceAssignedArticDef(int16_t from, int16_t to);
// Every assignment's definition number rewritten through change; true when one changed.
bool RenumberArticAssigns(const std::function<int16_t(int16_t)>& change);
// Data check: deletes the assignments of entries that are missing or lack the articulation flag; the number of
// entries cleaned.
int RemoveOrphanArticulationAssigns();

// A copy of the definition under the first free number, with copies of the shapes it draws with (a missing shape
// is dropped); the new number, 0 when the definition does not exist.
int16_t DuplicateArticDef(int16_t number);
// Exchanges two definitions and the assignments that name them.
void SwapArticDefs(int16_t a, int16_t b);
// Deletes the definition and the assignments that name it, then closes the gap: the definitions above move down
// one number and so do the assignments naming them.
void RemoveArticDef(int16_t number);
// Whether two library records count as the same definition: all words but the shape ids and the reserved words
// equal, and both shapes either absent on both sides or drawing the same.
bool ArticDefsMatch(const ArticDef& a, const ArticDef& b);
// Data check: every definition lacking its last incident is saved whole; the number of such definitions.
int PadArticulationDefinitions();

// The shape and font references of all definitions; each answers whether a definition changed (the tests whether
// one matched).
bool ReplaceArticShape(int16_t from, int16_t to);
bool ArticDefsUseShape(int16_t shape);
bool ShiftArticShapes(int16_t from, int16_t delta);
bool ClearArticShape(int16_t shape);
bool ReplaceArticFont(int16_t from, int16_t to);
bool ArticDefsUseFont(int16_t font);
void MarkArticFontsUsed(BitVector& used);
bool ShiftArticFonts(int16_t from, int16_t delta);
bool ClearArticFont(int16_t font);
// The fonts of both symbols of every definition, for the document's font maintenance.
bool WalkArticDefFonts(const FontVisit& visit, bool stopAtFirst);
