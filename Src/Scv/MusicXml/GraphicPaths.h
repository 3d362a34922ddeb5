#pragma once
// The path of a placed graphic's picture file between the converter and the host: a zero-filled buffer of 260
// UTF-16 units (passed with the bridge's layout version) or 260 bytes of the default charset (with the older one).

#include <jni.h>

#include "Scv/MusicXml/BridgeHost.h"
#include "Scv/MusicXml/JavaStrings.h"

#include <cstdint>

namespace xmlbridge {

// Either form has room for 260 UTF-16 units, so that a host answering in the other form writes nothing past it.
struct GraphicPathBuffer {
    explicit GraphicPathBuffer(bool wideForm) : wide(wideForm) {}
    void* Data() { return units; }
    const char* Bytes() const { return reinterpret_cast<const char*>(units); }
    uint32_t Version() const { return wide ? kBridgeVersion : kVersion2009; }

    bool wide;
    char16_t units[kPathUnits] = {};
};

// The path copied in, cut to fit with its terminator; false when the string is null or cannot be had.
bool CopyJavaPath(JNIEnv* env, jstring path, GraphicPathBuffer& buffer);
// The buffer's path as a Java string; null when none could be made.
jstring JavaPathOf(JNIEnv* env, const GraphicPathBuffer& buffer);

} // namespace xmlbridge
