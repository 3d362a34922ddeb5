#pragma once
// Binary search over an array of fixed-size records.

// Compares the sought key (reached through the context) with one element: below 0 when the key sorts before
// the element, 0 when it matches, above 0 when it sorts after.
using BinarySearchCompareProc = int (*)(const void* context, const void* element, void* userData);

// The index of the matching element with *found set, or else the index where the key would be inserted.
int BinarySearch(const void* context, const void* base, int count, int elementSize, BinarySearchCompareProc compare,
                 bool* found, void* userData);
