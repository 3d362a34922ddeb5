// The road scripts' language: what each step reads as, and the line and expectation named for a faulty line.

#include "RoadScript.h"

#include "Platform/Mfc/WinUser.h"

#include <gtest/gtest.h>

namespace {

// Parses a script of one line that must read without a fault. EXPECT is used because gtest's fatal
// ASSERT macros cannot stand in a function that returns a value; a failed parse is recorded
// against the test that called.
RoadStep One(const std::string& line) {
    std::vector<RoadStep> steps;
    std::vector<std::string> errors;
    EXPECT_TRUE(ParseRoadScript(line, steps, errors)) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(steps.size(), 1u) << line;
    // An empty step is returned after a failed parse, so the caller's checks fail one by one and
    // do not index an empty vector.
    return steps.empty() ? RoadStep{} : steps[0];
}

} // namespace

TEST(RoadScriptTest, StepsReadWithTheirWords) {
    // The parts of a menu path are separated by ">" alone, so the two unquoted words "Save" and
    // "As" are joined with a blank into one item. Quotes, as around "Mass Edit" below, give the
    // same result.
    RoadStep menu = One("menu File > Save As");
    EXPECT_EQ(menu.kind, RoadStep::Kind::Menu);
    EXPECT_EQ(menu.path, (std::vector<std::string>{"File", "Save As"}));
    EXPECT_EQ(One("menu \"Mass Edit\" > Delete Music").path, (std::vector<std::string>{"Mass Edit", "Delete Music"}));

    RoadStep keys = One("keys alt+f o ctrl+shift+z Delete F5");
    ASSERT_EQ(keys.keys.size(), 5u);
    // The virtual key is the capital letter whatever the script wrote, while the character keeps
    // the case that the modifiers call for: Alt leaves it as 'f'.
    EXPECT_EQ(keys.keys[0].virtualKey, 'F');
    EXPECT_EQ(keys.keys[0].modifiers, WindowCore::kSystemInputAlt);
    EXPECT_EQ(keys.keys[0].character, u'f');
    EXPECT_EQ(keys.keys[1].character, u'o');
    EXPECT_EQ(keys.keys[2].modifiers, MK_CONTROL | MK_SHIFT);
    // 'z' is the 26th letter, so its control character is 26, or 0x1a. Shift is held as well, but
    // Ctrl is tested before it when the character is chosen.
    EXPECT_EQ(keys.keys[2].character, u'\x1a') << "Ctrl+Z types its control character";
    EXPECT_EQ(keys.keys[3].virtualKey, VK_DELETE);
    EXPECT_EQ(keys.keys[3].character, 0);
    // Function keys are counted on from F1, so F5 lies four codes above it.
    EXPECT_EQ(keys.keys[4].virtualKey, VK_F1 + 4);

    // The quoted text becomes four keystrokes: 'A' with Shift, a space, 'b' and '/'. Shift is set
    // for the capital and for nothing else here.
    RoadStep typed = One("type \"A b/\"");
    ASSERT_EQ(typed.keys.size(), 4u);
    EXPECT_EQ(typed.keys[0].modifiers, MK_SHIFT);
    EXPECT_EQ(typed.keys[2].character, u'b');
    EXPECT_EQ(typed.keys[3].virtualKey, 0) << "a character without a virtual key is typed by itself";
    EXPECT_EQ(typed.keys[3].character, u'/');

    // The point is in page units and may be negative, which puts it outside the page's top left
    // corner; the words after "with" end up in clickModifiers.
    RoadStep page = One("click page 2 300 -40 with ctrl+shift");
    EXPECT_EQ(page.kind, RoadStep::Kind::ClickPage);
    EXPECT_EQ(page.number, 2);
    EXPECT_EQ(page.x, 300);
    EXPECT_EQ(page.y, -40);
    EXPECT_EQ(page.clickModifiers, MK_CONTROL | MK_SHIFT);

    RoadStep measure = One("click measure 3 staff 2 at 25% pitch B3");
    EXPECT_EQ(measure.kind, RoadStep::Kind::ClickMeasure);
    EXPECT_EQ(measure.number, 3);
    EXPECT_EQ(measure.staff, 2);
    EXPECT_EQ(measure.percent, 25);
    EXPECT_TRUE(measure.hasPitch);
    // Steps are counted from C4 as 0, with seven to an octave: one octave down is -7, and B is 6
    // steps above its C, so B3 gives -7 + 6 = -1.
    EXPECT_EQ(measure.pitchStep, -1) << "B3 lies a step below middle C";
    // Without "at" the parser leaves percent alone, so the 50 comes from RoadStep's own initial
    // value, the middle of the measure.
    EXPECT_EQ(One("click measure 1 staff 1").percent, 50);
    const RoadStep handle = One("click handle 3 with shift");
    EXPECT_EQ(handle.kind, RoadStep::Kind::ClickHandle);
    EXPECT_EQ(handle.number, 3);
    EXPECT_EQ(handle.clickModifiers, MK_SHIFT);
    EXPECT_FALSE(handle.drag);
    // A drag shares the kind of the click it starts from. Code that runs the step has to look at
    // the drag flag to tell them apart, which is why the plain click above checks that the flag is
    // false.
    const RoadStep drag = One("drag handle 5 by -6 8");
    EXPECT_EQ(drag.kind, RoadStep::Kind::ClickHandle);
    EXPECT_EQ(drag.number, 5);
    EXPECT_TRUE(drag.drag);
    EXPECT_EQ(drag.dragX, -6);
    EXPECT_EQ(drag.dragY, 8);
    // The sign is kept: at 120 a notch this is two notches down.
    const RoadStep wheel = One("wheel -240");
    EXPECT_EQ(wheel.kind, RoadStep::Kind::Wheel);
    EXPECT_EQ(wheel.number, -240);
    // Two pairs of numbers are read here: the point in page units goes to x and y, the distance in
    // window pixels to dragX and dragY.
    const RoadStep fromPage = One("drag page 1 411 2581 by 0 20");
    EXPECT_EQ(fromPage.kind, RoadStep::Kind::ClickPage);
    EXPECT_EQ(fromPage.x, 411);
    EXPECT_EQ(fromPage.y, 2581);
    EXPECT_TRUE(fromPage.drag);
    EXPECT_EQ(fromPage.dragY, 20);
    const RoadStep baseline = One("drag baseline 1 by 0 -5");
    EXPECT_EQ(baseline.kind, RoadStep::Kind::DragBaseline);
    EXPECT_EQ(baseline.number, 1);
    EXPECT_EQ(baseline.dragY, -5);
    // Within a quoted text \" stands for a quote character and does not end the text, so the
    // expected string ends in one.
    const RoadStep status = One("expect status \"Beam thickness: 0.5\\\"\"");
    EXPECT_EQ(status.kind, RoadStep::Kind::ExpectStatus);
    EXPECT_EQ(status.text, "Beam thickness: 0.5\"");
    EXPECT_FALSE(One("click measure 1 staff 1").hasPitch);
    EXPECT_FALSE(One("click measure 1 staff 1").rightButton);
    RoadStep right = One("right-click measure 2 staff 1 at 40%");
    EXPECT_EQ(right.kind, RoadStep::Kind::ClickMeasure);
    EXPECT_TRUE(right.rightButton);
    EXPECT_EQ(right.percent, 40);
    // The distance along the ruler is kept in x for the left ruler too; text tells which ruler is
    // meant.
    const RoadStep ruler = One("right-click ruler left 792");
    EXPECT_EQ(ruler.kind, RoadStep::Kind::ClickRuler);
    EXPECT_EQ(ruler.text, "left");
    EXPECT_EQ(ruler.x, 792);
    EXPECT_TRUE(ruler.rightButton);
    // No quotes are needed around an item of several words, since the rest of the line is taken as
    // its text.
    RoadStep popup = One("answer-menu Time Signature");
    EXPECT_EQ(popup.kind, RoadStep::Kind::AnswerMenu);
    EXPECT_EQ(popup.text, "Time Signature");

    // The answer's word is compared without regard to case, and the step carries the Windows id of
    // the button.
    EXPECT_EQ(One("answer-message No").number, IDNO);
    RoadStep audio = One("answer-audio-file scratch/x.mp3 mp3");
    EXPECT_EQ(audio.text, "scratch/x.mp3");
    EXPECT_EQ(audio.audioKind, 3);
    // Red 0xFF, green 0x80 and blue 0x00 change places end for end: blue goes to the top byte and
    // red to the bottom, which gives 0x0080FF. Cancel is -1, a value no six hex digits can
    // produce.
    RoadStep color = One("answer-color #FF8000");
    EXPECT_EQ(color.kind, RoadStep::Kind::AnswerColor);
    EXPECT_EQ(color.number, 0x0080FF) << "red is kept in the low byte";
    EXPECT_EQ(One("answer-color cancel").number, -1);
    EXPECT_EQ(One("answer-file \"fixtures/a b.mus\"").text, "fixtures/a b.mus");
    EXPECT_EQ(One("expect title \"Scorvo - \\\"x\\\"\"").text, "Scorvo - \"x\"");
    RoadStep pdf = One("expect-pdf-text scratch/x.pdf \"Minuet\"");
    EXPECT_EQ(pdf.text, "scratch/x.pdf");
    EXPECT_EQ(pdf.text2, "Minuet");
    EXPECT_EQ(One("expect documents 0").number, 0);
    // What follows "=" decides the item's form: 9 and -2 read as integers and set value, while
    // Flute does not and is kept as text.
    RoadStep dialog = One("answer-dialog ok 12=9 8=-2 1000=Flute");
    EXPECT_EQ(dialog.number, IDOK);
    ASSERT_EQ(dialog.dialogItems.size(), 3u);
    EXPECT_EQ(dialog.dialogItems[0].id, 12);
    EXPECT_EQ(dialog.dialogItems[0].value, 9);
    EXPECT_EQ(dialog.dialogItems[1].value, -2);
    EXPECT_FALSE(dialog.dialogItems[1].isText);
    EXPECT_TRUE(dialog.dialogItems[2].isText);
    EXPECT_EQ(dialog.dialogItems[2].text, "Flute");
    EXPECT_TRUE(One("answer-dialog cancel").dialogItems.empty());
    // The quoted text begins in the middle of a word, after "60=", and still holds its blanks
    // together; the escaped quotes inside it do not end it, so 62=1 is the next item.
    RoadStep named = One("answer-dialog ok 60=\"String \\\"A\\\" group\" 62=1");
    ASSERT_EQ(named.dialogItems.size(), 2u);
    EXPECT_TRUE(named.dialogItems[0].isText);
    EXPECT_EQ(named.dialogItems[0].text, "String \"A\" group");
    EXPECT_EQ(named.dialogItems[1].value, 1);
    RoadStep tool = One("double-click tool 33001");
    EXPECT_EQ(tool.kind, RoadStep::Kind::DoubleClickTool);
    EXPECT_EQ(tool.number, 33001);
    // 0 means that no key is held during the click; with one named, the letter is stored as its
    // capital, which is its virtual key.
    EXPECT_EQ(tool.clickHeldKey, 0);
    EXPECT_EQ(One("double-click tool 33001 with key a").clickHeldKey, 'A');
    RoadStep marks = One("expect bookmarks \"A, b\"");
    EXPECT_EQ(marks.kind, RoadStep::Kind::ExpectBookmarks);
    EXPECT_EQ(marks.text, "A, b");
    RoadStep file = One("expect-file-text scratch/verse.txt \"Sing-ing all day\"");
    EXPECT_EQ(file.kind, RoadStep::Kind::ExpectFileText);
    EXPECT_EQ(file.text, "scratch/verse.txt");
    EXPECT_EQ(file.text2, "Sing-ing all day");
    RoadStep start = One("expect-file-start scratch/song.mid \"MThd\"");
    EXPECT_EQ(start.kind, RoadStep::Kind::ExpectFileStart);
    EXPECT_EQ(start.text, "scratch/song.mid");
    EXPECT_EQ(start.text2, "MThd");
    // Read as item, start and distance: in item 50, from 40 % across and 30 % down, by 5 pixels
    // right and 2 up. The second drag has the ",right" ending, which selects the right mouse
    // button and takes no part in the numbers.
    RoadStep drags = One("answer-dialog cancel 50@40,30>5,-2 50@50,50>20,0,right");
    ASSERT_EQ(drags.dialogItems.size(), 2u);
    EXPECT_TRUE(drags.dialogItems[0].drag);
    EXPECT_FALSE(drags.dialogItems[0].rightButton);
    EXPECT_EQ(drags.dialogItems[0].fromX, 40);
    EXPECT_EQ(drags.dialogItems[0].byY, -2);
    EXPECT_TRUE(drags.dialogItems[1].drag);
    EXPECT_TRUE(drags.dialogItems[1].rightButton);
    EXPECT_EQ(drags.dialogItems[1].byX, 20);
    EXPECT_EQ(drags.dialogItems[1].byY, 0);
    // A number in the button's place is the id of a button. It carries no "=", so it is not
    // mistaken for the first item.
    RoadStep own = One("answer-dialog 50502 50501=0");
    EXPECT_EQ(own.kind, RoadStep::Kind::AnswerDialog);
    EXPECT_EQ(own.number, 50502) << "a button of the dialog's own, by its item id";
    ASSERT_EQ(own.dialogItems.size(), 1u);
    EXPECT_EQ(own.dialogItems[0].id, 50501);
    EXPECT_EQ(own.dialogItems[0].value, 0);
    RoadStep press = One("press 1671 in \"Score Manager\"");
    EXPECT_EQ(press.kind, RoadStep::Kind::Press);
    EXPECT_EQ(press.number, 1671);
    EXPECT_EQ(press.text, "Score Manager");
    RoadStep part = One("view part 2");
    EXPECT_EQ(part.kind, RoadStep::Kind::ViewPart);
    EXPECT_EQ(part.number, 2);
    const RoadStep chord = One("midi-in chord 60 64 67");
    EXPECT_EQ(chord.kind, RoadStep::Kind::MidiIn);
    EXPECT_EQ(chord.midiKeys, (std::vector<int>{60, 64, 67}));

    // "absent" is the one state that may follow a single menu name; "checked" after the bar's menu
    // alone is refused in the table of faulty lines below.
    RoadStep absent = One("expect-menu Worksheets absent");
    EXPECT_EQ(absent.path, std::vector<std::string>{"Worksheets"}) << "a menu of the bar alone may be absent";
    EXPECT_EQ(absent.text, "absent");
    // The last word is the state and is taken off before the path is read, so "greyed" does not
    // become part of "Quarter Note".
    RoadStep item = One("expect-menu Simple > Duration > Quarter Note greyed");
    EXPECT_EQ(item.kind, RoadStep::Kind::ExpectMenu);
    EXPECT_EQ(item.path, (std::vector<std::string>{"Simple", "Duration", "Quarter Note"}));
    EXPECT_EQ(item.text, "greyed");
    RoadStep command = One("expect-command 33105 checked");
    EXPECT_EQ(command.kind, RoadStep::Kind::ExpectCommand);
    EXPECT_EQ(command.number, 33105);
    EXPECT_EQ(command.text, "checked");
    // Key names ignore case, as KP0 shows. The keypad's period and the main keyboard's period are
    // different keys with different codes.
    RoadStep pads = One("keys kp5 ctrl+KP0 alt+kpperiod period shift+slash grave backslash equals kpmultiply");
    ASSERT_EQ(pads.keys.size(), 9u);
    // In the order of the names above; the index is printed on a failure so that the name can be
    // found.
    const int expected[] = {0x65, 0x60, 0x6E, 0xBE, 0xBF, 0xC0, 0xDC, 0xBB, 0x6A};
    for (size_t i = 0; i < pads.keys.size(); ++i)
        EXPECT_EQ(pads.keys[i].virtualKey, expected[i]) << i;
    EXPECT_EQ(pads.keys[1].modifiers, MK_CONTROL);
    EXPECT_EQ(pads.keys[4].modifiers, MK_SHIFT);

    const RoadStep fader = One("mixer staff 2 volume to 40");
    EXPECT_EQ(fader.kind, RoadStep::Kind::Mixer);
    EXPECT_EQ(fader.staff, 2);
    EXPECT_EQ(fader.text, "volume");
    EXPECT_EQ(fader.number, 40);
    // A click on a switch is stored with the prefix "click-", which keeps it apart from a step
    // that sets a control to a value.
    EXPECT_EQ(One("mixer staff 1 click solo").text, "click-solo");
    const RoadStep master = One("expect-mixer master volume 101");
    EXPECT_EQ(master.kind, RoadStep::Kind::ExpectMixer);
    // The master strip is staff 0, since the staves are numbered from 1.
    EXPECT_EQ(master.staff, 0);
    EXPECT_EQ(One("capture-midi").kind, RoadStep::Kind::CaptureMidi);
    EXPECT_EQ(One("expect-midi-capture x.txt").kind, RoadStep::Kind::ExpectMidiCapture);
    const RoadStep compared = One("expect-audio a.wav right-quieter than b.wav");
    EXPECT_EQ(compared.kind, RoadStep::Kind::ExpectAudio);
    // The step has no field of its own for the channel: rightButton says that the right channel is
    // compared.
    EXPECT_TRUE(compared.rightButton);
    EXPECT_EQ(compared.text2, "b.wav");
    // "matches" has a kind of its own, whereas "quieter" and "right-quieter" share ExpectAudio.
    const RoadStep matched = One("expect-audio a.mp3 matches b.wav");
    EXPECT_EQ(matched.kind, RoadStep::Kind::ExpectAudioMatch);
    EXPECT_EQ(matched.text, "a.mp3");
    EXPECT_EQ(matched.text2, "b.wav");
    const RoadStep heard = One("capture-wave fixtures/sung.wav");
    EXPECT_EQ(heard.kind, RoadStep::Kind::CaptureWave);
    EXPECT_EQ(heard.text, "fixtures/sung.wav");
    EXPECT_EQ(One("wait-microphone").kind, RoadStep::Kind::WaitMicrophone);
    EXPECT_EQ(One("start midi-driver").kind, RoadStep::Kind::StartMidiDriver);
    const RoadStep control = One("expect-control-text 9914 \"0:00.0\"");
    EXPECT_EQ(control.number, 9914);
    EXPECT_EQ(control.text, "0:00.0");
    EXPECT_FALSE(control.negated);
    // "not" stands between the id and the text, and is a keyword because it has no quotes.
    const RoadStep other = One("expect-control-text 50006 not \"00:00:00.000\"");
    EXPECT_TRUE(other.negated);
    EXPECT_EQ(other.text, "00:00:00.000");
}

