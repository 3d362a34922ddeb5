#pragma once
// The plug-in's one module object: made when the plug-in file is attached to the process, before any entry
// point runs; it keeps the module's handle (strings and dialogs are loaded from it) and the host's version.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace vzp {

class ModelInterface {
public:
    virtual ~ModelInterface() = default;
    virtual uint32_t Version(uint32_t host) = 0;
    virtual int16_t GetMenuStatus(int16_t index) = 0;
    virtual void Terminate() = 0;
    virtual void AttachModule(HMODULE module) = 0;
    virtual HMODULE ModuleHandle() const = 0;
    virtual uint32_t HostVersion() const = 0;
};

class Model : public ModelInterface {
public:
    uint32_t Version(uint32_t host) override;
    int16_t GetMenuStatus(int16_t) override { return 1; }
    void Terminate() override {}
    void AttachModule(HMODULE module) override;
    HMODULE ModuleHandle() const override;
    uint32_t HostVersion() const override;
};

// The model, made on the first call.
Model* GetModel();
void ReleaseModel();

} // namespace vzp
