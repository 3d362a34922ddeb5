#include "Scv/OpenSave/FileDialogs.h"

#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/Output/FileReference.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/BoundedCopy.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorErrors.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/UiService.h"
#include "Platform/Win32/Wildcards.h"
#include "Scv/Win/Prefs/Folders.h"
#include "Scv/Win/Prefs/StartupUpkeep.h"
#include "Scv/Win/Prefs/WindowPositions.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

// A resource of the library as 16-bit little-endian words; empty when it is missing.
std::vector<uint16_t> ResourceWords(int id) {
    std::vector<uint16_t> words;
    if (!ResourceLibraryHandle || id <= 0 || id > 0xFFFF)
        return words;
    HRSRC resource = FindResourceW(ResourceLibraryHandle, MAKEINTRESOURCEW(static_cast<WORD>(id)), RT_RCDATA);
    if (!resource)
        return words;
    const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(ResourceLibraryHandle, resource)));
    const DWORD size = SizeofResource(ResourceLibraryHandle, resource);
    for (DWORD at = 0; bytes && at + 2 <= size; at += 2)
        words.push_back(static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8));
    return words;
}

// Words of the resources: a dialog kind {style, title, count, filter ids...}, a filter {description, pattern, kind}.
constexpr size_t kDialogHeadWords = 3;
constexpr size_t kFilterWords = 3;

// A chosen file of a kind a filter takes: the same kind, and the kinds the reader of a filter's kind also reads.
bool FilterTakes(int32_t filterKind, int32_t kind) {
    if (filterKind == kind)
        return true;
    switch (kind) {
    case FileKind::Unknown:
        return filterKind == FileKind::PlaybackList || filterKind == FileKind::Library ||
               filterKind == FileKind::MidiSettings || filterKind == FileKind::Chunks9And10;
    case FileKind::OldBlockFormat:
        return filterKind == FileKind::Score;
    case FileKind::TransportLower:
        return filterKind == FileKind::Transport;
    default:
        return false;
    }
}

std::u16string FolderOf(const std::u16string& path) {
    return path.substr(0, PathFolderLength(path.c_str()));
}

// Folders compare exactly, trailing separators aside.
bool SameFolder(std::u16string a, std::u16string b) {
    for (std::u16string* s : {&a, &b})
        while (s->size() > 1 && IsPathSeparator(s->back()))
            s->pop_back();
    return PathTextEqual(a.c_str(), b.c_str());
}

// A filter's pattern; the readable-files filter's is every pattern of the dialog's other filters of a kind of
// their own, each once.
std::u16string FilterPattern(const std::vector<FileFilterEntry>& filters, const FileFilterEntry& filter) {
    WCHAR pattern[MAX_PATH] = {};
    if (filter.patternId != kReadablePatternId) {
        GetFilterPattern(filter.patternId, pattern, MAX_PATH);
        return pattern;
    }
    std::u16string all;
    for (const FileFilterEntry& other : filters) {
        if (other.patternId == kReadablePatternId || other.fileKind == 0 || other.fileKind == kAnyFileKind)
            continue;
        GetFilterPattern(other.patternId, pattern, MAX_PATH);
        const std::u16string_view patterns(pattern);
        for (size_t start = 0; start < patterns.size();) {
            const size_t end = std::min(patterns.find(u';', start), patterns.size());
            const std::u16string one(patterns.substr(start, end - start));
            start = end + 1;
            if (one.empty() || one == u"*.*" || (u";" + all + u";").find(u";" + one + u";") != std::u16string::npos)
                continue;
            all += (all.empty() ? u"" : u";") + one;
        }
    }
    return all.empty() ? std::u16string(u"*.*") : all;
}

// The extension a save dialog gives a typed name: the filter's, without its dot; none for a pattern of any name. The
// trailing blank of a four-character extension (".ps ") would end up in the file's name.
std::u16string TypedExtension(const FileFilterEntry& filter) {
    std::u16string extension = filter.extension;
    if (!extension.empty() && extension.front() == u'.')
        extension.erase(0, 1);
    while (!extension.empty() && extension.back() == u' ')
        extension.pop_back();
    if (extension.find(u'*') != std::u16string::npos || extension.find(u'?') != std::u16string::npos)
        extension.clear();
    return extension;
}

