// The clipboard as the Windows calls: data only while open, blocks the clipboard owns, registered formats, and the two
// text formats standing for each other.

#include "WindowTestSupport.h"

#include "Platform/Mfc/Clipboard.h"
#include "Platform/Win32/GlobalMemory.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstring>
#include <string>

namespace {

// Fixture for the clipboard tests, adding nothing to WindowTest. Tests open the clipboard, empty
// it, set blocks and close it again, and must leave it closed because a second open is refused.
class ClipboardTest : public WindowTest {};

// Copies the bytes into a new moveable block, which has to be locked to get an address. The caller
// owns the block until SetClipboardData accepts it; after that it is the clipboard's and must not
// be freed.
HGLOBAL Block(const void* bytes, size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    return block;
}

// Needs an open clipboard and gives an empty string when the format has no data. It reads up to
// the terminator, so it suits only blocks stored with one. The block stays the clipboard's, so it
// is unlocked but not freed.
template <class Char> std::basic_string<Char> Read(UINT format) {
    HANDLE block = GetClipboardData(format);
    if (!block)
        return {};
    std::basic_string<Char> text(static_cast<const Char*>(GlobalLock(block)));
    GlobalUnlock(block);
    return text;
}

TEST_F(ClipboardTest, DataGoesInAndOutOnlyWhileTheClipboardIsOpen) {
    const char16_t text[] = u"Caf\u00E9";
    HGLOBAL refused = Block(text, sizeof(text));
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, refused), nullptr) << "closed: refused, the block stays the caller's";
    GlobalFree(refused);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr)) << "open once at a time";
    EXPECT_TRUE(EmptyClipboard());
    // sizeof counts the terminator, so the block holds five units, or 10 bytes, and Read knows
    // where to stop.
    EXPECT_NE(SetClipboardData(CF_UNICODETEXT, Block(text, sizeof(text))), nullptr);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr) << "closed: nothing read";

    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT)) << "the 8-bit text stands in";
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(Read<char16_t>(CF_UNICODETEXT), u"Caf\u00E9");
    EXPECT_EQ(Read<char>(CF_TEXT), "Caf\xE9") << "in the system code page";
    CloseClipboard();
}

TEST_F(ClipboardTest, RegisteredFormatsKeepTheirNumberAndTheirBytes) {
    const UINT styled = RegisterClipboardFormatW(u"Scorvo Unicode Text");
    // Registered formats are numbered from 0xC000 up, clear of the predefined ones such as
    // CF_TEXT.
    EXPECT_GE(styled, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormatW(u"Scorvo Unicode Text"), styled);
    EXPECT_NE(RegisterClipboardFormatW(u"Scorvo Text"), styled);
    EXPECT_EQ(RegisterClipboardFormatW(u""), 0u);

    const char bytes[] = "^font(Arial)x";
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(styled, Block(bytes, sizeof(bytes)));
    const char plain[] = "x";
    // Only the 8-bit text is stored, so the CF_UNICODETEXT read below has to be converted from it,
    // the reverse of the test above.
    SetClipboardData(CF_TEXT, Block(plain, sizeof(plain)));
    CloseClipboard();
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(Read<char>(styled), "^font(Arial)x");
    EXPECT_EQ(Read<char16_t>(CF_UNICODETEXT), u"x");
    EmptyClipboard();
    CloseClipboard();
    EXPECT_FALSE(IsClipboardFormatAvailable(styled));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST_F(ClipboardTest, AStandardMidiFileOfAnotherProgramArrivesAndTheOwnerIsGone) {
    const HWND window = MakeWindow(0, 0, 100, 100);
    ASSERT_NE(qApp, nullptr) << "the window core's application holds the system clipboard";
    const UINT midi = RegisterClipboardFormatW(u"Standard MIDI File");
    const char mine[] = "MThd-mine";
    ASSERT_TRUE(OpenClipboard(window));
    // Emptying makes the window passed to OpenClipboard the owner, which GetClipboardOwner reports
    // afterwards.
    EmptyClipboard();
    SetClipboardData(midi, Block(mine, sizeof(mine)));
    CloseClipboard();
    EXPECT_EQ(GetClipboardOwner(), window) << "set by this process";
    const QMimeData* published = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(published, nullptr);
    EXPECT_EQ(published->data("audio/midi"), QByteArray(mine, sizeof(mine))) << "other programs read it by its type";

    // The 11 bytes are the text without a terminator.
    ASSERT_TRUE(PutSystemClipboardData("audio/midi", "MThd-theirs", 11));
    EXPECT_EQ(GetClipboardOwner(), nullptr) << "another program set it since";
    ASSERT_TRUE(IsClipboardFormatAvailable(midi));
    ASSERT_TRUE(OpenClipboard(window));
    HANDLE block = GetClipboardData(midi);
    ASSERT_NE(block, nullptr);
    // The length comes from GlobalSize because this block has no terminator; Read would run past
    // its end.
    EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(block)), GlobalSize(block)), "MThd-theirs");
    // Unlocked before EmptyClipboard, which frees the blocks the clipboard owns.
    GlobalUnlock(block);
    EmptyClipboard();
    CloseClipboard();
}

} // namespace
