// Menus and accelerator tables in the resource library's text: what reads, what it reads as, and what does not.
#include "Platform/Win32/MenuTemplate.h"
#include "Platform/Win32/VirtualKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Holds everything one parse gives back. The tests print or compare error when ok is not what they
// expect or when a fault is the point.
struct Parsed {
    bool ok = false;
    std::vector<MenuTemplate> menus;
    std::vector<AcceleratorTemplate> tables;
    std::string error;
};

Parsed Parse(const std::string& text) {
    Parsed p;
    p.ok = ParseMenuTemplates(text, p.menus, p.tables, p.error);
    return p;
}

} // namespace

TEST(MenuTemplateTest, PopupsNestAndItemsKeepTheirOrderIdsAndTexts) {
    // Escapes pass through two readers: the compiler turns \\t into a backslash and a t, and the
    // parser turns those into a tab. The three inner "end" and outer "end" lines close the
    // innermost open block each time: Recent, then &File, then the menu.
    Parsed p = Parse("# a comment\n"
                     "menu 128\n"
                     "    popup \"&File\"\n"
                     "        10003 \"&Open...\\tCtrl+O\"\n"
                     "        separator\n"
                     "        popup \"Recent\"\n"
                     "            57616 \"one \\\"quoted\\\"\"\n"
                     "        end\n"
                     "    end\n"
                     "    11905 \"&About\"\n"
                     "end\n");
    ASSERT_TRUE(p.ok) << p.error;
    ASSERT_EQ(p.menus.size(), 1u);
    EXPECT_TRUE(p.tables.empty());
    const MenuTemplate& m = p.menus[0];
    EXPECT_EQ(m.id, 128);
    ASSERT_EQ(m.items.size(), 2u);
    const MenuTemplateItem& file = m.items[0];
    EXPECT_EQ(file.kind, MenuTemplateItem::Kind::Popup);
    EXPECT_EQ(file.text, u"&File");
    // The item, the separator and the nested popup; what is inside Recent belongs to that popup
    // and is not counted here.
    ASSERT_EQ(file.items.size(), 3u);
    EXPECT_EQ(file.items[0].id, 10003u);
    EXPECT_EQ(file.items[0].text, u"&Open...\tCtrl+O");
    EXPECT_EQ(file.items[1].kind, MenuTemplateItem::Kind::Separator);
    ASSERT_EQ(file.items[2].items.size(), 1u);
    EXPECT_EQ(file.items[2].items[0].text, u"one \"quoted\"");
    EXPECT_EQ(m.items[1].kind, MenuTemplateItem::Kind::Command);
    EXPECT_EQ(m.items[1].id, 11905u);
    // Written and read again, the menu is the same text.
    const std::string formatted = FormatMenuTemplate(m);
    Parsed again = Parse(formatted);
    ASSERT_TRUE(again.ok) << again.error;
    ASSERT_EQ(again.menus.size(), 1u);
    // The comparison is with the first formatted text, not with the input, whose comment and
    // indentation need not survive.
    EXPECT_EQ(FormatMenuTemplate(again.menus[0]), formatted);
}

