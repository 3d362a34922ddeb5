#include "Tutorio/kvHelpMail.h"

#include "Platform/Win32/ShellOpen.h"

#include <cctype>
#include <cstring>

namespace kvLib {

namespace {

constexpr const char* kMailEscapes = " \t\n\r?&=():";
constexpr const char* kAttachReminder = " (Remember to attach your file(s)!)";
constexpr int kShowNormal = 1;

bool Open(const char* address) {
    return ShellExecuteA(nullptr, "open", address, nullptr, nullptr, kShowNormal) > 32;
}

} // namespace

CharString EscapeBytes(const char* text, const char* set, const char* prefix) {
    CharString out;
    const char* p = prefix ? prefix : "%";
    // Bytes are read as unsigned, since std::isalnum must not get a negative value and a byte such
    // as 0xE9 has to print as two digits.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text ? text : ""); *c; ++c) {
        const bool escaped =
            set ? std::strchr(set, *c) != nullptr : !(std::isalnum(*c) && *c < 0x80) && !std::strchr("-_.~", *c);
        // With the mail set "a b" becomes "a%20b", and a tab becomes "%09" because the format pads
        // to two digits.
        if (escaped)
            out.Append(CharString::Format("%s%2.2X", p, unsigned(*c)));
        else
            out.Append(char(*c));
    }
    return out;
}

bool OpenInBrowser(const CharString& url) {
    return !url.IsEmpty() && Open(url.GetText());
}

CharString HelpAddress(const kvFile& help, int32_t topic) {
    CharString address("file://");
    address.Append(help.GetPath());
    if (topic > 0)
        address.Append(CharString::Format("?topic=%d", int(topic)));
    return address;
}

bool ShowHelp(const kvFile& help, int32_t mode, int32_t topic) {
    if (!help.Exists())
        return false;
    switch (mode) {
    case kvHelpCloseAll:
        return true;
    case kvHelpIndex:
    case kvHelpContents:
        return OpenInBrowser(HelpAddress(help, 0));
    default:
        return OpenInBrowser(HelpAddress(help, topic));
    }
}

CharString MailLink(const kvMailMessage& message, bool hasAttachments) {
    CharString link("mailto:");
    link.Append(message.recipient);
    CharString body(message.body);
    // The reminder joins the body before escaping, so a mail with an empty body still gets a body
    // field.
    if (hasAttachments)
        body.Append(kAttachReminder);
    const bool withSubject = !message.subject.IsEmpty();
    if (withSubject) {
        link.Append("?subject=");
        link.Append(EscapeBytes(message.subject.GetText(), kMailEscapes, "%"));
    }
    if (!body.IsEmpty()) {
        // The first field of the link starts with '?', a later one with '&'.
        link.Append(withSubject ? "&body=" : "?body=");
        link.Append(EscapeBytes(body.GetText(), kMailEscapes, "%"));
    }
    return link;
}

bool SendMail(void*, const kvList<kvFile*, 16>& attachments, const kvMailMessage& message) {
    for (int32_t i = 0; i < attachments.GetCount(); ++i) {
        const CharString folder = FolderPart(attachments[i]->GetPath().GetText());
        if (!folder.IsEmpty())
            Open(folder.GetText());
    }
    // Only the mail link decides the result; a folder that does not open is passed over.
    return Open(MailLink(message, attachments.GetCount() > 0).GetText());
}

} // namespace kvLib
