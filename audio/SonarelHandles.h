#pragma once
// The registry of the library's live engines. A handle is pointer-sized and opaque: a slot number and the
// slot's generation, never an address. Looking one up finds the object only while it is registered under
// the same family, so that a null, freed, foreign or made-up handle is refused instead of being used.
// Lookups take no lock (the timer thread sends messages through it); registering and removing do.

#include <cstdint>

enum class SonarelFamily : uint32_t {
    SoftSynth = 1,
    PitchRec = 2,
    EchoCanceller = 3,
    OutputDevice = 4, // devices handed out by the library and not yet taken over by an engine
};

using SonarelHandle = void*;

// The handle of a newly registered object; null when the registry is full or memory is short.
SonarelHandle RegisterSonarelObject(SonarelFamily family, void* object);
// The object, or null when the handle is not a live object of that family.
void* FindSonarelObject(SonarelFamily family, SonarelHandle handle);
// Removes the handle; returns its object, or null when it was not a live object of that family.
void* UnregisterSonarelObject(SonarelFamily family, SonarelHandle handle);
// Devices are registered by their address, which the caller uses as an object.
bool IsRegisteredSonarelDevice(void* device);
// Forgets a device that an engine has taken over; false when it was not registered.
bool UnregisterSonarelDevice(void* device);
int SonarelLiveObjectCount();

template <class T> T* FindSonarel(SonarelFamily family, SonarelHandle handle) {
    return static_cast<T*>(FindSonarelObject(family, handle));
}
