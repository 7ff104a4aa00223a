/*
 * Checks a builder that scans root folders on disk and fills a menu with the files it finds. The
 * fixture gives each test a private folder, a menu and four bound objects: path, name, selected
 * index and root index. Tests create files, add roots, bind, call Rebuild and then look at the
 * entries, the native menu and the bound values. Binding works both ways: a selection is written
 * to the bound objects, and a change of the path or index moves the selection.
 */
#include "Common/Pellit/AppEngine/UI/DirectoryMenuBuilder.h"

#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/GUI/Menu.h"
#include "GUIFixture.h"

#include "Support/CountingNotify.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Pellit::AppEngine::CDirectoryMenuBuilder;

class DirectoryMenuBuilderTest : public GUITest::GUIFixture
{
protected:
    void SetUp() override
    {
        GUIFixture::SetUp();
        folder = ZMTest::MakePrivateFolder("menus");
        // The range is set before the value so that -1, which stands for no selection, lies within
        // it. The upper limit is far above the few entries of these tests, so an index such as 9
        // is refused by the builder and not by the parameter's range.
        index.GetParamInfo().SetMin(-1.0);
        index.GetParamInfo().SetMax(1000.0);
        index.SetValue(-1.0);
        root.GetParamInfo().SetMin(-1.0);
        root.GetParamInfo().SetMax(10.0);
        root.SetValue(-1.0);
    }
    void TearDown() override
    {
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        GUIFixture::TearDown();
    }

    // Files (and the folders they need) under the test's folder.
    void Make(std::initializer_list<const char*> files)
    {
        for (const char* file : files) {
            const std::filesystem::path path = folder / file;
            // Opening a file for writing does not create its folder, so the parents are made
            // first.
            std::filesystem::create_directories(path.parent_path());
            // The stream is a temporary and closes at the end of the statement, so the file is
            // complete before a rebuild scans the folder.
            std::ofstream(path) << "x";
        }
    }
    // A folder of the test in the skin's path form.
    std::string Root(const char* name) const
    {
        std::string path = (folder / name).string();
        // Replaces the separators of the whole path, not just the last one, so that tests can
        // append "\\a.xml" and compare the result with an entry's path as plain text.
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    }
    // Keeps the order of the entries, so comparing the list also checks the sorting.
    std::vector<std::string> Names(const CDirectoryMenuBuilder& builder) const
    {
        std::vector<std::string> names;
        for (const auto& entry : builder.GetEntries())
            names.push_back(entry.name);
        return names;
    }
    bool Checked(const CDirectoryMenuBuilder::CEntry& entry) const
    {
        // The item is a position within the entry's own menu, which may be a sub-menu, and not a
        // command number. For a position that does not exist GetMenuState returns all bits set,
        // which would read as checked, so pass only entries of the latest rebuild.
        return (GetMenuState(entry.menu->GetHandle(), entry.item, MF_BYPOSITION) & MF_CHECKED) != 0;
    }
    // The builder gets the addresses of the fixture's members. They outlive it because the
    // builders are locals of the test bodies.
    void Bind(CDirectoryMenuBuilder& builder)
    {
        builder.SetFilePathString(&path);
        builder.SetFileNameString(&name);
        builder.SetSelectedIndexParam(&index);
        builder.SetRootIndexParam(&root);
    }

    std::filesystem::path folder;
    Pellit::GUI::CMenu menu{"files"};
    Pellit::DataModel::Objects::CCaptureString path;
    Pellit::DataModel::Objects::CCaptureString name;
    Pellit::DataModel::Objects::CCaptureParam index;
    Pellit::DataModel::Objects::CCaptureParam root;
};

TEST_F(DirectoryMenuBuilderTest, AnEmptyOrMissingFolderGivesAnEmptyMenuAndNoSelection)
{
    // Only "empty" is created. The other root names a folder that does not exist, which has to
    // count as having no files.
    std::filesystem::create_directories(folder / "empty");
    CDirectoryMenuBuilder builder(&menu);
    builder.AddRootFolder(Root("empty").c_str());
    builder.AddRootFolder(Root("missing").c_str());
    Bind(builder);
    builder.Rebuild();
    EXPECT_TRUE(builder.GetEntries().empty());
    EXPECT_EQ(GetMenuItemCount(menu.GetHandle()), 0);
    EXPECT_EQ(builder.GetSelection(), -1);
    EXPECT_STREQ(path.GetValue(), "");
}

