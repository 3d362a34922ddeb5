#include "Mensor/File/SubsystemRegistry.h"

#include "Mensor/File/ApplicationServices.h"
#include "Mensor/File/DrawingServices.h"
#include "Mensor/File/EntryServices.h"
#include "Mensor/File/InstrumentServices.h"
#include "Mensor/File/LayoutServices.h"
#include "Mensor/File/MidiFileServices.h"
#include "Mensor/File/MidiFileWriterServices.h"
#include "Mensor/File/PlaybackServices.h"
#include "Mensor/File/ScoreViewServices.h"
#include "Mensor/File/TextEngineServices.h"

// The previous pointers returned are dropped, not deleted: the implementations still belong to
// whoever registered them.
void ResetSubsystemRegistrations() {
    RegisterSubsystem<LayoutServices>(nullptr);
    RegisterSubsystem<EntryServices>(nullptr);
    RegisterSubsystem<DrawingServices>(nullptr);
    RegisterSubsystem<PlaybackServices>(nullptr);
    RegisterSubsystem<TextEngineServices>(nullptr);
    RegisterSubsystem<ApplicationServices>(nullptr);
    RegisterSubsystem<InstrumentServices>(nullptr);
    RegisterSubsystem<MidiFileServices>(nullptr);
    RegisterSubsystem<MidiFileWriterServices>(nullptr);
    // Slots exist per type with no common list, so a new interface needs its own line or its
    // registration survives the reset.
    RegisterSubsystem<ScoreViewServices>(nullptr);
}