TEST(MenuTemplateTest, KeysAreNamesOrNumbersWithTheirModifiers) {
    // The keys cover a letter, a named key, a function key, a hexadecimal key code and a digit. A
    // lone digit means the key with that digit on it, so "9 5" is command 9 on '5', not key code
    // 5.
    Parsed p = Parse("accelerators 128\n"
                     "    10004 Ctrl+W\n"
                     "    10716 Ctrl+Plus\n"
                     "    4 PageDown\n"
                     "    7 Shift+Alt+F12\n"
                     "    8 Ctrl+0xBD\n"
                     "    9 5\n"
                     "end\n");
    ASSERT_TRUE(p.ok) << p.error;
    ASSERT_EQ(p.tables.size(), 1u);
    const std::vector<AcceleratorTemplateKey>& keys = p.tables[0].keys;
    // This has to stop the test on a mismatch, because the loop below runs over keys and indexes
    // expected by the same number.
    ASSERT_EQ(keys.size(), 6u);
    struct Expected {
        WORD command;
        int key;
        bool control, shift, alt;
    };
    // F12 is VK_F1 + 11 because the function keys are numbered in a row, and 0xBD is the value of
    // VK_OEM_MINUS.
    const Expected expected[] = {{10004, 'W', true, false, false},      {10716, VK_OEM_PLUS, true, false, false},
                                 {4, VK_NEXT, false, false, false},     {7, VK_F1 + 11, false, true, true},
                                 {8, VK_OEM_MINUS, true, false, false}, {9, '5', false, false, false}};
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(keys[i].command, expected[i].command);
        EXPECT_EQ(keys[i].key, expected[i].key);
        EXPECT_EQ(keys[i].control, expected[i].control);
        EXPECT_EQ(keys[i].shift, expected[i].shift);
        EXPECT_EQ(keys[i].alt, expected[i].alt);
    }
    const std::string formatted = FormatAcceleratorTemplate(p.tables[0]);
    Parsed again = Parse(formatted);
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_EQ(FormatAcceleratorTemplate(again.tables[0]), formatted);
}

TEST(MenuTemplateTest, FaultsNameTheirLine) {
    // IDs run from 1 to 65535, so 0 and 65536 both fail. In the fourth case the only "end" closes
    // the popup and leaves the menu open; a block still open at the end of the text is reported
    // without a line number. Function keys stop before F25, and key codes must be below 0x100.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"menu 0\nend\n", "line 1: expected: menu ID or accelerators ID"},
        {"menu 65536\nend\n", "line 1: expected: menu ID or accelerators ID"},
        {"dialog 5\nend\n", "line 1: expected: menu ID or accelerators ID"},
        {"menu 5\n    popup \"a\"\n    1 \"x\"\nend\n", "menu without end"},
        {"menu 5\n    x \"y\"\nend\n", "line 2: expected: ID TEXT"},
        {"menu 5\n    1 x\nend\n", "line 2: expected: ID TEXT"},
        {"menu 5\n    1 \"open\nend\n", "line 2: unterminated text"},
        {"menu 5\n    separator 3\nend\n", "line 2: too many fields"},
        {"menu 5\n    popup\nend\n", "line 2: too few fields"},
        {"menu 5\nend 5\n", "line 2: too many fields"},
        {"accelerators 5\n    1 Ctrl+\nend\n", "line 2: unknown key Ctrl+"},
        {"accelerators 5\n    1 F25\nend\n", "line 2: unknown key F25"},
        {"accelerators 5\n    1 0x100\nend\n", "line 2: unknown key 0x100"},
        {"accelerators 5\n    0 A\nend\n", "line 2: bad command id 0"},
        {"accelerators 5\n    1 A\n", "accelerators without end"},
        {"end\n", "line 1: expected: menu ID or accelerators ID"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Parsed p = Parse(c.text);
        EXPECT_FALSE(p.ok);
        // The whole message is compared, line number included, so a change of wording in the
        // parser has to be made in the table too.
        EXPECT_EQ(p.error, c.error);
    }
}

TEST(MenuTemplateTest, NestingAndSizeHaveLimits) {
    auto nested = [](int depth) {
        std::string text = "menu 5\n";
        for (int i = 0; i < depth; ++i)
            text += "popup \"p\"\n";
        // One "end" more than there are popups, for the menu itself; with a depth of 2 that makes
        // 3.
        for (int i = 0; i <= depth; ++i)
            text += "end\n";
        return text;
    };
    Parsed p = Parse(nested(kMaxMenuDepth));
    EXPECT_TRUE(p.ok) << p.error;
    p = Parse(nested(kMaxMenuDepth + 1));
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.error, "line " + std::to_string(kMaxMenuDepth + 2) + ": popups nested too deep");

    std::string wide = "menu 5\n";
    // The <= writes one separator more than allowed. Separators count as items, and the line
    // number follows as it did for the popups.
    for (size_t i = 0; i <= kMaxMenuItems; ++i)
        wide += "separator\n";
    wide += "end\n";
    p = Parse(wide);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.error, "line " + std::to_string(kMaxMenuItems + 2) + ": too many items");
}