TEST_F(DirectoryMenuBuilderTest, SubFoldersComeFirstAsSubMenusThenTheAcceptedFilesInNameOrder)
{
    // Covers the filter's edges: an upper-case extension is accepted, another extension is not,
    // and a name that is nothing but the extension is left out.
    Make({"skins/b.xml", "skins/a.XML", "skins/notes.txt", "skins/.xml", "skins/zeta/c.xml", "skins/alpha/d.xml"});
    CDirectoryMenuBuilder builder(&menu);
    builder.AddRootFolder(Root("skins").c_str());
    builder.AddExtension(".xml");
    builder.Rebuild();
    // Entries follow the menu depth first: d from alpha, c from zeta, then the root's own files a
    // and b. Names come without their extension.
    EXPECT_EQ(Names(builder), (std::vector<std::string>{"d", "c", "a", "b"}));
    ASSERT_EQ(GetMenuItemCount(menu.GetHandle()), 4);
    HMENU alpha = GetSubMenu(menu.GetHandle(), 0);
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(GetMenuItemCount(alpha), 1);
    EXPECT_EQ(builder.GetEntries()[0].menu->GetHandle(), alpha);
    EXPECT_EQ(builder.GetEntries()[0].path, Root("skins") + "\\alpha\\d.xml");
    // The two sub-menus take positions 0 and 1, so the file a sits at position 2 of the root menu.
    EXPECT_EQ(builder.GetEntries()[2].item, 2u);
    EXPECT_EQ(builder.GetEntries()[2].menu, &menu);
}

TEST_F(DirectoryMenuBuilderTest, TheSameFileNameInTwoRootsGivesTwoEntriesToldApartByTheRootIndex)
{
    Make({"factory/a.xml", "user/a.xml"});
    CDirectoryMenuBuilder builder(&menu);
    builder.AddRootFolder(Root("factory").c_str());
    builder.AddRootFolder(Root("user").c_str());
    Bind(builder);
    builder.Rebuild();
    ASSERT_EQ(builder.GetEntries().size(), 2u);
    EXPECT_EQ(builder.GetEntries()[0].rootIndex, 0);
    EXPECT_EQ(builder.GetEntries()[1].rootIndex, 1);
    const std::string user = Root("user") + "\\a.xml";
    EXPECT_EQ(builder.Find(user.c_str(), 1), 1);
    // The root index is only a preference: with 0 given, the path still finds its entry under root
    // 1.
    EXPECT_EQ(builder.Find(user.c_str(), 0), 1);
    EXPECT_EQ(builder.Find("elsewhere", -1), -1);

    // One selection updates all four bound objects: the full path, the name without its extension,
    // the index and the root index.
    builder.Select(1);
    EXPECT_STREQ(path.GetValue(), user.c_str());
    EXPECT_STREQ(name.GetValue(), "a");
    EXPECT_EQ(index.GetValue(), 1.0);
    EXPECT_EQ(root.GetValue(), 1.0);
    EXPECT_TRUE(Checked(builder.GetEntries()[1]));
    EXPECT_FALSE(Checked(builder.GetEntries()[0]));

    // With two entries, 7 is out of range. That clears the selection and the check mark, but the
    // bound path keeps the last file chosen.
    builder.Select(7);
    EXPECT_EQ(builder.GetSelection(), -1);
    EXPECT_FALSE(Checked(builder.GetEntries()[1]));
    EXPECT_STREQ(path.GetValue(), user.c_str());
}

TEST_F(DirectoryMenuBuilderTest, TheBoundPathAndIndexDriveTheSelection)
{
    Make({"skins/a.xml", "skins/b.xml", "skins/c.xml"});
    CDirectoryMenuBuilder builder(&menu);
    builder.AddRootFolder(Root("skins").c_str());
    ZMTest::CCountingNotify chosen;
    Pellit::Core::TCommand<ZMTest::CCountingNotify> notify{&chosen, &ZMTest::CCountingNotify::Notify};
    builder.SetNotificationCommand(&notify);
    // Set before binding and with a forward slash before the file name, so the rebuild has to
    // match the path whatever its separators are.
    path.SetValue((Root("skins") + "/b.xml").c_str());
    Bind(builder);
    builder.Rebuild();
    EXPECT_EQ(builder.GetSelection(), 1);
    EXPECT_STREQ(name.GetValue(), "b");

    path.SetValue((Root("skins") + "\\c.xml").c_str());
    EXPECT_EQ(builder.GetSelection(), 2);
    EXPECT_EQ(index.GetValue(), 2.0);
    // The zero covers the rebuild, the path change and the builder's own write to the index: none
    // of them may notify. A change of the index from outside, just below, does.
    EXPECT_EQ(chosen.Take(), 0);

    index.SetValue(0.0);
    EXPECT_EQ(builder.GetSelection(), 0);
    EXPECT_STREQ(name.GetValue(), "a");
    EXPECT_EQ(chosen.Take(), 1);
    // There are only entries 0 to 2, so the selection stays where it was and no notification is
    // sent.
    index.SetValue(9.0);
    EXPECT_EQ(builder.GetSelection(), 0);
    EXPECT_EQ(chosen.Take(), 0);

    builder.Disconnect();
    // Names a file that is in the list, so an unchanged selection shows that the builder no longer
    // listens.
    path.SetValue((Root("skins") + "\\b.xml").c_str());
    EXPECT_EQ(builder.GetSelection(), 0);
}

