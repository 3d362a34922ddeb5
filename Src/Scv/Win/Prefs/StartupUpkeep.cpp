/*
 * Brings file types, old settings and fonts up to date at program start. StartupUpkeep first loads
 * the extension table from the settings, then moves what WIN.INI still holds, registers the
 * document types in the registry, fills in missing settings and removes old fonts. The registry
 * code and InstallDesktopFiles both work from one table of document types and read the extensions
 * from FileKindExtensions, so the settings must be loaded before either runs. Registration may ask
 * the user before it takes over another program's open command or extension.
 */
#include "Scv/Win/Prefs/StartupUpkeep.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/BoundedCopy.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Mensor/Util/XmlEscape.h"
#include "Platform/Gdi/Fonts.h"
#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/IniProfile.h"
#include "Platform/Win32/KnownFolders.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/Registry.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WideFormat.h"
#include "Scv/Win/Prefs/Folders.h"
#include "Scv/Win/Prefs/Settings.h"
#include "Scv/Win/Prefs/UserFolders.h"

#include <cstring>
#include <string>
#include <vector>

// Each entry holds an extension with its leading dot, or is empty when the setting left nothing
// after the dot. Entries share their index with kBuiltInExtensions and with the setting names that
// start at ExtensionMUS.
WCHAR FileKindExtensions[kFileKindCount][kExtensionLength];
bool TavikOption = false;
bool ClippingOption = true;
// Empty means that no template has been chosen yet; LoadFileTypeSettings then fills in the name
// from the resources.
WCHAR DefaultTemplateFile[MAX_PATH];

