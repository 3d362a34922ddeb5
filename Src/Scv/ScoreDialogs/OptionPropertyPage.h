#pragma once
// The base of every option page: the page holds working values read from the option variables, shows them in its
// controls with its filling flag off (so that filling notes no change), reads them back when it is left, notes the
// user's changes, and writes the changed values back into the option variables and the document as one undoable edit.
// Pages describe most of their controls by a table of fields: a control, how it shows its value, and the option word
// (option T/i:W as the option records store it) that holds it; symbol choosers pick one music character of a set.
// The font snapshot that the pages share lives as long as they do.

#include "Mensor/File/Options/FontOptionsBlock.h"
#include "Scv/Dialogs/PropertySheets.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

// How a field shows its option word.
enum class OptionFieldKind : uint8_t {
    Distance,         // MVPU in the current unit, 16-bit
    NegatedDistance,  // the same, shown with the other sign
    Distance32,       // MVPU, the 32-bit pair at the word
    HiRes,            // 1/64 MVPU in the current unit, 16-bit
    HiRes32,          // 1/64 MVPU, the 32-bit pair at the word
    Number,           // a signed 16-bit number
    UnsignedNumber,   // an unsigned 16-bit number
    Check,            // a check box: the word is 0 or 1
    CheckBit,         // a check box: the mask's bit of the word
    CheckBitInverted, // a check box checked while the mask's bit is clear
};

struct OptionField {
    int control;
    OptionFieldKind kind;
    int16_t tag;
    int16_t inci;
    int16_t word;
    uint16_t mask = 0;
};

// One music character of a set of them: a combo chooses which (its selection kept for the program run), a button
// opens the symbol chooser in the font of the kind; each character lives in the 16-bit copy of option T/i:W.
struct SymbolChoice {
    struct Slot {
        int16_t tag, inci, word;
    };
    int combo; // 0: one character only
    int button;
    UINT firstString;
    int fontKind;
    std::vector<Slot> slots;
    int* selection; // 1-based, program-lifetime
};

// The font snapshot the option pages share: the document's default fonts and the music-font options with them.
FontOptionsBlock* GetMusicFontSettings();

class SVScvOptionPropertyPage;
// A page made for the Document Options sheet: the option pages of the document, and further pages others register.
using OptionPageFactory = std::unique_ptr<SVScvOptionPropertyPage> (*)();
struct RegisteredOptionPage {
    OptionPageFactory factory;
    UINT afterTemplateId;
};
// A page added to the sheet after the page of the template id (0: at the end); the sheets made afterwards show it.
void RegisterDocumentOptionPage(OptionPageFactory factory, UINT afterTemplateId);
// The pages registered, in their order.
const std::vector<RegisteredOptionPage>& RegisteredDocumentOptionPages();

class SVScvOptionPropertyPage : public SVScvPropertyPage {
public:
    SVScvOptionPropertyPage(UINT templateId, UINT titleId, UINT captionId,
                            std::initializer_list<OptionField> fields = {});
    ~SVScvOptionPropertyPage() override;

    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    // The write-back when the page changed, then nothing more: the sheet closes itself.
    void OnOK() override;
    BOOL OnApply() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    UINT GetTitleId() const override { return titleId; }

    // The option variables copied into the working values (no control is touched).
    virtual void ReadOptions();
    // The working values shown in the controls; the page's own shown after the table's.
    virtual void ShowOptions();
    // The controls read back into the working values.
    virtual void ReadControls();
    // The working values copied into the option variables, inside the page's edit.
    virtual void WriteOptions();
    // The page's own controls' commands; true when taken (the change is noted by the page itself).
    virtual bool HandleCommand(int /*id*/, int /*code*/) { return false; }
    // Whether the write-back ends the page's changed state (most pages do).
    virtual bool ClearsChangeOnWrite() const { return true; }

    void NoteChange();
    bool IsChanged() const { return changed; }

protected:
    void AddSymbolChoice(SymbolChoice choice);
    int32_t& Value(int control);
    void ShowSymbolChoices();
    bool ChooseSymbol(SymbolChoice& choice, size_t index);
    // Controls set by the page itself: their changes are not noted.
    template <class F> void Filling(F&& show) {
        const bool was = live;
        live = false;
        show();
        live = was;
    }

    UINT titleId;
    UINT captionId;
    // Off while the page writes its values into its controls; changes are noted only while it is on.
    bool live = false;
    bool changed = false;
    std::vector<OptionField> fields;
    std::vector<int32_t> values;
    std::vector<SymbolChoice> symbols;
    std::vector<std::vector<int32_t>> symbolValues;

private:
    void ShowField(const OptionField& field, int32_t value);
    int32_t ReadField(const OptionField& field);
    bool IsFieldControl(int id) const;
};
