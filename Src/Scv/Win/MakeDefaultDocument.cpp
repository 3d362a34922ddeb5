// Writes the default document that ships with the program: the score the program makes for a new document without
// a file (one staff, one measure), saved under the default document's name into each folder on the command line.
// The user's data folders get their copies from there.

#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/PathHelper.h"
#include "Scv/Edits/NewDocumentDefaults.h"
#include "Scv/OpenSave/ScoreFileWorkers.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER...\n", argv[0]);
        return 2;
    }
    ResetRegisteredGlobals();
    if (LoadResourceLibrary() != 0) {
        std::fprintf(stderr, "%s: the resource library cannot be loaded\n", argv[0]);
        return 1;
    }
    const int16_t document = NewEmptyDocument(true, false);
    if (document <= 0)
        return 1;
    InitNewDocumentRecords();
    const std::u16string name = CachedStringResource(ProgramString::DefaultTemplateFileName);
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        std::filesystem::create_directories(argv[i], error);
        MENSORFILE file(JoinPath(PathFromUtf8(argv[i]), name).c_str());
        if (error || !SaveDocumentWorker(nullptr, document, file, false, false, false, FileKind::Score)) {
            std::fprintf(stderr, "%s: the default document cannot be written into %s\n", argv[0], argv[i]);
            return 1;
        }
    }
    return 0;
}
