// Dialogs as they are laid out and framed: the texts of every template of the resource library fit their controls
// in the font the controls draw in, fonts reach the widgets, and a dialog without a sizing border keeps its size.

#include "WindowTestSupport.h"

#include "Platform/Mfc/WindowFonts.h"
#include "Platform/Mfc/WindowInternals.h"
#include "Platform/Win32/DialogTemplate.h"
#include "Platform/Win32/Modules.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>

#include <climits>
#include <string>

namespace {

using DialogLayoutTest = WindowTest;

// Answering TRUE to WM_INITDIALOG leaves the first focus to the dialog manager. Every other
// message gets FALSE, so the dialog's default handling applies.
intptr_t InitOnly(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

std::string Utf8(const QString& text) {
    return text.toStdString();
}

// Where a control's text does not fit its control: empty when it fits.
std::string Overflow(QWidget* widget) {
    // A label without text has nothing to cut and falls through to the empty result.
    if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
        // A wrapping label lays its words out within its width; a word wider than the label is cut.
        const int flags = Qt::AlignLeft | Qt::AlignTop | (label->wordWrap() ? Qt::TextWordWrap : 0);
        // The rectangle has the label's width but practically no limit in height, so the height
        // measured is what the text needs and not what the label offers. Half of INT_MAX leaves
        // room for sums on the coordinates.
        const QRect needed =
            QFontMetrics(label->font()).boundingRect(QRect(0, 0, label->width(), INT_MAX / 2), flags, label->text());
        if (needed.width() > label->width() || needed.height() > label->height())
            return "\"" + Utf8(label->text()) + "\" needs " + std::to_string(needed.width()) + "x" +
                   std::to_string(needed.height()) + " in " + std::to_string(label->width()) + "x" +
                   std::to_string(label->height());
    }
    // The size hint is compared, not the bare text width, because the indicator and its gap also
    // take room. Controls of other kinds, push buttons among them, are not measured and count as
    // fitting.
    if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget)) {
        auto* button = static_cast<QAbstractButton*>(widget);
        if (button->sizeHint().width() > button->width())
            return "\"" + Utf8(button->text()) + "\" needs " + std::to_string(button->sizeHint().width()) + " in " +
                   std::to_string(button->width());
    }
    return {};
}

} // namespace

TEST_F(DialogLayoutTest, EveryTemplateOfTheResourceLibraryShowsItsTextsWhole) {
    HMODULE library = LoadLibraryW(u"LYRETTERES");
    ASSERT_TRUE(library);
    HWND owner = MakeWindow(0, 0, 800, 600); // the parent of the bars' templates
    int dialogs = 0;
    // The counter is an int so that the loop can pass 0xFFFF and end; a 16-bit counter would wrap
    // to 0.
    for (int id = 1; id <= 0xFFFF; ++id) {
        LPCWSTR name = MAKEINTRESOURCEW(static_cast<WORD>(id));
        if (!FindResourceW(library, name, MAKEINTRESOURCEW(kResourceTypeDialog)))
            continue;
        ++dialogs;
        HWND dialog = CreateDialogParamW(library, name, owner, InitOnly, 0);
        ASSERT_TRUE(dialog) << "template " << id;
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            QWidget* widget = WindowCore::Find(c)->widget;
            // Overflow measures labels in the widget's own font, so the result means something for
            // the dialog only if the control has the dialog's font.
            EXPECT_EQ(widget->font(), WindowCore::Find(dialog)->widget->font()) << "template " << id;
            const std::string overflow = Overflow(widget);
            EXPECT_TRUE(overflow.empty()) << "template " << id << ", control " << GetDlgCtrlID(c) << ": " << overflow;
        }
        DestroyWindow(dialog);
    }
    // Without this check the test would also pass if the lookup found no template at all.
    EXPECT_GT(dialogs, 5);
    DestroyWindow(owner);
    FreeLibrary(library);
}

TEST_F(DialogLayoutTest, DialogUnitsAndTheWidgetsFollowTheFontObject) {
    InstallTestDialogs();
    HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(200), nullptr, InitOnly, 0);
    ASSERT_TRUE(dialog);
    HWND check = GetDlgItem(dialog, 103);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(check, WM_GETFONT, 0, 0)), GetDefaultFontObject());
    const SIZE units = WindowCore::DialogBaseUnits();
    // A horizontal unit is a quarter of the base width and a vertical unit an eighth of the base
    // height, so 4 by 8 units map to exactly one base unit each way.
    RECT r{0, 0, 4, 8};
    MapDialogRect(dialog, &r);
    EXPECT_EQ(r.right, units.cx);
    EXPECT_EQ(r.bottom, units.cy);
    EXPECT_EQ(units.cy, QFontMetrics(WindowCore::Find(check)->widget->font()).height())
        << "a vertical unit is an eighth of the drawn font's height";

    LOGFONTW bold{};
    // A negative lfHeight asks for a character height, not a cell height, hence the pixel size of
    // 20 expected below.
    bold.lfHeight = -20;
    bold.lfWeight = FW_BOLD;
    // Eleven characters and the terminating zero make 12.
    std::char_traits<char16_t>::copy(bold.lfFaceName, u"Courier New", 12);
    HFONT font = CreateFontIndirectW(&bold);
    SendMessageW(check, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    const QFont drawn = WindowCore::Find(check)->widget->font();
    EXPECT_EQ(drawn.pixelSize(), 20);
    EXPECT_TRUE(drawn.bold());
    EXPECT_EQ(drawn.family(), QStringLiteral("Courier New"));
    DestroyWindow(dialog);
    // The font goes after the dialog, since WM_SETFONT does not hand over ownership and the
    // control draws with the font until it is destroyed.
    DeleteObject(font);
}

TEST_F(DialogLayoutTest, ADialogWithoutASizingBorderKeepsItsSizeAndHasNoMinimiseOrMaximise) {
    InstallTestDialogs();
    struct Case {
        int id;
        bool fixed;
    };
    for (Case c : {Case{200, true}, Case{205, false}}) {
        HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(static_cast<WORD>(c.id)), nullptr,
                                         InitOnly, 0);
        ASSERT_TRUE(dialog);
        // The program may still resize a fixed dialog: both cases must take the new 300 by 200.
        SetWindowPos(dialog, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
        QWidget* widget = WindowCore::Find(dialog)->widget;
        EXPECT_EQ(widget->size(), QSize(300, 200)) << c.id;
        // A fixed size shows as equal minimum and maximum sizes. They have to follow the size set
        // by the call above, or the widget could not be 300 by 200.
        EXPECT_EQ(widget->minimumSize() == widget->maximumSize(), c.fixed) << c.id;
        const Qt::WindowFlags flags = widget->windowFlags();
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint) << c.id;
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint) << c.id;
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint) << c.id;
        DestroyWindow(dialog);
    }
}
