#pragma once
// The document option that holds the character of a smart character line: the wiggle character of the
// document's music-character table, which the document-option loader reads from its option word (a stored 0
// reads as '~').

#include <cstdint>

int32_t& SmartLineCharOption();
// The character the option stands for.
uint32_t GetSmartLineChar();
