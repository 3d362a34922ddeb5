#pragma once
// Entry details kept as groups of consecutive incidents (a tuplet, a tie alteration): group g of an entry is
// incidents g * size to g * size + size - 1. Walks over every group of a tag in document order.

#include <cstdint>

// The group after (entry, group); entry 0 starts from the first. False at the end.
bool NextEntryDetailGroup(int16_t tag, int size, int32_t& entry, int16_t& group);
// The group before (entry, group); entry 0 starts from the last. False at the start.
bool PreviousEntryDetailGroup(int16_t tag, int size, int32_t& entry, int16_t& group);
