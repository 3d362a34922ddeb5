#pragma once
// Patch choices by virtual channel (0-127: port = channel / 16): the MIDI name document that describes a channel
// (one written for the software synthesizer from the banks it reports, else the General MIDI document beside the
// program), the patch sub-menus built from such a document, one cached patch menu per channel with and without the
// leading command items, and one cached patch name per channel.

#include "Mensor/Play/ScvPatch.h"
#include "Mensor/Util/MensorFile.h"
#include "Scv/Midi/ChannelDevices.h"
#include "Scv/ScoreDialogs/WinMenu.h"

#include <cstdint>
#include <string>
#include <vector>

// The command items of a channel's patch menu; patch items run from kFirstPatchCommand.
inline constexpr UINT kPatchInstrumentCommand = 1;
inline constexpr UINT kPatchOtherCommand = 2;
inline constexpr UINT kPatchSynthSettingsCommand = 4;
// The main window runs the command in wParam as a program command (not through the command route, where 4 is the
// active window's Page Down).
inline constexpr UINT kProgramCommandMessage = 32023;
inline constexpr UINT kFirstPatchCommand = 100;
// The data kind under which a patch item carries its 4-byte patch.
inline constexpr int32_t kPatchItemDataKind = 1;

inline constexpr char16_t kGeneralMidiNameDocument[] = u"General MIDI 1 and 2.midnam";
// The program's General MIDI name document, in the percussion folder of the program folder.
std::u16string GeneralMidiDocumentPath();

// All four bytes equal.
bool SamePatch(const ScvPatch& a, const ScvPatch& b);
// The patch the item (by command) of the menu carries; false when it carries none.
bool GetItemPatch(HMENU menu, UINT command, ScvPatch& patch);

// "&", "<", ">", the double and the single quote as XML entities, the ampersand first.
std::u16string EscapeXmlText(const std::u16string& text);

// The synthesizer's answer for one bank (RequestSoftSynthBank's form); false when it has no such bank.
using SynthBankSource = bool (*)(int32_t bank, std::vector<std::string>& names);
// Gives the file a new temporary name and writes the software synthesizer's MIDI name document into it, its banks
// from the source (the synthesizer itself when none is given). 0 or the error of naming, opening or writing.
int WriteSoftSynthMidnam(MENSORFILE& file, SynthBankSource source = nullptr);

// Sets the file to a document describing the channel: a fresh software-synthesizer document when the channel's
// device is the synthesizer, else the General MIDI document; whether the document exists. A file for which
// IsTemporaryMidnam answers true is the caller's to delete.
bool PrepareMidnamForChannel(int channel, MENSORFILE& file);
bool IsTemporaryMidnam(const MENSORFILE& file);

// Appends one sub-menu per patch bank that the document at the file's path offers the MIDI channel (0-15), each
// patch an item carrying its patch; command ids run from kFirstPatchCommand across the banks. The banks appended.
int AppendMidnamPatchMenus(MENSORFILE& file, int midiChannel, HMENU menu);

// Empties the menu and fills it for the channel: with withCommands the command items first, then the document's
// patch sub-menus after a separator; whether a document was available.
bool BuildChannelPatchMenu(SVMenu& menu, int channel, bool withCommands);
// The cached menu of the channel (128 and above: channel 0), built when not valid.
SVMenu& GetChannelPatchMenu(int channel, bool withCommands);
// The first plain item of the menu tree that carries the patch; 0 when none does.
UINT FindPatchItem(SVMenu& menu, const ScvPatch& patch);
// The name of the patch as the channel's menu shows it, else its plain description; cached per channel.
std::u16string GetPatchName(const ScvPatch& patch, int channel);
// Every menu and name is built again on its next request.
void InvalidatePatchMenus();