// Whether one of the filter's own patterns names the file; a pattern of any name ("*.*") names none.
bool FilterNames(const FileFilterEntry& filter, std::u16string_view name) {
    WCHAR patterns[MAX_PATH] = {};
    GetFilterPattern(filter.patternId, patterns, MAX_PATH);
    const std::u16string_view all(patterns);
    for (size_t start = 0; start < all.size();) {
        const size_t end = std::min(all.find(u';', start), all.size());
        const std::u16string_view pattern = all.substr(start, end - start);
        start = end + 1;
        if (pattern.empty() || pattern == u"*" || pattern == u"*.*")
            continue;
        if (MatchesWildcards(pattern, name,
                             [](char16_t a, char16_t b) { return CharLowerChar(a) == CharLowerChar(b); }))
            return true;
    }
    return false;
}

// The file kind a save dialog writes under the chosen name: the chosen filter's (a filter of no kind, the dialog's),
// unless the name ends in the extension of another of the dialog's kinds and not in the chosen filter's: a name typed
// as "song.mid" saves a Standard MIDI File whichever filter is chosen, so that the name never lies about the bytes.
int32_t SavedKindOfName(const FileDialogContext& context, size_t chosen, const WCHAR* path) {
    const FileFilterEntry& filter = context.filters[chosen];
    const int32_t kind = filter.fileKind != 0 ? filter.fileKind : context.filters.front().fileKind;
    const std::u16string_view name = FindPathFileName(path);
    if (FilterNames(filter, name))
        return kind;
    for (const FileFilterEntry& other : context.filters)
        if (other.fileKind != 0 && other.fileKind != kAnyFileKind && FilterNames(other, name))
            return other.fileKind;
    return kind;
}

// The folder setting and the resolved folder that a kind of dialog starts in and remembers.
struct KindFolder {
    SettingID setting;
    WCHAR* folder;
    const char* key; // the engine's folder table, when it keeps that folder
    bool remembered;
};

std::optional<KindFolder> FolderOfKind(int dialogKind) {
    ProgramFolderSet& f = ProgramFolders;
    switch (dialogKind) {
    case DialogKind::OpenFontAnnotation:
    case DialogKind::SaveFontAnnotation:
    case DialogKind::FontAnnotationFile:
        return KindFolder{Setting::FontAnnotationDir, f.fontAnnotation, "FontAnnotationDir", true};
    case DialogKind::OpenLibrary:
    case DialogKind::SaveLibrary:
        return KindFolder{Setting::LibDir, f.libraries, "LibDir", true};
    case DialogKind::OpenTemplate:
        return KindFolder{Setting::TemplateDir, f.templates, nullptr, false};
    case DialogKind::OpenBackground:
        return KindFolder{Setting::BackgroundDir, f.backgrounds, nullptr, false};
    case DialogKind::OpenPaper:
        return KindFolder{Setting::PaperDir, f.paper, nullptr, false};
    default:
        return std::nullopt;
    }
}

class ProgramFileDialogs : public FileDialogServices {
public:
    bool RunFileDialog(HWND owner, const MENSORFILE& file, SCVLIST<MENSORFILE>& chosen, int dialogKind,
                       bool multiSelect, bool optionBox, bool keepName) override {
        return ::RunFileDialog(owner, file, chosen, dialogKind, multiSelect, optionBox, keepName);
    }
};

ProgramFileDialogs programDialogs;
const GlobalReset fileDialogsRegistered([] { RegisterFileDialogs(&programDialogs); }, ResetRound::StartUp);

} // namespace

bool LoadDialogKind(FileDialogContext& context, int dialogKind) {
    const std::vector<uint16_t> head = ResourceWords(dialogKind);
    if (head.size() < kDialogHeadWords)
        return false;
    const auto count = static_cast<int16_t>(head[2]);
    if (count <= 0 || head.size() < kDialogHeadWords + static_cast<size_t>(count))
        return false;
    std::vector<FileFilterEntry> filters;
    for (int16_t i = 0; i < count; ++i) {
        const int id = head[kDialogHeadWords + static_cast<size_t>(i)];
        const std::vector<uint16_t> words = ResourceWords(id);
        if (words.size() < kFilterWords)
            return false;
        FileFilterEntry entry;
        entry.filterId = id;
        entry.descriptionId = words[0];
        entry.patternId = words[1];
        entry.fileKind = words[2];
        filters.push_back(entry);
    }
    context.dialogKind = dialogKind;
    context.style = head[0];
    context.titleId = head[1];
    context.filters = std::move(filters);
    return true;
}

