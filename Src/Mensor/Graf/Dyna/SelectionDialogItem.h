#pragma once
// One item that the selection dialogs offer: a number and the record tag of its kind (an expression's definition
// tag, a symbol's...).

#include <cstdint>

struct SelectionDialogItem {
    uint16_t number = 0xFFFF;
    uint16_t kind = 0;
    bool operator==(const SelectionDialogItem& other) const = default;
};
