#pragma once
// The data checks of a document, which the file upgrade runs on a document it read and which live with the
// program's document tools.

#include <string>

class DataCheckServices {
public:
    virtual ~DataCheckServices() = default;
    // The file maintenance check of the current document, its report shown when it found something (and with
    // reportAlways also when it found nothing); true when it found nothing. Nobody registered: nothing is checked.
    virtual bool CheckFileAfterOpen(const std::u16string& /*fileName*/, bool /*reportAlways*/) { return true; }
};
