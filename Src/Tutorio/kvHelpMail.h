#pragma once
// Handing work to other programs: an address to the web browser, a help page (with a topic) to the browser, and a
// mail with attachments to the mail program through a "mailto:" link (the desktop's own mail program; the
// attachments' folders are opened beside it so that the user can attach them by hand).

#include "Tutorio/CharString.h"
#include "Tutorio/kvFile.h"
#include "Tutorio/kvList.h"

#include <cstdint>

namespace kvLib {

struct kvMailMessage {
    CharString recipient;
    CharString subject;
    CharString body;
};

// Help modes: display a topic, a context id, close the help windows, the index, the table of contents; any other
// mode opens the page with its topic.
enum : int32_t { kvHelpTopic = 0, kvHelpContext = 1, kvHelpCloseAll = 2, kvHelpIndex = 3, kvHelpContents = 4 };

// True when the desktop took the address.
bool OpenInBrowser(const CharString& url);
// The address a help page opens at: "file://" + path, with "?topic=N" for a topic above 0.
CharString HelpAddress(const kvFile& help, int32_t topic);
// False when the help file does not exist. The help is a page shown in the browser; closing the help windows has
// nothing to close (true).
bool ShowHelp(const kvFile& help, int32_t mode, int32_t topic);
// "mailto:" + recipient, then "?subject=" and "&body=" (or "?body=") escaped; with attachments the body reminds the
// user to attach them.
CharString MailLink(const kvMailMessage& message, bool hasAttachments);
// Each byte of set (or, without one, every byte but letters, digits and "-_.~") becomes prefix + two hex digits.
CharString EscapeBytes(const char* text, const char* set, const char* prefix);
bool SendMail(void* owner, const kvList<kvFile*, 16>& attachments, const kvMailMessage& message);

} // namespace kvLib
