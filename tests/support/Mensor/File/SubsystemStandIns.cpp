/*
 * Fills each subsystem slot that is still empty with its neutral service, and does the same for
 * the file dialogs. One tuple type lists the subsystems, and both the registration and the
 * snapshot expand over it, so a subsystem added there is covered by both.
 */
#include "support/Mensor/File/SubsystemStandIns.h"

#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/DrawingServices.h"
#include "Mensor/File/Stores/EntryServices.h"
#include "Mensor/File/Stores/InstrumentServices.h"
#include "Mensor/File/Stores/LayoutServices.h"
#include "Mensor/File/Stores/MidiFileServices.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/Util/FileChoosers.h"
#include "Platform/Win32/UiService.h"

#include <tuple>
#include <type_traits>

namespace {

using Registrations = std::tuple<LayoutServices*, EntryServices*, DrawingServices*, PlaybackServices*,
                                 TextEngineServices*, ApplicationServices*, InstrumentServices*, MidiFileServices*>;

Registrations Current() {
    return std::apply(
        [](auto*... none) {
            // The tuple's null pointers only carry the types; each is replaced by what the
            // registry holds for that type.
            return Registrations{SubsystemRegistry::registered<std::remove_pointer_t<decltype(none)>>...};
        },
        Registrations{});
}

// Holds null pointers until the first registration.
Registrations registeredAtStandIn;

template <class Services> void StandIn() {
    if (!IsSubsystemRegistered<Services>())
        RegisterSubsystem<Services>(&SubsystemStandIn<Services>());
}

// The program's file dialogs, where a test does not link them: the user-interface service is asked a question
// that names only the dialog kind (and the file's name to keep); the chosen paths are taken as they are.
class FileDialogsStandIn : public FileDialogServices {
public:
    bool RunFileDialog(HWND owner, const MENSORFILE& file, SCVLIST<MENSORFILE>& chosen, int dialogKind,
                       bool multiSelect, bool, bool keepName) override {
        FileQuestion question;
        question.dialogKind = dialogKind;
        question.multiSelect = multiSelect;
        if (keepName)
            question.name = file.path;
        FileChoice choice;
        // A refused question and an empty choice both count as cancelled.
        if (!GetUiService().ChooseFile(owner, question, choice) || choice.paths.empty())
            return false;
        for (const std::u16string& path : choice.paths) {
            MENSORFILE one = file;
            // The terminator must fit too, so with MAX_PATH at 260 a path may have 259 units.
            // Paths appended before a failing one stay in the list.
            if (path.size() + 1 > MAX_PATH || one.SetPath(path.c_str()) != 0 || chosen.Append(one) < 0)
                return false;
        }
        return true;
    }
};

} // namespace

void RegisterSubsystemStandIns() {
    std::apply([](auto*... none) { (StandIn<std::remove_pointer_t<decltype(none)>>(), ...); }, Registrations{});
    // Static, because the registered pointer must outlive this call.
    static FileDialogsStandIn fileDialogs;
    if (!AreFileDialogsRegistered())
        RegisterFileDialogs(&fileDialogs);
    registeredAtStandIn = Current();
}

bool RegisteredSubsystemsAreUnchanged() {
    // Compares addresses, so a replaced service counts as a change even if it answers alike. The
    // file dialogs are outside the tuple and are not compared.
    return Current() == registeredAtStandIn;
}
