#pragma once
// A growable byte buffer with text-building operations. It holds bytes, not a counted string: a terminating
// NUL is there only when NulTerminate put it there. On memory exhaustion the list stays unchanged.

#include "Mensor/Util/ScvList.h"

class ScvString;

class CHAR_LIST : public SCVLIST<char> {
public:
    CHAR_LIST() = default;
    CHAR_LIST(const CHAR_LIST&) = default;
    CHAR_LIST& operator=(const CHAR_LIST&) = default;
    ~CHAR_LIST() override;

    void AppendText(const char* text);
    void AppendText(const ScvString& text);
    void AppendChar(char c);
    CHAR_LIST& operator<<(char c);
    CHAR_LIST& operator<<(const char* text);
    bool EndsWithNul() const;
    void NulTerminate();
};
