/*
 * Chooses a web address and hands it to the desktop. OpenLink starts from the built-in default and
 * replaces it only with a value from the links file that passes IsWebLinkAddress; the two named
 * links differ just in their string ids.
 */
#include "Scv/Win/Shell/WebLinkFile.h"

#include "Mensor/Util/DataFiles.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Mensor/Util/StringResources.h"
#include "Scv/Win/Prefs/UpdateCheck.h"
#include "Tutorio/kvINIFile.h"

#include <string_view>

namespace {

ScvString StringOf(UINT id) {
    ScvString text;
    LoadStringResourceToScvString(id, text);
    return text;
}

} // namespace

bool IsWebLinkAddress(const char* text) {
    const std::string_view address = text ? text : "";
    for (std::string_view scheme : {"http://", "https://"})
        if (address.size() > scheme.size() && address.starts_with(scheme))
            return address.find_first_of(" \t\r\n\"'<>") == std::string_view::npos;
    return false;
}

bool WebLinkFile::OpenLink(UINT keyId, UINT defaultId) {
    defaultAddress = StringOf(defaultId);
    // Set first, so that a missing file or a rejected value leaves the default in place.
    address = defaultAddress;
    kvLib::kvFile file("");
    OpenDataFile(file, StringOf(LibraryString::WebLinksFileName), kFolderData, true, false, 0, false);
    if (file.Exists()) {
        section = StringOf(LibraryString::WebLinksSection);
        key = StringOf(keyId);
        // A missing key yields the default, which then goes through the same check.
        const kvLib::kvINIFile links(file);
        const kvLib::CharString value =
            links.GetString(kvLib::CharString(section.GetText()), kvLib::CharString(key.GetText()),
                            kvLib::CharString(defaultAddress.GetText()));
        // A value that is no web page (a program, a file, a damaged line) is not opened: the default is.
        if (IsWebLinkAddress(value.GetText()))
            address = ScvString(value.GetText());
    }
    return OpenWithShell(address.GetText(), true);
}

bool WebLinkFile::OpenFirstLink() {
    return OpenLink(LibraryString::WebLinksFirstKey, LibraryString::WebLinksFirstDefault);
}

bool WebLinkFile::OpenSecondLink() {
    return OpenLink(LibraryString::WebLinksSecondKey, LibraryString::WebLinksSecondDefault);
}