TEST(RoadScriptTest, CommentsAndBlankLinesAreSkippedAndStepsKeepTheirLines) {
    std::vector<RoadStep> steps;
    std::vector<std::string> errors;
    // Five lines: a comment, an empty one, an indented command ended by CR LF, one of blanks, and
    // a key after a tab with no newline at the end. The skipped lines still count, so the steps
    // carry 3 and 5.
    ASSERT_TRUE(ParseRoadScript("# a road\n\n  command 10003\r\n   \n\tkey Escape", steps, errors));
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].line, 3);
    // The indentation and the carriage return are gone from the source kept for messages.
    EXPECT_EQ(steps[0].source, "command 10003");
    EXPECT_EQ(steps[1].line, 5);
}

TEST(RoadScriptTest, AFaultyLineNamesItsNumberAndWhatWasExpected) {
    // One faulty line and the full text of its error, without the "line N: " that the loop adds.
    struct Case {
        const char* line;
        const char* error;
    };
    // The messages are compared whole, so a changed wording in the parser has to be changed here
    // too. Several rows differ in just the end of the message: a word that was wrong is quoted,
    // and a word that was missing is "the end of the line".
    const Case cases[] = {
        {"walk home", "expected a step (menu, command, keys, type, click, answer-..., expect...), found \"walk\""},
        {"menu File", "menu: expected at least a menu of the bar and one of its items, as in \"menu File > Open\""},
        {"menu File >", "menu: expected a menu item's text after the last \">\""},
        {"menu > Open", "menu: expected a menu item's text before \">\""},
        {"command save", "command: expected a command id from 1 to 65535, found \"save\""},
        {"command 10003 now", "command: expected the end of the line, found \"now\""},
        {"keys", "keys: expected a key after it, as in \"keys ctrl+s\""},
        {"key a b", "key: expected one key (\"keys\" takes several)"},
        {"keys hyper+x",
         "keys: expected a key (a letter, a digit, F1-F24, Delete, Return, Escape, Tab, Space, an arrow, PageUp, "
         "PageDown, Home, End, Insert, Plus, Minus, Backspace, Kp0-Kp9, KpPlus, KpMinus, KpMultiply, KpSlash, "
         "KpPeriod, Equals, Period, Slash, Grave, Backslash, with ctrl+, shift+ or alt+ before it), found "
         "\"hyper+x\""},
        {"expect-menu Simple > Dot",
         "expect-menu: expected the items from the menu bar down and then checked, unchecked, greyed, enabled or "
         "absent, as in \"expect-menu Simple > Play Entered Notes checked\""},
        {"expect-menu Simple checked",
         "expect-menu: expected at least a menu of the bar and one of its items, as in \"menu File > Open\""},
        {"expect-command 33105", "expect-command: expected checked, unchecked, greyed or enabled, found the end of "
                                 "the line"},
        {"expect-command 33105 pressed", "expect-command: expected checked, unchecked, greyed or enabled, found "
                                         "\"pressed\""},
        {"type hello", "type: expected a text in double quotes, found \"hello\""},
        {"type \"open", "a text in double quotes is not closed"},
        {"answer-dialog ok 60=\"open", "a text in double quotes is not closed"},
        {"double-click tool", "double-click tool: expected the tool's command id, found the end of the line"},
        {"double-click tool 33001 with key ab",
         "double-click tool ... with key: expected a letter, a digit or space, found \"ab\""},
        {"expect bookmarks A",
         "expect bookmarks: expected the names in double quotes, \", \" between them, found \"A\""},
        {"click", "click: expected \"page\", \"measure\", \"handle\" or \"ruler\", found the end of the line"},
        {"click ruler bottom 10", "click ruler: expected \"top\" or \"left\", found \"bottom\""},
        {"click ruler top", "click ruler: expected the page units from the page's edge, found the end of the line"},
        {"click handle 0", "click handle: expected the handle's number from 1, found \"0\""},
        {"drag measure 2", "drag: expected \"handle\" or \"page\", found \"measure\""},
        {"expect status ready", "expect status: expected a text in double quotes, found \"ready\""},
        {"drag handle 2 10 0", "drag handle: expected \"by\" and the distance in window pixels, found \"10\""},
        {"drag handle 2 by 10", "drag handle: expected the distance down in window pixels, found the end of the line"},
        {"drag handle 2 by 10 0 fast", "drag: expected the end of the line, found \"fast\""},
        {"drag baseline 2 by 0 5", "drag baseline: expected the handle, 0 or 1, found \"2\""},
        {"wheel 0", "wheel: expected the wheel's delta (120 a notch, negative to scroll down), found \"0\""},
        {"wheel -120 slowly", "wheel: expected the end of the line, found \"slowly\""},
        {"drag baseline 0 0 5", "drag baseline: expected \"by\" and the distance in window pixels, found \"0\""},
        {"midi-in 60", "midi-in: expected \"chord\" and its keys, as in \"midi-in chord 60 64 67\", found \"60\""},
        {"midi-in chord 128", "midi-in chord: expected MIDI keys from 0 to 127, found \"128\""},
        {"midi-in chord 60 64 soft", "midi-in chord: expected the end of the line, found \"soft\""},
        {"click page 0 1 1", "click page: expected a page number from 1, found \"0\""},
        {"click page 1 10", "click page: expected the point's y in page units, found the end of the line"},
        {"click measure 2 1", "click measure: expected \"staff\" and the staff's number, found \"1\""},
        {"click measure 2 staff 1 at 120%",
         "click measure: expected a share of the measure's width from 0% to 100% after \"at\", found \"120%\""},
        {"click measure 2 staff 1 pitch H4",
         "click measure: expected a pitch as a letter A-G and an octave 0-9 (middle C is C4) after \"pitch\", found "
         "\"H4\""},
        {"click measure 2 staff 1 with hyper",
         "click: expected the keys held after \"with\" (ctrl, shift, alt joined by +), found \"hyper\""},
        {"answer-file", "answer-file: expected a path or \"cancel\", found the end of the line"},
        {"answer-menu", "answer-menu: expected the text of a popup menu's item"},
        {"answer-message maybe", "answer-message: expected yes, no, ok, cancel or retry, found \"maybe\""},
        {"answer-dialog yes", "answer-dialog: expected ok or cancel, found \"yes\""},
        {"answer-dialog ok 12", "answer-dialog: expected the end of the line, found \"12\""},
        {"answer-dialog ok x=12",
         "answer-dialog: expected items as ID=VALUE or ID=TEXT after the button, found \"x=12\""},
        {"answer-dialog ok =3", "answer-dialog: expected items as ID=VALUE or ID=TEXT after the button, found \"=3\""},
        {"expect colour", "expect: expected \"title\", \"message\" or \"documents\", found \"colour\""},
        {"expect title Scorvo", "expect title: expected a text in double quotes, found \"Scorvo\""},
        {"expect documents many", "expect documents: expected a number from 0, found \"many\""},
        {"expect-dump", "expect-dump: expected a path, found the end of the line"},
        {"mixer track 2 volume to 4", "mixer: expected \"staff N\" or \"master\", found \"track\""},
        {"mixer staff 2 solo to 1",
         "mixer: expected volume, pan or reverb (or \"click\" and plays, solo or record), found \"to\""},
        {"mixer staff 2 pan 3", "mixer: expected \"to\" and the value, found \"3\""},
        {"expect-audio a.wav louder than b.wav",
         "expect-audio: expected \"quieter\", \"right-quieter\", \"matches\" or \"differs\", found "
         "\"louder\""},
        {"answer-dialog ok 0!", "answer-dialog: expected ID! for a button clicked, found \"0!\""},
        {"answer-dialog ok 50@50,50>20,0,left",
         "answer-dialog: expected ID@X,Y>DX,DY[,right] for a drag in an item, found \"50@50,50>20,0,left\""},
        {"expect-audio a.wav differs b.wav",
         "expect-audio: expected \"from\" and the other file's path, found \"b.wav\""},
        {"answer-color red", "answer-color: expected #RRGGBB or cancel, found red"},
        {"answer-color #12345", "answer-color: expected #RRGGBB or cancel, found #12345"},
        {"expect-control-text 9914 0", "expect-control-text: expected the text in double quotes, found \"0\""},
        {"expect-pdf-text scratch/x.pdf",
         "expect-pdf-text: expected the text sought in double quotes after the path, found the end of the line"},
    };
    for (const Case& c : cases) {
        std::vector<RoadStep> steps;
        std::vector<std::string> errors;
        EXPECT_FALSE(ParseRoadScript(std::string("command 1\n") + c.line, steps, errors)) << c.line;
        // One line yields one error, for its first fault. This is an ASSERT because errors[0] is
        // read next; if it fails, the remaining rows are not run.
        ASSERT_EQ(errors.size(), 1u) << c.line;
        EXPECT_EQ(errors[0], std::string("line 2: ") + c.error);
    }
}

TEST(RoadScriptTest, EveryFaultyLineIsNamedNotOnlyTheFirst) {
    std::vector<RoadStep> steps;
    std::vector<std::string> errors;
    // The good line in the middle shows that parsing goes on after a fault and that the numbers
    // follow the script, not the count of errors: 1 and 3, not 1 and 2.
    EXPECT_FALSE(ParseRoadScript("keys\ncommand 5\nclick", steps, errors));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind("line 1: ", 0), 0u);
    EXPECT_EQ(errors[1].rfind("line 3: ", 0), 0u);
}