TEST_F(DirectoryMenuBuilderTest, ARescanKeepsTheChoiceThatOnlyTheBuilderRemembers)
{
    struct Case
    {
        const char* name;
        bool bindName, bindPath;
        // The selection after a rescan that found a new file before the chosen one.
        int32_t kept;
    };
    const Case cases[] = {
        {"nothing bound", false, false, 2},
        {"only the name bound", true, false, 2},
        {"the path bound follows the path", false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        // The cases share the folder, so the files of the case before are cleared first; a
        // left-over a.xml would spoil the starting list of b and c.
        std::filesystem::remove_all(folder / "skins", ignored);
        Make({"skins/b.xml", "skins/c.xml"});
        Pellit::GUI::CMenu files("files");
        Pellit::DataModel::Objects::CCaptureString boundPath, boundName;
        CDirectoryMenuBuilder builder(&files);
        builder.AddRootFolder(Root("skins").c_str());
        if (c.bindName)
            builder.SetFileNameString(&boundName);
        if (c.bindPath)
            builder.SetFilePathString(&boundPath);
        builder.Rebuild();
        // Picks c at index 1. Once a.xml is there the list is a, b, c, so keeping the bare number
        // would move the choice to b; following the file gives 2.
        builder.Select(1);
        Make({"skins/a.xml"});
        builder.Rebuild();
        EXPECT_EQ(builder.GetSelection(), c.kept);
        ASSERT_EQ(builder.GetEntries().size(), 3u);
        EXPECT_EQ(builder.GetEntries()[2].name, "c");
        EXPECT_TRUE(Checked(builder.GetEntries()[2]));
        EXPECT_FALSE(Checked(builder.GetEntries()[1]));

        // A chosen file that is gone leaves nothing checked.
        std::filesystem::remove(folder / "skins" / "c.xml");
        builder.Rebuild();
        EXPECT_EQ(builder.GetSelection(), -1);
        for (const auto& entry : builder.GetEntries())
            EXPECT_FALSE(Checked(entry)) << entry.name;
    }
}

TEST_F(DirectoryMenuBuilderTest, LinkedFoldersAreNotFollowed)
{
    Make({"skins/a.xml"});
    std::error_code error;
    // The link points back at the folder that holds it, so a scan that followed it would go down
    // into the same files again and again.
    std::filesystem::create_directory_symlink(folder / "skins", folder / "skins" / "loop", error);
    // Without the link the checks below would pass and prove nothing.
    ASSERT_FALSE(error);
    CDirectoryMenuBuilder builder(&menu);
    builder.AddRootFolder(Root("skins").c_str());
    builder.Rebuild();
    EXPECT_EQ(Names(builder), (std::vector<std::string>{"a"}));
    // The link must not leave an empty sub-menu behind either: the one item is the file.
    EXPECT_EQ(GetMenuItemCount(menu.GetHandle()), 1);
}

TEST_F(DirectoryMenuBuilderTest, ARebuildStopsAtTheBoundsOfFoldersAndEntries)
{
    // One folder more than a rebuild scans, each under its own parent, and more files than it keeps.
    std::filesystem::create_directories(folder / "folders");
    for (int32_t i = 0; i < CDirectoryMenuBuilder::MaxFolders; ++i)
        std::filesystem::create_directory(folder / "folders" / ("f" + std::to_string(10000 + i)));
    std::filesystem::create_directories(folder / "files");
    for (int32_t i = 0; i < CDirectoryMenuBuilder::MaxEntries + 10; ++i)
        std::ofstream(folder / "files" / ("n" + std::to_string(10000 + i) + ".xml")) << "x";

    CDirectoryMenuBuilder folders(&menu);
    folders.AddRootFolder(Root("folders").c_str());
    folders.Rebuild();
    // The root is the first folder scanned: its sub-menus stop one short of the bound.
    EXPECT_EQ(GetMenuItemCount(menu.GetHandle()), CDirectoryMenuBuilder::MaxFolders - 1);

    Pellit::GUI::CMenu other{"other"};
    CDirectoryMenuBuilder files(&other);
    files.AddRootFolder(Root("files").c_str());
    files.Rebuild();
    // The surplus of 10 files is dropped without an error, and the rebuild still ends with a
    // usable list.
    ASSERT_EQ(files.GetEntries().size(), static_cast<size_t>(CDirectoryMenuBuilder::MaxEntries));
    EXPECT_EQ(GetMenuItemCount(other.GetHandle()), CDirectoryMenuBuilder::MaxEntries);
}

} // namespace
