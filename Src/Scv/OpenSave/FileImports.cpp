/*
 * Runs the score reader first and hands the file to the MIDI importer only when that reader
 * returned 0 and reported a Standard MIDI File.
 */
#include "Scv/OpenSave/FileImports.h"

#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/ScoreFiles/ScoreFile.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Scv/Midi/MidiFileImportServices.h"

int OpenFileByKind(HWND owner, MENSORFILE& file, int32_t* kindOut, bool showStatus, bool wait, bool quiet) {
    int32_t kind = FileKind::Unknown;
    int status = OpenScoreFile(owner, file, &kind, showStatus, wait, quiet);
    if (status == 0 && kind == FileKind::MidiFile)
        status = Subsystem<MidiFileImportServices>().ImportMidiFile(file);
    if (kindOut)
        *kindOut = kind;
    return status;
}
