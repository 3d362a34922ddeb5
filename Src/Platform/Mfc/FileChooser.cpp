/*
 * Builds Qt file dialogs from the program's questions and turns the user's choice back into plain
 * data. The constructors do the setup: filters, folder, name and an extra row of controls. Later
 * changes of the save filter or audio kind go through a handler that sets the default suffix and
 * rewrites the typed name's extension. Accepting an ordinary file passes through done(), which can
 * ask the question's callback and keep the dialog open.
 */
#include "Platform/Mfc/FileChooser.h"

#include "Platform/Mfc/QtText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

#include <algorithm>

namespace {

// A row of our own under the dialog's controls; only Qt's own dialog can carry it.
void AddRow(QFileDialog& dialog, QWidget* row) {
    // Without a grid layout the row is not placed, so callers switch off the native dialog first.
    // The column span of -1 stretches the row to the right edge.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(row, grid->rowCount(), 0, 1, -1);
}

// Audio kinds of the audio file question.
constexpr int kStandardAudioKind = 1;
constexpr int kCompressedAudioKind = 3;

} // namespace

// For example, "Text (*.txt)" with "*.txt;*.log" becomes "Text (*.txt *.log)". A description that
// starts with its parenthesis keeps it, since cutting there would leave no text.
QString NameFilterOf(std::u16string_view description, std::u16string_view patterns) {
    QString text = ToQ(description).trimmed();
    if (text.endsWith(u')')) {
        const qsizetype open = text.lastIndexOf(u'(');
        if (open > 0)
            text = text.left(open).trimmed();
    }
    QString list = ToQ(patterns);
    list.replace(u';', u' ');
    return text + QStringLiteral(" (") + list.simplified() + u')';
}

QString WithExtension(const QString& name, const QString& extension) {
    if (extension.isEmpty())
        return name;
    const qsizetype slash = name.lastIndexOf(u'/');
    const qsizetype dot = name.lastIndexOf(u'.');
    // The dot must lie past the first character of the last path part: ".wav" counts as a bare
    // name and becomes ".wav.mp3", and "a.b/song" keeps its folder's dot and becomes
    // "a.b/song.mp3".
    const QString base = dot > slash + 1 ? name.left(dot) : name;
    return base + u'.' + extension;
}

