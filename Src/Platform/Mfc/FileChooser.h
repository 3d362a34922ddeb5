#pragma once
// The desktop's file choosers for the user-interface service: Qt's file dialog set up from a question of the
// program's open and save dialogs (the system's own dialog where the platform theme offers one, unless a control of
// ours must sit in it), and the save dialog of an audio file with its choice of kind. Qt types: only the platform
// layer and its tests include this.

#include "Platform/Win32/UiService.h"

#include <QFileDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QRadioButton;

class FileChooser : public QFileDialog {
public:
    FileChooser(QWidget* parent, const FileQuestion& question);
    // The paths chosen, the filter chosen (an index of the question's) and the option box's state.
    FileChoice Choice() const;
    // Whether the question took the choice while the dialog was still open.
    bool Checked() const { return checked_; }
    // Qt's own dialog asks the question whether it takes the choice and stays open when it does not.
    void done(int result) override;

private:
    void FilterChosen(const QString& filter);

    const FileQuestion& question_;
    QCheckBox* option_ = nullptr;
    bool checked_ = false;
};

class AudioFileChooser : public QFileDialog {
public:
    AudioFileChooser(QWidget* parent, const UiService::AudioFileQuestion& question);
    // 1 a standard audio file, 3 a compressed MP3 file: as the buttons say, whatever the name's extension.
    int Kind() const;

private:
    void KindChosen(int kind);

    QRadioButton* standard_ = nullptr;
    QRadioButton* compressed_ = nullptr;
};

// The name filter Qt shows: the description without a pattern list of its own in parentheses at its end, then the
// patterns (joined by ';' in the question) in parentheses.
QString NameFilterOf(std::u16string_view description, std::u16string_view patterns);
// The file name with its extension (from its last dot) replaced by the given one, which has no dot; a name without
// an extension gets one; an empty extension leaves the name as it is.
QString WithExtension(const QString& name, const QString& extension);
// The line where a non-native file dialog takes the typed name; null in the system's own dialog.
QLineEdit* FileNameEdit(QFileDialog& dialog);
