#pragma once
// The editor of a plug-in the host holds (a slot's instrument or effect, an auxiliary effect): its parameters (the
// plug-in's input control ports) listed with their values, the chosen one set with a slider over its range, or all
// that a preset of the plug-in names at once; every change is heard at once. The window is titled with the
// plug-in's name and closes with its Close button.
#include "Platform/Win32/WinTypes.h"
#include "Scv/VirtualInstrumentHost/MTWnd_VST.h"
#include "Scv/VirtualInstrumentHost/SVVSTAUSetupDialog.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class Lv2InstrumentHost;

// The slider's positions over a parameter's range.
inline constexpr int kEditorSliderSteps = 1000;

// kind: kPluginInstrument, kPluginEffect or kPluginAux.
void RunPluginEditor(HWND owner, Lv2InstrumentHost& host, int16_t slot, int kind);

// What an editor window asks of the plug-in whose editor it shows: its dispatcher (opcode, index, value, pointer,
// float), its number of programs and its unique id.
class VirtualInstrumentEditorPlugin {
public:
    virtual ~VirtualInstrumentEditorPlugin() = default;
    virtual intptr_t Dispatch(int32_t opcode, int32_t index, intptr_t value, void* pointer, float option) = 0;
    virtual int32_t ProgramCount() const = 0;
    virtual int32_t UniqueId() const = 0;
};

// The dispatcher's opcodes the window sends.
namespace EditorOpcode {
inline constexpr int32_t SetProgram = 2, GetProgramName = 5, GetRect = 13, Open = 14, Close = 15, Idle = 19,
                         GetProgramNameIndexed = 29, GetProductString = 48;
} // namespace EditorOpcode

// The editor's rectangle as the plug-in gives it.
struct EditorRect {
    int16_t top, left, bottom, right;
};

inline constexpr UINT_PTR kEditorIdleTimer = 663;
inline constexpr UINT kEditorIdleMilliseconds = 50;
// The command a plug-in sends when its editor wants another size.
inline constexpr UINT kEditorResizeCommand = 1025;
// A plug-in that closes its editor itself: the window sends it no close.
inline constexpr int32_t kSelfClosingEditorId = 0x57495649; // 'WIVI'
inline constexpr DWORD kEditorWindowStyle = 0x10CA0048;
inline constexpr UINT kEditorClassStyle = 0x4003;

// One top-level window per slot for a plug-in's own editor, titled and with a "Presets" menu of the plug-in's
// programs, its editor kept alive by an idle timer while the window is active or shown.
class VirtualInstrumentEditWindow {
public:
    VirtualInstrumentEditWindow() = default;
    virtual ~VirtualInstrumentEditWindow();
    VirtualInstrumentEditWindow(const VirtualInstrumentEditWindow&) = delete;
    VirtualInstrumentEditWindow& operator=(const VirtualInstrumentEditWindow&) = delete;

    void SetEditorPlugin(VirtualInstrumentEditorPlugin* plugin) { plugin_ = plugin; }
    bool IsEditorVisible() const;
    // False without a plug-in, without an editor rectangle or when the window cannot be made.
    bool OpenEditorWindow(HWND parent, bool withMenu);
    // Opens the plug-in's editor in the window; without a title the window shows "product - program".
    intptr_t SetEditorTitle(const char16_t* title);
    bool ShowEditorWindow(bool show, HWND parent, const char16_t* title, bool withMenu);
    bool ShowEditorWindowForMainWindow(bool show, bool withMenu);
    // A preset chosen from the menu, or the plug-in's resize request.
    void OnEditorCommand(UINT id);
    void CloseEditor();
    void CloseEditorIfOpen();
    void CloseAndDetachEditor();
    // The window goes without telling the plug-in.
    void DestroyEditorWindow();
    void StartIdleTimer();
    void StopIdleTimer();
    // The plug-in's editor idle call (the idle timer's).
    void Idle();
    void SetPluginPath(const std::u16string& path);
    HWND Window() const { return window_ ? window_->m_hWindow : nullptr; }
    const std::u16string& PluginPath() const { return path_; }
    const std::u16string& PluginFolder() const { return folder_; }
    const std::u16string& PluginFileName() const { return fileName_; }

private:
    // The window's outer size for the editor's rectangle.
    SIZE ComputeEditorWindowSize(const EditorRect& rect, bool withMenu) const;

    std::unique_ptr<MTWnd_VST> window_;
    VirtualInstrumentEditorPlugin* plugin_ = nullptr;
    std::u16string path_, folder_, fileName_;
    std::u16string className_;
    bool withMenu_ = false;
};

LRESULT EditorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The editor windows by window handle. An operation that meets another in progress gives up (false) rather than
// wait.
class EditorWindowRegistry {
public:
    bool Add(HWND window, VirtualInstrumentEditWindow* editor);
    bool Find(HWND window, VirtualInstrumentEditWindow*& editor);
    bool Remove(HWND window);

private:
    std::mutex lock_;
    std::map<HWND, VirtualInstrumentEditWindow*> editors_;
};
EditorWindowRegistry& EditorWindows();

// The set-up window's glue: the choices, editors, gains and switches of the set-up dialog on the host that exists
// when it is made.
class VSTGUIHandlers : public VSTAUSetupGlue {
public:
    VSTGUIHandlers();
};
