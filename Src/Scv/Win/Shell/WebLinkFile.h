#pragma once
// A web link whose address the user's links file in the data folder may give: the address under a key of the
// file's links section, or the program's own address for it when the file or the key is missing. The address is
// handed to the desktop's opener; nothing of it is read by a shell.

#include "Mensor/Util/ScvString.h"
#include "Platform/Win32/WinTypes.h"

class WebLinkFile {
public:
    // The address of the key (string keyId) in the links file, else the text of string defaultId, opened; the
    // alert of a failed open when the desktop refuses it. Whether it opened.
    bool OpenLink(UINT keyId, UINT defaultId);
    bool OpenFirstLink();
    bool OpenSecondLink();
    // The address the last link chose.
    const ScvString& Address() const { return address; }

private:
    ScvString address, section, key, defaultAddress;
};

// Whether the text is an address the links file may give: a web page (http or https) and nothing else.
bool IsWebLinkAddress(const char* text);
