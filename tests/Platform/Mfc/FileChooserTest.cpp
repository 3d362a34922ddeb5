// The desktop's file choosers of the program's user-interface service, built from the program's questions (Qt's own
// dialog, made and inspected without being shown), and what the service does without a display: no dialog, one line
// that says so, and the command that needed the file stops.

#include "Platform/Mfc/FileChooser.h"
#include "Platform/Mfc/WindowUiService.h"
#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <string>
#include <vector>

namespace {

// The length is passed on because a view need not end in a zero.
QString Q(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The user picks a filter in the dialog's list of file types.
void PickFilter(QFileDialog& dialog, int index) {
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    types->setCurrentIndex(index);
    emit types->activated(index);
    emit types->textActivated(types->currentText());
}

// The tests run without a display, which SetUp asserts: Qt then uses its own dialog, whose child
// widgets can be found and driven. Each test has its own scratch folder as the starting folder.
class FileChooserTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        // The application of the window core, on the offscreen platform.
        ASSERT_FALSE(WindowUiService::HasDisplay());
    }
    // The save question of Save As: scores, MIDI files and any file (which names files as the first filter does).
    FileQuestion SaveAs() const {
        FileQuestion q;
        q.save = true;
        q.title = u"Save As";
        // Each filter has a label, its patterns and the extension it gives to names. The last one
        // has no extension of its own.
        q.filters = {
            {u"Scorvo Documents", u"*.mus", u"mus"}, {u"MIDI Files", u"*.mid", u"mid"}, {u"All Files", u"*.*", u""}};
        q.folder = scratch.Path().u16string();
        q.name = u"Menuett.mus";
        return q;
    }
    ScratchFolder scratch;
};

TEST_F(FileChooserTest, FiltersShowTheirPatternsAndNamesTakeTheChosenExtension) {
    EXPECT_EQ(NameFilterOf(u"Scorvo Documents", u"*.mus"), QStringLiteral("Scorvo Documents (*.mus)"));
    // Patterns are separated by semicolons in the question but by blanks in a Qt filter; their
    // case is kept.
    EXPECT_EQ(NameFilterOf(u"Web Pages", u"*.htm;*.HTML"), QStringLiteral("Web Pages (*.htm *.HTML)"));
    // A label that already ends in patterns gets them replaced, not a second pair of brackets.
    EXPECT_EQ(NameFilterOf(u"Audio files (*.wav, *.mp3)", u"*.WAV;*.MP3"), QStringLiteral("Audio files (*.WAV *.MP3)"));
    // Only what follows the last dot of the file name is replaced: Menuett.tar.mus becomes
    // Menuett.tar.mid. A dot in a folder name or at the start of the name begins no extension, so
    // a.b/c becomes a.b/c.eps and .hidden becomes .hidden.mus. An empty extension leaves the name
    // alone.
    struct Case {
        const char* name;
        const char* extension;
        const char* renamed;
    } cases[] = {{"Menuett.mus", "mid", "Menuett.mid"}, {"Menuett", "mid", "Menuett.mid"},
                 {"a.b/c", "eps", "a.b/c.eps"},         {".hidden", "mus", ".hidden.mus"},
                 {"Menuett.mus", "", "Menuett.mus"},    {"Menuett.tar.mus", "mid", "Menuett.tar.mid"}};
    for (const Case& c : cases)
        EXPECT_EQ(WithExtension(QString::fromUtf8(c.name), QString::fromUtf8(c.extension)),
                  QString::fromUtf8(c.renamed))
            << c.name;
}

TEST_F(FileChooserTest, ASaveDialogShowsTheQuestionAndAChangedFilterRenamesTheTypedFile) {
    const FileQuestion question = SaveAs();
    FileChooser dialog(nullptr, question);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Save As"));
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog.nameFilters(),
              (QStringList{QStringLiteral("Scorvo Documents (*.mus)"), QStringLiteral("MIDI Files (*.mid)"),
                           QStringLiteral("All Files (*.*)")}));
    // The suffix completes a name typed without an extension, so it has to change together with
    // the filter.
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("mus"));
    EXPECT_EQ(dialog.directory().absolutePath(), Q(question.folder));
    QLineEdit* edit = FileNameEdit(dialog);
    ASSERT_NE(edit, nullptr) << "Qt's own dialog on the offscreen platform";
    EXPECT_EQ(edit->text(), QStringLiteral("Menuett.mus"));

    PickFilter(dialog, 1);
    EXPECT_EQ(edit->text(), QStringLiteral("Menuett.mid"));
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("mid"));
    // The choice is read from the dialog as it stands; the dialog need not have been accepted or
    // shown.
    FileChoice choice = dialog.Choice();
    EXPECT_EQ(choice.filter, 1);
    ASSERT_EQ(choice.paths.size(), 1u);
    EXPECT_EQ(choice.paths[0], (scratch.Path() / "Menuett.mid").u16string());

    // A filter of any name names files as the first filter does.
    PickFilter(dialog, 2);
    // The name was Menuett.mid before this pick. It returns to .mus because the empty extension
    // falls back to that of filter 0.
    EXPECT_EQ(edit->text(), QStringLiteral("Menuett.mus"));
    EXPECT_EQ(dialog.Choice().filter, 2);
}