namespace {

// The position is the identity of an entry: u".bmp" and u".xml" each occur twice, so an entry
// cannot be found by its text. Inserting one in the middle shifts the later ones against the
// setting names, which are reached by adding the index to ExtensionMUS.
constexpr const char16_t* kBuiltInExtensions[kFileKindCount] = {
    u".mus",  u".mtf", u".mid",  u".ply",  u".not", u".ps ",  u".lib", u".clp", u".bak", u".eps", u".trk",
    u".asv",  u".stm", u".tif",  u".wmf",  u".sxt", u".fan",  u".htm", u".lsn", u".tkp", u".swm", u".bmp",
    u".qpa",  u".xml", u".wav",  u".mov",  u".wmv", u".wma",  u".avi", u".mpg", u".m4v", u".qt",  u".aif",
    u".mpeg", u".mp3", u".aifc", u".aiff", u".asf", u".wax",  u".wm",  u".wmd", u".wmp", u".wmx", u".wpl",
    u".wvx",  u".m1v", u".mp2",  u".mpa",  u".mpe", u".mpv2", u".au",  u".snd", u".m3u", u".swf", u".exe",
    u".bmp",  u".gif", u".jpg",  u".png",  u".txt", u".xml",  u".mxl", u".pdf"};
constexpr DWORD kExtensionSettingLength = 259;

// Used by both MigrateWinIni and StartupUpkeep to load the section name; the two must agree, or
// they would address different sections of WIN.INI.
constexpr int kWinIniSectionLength = 14;
constexpr DWORD kWinIniValueLength = 63;
constexpr DWORD kFontEntryLength = 64;
constexpr const char16_t* kOldDriverSections[] = {u"MIDIDRVR", u"MPUDRVR", u"C1DRVR",
                                                  u"MMEDRVR",  u"IMFDRVR", u"SBLDRVR"};

constexpr char16_t kInstallPathKey[] = u"Software\\Cantorel\\ScorvoLyrette2012\\InstallPath";
// Counted in bytes, not characters: 540 bytes hold 270 UTF-16 units, and the 200 below hold 100.
constexpr DWORD kCommandValueBytes = 540;
constexpr DWORD kExtensionValueBytes = 200;
constexpr int kComparedProgramIdLength = 48;

// The first bytes of a binary score file, and of a performance assessment.
constexpr char kScoreMagic[] = "MENSOR B";
constexpr char kAssessmentMagic[] = "SCORVO PERFORMANCE ASSESSMENT";

// The document types: program id, description, icon index, open and print commands, extension entry, and the first
// bytes by which the desktop knows a file of the type (null for types the desktop is not told of: the program does
// not open them as documents).
struct DocumentType {
    UINT programId;
    UINT description;
    int icon;
    bool open;
    bool print;
    // An index into FileKindExtensions rather than a text, so an extension changed in the settings
    // also reaches the desktop's file pattern.
    int extension;
    const char* magic;
};
// In the order the registration writes them.
constexpr DocumentType kDocumentTypes[] = {
    {ProgramString::ProgIdScore, LibraryString::DocumentTypeScore, 5, true, true, FileKindEntry::Score, kScoreMagic},
    {ProgramString::ProgIdTransfer, LibraryString::DocumentTypeTransfer, 4, true, true, FileKindEntry::Transfer,
     nullptr},
    {ProgramString::ProgIdTemplate, LibraryString::DocumentTypeTemplate, 3, true, true, FileKindEntry::Template,
     kScoreMagic},
    {ProgramString::ProgIdPlugIn, LibraryString::DocumentTypePlugIn, 2, false, false, FileKindEntry::PlugIn, nullptr},
    {ProgramString::ProgIdLesson, LibraryString::DocumentTypeLesson, 6, true, false, FileKindEntry::Lesson, nullptr},
    {ProgramString::ProgIdAssessment, LibraryString::DocumentTypeAssessment, 12, true, false, FileKindEntry::Assessment,
     kAssessmentMagic},
    {ProgramString::ProgIdAutoSave, LibraryString::DocumentTypeAutoSave, 9, true, false, FileKindEntry::AutoSave,
     kScoreMagic},
    {ProgramString::ProgIdFontAnnotation, LibraryString::DocumentTypeFontAnnotation, 7, false, false,
     FileKindEntry::FontAnnotation, nullptr},
    {ProgramString::ProgIdPlayback, LibraryString::DocumentTypePlayback, 10, false, false, FileKindEntry::Playback,
     nullptr},
    {ProgramString::ProgIdLibrary, LibraryString::DocumentTypeLibrary, 8, false, false, FileKindEntry::Library,
     nullptr}};

// The extensions offered to another program's files at every start, with the setting that remembers the answer.
struct ExtensionBinding {
    // Also an index into FileKindExtensions; the extension text is looked up when the binding is
    // offered.
    int entry;
    UINT programId;
    uint16_t settingKey;
};
constexpr ExtensionBinding kExtensionBindings[] = {
    {FileKindEntry::Score, ProgramString::ProgIdScore, ProgramString::KeyDontAskMusic},
    {FileKindEntry::Template, ProgramString::ProgIdTemplate, ProgramString::KeyDontAskTemplate},
    {FileKindEntry::AutoSave, ProgramString::ProgIdAutoSave, ProgramString::KeyDontAskASV},
    {FileKindEntry::FontAnnotation, ProgramString::ProgIdFontAnnotation, ProgramString::KeyDontAskFAN},
    {FileKindEntry::Playback, ProgramString::ProgIdPlayback, ProgramString::KeyDontAskPLY},
    {FileKindEntry::Library, ProgramString::ProgIdLibrary, ProgramString::KeyDontAskLIB}};

void ResetUpkeep() {
    for (int i = 0; i < kFileKindCount; ++i)
        SafeWideStrCopy(FileKindExtensions[i], kExtensionLength, kBuiltInExtensions[i]);
    TavikOption = false;
    ClippingOption = true;
    std::memset(DefaultTemplateFile, 0, sizeof DefaultTemplateFile);
}
const GlobalReset upkeepReset(ResetUpkeep);
// FileKindExtensions has no initialiser and would start out all zero, so the comma expression runs
// the reset once during this file's static initialisation. Static initialisers in other files may
// run earlier and must not rely on the table.
const bool upkeepReady = (ResetUpkeep(), true);

// ---- registry helpers

class RegKey {
public:
    // The object owns one handle. Open and Create store into it without closing an earlier one, so
    // each object is used for a single successful open.
    ~RegKey() {
        if (key)
            RegCloseKey(key);
    }
    bool Open(HKEY root, const std::u16string& path) {
        return RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) == 0;
    }
    bool Create(HKEY root, const std::u16string& path) {
        return RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                               nullptr) == 0;
    }
    // Writes the key's default value, as the null value name says. The size is in bytes and
    // includes the terminator: a text of 3 characters is stored as 8 bytes.
    bool SetText(const std::u16string& text) {
        return RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>((text.size() + 1) * sizeof(char16_t))) == 0;
    }
    // The default value as text, at most bytes long.
    bool GetText(DWORD bytes, std::u16string& text) {
        // One unit more than the query may fill, so the text ends even if the stored value has no
        // terminator. For 540 bytes that is 271 units, of which the query can write 270. A longer
        // value makes the query fail and the method return false.
        std::vector<char16_t> value(bytes / sizeof(char16_t) + 1, 0);
        DWORD size = bytes;
        DWORD type = REG_NONE;
        if (RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) != 0)
            return false;
        text.assign(value.data());
        return true;
    }
    HKEY key = nullptr;
};

