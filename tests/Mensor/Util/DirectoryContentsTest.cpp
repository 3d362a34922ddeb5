#include "Mensor/Util/DirectoryContents.h"
#include "Mensor/Util/MensorFile.h"
#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <filesystem>
#include <string>

namespace {

// The tree as text: one line per node, indented by depth, "name=path" and "/" after folders.
void Dump(const FileNode& node, int depth, std::u16string& out) {
    for (int i = 0; i < node.GetChildCount(); ++i) {
        const FileNode* child = node.GetChild(i);
        out += std::u16string(static_cast<size_t>(depth) * 2, u' ') + child->GetName() + u"=" + child->GetPath() +
               (child->IsFolder() ? u"/" : u"") + u"\n";
        Dump(*child, depth + 1, out);
    }
}

bool OnlyScores(const WCHAR*, const WCHAR* name) {
    std::u16string n(name);
    return n.size() > 4 && n.substr(n.size() - 4) == u".scv";
}

bool Nothing(const WCHAR*, const WCHAR*) {
    return false;
}

} // namespace

class DirectoryContentsTest : public CleanStateTest {
protected:
    ScratchFolder temp;
    std::u16string base;
    void SetUp() override {
        CleanStateTest::SetUp();
        base = temp.WideFile("base");
        std::filesystem::path root = std::filesystem::path(temp.File("base"));
        std::filesystem::create_directories(root / "Sub" / "Deep" / "Empty");
        std::filesystem::create_directories(root / "Bare");
        temp.Write("base/b.scv", "");
        temp.Write("base/a.txt", "");
        temp.Write("base/Sub/c.scv", "");
        temp.Write("base/Sub/Deep/d.txt", "");
    }
    std::u16string Tree(const DirectoryContentsList& list) {
        std::u16string out;
        Dump(*list.GetRoot(), 0, out);
        return out;
    }
};

TEST_F(DirectoryContentsTest, RecursiveRelativeTreeInByteOrder) {
    DirectoryContentsList list(base.c_str(), true, true, false, nullptr);
    EXPECT_TRUE(list.FoundAnyFile());
    EXPECT_EQ(list.GetRoot()->GetName(), u"ROOT");
    EXPECT_EQ(list.GetRoot()->GetPath(), base);
    EXPECT_EQ(Tree(list), u"Bare=Bare/\n"
                          u"Sub=Sub/\n"
                          u"  Deep=Sub/Deep/\n"
                          u"    Empty=Sub/Deep/Empty/\n"
                          u"    d.txt=Sub/Deep/d.txt\n"
                          u"  c.scv=Sub/c.scv\n"
                          u"a.txt=a.txt\n"
                          u"b.scv=b.scv\n");
}

TEST_F(DirectoryContentsTest, FilterAndPruneDropFoldersWithoutFiles) {
    DirectoryContentsList list(base.c_str(), true, false, true, OnlyScores);
    EXPECT_EQ(Tree(list), u"Sub=" + base + u"/Sub/\n  c.scv=" + base + u"/Sub/c.scv\nb.scv=" + base + u"/b.scv\n");

    // Building again replaces the tree; a filter that takes nothing leaves an empty root.
    list.Build(base.c_str(), true, true, true, Nothing);
    EXPECT_EQ(Tree(list), u"");
    EXPECT_NE(list.GetRoot(), nullptr);
    EXPECT_TRUE(list.FoundAnyFile()); // only construction clears it
    DirectoryContentsList none(base.c_str(), true, true, true, Nothing);
    EXPECT_FALSE(none.FoundAnyFile());
}

TEST_F(DirectoryContentsTest, WithoutRecursionFoldersAreOfferedAsFiles) {
    MENSORFILE folder((base + u"/Sub").c_str());
    DirectoryContentsList list(folder, false, true, false, nullptr);
    EXPECT_EQ(Tree(list), u"Deep=Deep\nc.scv=c.scv\n");
    EXPECT_EQ(list.GetRoot()->GetChild(1)->GetNameWithoutExtension(), u"c");
}

TEST_F(DirectoryContentsTest, MissingFolderAndLongPaths) {
    DirectoryContentsList missing((base + u"/Nope").c_str(), true, true, false, nullptr);
    EXPECT_EQ(missing.GetRoot()->GetChildCount(), 0);
    EXPECT_FALSE(missing.FoundAnyFile());
    std::u16string tooLong(300, u'x');
    DirectoryContentsList longOne(tooLong.c_str(), true, false, false, nullptr);
    EXPECT_EQ(longOne.GetRoot()->GetChildCount(), 0);
    EXPECT_EQ(ui->messages.size(), 1u); // the buffer-overrun report
}