QLineEdit* FileNameEdit(QFileDialog& dialog) {
    return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// The question is kept by reference and read again in FilterChosen(), done() and Choice(), so it
// must outlive the dialog.
FileChooser::FileChooser(QWidget* parent, const FileQuestion& question) : QFileDialog(parent), question_(question) {
    setWindowTitle(ToQ(question.title));
    setAcceptMode(question.save ? AcceptSave : AcceptOpen);
    setFileMode(question.save ? AnyFile : question.multiSelect ? ExistingFiles : ExistingFile);
    // A control of ours needs Qt's own dialog.
    if (!question.optionText.empty())
        setOption(DontUseNativeDialog);
    QStringList filters;
    for (const FileQuestion::Filter& f : question.filters)
        filters << NameFilterOf(f.description, f.patterns);
    // An index out of range falls back to the first filter, which keeps the lookups below within
    // the list.
    const bool chosen = question.filter > 0 && static_cast<size_t>(question.filter) < question.filters.size();
    const size_t first = chosen ? static_cast<size_t>(question.filter) : 0;
    if (!filters.isEmpty()) {
        setNameFilters(filters);
        selectNameFilter(filters[static_cast<qsizetype>(first)]);
    }
    if (question.save && !question.filters.empty())
        setDefaultSuffix(ToQ(question.filters[first].extension.empty() ? question.filters.front().extension
                                                                       : question.filters[first].extension));
    if (!question.folder.empty())
        setDirectory(ToQ(question.folder));
    if (!question.name.empty())
        selectFile(ToQ(question.name));
    if (!question.acceptLabel.empty())
        setLabelText(Accept, ToQ(question.acceptLabel));
    if (!question.optionText.empty()) {
        option_ = new QCheckBox(ToQ(question.optionText), this);
        option_->setChecked(question.optionChecked);
        AddRow(*this, option_);
    }
    if (question.save)
        connect(this, &QFileDialog::filterSelected, this, &FileChooser::FilterChosen);
}

void FileChooser::FilterChosen(const QString& filter) {
    // Filters were added one per question entry in the same order, so one position indexes both
    // lists; entries with equal text resolve to the first.
    const qsizetype index = nameFilters().indexOf(filter);
    if (index < 0 || static_cast<size_t>(index) >= question_.filters.size())
        return;
    // A filter without an extension of its own names files with the first filter's.
    QString extension = ToQ(question_.filters[static_cast<size_t>(index)].extension);
    if (extension.isEmpty())
        extension = ToQ(question_.filters.front().extension);
    setDefaultSuffix(extension);
    // An empty line stays empty, as WithExtension() would turn it into a dot and an extension.
    if (QLineEdit* edit = FileNameEdit(*this); edit && !edit->text().isEmpty())
        edit->setText(WithExtension(edit->text(), extension));
}

void FileChooser::done(int result) {
    // The system's own dialog has closed by now: the service shows it again after a refusal.
    if (result == Accepted && question_.accept && FileNameEdit(*this)) {
        const FileChoice choice = Choice();
        // Returning without the base call leaves the dialog open for another try. Where the
        // question is not asked here, checked_ stays false.
        if (!question_.accept(choice.paths, choice.filter))
            return;
        checked_ = true;
    }
    QFileDialog::done(result);
}

FileChoice FileChooser::Choice() const {
    FileChoice choice;
    for (const QString& path : selectedFiles())
        choice.paths.push_back(FromQ(path));
    // Without filters indexOf() gives -1, which is reported as 0.
    choice.filter = std::max<int>(0, static_cast<int>(nameFilters().indexOf(selectedNameFilter())));
    choice.optionChecked = option_ ? option_->isChecked() : question_.optionChecked;
    return choice;
}

AudioFileChooser::AudioFileChooser(QWidget* parent, const UiService::AudioFileQuestion& question)
    : QFileDialog(parent) {
    setWindowTitle(ToQ(question.title));
    setAcceptMode(AcceptSave);
    setFileMode(AnyFile);
    // The choice of kind sits in the dialog.
    setOption(DontUseNativeDialog);
    QStringList filters;
    const QStringList parts = ToQ(question.filter).split(u'|');
    // Descriptions and patterns alternate: "A|*.a|B|*.b" gives two filters, and a last part
    // without a partner is skipped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << NameFilterOf(FromQ(parts[i]), FromQ(parts[i + 1]));
    if (!filters.isEmpty())
        setNameFilters(filters);
    if (!question.initialFolder.empty())
        setDirectory(ToQ(question.initialFolder));
    if (!question.initialName.empty())
        selectFile(ToQ(question.initialName));
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    standard_ = new QRadioButton(ToQ(question.standardLabel), row);
    compressed_ = new QRadioButton(ToQ(question.compressedLabel), row);
    layout->addWidget(standard_);
    layout->addWidget(compressed_);
    layout->addStretch();
    AddRow(*this, row);
    connect(standard_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            KindChosen(kStandardAudioKind);
    });
    connect(compressed_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            KindChosen(kCompressedAudioKind);
    });
    // Checked last on purpose: the connections exist and the initial name is in place, so this
    // runs KindChosen(), which sets the "wav" suffix and turns an initial "song.mp3" into
    // "song.wav" where the name line exists.
    standard_->setChecked(true);
}

void AudioFileChooser::KindChosen(int kind) {
    const QString extension = kind == kCompressedAudioKind ? QStringLiteral("mp3") : QStringLiteral("wav");
    setDefaultSuffix(extension);
    if (QLineEdit* edit = FileNameEdit(*this); edit && !edit->text().isEmpty())
        edit->setText(WithExtension(edit->text(), extension));
}

int AudioFileChooser::Kind() const {
    return compressed_->isChecked() ? kCompressedAudioKind : kStandardAudioKind;
}
