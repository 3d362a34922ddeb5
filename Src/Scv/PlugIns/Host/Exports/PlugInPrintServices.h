#pragma once
// What the plug-in API's printing asks of the program's printing, which the shell registers at start-up
// (Mensor/File/Stores/SubsystemRegistry.h): the program's print settings in the plug-in form, and documents printed
// from their first score view with the caller's settings for the job. Without it nothing prints.

#include <cstdint>

struct PluginPrintSettings;

class PlugInPrintServices {
public:
    virtual ~PlugInPrintServices() = default;
    // The program's print settings written into the caller's record; the tile overlap.
    virtual int32_t StorePrintSettings(PluginPrintSettings& /*settings*/) { return 0; }
    // Prints the document's first view (the caller's settings for the job, null: the program's); -1 when it has
    // none, 0 when the job was stopped, 1 printed.
    virtual int16_t PrintFromView(int16_t /*document*/, const PluginPrintSettings* /*settings*/) { return -1; }
};
