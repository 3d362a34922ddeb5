#pragma once
// The road robot: the real program started in this process on the offscreen platform, driven step by step from a
// road script with the input the mouse and the keys give (through the window system's path into the window core's
// queue), its questions answered by the script, and its results checked. Every step is tried; a failed step is
// reported with its line and the road goes on, so that one run names every step that fails.

#include "RoadScript.h"
#include "RoadUiService.h"

#include "Mensor/MidiDriver/MidiPacket.h"
#include "Mensor/Output/DisplayList.h"
#include "Platform/Mfc/WinUser.h"

#include <deque>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class SVScorvoApp;

struct RoadFolders {
    std::filesystem::path script;   // the script's folder
    std::filesystem::path fixtures; // the fixtures the build made
    std::filesystem::path scratch;  // the road's own files, settings and home
};

class Robot {
public:
    explicit Robot(RoadFolders folders);
    ~Robot();

    // Starts the program, walks the steps and closes the program; the number of failed steps (a program that does
    // not start counts as one).
    int Walk(const std::vector<RoadStep>& steps);
    // A script's path in the file system.
    std::string Resolve(const std::string& path) const;

private:
    bool Start();
    void Stop();
    // Dispatches what waits, as the program's message loop does (its pre-translation and idle work included),
    // until nothing is left.
    void Settle();
    std::string Press(const RoadStep& step);
    std::string SetWindow(const RoadStep& step);
    // The texts the dialog's items must hold checked (a fault for each that does not), then the items set.
    void FillDialog(HWND dialog, const std::string& name, const std::vector<std::pair<int, std::string>>& texts,
                    const std::vector<RoadDialogItem>& items);
    std::string ClickCell(const RoadStep& step);
    std::string ExpectCell(const RoadStep& step);
    // One step; an empty text when it passed, else what went wrong.
    std::string Run(const RoadStep& step);
    // The menu step; with expectState the last item's state is compared with the step's instead of choosing it.
    std::string Menu(const RoadStep& step, bool expectState = false);
    std::string ExpectCommand(const RoadStep& step);
    std::string Keys(const RoadStep& step);
    std::string DoubleClickTool(const RoadStep& step);
    std::string Click(const RoadStep& step);
    std::string DragBaseline(const RoadStep& step);
    std::string ExpectSimpleSelection(const RoadStep& step);
    std::string ExpectDump(const RoadStep& step);
    std::string KeepDump(const RoadStep& step);
    // The active score's records as text, false when no score window is active.
    bool ActiveDump(std::string& dump);
    std::string ExpectPlayback(const RoadStep& step);
    // The text against the expected file (written instead with SCV_UPDATE_EXPECTED=1); empty when they agree.
    std::string CompareWithExpected(const std::string& dump, const std::string& file);
    std::string ExpectPdfText(const RoadStep& step);
    std::string ExpectPdfPageSize(const RoadStep& step);
    // The area of a step rendered from the file (one grey byte a point); a fault, or empty.
    std::string RenderPdfArea(const std::string& file, const RoadStep& step, std::string& pixels);
    std::string ExpectPdfArea(const RoadStep& step);
    std::string ExpectPdfPages(const RoadStep& step);
    std::string MidiIn(const RoadStep& step);
    std::string MidiTaps(const RoadStep& step);
    std::string ExpectMidiThru(const RoadStep& step);
    std::string ExpectAttachmentLines(const RoadStep& step);
    std::string SaveView(const RoadStep& step);
    std::string SaveClipboardMidi(const RoadStep& step);
    std::string PutClipboardMidi(const RoadStep& step);
    std::string ExpectViewAsRedrawn();
    std::string ExpectMarkOverlaps(const RoadStep& step);
    std::string ExpectDrawnOverlaps(const RoadStep& step);
    void SurveyPages(const std::function<void(const DISPLIST&)>& look);
    static std::string PageSystems();
    void LogOverlaps(const std::string& figure, const std::string& overlaps);
    std::string Mixer(const RoadStep& step);
    std::string ExpectMixer(const RoadStep& step);
    std::string ExpectMidiCapture(const RoadStep& step);
    std::string ExpectMidiExport(const RoadStep& step);
    std::string ExpectAudio(const RoadStep& step);
    std::string ExpectAudioMatch(const RoadStep& step);
    std::string ExpectAudioDiffers(const RoadStep& step);
    std::string WaitMicrophone();
    std::string ExpectControlText(const RoadStep& step);
    // The point of the click in the active score view's client area; an empty text when found.
    std::string ClickPoint(const RoadStep& step, HWND& view, POINT& point);
    // The item of a popup menu the next answer-menu names (0 and a fault when none is waiting or it is not there).
    UINT ChooseFromPopup(HMENU menu);

    RoadFolders folders_;
    RoadUiService ui_;
    std::unique_ptr<SVScorvoApp> app_;
    bool quit_ = false;
    // The start steps: whether the program scans its plug-in folder, and the line of the last one.
    bool scanPlugIns_ = false;
    bool startMidiDriver_ = false;
    std::string components_;
    std::string updateReply_;
    int startLine_ = 0;
    std::vector<RoadStep> menuAnswers_;
    std::vector<std::string> menuFaults_;
    // The events the program handed the MIDI driver since capture-midi (queue 2, then those sent at once).
    std::unique_ptr<std::deque<MIDIPACKET>> captured_, capturedNow_;
};