std::u16string BuildFilterString(FileDialogContext& context) {
    std::u16string text;
    for (FileFilterEntry& filter : context.filters) {
        const std::u16string p = FilterPattern(context.filters, filter);
        const size_t star = p.find(u'*');
        const std::u16string after = star == std::u16string::npos ? std::u16string() : p.substr(star + 1);
        const std::u16string extension = after.substr(0, std::min(after.find(u';'), size_t{kFilterExtensionSize - 1}));
        std::fill(std::begin(filter.extension), std::end(filter.extension), 0);
        std::copy(extension.begin(), extension.end(), filter.extension);
        const std::u16string& description = CachedStringResource(static_cast<UINT>(filter.descriptionId));
        if (description.empty())
            continue;
        text += description + u" (" + p + u")";
        text += u'\0';
        text += p;
        text += u'\0';
    }
    text += u'\0';
    return text;
}

int GetFilterPattern(int patternId, WCHAR* buffer, int size) {
    const int entry = patternId - kFirstPatternId;
    std::u16string pattern = u"*.*";
    if (patternId != kAnyFilePatternId && patternId != kOtherAnyFilePatternId && entry >= 0 && entry < kFileKindCount &&
        FileKindExtensions[entry][0]) {
        pattern = u"*" + std::u16string(FileKindExtensions[entry]);
        const std::u16string set = pattern;
        if (patternId == kHtmlPatternId)
            pattern += u";*.HTML";
        if (patternId == kMusicXmlPatternId)
            for (const char16_t* own : {u"*.musicxml", u"*.mxl"})
                if (set != own)
                    pattern += u";" + std::u16string(own);
        if (patternId == kMidiPatternId)
            for (const char16_t* own : {u"*.mid", u"*.midi"})
                if (!EqualsNoCase(set, own))
                    pattern += u";" + std::u16string(own);
    }
    if (buffer && size > 0) {
        const size_t n = std::min(pattern.size(), static_cast<size_t>(size - 1));
        std::copy_n(pattern.begin(), n, buffer);
        buffer[n] = 0;
    }
    return static_cast<int>(pattern.size());
}

bool GetDialogStartFolder(int dialogKind, WCHAR* buffer, DWORD size) {
    if (!buffer || size == 0)
        return false;
    buffer[0] = 0;
    if (dialogKind == DialogKind::NewDocumentOptions)
        return false;
    if (const std::optional<KindFolder> k = FolderOfKind(dialogKind))
        return SafeWideStrCopy(buffer, size, k->folder) && buffer[0];
    if (dialogKind == DialogKind::SavePercussionMap)
        return SafeWideStrCopy(buffer, size, ProgramFolders.userDataSub) && buffer[0];
    return GetMusicFolder(buffer, size) && buffer[0];
}

void RememberDialogFolder(int dialogKind, const WCHAR* folder, bool keep) {
    if (!folder || !folder[0] || IsInsideRootFolder(folder) || dialogKind == DialogKind::NewDocumentOptions)
        return;
    if (const std::optional<KindFolder> k = FolderOfKind(dialogKind)) {
        if (k->remembered && SafeWideStrCopy(k->folder, MAX_PATH, folder)) {
            WriteFolderSetting(k->setting, folder);
            if (k->key)
                SetDirectorySetting(k->key, folder);
        }
        return;
    }
    if (!SafeWideStrCopy(CurrentMusicFolder, MAX_PATH, folder))
        return;
    if (dialogKind == DialogKind::SavePercussionMap)
        UpdateMusicFolderSetting();
    else
        RememberMusicFolder(keep);
}

int CheckChosenFileKind(const FileDialogContext& context, MENSORFILE& file) {
    const int32_t dialogFileKind = context.file.fileType;
    // The interchange converter reads what it is given and names its own refusal.
    if (IsMediaFileKind(dialogFileKind) || dialogFileKind == kAnyFileKind || dialogFileKind == FileKind::XmlBridge) {
        file.fileType = dialogFileKind;
        return 0;
    }
    if (const int status = file.Open(0); status != 0)
        return status;
    int32_t kind = FileKind::Unknown;
    const int status = DetermineFileType(file, kind);
    file.Close();
    for (const FileFilterEntry& filter : context.filters)
        if (FilterTakes(filter.fileKind, kind)) {
            file.fileType = kind;
            return 0;
        }
    return status != 0 ? status : MensorError::UnknownKind;
}

