#pragma once
// The Java VM of the converter: started in the program's process on the first import or export, with the converter's
// archives on its class path, the caches filled and the natives registered with the callback class. A VM that
// started is kept for the rest of the process; a start-up that failed is not tried again.

#include <jni.h>

#include <cstdint>

namespace xmlbridge {

// True when a VM is running with this module's natives registered (started or joined now or before); false after
// its message.
bool StartJava();
// Starts the VM on a thread of its own, so that the first conversion (whose StartJava waits for it) finds it running;
// without a thread, or with a VM already running, the first conversion starts or joins it as before.
void StartJavaEarly();
// The environment of the thread that runs the conversions, null while this bridge has started none.
JNIEnv* JavaEnvironment();
// Set by every failed start-up.
bool JavaFailed();

// The converter's files under the program's component-files folder, with forward slashes (empty before a start-up).
enum class ConverterFile { PartwiseDtd, TimewiseDtd, TimepartXsl, To10Xsl };
const char* ConverterFilePath(ConverterFile file);

// The bridge's messages, by their ids in its string table, shown through the host with the given style.
inline constexpr int kJavaInstallError = 2;
inline constexpr int kJavaNotInitialized = 31;
inline constexpr int kJavaNativeError = 32;
inline constexpr uint32_t kErrorStyle = 16;
inline constexpr uint32_t kInformationStyle = 64;
void ShowBridgeMessage(int id, uint32_t style = kErrorStyle);

} // namespace xmlbridge
