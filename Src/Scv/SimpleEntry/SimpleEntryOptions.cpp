/*
 * Ties the Simple Entry options to their program setting slots at start-up, and answers whether a
 * click keeps the selection, taking the caret option into account.
 */
#include "Scv/SimpleEntry/SimpleEntry.h"

#include "Platform/Win32/GlobalResets.h"
#include "Scv/Win/Prefs/ProgramOptions.h"

namespace {

// Every option lasts from run to run with the program's settings, the tuplet the tuplet dialog may keep as well.
void BindSimpleEntryOptions() {
    SimpleEntryOptions& options = GetSimpleEntryOptions();
    const struct {
        int slot;
        bool* flag;
    } flags[] = {{OptionSlot::SimpleEntryCaret, &options.caret},
                 {OptionSlot::SimpleEntryCheckCapacity, &options.checkOverflow},
                 {OptionSlot::SimpleEntryFillWithRests, &options.fillWithRests},
                 {OptionSlot::SimpleEntryPlayNotes, &options.playEnteredNotes},
                 {OptionSlot::SimpleEntryClickKeepsSelection, &options.clickKeepsSelection},
                 {OptionSlot::SimpleEntryTabClickKeepsSelection, &options.tabClickKeepsSelection},
                 {OptionSlot::SimpleEntryMidiInput, &options.midiInput},
                 {OptionSlot::SimpleEntryCaretFollow, &options.caretFollow},
                 {OptionSlot::SimpleEntryFillGaps, &options.fillGaps}};
    for (const auto& f : flags)
        BindProgramOption(f.slot, OptionEncoding::Flag, f.flag);
    // The order is part of the stored format: field i goes to slot SimpleEntryTuplet + i, so
    // tupletReferenceCount, at index 2, uses SimpleEntryTuplet + 2. Swapping two entries would
    // exchange their saved values.
    int16_t* const fields[] = {&options.tupletCount, &options.tupletUnit, &options.tupletReferenceCount,
                               &options.tupletReferenceUnit};
    for (int i = 0; i < 4; ++i)
        BindProgramOption(OptionSlot::SimpleEntryTuplet + i, OptionEncoding::Int16, fields[i]);
}
const GlobalReset simpleEntryOptionsBound(BindSimpleEntryOptions, ResetRound::StartUp);

} // namespace

// The condition groups as (raw || caret). With the caret off, a caller gets true whatever is
// stored, unless it passes raw to see the stored choice itself, as an options dialog would need.
bool GetClickKeepsSelectionOption(bool raw) {
    const SimpleEntryOptions& options = GetSimpleEntryOptions();
    return raw || options.caret ? options.clickKeepsSelection : true;
}

// Follows the same rule as the plain click, but with its own stored flag.
bool GetTabClickKeepsSelectionOption(bool raw) {
    const SimpleEntryOptions& options = GetSimpleEntryOptions();
    return raw || options.caret ? options.tabClickKeepsSelection : true;
}
