#include "Mensor/Util/CharList.h"

#include "Mensor/Util/ScvString.h"

#include <cstring>

CHAR_LIST::~CHAR_LIST() {
    SetSize(0, false);
}

void CHAR_LIST::AppendText(const char* text) {
    AppendN(static_cast<int>(std::strlen(text)), text, false);
}

void CHAR_LIST::AppendText(const ScvString& text) {
    AppendN(text.GetLength(), text.GetText(), false);
}

void CHAR_LIST::AppendChar(char c) {
    Append(c, false);
}

CHAR_LIST& CHAR_LIST::operator<<(char c) {
    AppendChar(c);
    return *this;
}

CHAR_LIST& CHAR_LIST::operator<<(const char* text) {
    AppendText(text);
    return *this;
}

bool CHAR_LIST::EndsWithNul() const {
    return count > 0 && data[count - 1] == 0;
}

void CHAR_LIST::NulTerminate() {
    if (!EndsWithNul())
        AppendChar(0);
}
