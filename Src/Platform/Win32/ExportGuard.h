#pragma once
// No exception crosses a module boundary. Every function that another module binds by name runs its body
// through GuardExport: when the body throws, the escape goes to the debug output ("<export>: <what>") and the
// export answers its failure value.
//     int32_t SONAREL_FreeSoftSynth(SONAREL_HANDLE handle) {
//         return GuardExport("SONAREL_FreeSoftSynth", SONAREL_CANCEL, [&]() -> int32_t { ... });
//     }

#include <exception>
#include <type_traits>

// Tells the debug output that an exception reached the boundary of an export; throws nothing.
void ReportEscapedException(const char* exportName, const char* what) noexcept;

template <class Body>
std::invoke_result_t<Body&>
GuardExport(const char* exportName, std::type_identity_t<std::invoke_result_t<Body&>> failure, Body&& body) noexcept {
    try {
        return body();
    } catch (const std::exception& escaped) {
        ReportEscapedException(exportName, escaped.what());
    } catch (...) {
        ReportEscapedException(exportName, "unknown exception");
    }
    return failure;
}
