#pragma once
// The document option that holds the character of a smart character line; the document-option loader reads it
// from its option record. A stored 0 reads as '~'.

#include <cstdint>

int16_t& SmartLineCharOption();
// The character the option stands for.
uint32_t GetSmartLineChar();