TEST_F(FileChooserTest, QtsOwnDialogStaysOpenOnAChoiceTheQuestionRefuses) {
    FileQuestion question = SaveAs();
    question.save = false;
    std::vector<std::u16string> asked;
    // The callback holds this by reference, so changing it later changes the answer to the same
    // question.
    bool take = false;
    question.accept = [&](const std::vector<std::u16string>& paths, int) {
        asked.insert(asked.end(), paths.begin(), paths.end());
        return take;
    };
    FileChooser dialog(nullptr, question);
    dialog.show();
    // Calling done directly goes past the checks that QFileDialog makes in accept, such as whether
    // the file exists; the test creates no Menuett.mus. What is tested is the question's own
    // check.
    dialog.done(QDialog::Accepted);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (scratch.Path() / "Menuett.mus").u16string());
    EXPECT_TRUE(dialog.isVisible());
    // Checked stays false after a refusal and turns true with the accepted choice below.
    EXPECT_FALSE(dialog.Checked());
    take = true;
    dialog.done(QDialog::Accepted);
    // The second attempt asks again; the earlier refusal is not remembered.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.Checked());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // A cancel is not asked about.
    dialog.show();
    dialog.done(QDialog::Rejected);
    // The count is still 2, so the rejected dialog closed without calling the callback.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(FileChooserTest, AnOpenDialogTakesSeveralFilesAndCarriesItsOptionBox) {
    FileQuestion question;
    question.title = u"Place Graphic";
    question.multiSelect = true;
    question.filters = {{u"All Files", u"*.*", u""}};
    question.acceptLabel = u"&Choose";
    question.optionText = u"&Link to the file instead of embedding it";
    question.optionChecked = true;
    FileChooser dialog(nullptr, question);
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(dialog.labelText(QFileDialog::Accept), QStringLiteral("&Choose"));
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog)) << "the box needs Qt's own dialog";
    auto* box = dialog.findChild<QCheckBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), Q(question.optionText));
    EXPECT_TRUE(dialog.Choice().optionChecked);
    // Choice reads the box at the time of the call, so it follows the user's last click and not
    // the question's initial state.
    box->setChecked(false);
    EXPECT_FALSE(dialog.Choice().optionChecked);

    // The same question without several files and without an option text gives a dialog for one
    // existing file and no check box.
    question.multiSelect = false;
    question.optionText.clear();
    FileChooser single(nullptr, question);
    EXPECT_EQ(single.fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(single.findChild<QCheckBox*>(), nullptr);
}

TEST_F(FileChooserTest, TheAudioDialogsKindFollowsItsButtonsAndRenamesTheFile) {
    UiService::AudioFileQuestion question;
    question.title = u"Save As Audio File";
    // Labels and patterns alternate in one string, separated by |, so these four parts make two
    // filters.
    question.filter = u"Audio files (*.wav, *.mp3)|*.WAV;*.MP3|All files (*.*)|*.*";
    question.initialFolder = scratch.Path().u16string();
    question.initialName = u"Menuett.wav";
    question.standardLabel = u"Standard &Audio File";
    question.compressedLabel = u"&Compressed MP3 File";
    AudioFileChooser dialog(nullptr, question);
    EXPECT_EQ(dialog.nameFilters(),
              (QStringList{QStringLiteral("Audio files (*.WAV *.MP3)"), QStringLiteral("All files (*.*)")}));
    // Kind is 1 for the standard file and 3 for the compressed one. The dialog starts with the
    // standard kind.
    EXPECT_EQ(dialog.Kind(), 1);
    QLineEdit* edit = FileNameEdit(dialog);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("Menuett.wav"));
    const auto buttons = dialog.findChildren<QRadioButton*>();
    ASSERT_EQ(buttons.size(), 2);
    // The buttons come in child order, the compressed one second. setChecked emits toggled but not
    // clicked, so the rename has to hang on the change of state.
    buttons[1]->setChecked(true);
    EXPECT_EQ(dialog.Kind(), 3);
    EXPECT_EQ(edit->text(), QStringLiteral("Menuett.mp3"));
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("mp3"));
    // The kind is the button's whatever the name says.
    edit->setText(QStringLiteral("Menuett.wav"));
    EXPECT_EQ(dialog.Kind(), 3);
}

TEST_F(FileChooserTest, WithoutADisplayNoChooserIsShownAndOneLineSaysSo) {
    WindowUiService service;
    FileQuestion question = SaveAs();
    FileChoice choice;
    // GoogleTest allows one capture of stderr at a time, so each one is read out before the next
    // begins.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(service.ChooseFile(nullptr, question, choice));
    const std::string line = testing::internal::GetCapturedStderr();
    // The line starts with the title of the question, which tells the user which command stopped.
    EXPECT_EQ(line, "Save As: no file or folder can be chosen without a display\n");
    EXPECT_TRUE(choice.paths.empty());

    std::u16string chosen;
    int kind = 0;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(service.ChooseFolder(nullptr, u"Folder", u"/", chosen));
    // Only the title is filled in, since the refusal uses nothing else of the question.
    EXPECT_FALSE(service.ChooseAudioFile(nullptr, {u"Save As Audio File", u"", u"", u"", u"", u""}, chosen, kind));
    const std::string lines = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lines, "Folder: no file or folder can be chosen without a display\n"
                     "Save As Audio File: no file or folder can be chosen without a display\n");
    // Neither refused call may write to the result.
    EXPECT_TRUE(chosen.empty());

    // A progress window is not shown and never cancelled, so that the work it follows goes on.
    const HWND progress = service.OpenProgressWindow(nullptr, u"Export", u"Working");
    // The caller still gets a handle that is not null, and passes it to SetProgress and
    // CloseProgressWindow as it would with a visible window.
    EXPECT_NE(progress, nullptr);
    EXPECT_TRUE(service.SetProgress(progress, 50));
    service.CloseProgressWindow(progress);
}

} // namespace