bool RunFileDialog(HWND owner, const MENSORFILE& file, SCVLIST<MENSORFILE>& files, int dialogKind, bool multiSelect,
                   bool optionBox, bool keepName) {
    FileDialogContext context;
    context.file = file;
    if (!keepName)
        context.file.ClearPath();
    context.multiSelect = multiSelect;
    context.optionBox = optionBox;
    if (!LoadDialogKind(context, dialogKind) || context.filters.empty() ||
        (context.style != kOpenDialogStyle && context.style != kSaveDialogStyle))
        return false;
    BuildFilterString(context);
    const bool save = context.style == kSaveDialogStyle;
    const int32_t givenKind = file.fileType;
    const FileFilterEntry& first = context.filters.front();
    context.file.fileType = first.fileKind;

    FileQuestion question;
    question.dialogKind = dialogKind;
    question.save = save;
    question.multiSelect = multiSelect && !save;
    WCHAR title[kDialogTitleLength + 1] = {};
    LoadStringResource(context.titleId, title, kDialogTitleLength + 1);
    question.title = title;
    // The question's filters are those with a description; each keeps its entry.
    std::vector<size_t> shown;
    for (size_t i = 0; i < context.filters.size(); ++i) {
        const FileFilterEntry& f = context.filters[i];
        const std::u16string& description = CachedStringResource(static_cast<UINT>(f.descriptionId));
        if (description.empty())
            continue;
        question.filters.push_back({description, FilterPattern(context.filters, f), TypedExtension(f)});
        shown.push_back(i);
    }
    if (question.filters.empty())
        return false;

    WCHAR folder[MAX_PATH] = {};
    GetDialogStartFolder(dialogKind, folder, MAX_PATH);
    std::u16string path = context.file.path;
    if (!folder[0] && dialogKind == DialogKind::NewDocumentOptions)
        SafeWideStrCopy(folder, MAX_PATH, FolderOf(path).c_str());
    question.folder = folder;
    if (folder[0] && PathFolderLength(path.c_str()) > 0) {
        WCHAR moved[MAX_PATH] = {};
        if (SafeWideStrCopy(moved, MAX_PATH, path.c_str()) && RedirectRootFolderPath(moved, MAX_PATH))
            path = moved;
        if (SameFolder(FolderOf(path), folder))
            path = FindPathFileName(path.c_str());
    }
    if (givenKind == first.fileKind)
        question.name = path;
    // A proposed name without an extension shows the first filter's.
    const std::u16string_view proposed = FindPathFileName(question.name.c_str());
    const std::u16string& firstExtension = question.filters.front().extension;
    if (save && !proposed.empty() && proposed.find(u'.') == std::u16string_view::npos && !firstExtension.empty())
        question.name += u"." + firstExtension;
    if (dialogKind == DialogKind::NewDocumentOptions)
        question.acceptLabel = CachedStringResource(LibraryString::FileDialogNewDocumentButton);
    if (optionBox) {
        question.optionText = CachedStringResource(LibraryString::FileDialogLinkOption);
        question.optionChecked = !GetEmbedPicturesSetting();
    }

    // On OK: every chosen path fits a file context and, in an open dialog, is of a kind a filter takes; else each
    // refusal is shown and the dialog stays open.
    SCVLIST<MENSORFILE> accepted;
    bool taken = false;
    question.accept = [&](const std::vector<std::u16string>& paths, int) {
        SCVLIST<MENSORFILE> candidates;
        bool refused = paths.empty();
        for (const std::u16string& chosen : paths) {
            // A path longer than a file context holds cannot be opened or written under its name.
            if (chosen.size() + 1 > MAX_PATH) {
                ReportMensorError(MensorError::CannotOpen, chosen.c_str());
                refused = true;
                continue;
            }
            MENSORFILE candidate = context.file;
            candidate.SetPath(chosen.c_str());
            if (!save)
                if (const int status = CheckChosenFileKind(context, candidate); status != 0) {
                    ReportMensorError(status, &candidate);
                    refused = true;
                    continue;
                }
            candidates.Append(candidate);
        }
        if (!refused)
            accepted = candidates;
        taken = !refused;
        return taken;
    };

    UiService& ui = GetUiService();
    const unsigned disabled = ui.DisableMainWindows(owner);
    FileChoice choice;
    const bool confirmed = ui.ChooseFile(owner, question, choice);
    ui.EnableMainWindows(disabled);
    // A service that did not ask the question about the choice has it asked here.
    if (!confirmed || (!taken && !question.accept(choice.paths, choice.filter)))
        return false;
    if (save) {
        // The file takes the chosen filter's kind, or the kind its name's extension says.
        const size_t entry = choice.filter >= 0 && static_cast<size_t>(choice.filter) < shown.size()
                                 ? shown[static_cast<size_t>(choice.filter)]
                                 : 0;
        accepted[0].fileType = SavedKindOfName(context, entry, accepted[0].path);
    }
    for (int i = 0; i < accepted.GetSize(); ++i)
        if (files.Append(accepted[i]) < 0)
            return false;
    if (optionBox)
        SetEmbedPicturesSetting(!choice.optionChecked);
    RememberDialogFolder(dialogKind, FolderOf(accepted[0].path).c_str(), false);
    return true;
}
