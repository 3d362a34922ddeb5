#include "Scv/PlugIns/VivenzaPlayback/Model.h"

#include "Scv/PlugIns/Support/PdkHost.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/UniversalInstruments.h"

#include <new>

namespace vzp {
namespace {

// Made and freed with the plug-in file (the constructor and destructor functions below), not by the static
// destructors, which run before the file's destructor function and would leave it a freed object.
Model* model = nullptr;
uint32_t hostVersion = 0;

} // namespace

uint32_t Model::Version(uint32_t host) {
    hostVersion = host;
    pdk::SetHostVersion(host);
    return kVersion;
}

void Model::AttachModule(HMODULE module) {
    pdk::SetPlugInModule(module);
    UniversalInstrumentTable& table = UniversalInstrumentTable::Instance();
    table.Reset(module);
    table.Load(kUniversalInstrumentsResource);
}

HMODULE Model::ModuleHandle() const {
    return pdk::PlugInModule();
}

uint32_t Model::HostVersion() const {
    return hostVersion;
}

Model* GetModel() {
    if (!model)
        model = new (std::nothrow) Model;
    return model;
}

void ReleaseModel() {
    delete model;
    model = nullptr;
}

namespace {

// The plug-in file attached: the model is made before the host calls an entry point. The module's handle is
// given to it by the version handshake: the platform's module table is locked while the file is being attached.
__attribute__((constructor)) void AttachPlugIn() {
    GetModel();
}

__attribute__((destructor)) void DetachPlugIn() {
    ReleaseModel();
}

} // namespace
} // namespace vzp