// Create opens the key when it exists and makes it otherwise, so repeating a registration
// overwrites the default value and leaves other values of the key alone.
bool SetKeyText(const std::u16string& path, const std::u16string& text) {
    RegKey k;
    return k.Create(HKEY_CLASSES_ROOT, path) && k.SetText(text);
}

// ---- desktop files

std::string MimeType(UINT programId) {
    // InstallDesktopFiles puts this one result into both the MIME package and the desktop entry,
    // so the two files name a type alike. The cast to unsigned char is needed because tolower is
    // undefined for negative values, which the bytes of non-ASCII UTF-8 text can be.
    std::string id = Utf16ToUtf8(LoadStringResourceText(programId));
    for (char& c : id)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "application/x-" + id;
}

std::string XmlEscaped(const std::string& text) {
    return EscapeXml(std::string_view(text));
}

// A desktop entry's string value: backslashes and line breaks escaped.
std::string DesktopString(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

bool WriteTextFile(const std::u16string& path, const std::string& text) {
    const std::u16string folder = path.substr(0, PathFolderLength(path.c_str()));
    // SHCreateDirectoryExW also returns an error for a folder that is already there, so the error
    // alone must not stop the write. A bare file name has an empty folder and goes straight to the
    // write.
    if (SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr) != NO_ERROR && !folder.empty() &&
        !(GetFileAttributesW(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    return WriteWholeFile(path.c_str(), text.data(), text.size());
}

// ---- WIN.INI

void MigrateWinIni() {
    WCHAR section[kWinIniSectionLength + 1] = {};
    LoadStringResource(ProgramString::ProgramName, section, kWinIniSectionLength + 1);
    const SettingID moved[] = {Setting::MIDISendSync, Setting::MIDIEcho};
    // These values have to be copied before the section is deleted below. GetProfileStringW
    // returns the length of the text, so a missing or empty entry is not copied.
    for (SettingID id : moved) {
        WCHAR key[kSettingNameLength];
        LoadSettingName(SettingKeyOf(id), key);
        WCHAR value[kWinIniValueLength + 1] = {};
        if (GetProfileStringW(section, key, u"", value, kWinIniValueLength + 1) > 0)
            WriteSettingIfMissing(id, value);
    }
    WCHAR initKey[kSettingNameLength];
    LoadSettingName(SettingKeyOf(Setting::Init), initKey);
    // Zero stands for a missing entry as well as for a stored 0; in both cases the old sections
    // stay and no question is asked.
    if (GetProfileIntW(section, initKey, 0) == 0)
        return;
    if (AlertBox(nullptr, MB_YESNO | MB_ICONQUESTION, LibraryString::OldSettingsQuestion) != IDYES)
        return;
    // A null key deletes the whole section, not just one entry.
    WriteProfileStringW(section, nullptr, nullptr);
    for (const char16_t* driver : kOldDriverSections) {
        const std::u16string name(driver);
        // Three sections go for each driver, for example MIDIDRVR, MIDIDRVR.EXE and MIDIDRVR.DLL.
        WriteProfileStringW(name.c_str(), nullptr, nullptr);
        WriteProfileStringW((name + u".EXE").c_str(), nullptr, nullptr);
        WriteProfileStringW((name + u".DLL").c_str(), nullptr, nullptr);
    }
}

// Removes the old bitmap music fonts that WIN.INI still lists; true when one was removed.
bool RemoveOldFonts() {
    bool asked = false, removed = false;
    // Walks the string ids as one unbroken range, so the old font strings must stay consecutive
    // between these two. Each has the form "entry=file", split at the first equals sign; a string
    // without one is skipped.
    for (UINT id = ProgramString::OldFontVellanoDescendingSet3; id <= ProgramString::OldFontMarbeloMixedSet6; ++id) {
        const std::u16string text = LoadStringResourceText(id);
        const size_t equals = text.find(u'=');
        if (equals == std::u16string::npos)
            continue;
        const std::u16string entry = text.substr(0, equals), file = text.substr(equals + 1);
        WCHAR value[kFontEntryLength] = {};
        if (GetProfileStringW(u"fonts", entry.c_str(), u"", value, kFontEntryLength) == 0)
            continue;
        // The question comes up at the first font that WIN.INI really lists and covers all the
        // later ones. A system without old fonts never sees it, and No ends the loop with nothing
        // removed.
        if (!asked) {
            asked = true;
            if (AlertBox(nullptr, MB_YESNO | MB_ICONQUESTION, LibraryString::OldBitmapFontsQuestion) == IDNO)
                break;
        }
        // The call stands on the left of the || on purpose: the other way round, the first success
        // would short-circuit it and the remaining font files would stay loaded. The WIN.INI entry
        // goes even when the call fails.
        removed = RemoveFontResourceW(file.c_str()) || removed;
        WriteProfileStringW(u"fonts", entry.c_str(), nullptr);
    }
    return removed;
}

} // namespace

// Desktop entries are looked for in the "applications" folder below a data folder, and MIME
// packages in "mime/packages", as the freedesktop standards lay down.
std::u16string GetDesktopEntryPath() {
    return JoinPath(GetKnownFolderPath(KnownFolder::AppData), u"applications/scorvo.desktop");
}

std::u16string GetMimePackagePath() {
    return JoinPath(GetKnownFolderPath(KnownFolder::AppData), u"mime/packages/scorvo.xml");
}

bool InstallDesktopFiles(const std::u16string& program) {
    std::string mimeTypes, package = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                     "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    // Types without first bytes are left out of both files. The score, template and auto-save
    // types share the same first bytes, so only the file pattern tells these three apart.
    for (const DocumentType& type : kDocumentTypes) {
        if (!type.magic)
            continue;
        const std::string mime = MimeType(type.programId);
        const std::u16string extension = FileKindExtensions[type.extension];
        package += "  <mime-type type=\"" + mime + "\">\n    <comment>" +
                   XmlEscaped(Utf16ToUtf8(LoadStringResourceText(type.description))) + "</comment>\n" +
                   "    <magic priority=\"60\">\n      <match type=\"string\" offset=\"0\" value=\"" +
                   XmlEscaped(type.magic) + "\"/>\n    </magic>\n";
        // An emptied entry has no pattern to register.
        if (extension.size() > 1)
            package += "    <glob pattern=\"*" + XmlEscaped(Utf16ToUtf8(extension)) + "\"/>\n";
        package += "  </mime-type>\n";
        mimeTypes += mime + ";";
    }
    package += "</mime-info>\n";
    const std::string name = DesktopString(Utf16ToUtf8(LoadStringResourceText(LibraryString::AppName)));
    // %F hands the program all the selected files in one call, while the print action's %f hands
    // it a single file.
    const std::string entry = "[Desktop Entry]\nType=Application\nName=" + name +
                              "\nExec=" + DesktopExecValue(program, "%F") + "\nMimeType=" + mimeTypes +
                              "\nTerminal=false\nActions=Print;\n\n[Desktop Action Print]\nName=Print\nExec=" +
                              DesktopExecValue(program, "-p %f") + "\n";
    // The package is written first, and when that fails the desktop entry is not written at all.
    return WriteTextFile(GetMimePackagePath(), package) && WriteTextFile(GetDesktopEntryPath(), entry);
}

// Two rounds of escaping apply to the path: a dollar sign ends up behind two backslashes, and a
// backslash becomes four. The arguments are appended after both rounds, so their % field codes
// stay active while a percent sign in the path is doubled and stays literal.
std::string DesktopExecValue(const std::u16string& program, const char* arguments) {
    // Inside double quotes '"', '`', '$' and '\' take a backslash; the value then escapes every backslash again.
    std::string quoted = "\"";
    for (char c : Utf16ToUtf8(program)) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        // A percent sign would be a field code.
        quoted += c == '%' ? std::string("%%") : std::string(1, c);
    }
    quoted += "\"";
    return DesktopString(quoted) + " " + arguments;
}

void LoadFileTypeSettings(bool keepCommand) {
    for (int i = 0; i < kFileKindCount; ++i) {
        const uint16_t key = static_cast<uint16_t>(ProgramString::ExtensionMUS + i);
        WCHAR keyName[kSettingNameLength];
        LoadSettingName(key, keyName);
        // Entries whose key has no name keep their built-in extension.
        if (!keyName[0])
            continue;
        // The setting holds the extension without its dot, so the default is passed as "mus" for
        // u".mus".
        const std::u16string builtIn = std::u16string(kBuiltInExtensions[i]).substr(1);
        WCHAR value[kExtensionSettingLength + 1] = {};
        if (ReadSettingString(MakeSettingID(ProgramString::SectionExtensions, key), builtIn.c_str(), value,
                              kExtensionSettingLength + 1) == 0)
            continue;
        const std::u16string text(value);
        // Only the part after the last dot counts, and the dot is put back: "mus", ".mus" and
        // "*.mus" all give ".mus". A value that ends in a dot gives an empty entry.
        const size_t dot = text.rfind(u'.');
        const std::u16string after = dot == std::u16string::npos ? text : text.substr(dot + 1);
        const std::u16string entry = after.empty() ? std::u16string() : u"." + after;
        // An extension that does not fit its entry is refused and the entry keeps its value.
        WCHAR fitted[kExtensionLength];
        if (SafeWideStrCopy(fitted, kExtensionLength, entry.c_str()))
            SafeWideStrCopy(FileKindExtensions[i], kExtensionLength, fitted);
    }
    // Must follow the loop, since the associations are made with the extensions just loaded.
    // Without force, an existing registration only has its extensions checked.
    RegisterFileTypes(false, keepCommand);
    TavikOption = ReadSettingInt(Setting::Tavik, 0) != 0;
    ClippingOption = ReadSettingInt(Setting::Clipping, 1) != 0;
    // A name kept from an earlier load is not replaced by the resource's default; a non-empty
    // setting below overrides either.
    if (!DefaultTemplateFile[0])
        LoadStringResource(ProgramString::DefaultTemplateFileName, DefaultTemplateFile, MAX_PATH);
    WCHAR file[MAX_PATH] = {};
    if (ReadSettingString(Setting::DefaultFile, u"", file, MAX_PATH - 1) > 0)
        SafeWideStrCopy(DefaultTemplateFile, MAX_PATH, file);
    InitProgramFolders();
    CreateUserFolders();
    SetupUserFoldersAtStartUp();
}

// Returns false only when a key cannot be written. A command left to another program, by
// keepCommand, by the setting or by the user's answer, counts as success. Keys written before a
// failure stay in place.
bool RegisterFileTypes(bool force, bool keepCommand) {
    const std::u16string binary = LoadStringResourceText(ProgramString::ProgIdScore);
    bool registered = false;
    {
        // The score type's program id serves as the mark of an earlier registration. The block
        // closes the handle before anything is written.
        RegKey existing;
        registered = existing.Open(HKEY_CLASSES_ROOT, binary);
    }
    if (registered && !force) {
        // The extensions are offered only here, when the program id was already there and force is
        // off; the full registration below writes program ids and verbs but no extensions.
        for (const ExtensionBinding& b : kExtensionBindings)
            AssociateExtension(FileKindExtensions[b.entry], LoadStringResourceText(b.programId).c_str(),
                               kComparedProgramIdLength, MakeSettingID(ProgramString::SectionExtensions, b.settingKey));
        return true;
    }

    const std::u16string program = GetProgramFilePath();
    const std::u16string quoted = u"\"" + program + u"\"";
    {
        // Comes before the writes to HKEY_CLASSES_ROOT, so a refusal here leaves the document
        // types untouched.
        RegKey install;
        if (!install.Create(HKEY_LOCAL_MACHINE, kInstallPathKey) || !install.SetText(program))
            return false;
    }
    WCHAR icon[MAX_PATH + 16];
    // Builds the "file,index" form of an icon value, so index 5 gives the program path followed by
    // ",5". A text too long for the buffer is cut instead of failing.
    auto iconValue = [&](int index) {
        _snwprintf_s(icon, std::size(icon), _TRUNCATE, u"%s,%d", program.c_str(), index);
        return std::u16string(icon);
    };
    // The names of all types and the score icon are written before the open command is looked at,
    // so they are in place even when the command stays with another program.
    for (const DocumentType& type : kDocumentTypes)
        if (!SetKeyText(LoadStringResourceText(type.programId), LoadStringResourceText(type.description)))
            return false;
    if (!SetKeyText(binary + LoadStringResourceText(ProgramString::RegistryIconKey), iconValue(kDocumentTypes[0].icon)))
        return false;

    const std::u16string openKey = binary + LoadStringResourceText(ProgramString::RegistryOpenVerbKey) + u"\\" +
                                   LoadStringResourceText(ProgramString::RegistryCommandKey);
    RegKey command;
    if (command.Open(HKEY_CLASSES_ROOT, openKey)) {
        std::u16string current;
        command.GetText(kCommandValueBytes, current);
        // The closing quote is part of the comparison, so another program whose path merely begins
        // like this one does not match. A match ends the registration here, without rewriting the
        // verbs of the other types.
        if (keepCommand || StartsWithNoCase(current, quoted))
            return true;
        // The other program's part: up to its closing quote, or up to the first blank.
        const bool inQuotes = !current.empty() && current[0] == u'"';
        // With "other.exe" in quotes followed by arguments, the quoted name is kept with both
        // quotes; an unquoted other.exe %1 gives other.exe. Without an end mark the whole command
        // is shown in the question.
        const size_t end = inQuotes ? current.find(u'"', 1) : current.find(u' ');
        const std::u16string other =
            end == std::u16string::npos ? current : current.substr(0, inQuotes ? end + 1 : end);
        // 0 leaves the command to the other program, 1 takes it over without asking, and any other
        // value, such as the default 2, asks.
        switch (ReadSettingInt(Setting::DontAskApp, 2)) {
        case 0:
            return true;
        case 1:
            break;
        default:
            if (!AskRemembered(Setting::DontAskApp, LibraryString::OpenCommandOwnerQuestion, other.c_str(),
                               quoted.c_str()))
                return true;
        }
    }

    const std::u16string open = quoted + LoadStringResourceText(ProgramString::RegistryOpenArguments);
    const std::u16string print = quoted + LoadStringResourceText(ProgramString::RegistryPrintArguments);
    for (size_t i = 0; i < std::size(kDocumentTypes); ++i) {
        const DocumentType& type = kDocumentTypes[i];
        const std::u16string id = LoadStringResourceText(type.programId);
        // The first type is the score, whose icon was already written above.
        if (i > 0 && !SetKeyText(id + LoadStringResourceText(ProgramString::RegistryIconKey), iconValue(type.icon)))
            return false;
        if (type.open && !SetKeyText(id + LoadStringResourceText(ProgramString::RegistryOpenVerbKey) + u"\\" +
                                         LoadStringResourceText(ProgramString::RegistryCommandKey),
                                     open))
            return false;
        if (type.print && !SetKeyText(id + LoadStringResourceText(ProgramString::RegistryPrintVerbKey) + u"\\" +
                                          LoadStringResourceText(ProgramString::RegistryCommandKey),
                                      print))
            return false;
    }
    return true;
}

void AssociateExtension(const WCHAR* extension, const WCHAR* programId, int comparedLength, uint32_t setting) {
    if (!extension || !*extension || !programId)
        return;
    const std::u16string wanted(programId);
    {
        RegKey key;
        if (key.Open(HKEY_CLASSES_ROOT, extension)) {
            std::u16string current;
            // An extension key that exists but has no readable default value, or one longer than
            // 200 bytes, is left as it is and no question is asked.
            if (!key.GetText(kExtensionValueBytes, current))
                return;
            // Only the first comparedLength characters have to agree, and case counts. A negative
            // length is taken as 0, which makes any non-empty owner pass as a match.
            const size_t compared =
                std::min<size_t>(static_cast<size_t>(std::max(comparedLength, 0)), kExtensionValueBytes);
            if (!current.empty() && current.substr(0, compared) == wanted.substr(0, compared))
                return;
            // Any value but 0 means that the present owner keeps the extension without a question.
            if (ReadSettingInt(setting, 0) != 0)
                return;
            if (!AskRemembered(setting, LibraryString::ExtensionOwnerQuestion, extension, current.c_str(), programId))
                return;
        }
    }
    // Reached when nobody has the extension yet, which needs no question, or when the user agreed
    // to the change.
    RegKey key;
    if (!key.Create(HKEY_CLASSES_ROOT, extension) || !key.SetText(wanted))
        return;
    RegDeleteKeyW(key.key, u"shell");
}

bool StartupUpkeep(bool keepCommand) {
    LoadFileTypeSettings(keepCommand);
    // Migration has to come before the defaults for MIDISendSync and MIDIEcho are written below,
    // because it too fills only missing settings and would otherwise find them taken.
    if (ReadSettingInt(Setting::Init, 0) == 0)
        MigrateWinIni();
    // Start-up goes on without the registration; the user is told once, by the forced registration's failure.
    const bool registered = RegisterFileTypes(true, keepCommand);
    if (!registered)
        AlertBox(nullptr, MB_OK | MB_ICONWARNING, LibraryString::FileTypesNotRegisteredAlert,
                 GetRegistryFile().c_str());
    WriteSettingIfMissing(Setting::MIDISendSync, u"0");
    WriteSettingIfMissing(Setting::MIDIEcho, u"3");
    if (RemoveOldFonts()) {
        // Deletes the Init entry from WIN.INI once a font was removed. MigrateWinIni then reads 0
        // for it at the next start and returns before its question about old settings.
        WCHAR section[kWinIniSectionLength + 1] = {};
        LoadStringResource(ProgramString::ProgramName, section, kWinIniSectionLength + 1);
        WCHAR initKey[kSettingNameLength];
        LoadSettingName(SettingKeyOf(Setting::Init), initKey);
        // The windows are told of the font change by the system's font configuration here.
        WriteProfileStringW(section, initKey, nullptr);
    }
    WriteSettingIfMissing(Setting::NewWinScroll, u"0");
    WriteSettingIfMissing(Setting::InstSetIndex, u"1");
    return registered;
}
