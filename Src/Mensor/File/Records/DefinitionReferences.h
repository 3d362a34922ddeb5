#pragma once
// The references that records hold to numbered definitions (line styles, executable shapes, shapes), replaced,
// tested, shifted and cleared in the score and in every linked part. Every part's new value is worked out from
// what it showed before any write, so a linked part that reads the score's value is not changed twice.

#include <cstdint>
#include <functional>

// One incident of each record of a tag that holds a reference: the reference word, and optionally a flag word
// whose bit must be set for the record to refer at all (cleared with the reference).
struct ReferenceField {
    int16_t tag;
    int16_t inci;
    int16_t word;
    int16_t flagWord = -1;
    uint16_t flagBit = 0;
};

// Steps a definition number to the next (previous) number that holds a record of the tag in the current part.
bool StepDefinitionNumber(int16_t tag, uint16_t& number, bool forward);

// Rewrites the incident of every record of the tag in the score and every linked part; change answers whether
// it changed the six words. True when any record changed.
bool RewriteOtherIncidentsInEveryPart(int16_t tag, int16_t inci, const std::function<bool(int16_t* words)>& change);
// Whether the test holds for the incident of any record of the tag in the score or a linked part.
bool AnyOtherIncidentInEveryPart(int16_t tag, int16_t inci, const std::function<bool(const int16_t* words)>& test);

// The reference operations over a set of fields (the numbers are the definitions' numbers).
bool ReplaceDefinitionRefs(const ReferenceField* fields, int n, int from, int to);
bool IsDefinitionReferenced(const ReferenceField* fields, int n, int number);
// Every reference at or above from grows by delta.
bool ShiftDefinitionRefs(const ReferenceField* fields, int n, int from, int delta);
// References to a become references to b and the other way round, through a temporary number from firstFree on
// that no record refers to (a free number may still be named by a stale reference).
void SwapDefinitionRefs(const ReferenceField* fields, int n, int a, int b, int firstFree);
// References to number become 0 (and their flag bit is cleared).
bool ClearDefinitionRefs(const ReferenceField* fields, int n, int number);

// Deletes definition n of each tag and closes the gap: references to n are cleared, every definition above n
// moves down by one (all of them, so that the shifted references still find theirs) and so do the references.
void DeleteDefinitionAndCloseGap(const int16_t* tags, int tagCount, const ReferenceField* fields, int n,
                                 uint16_t number, const std::function<void(uint16_t)>& deleteDefinition);
