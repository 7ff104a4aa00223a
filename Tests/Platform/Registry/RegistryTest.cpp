/*
 * Drives the Reg* calls against a text file in a temporary folder and checks their results, sizes
 * and error codes. Before each test body the fixture points ZM_REGISTRY_FILE at a path of its own,
 * and afterwards it clears the variable and deletes the folder, so a test starts with no stored
 * keys. Some tests switch the variable halfway or write the file by hand, which relies on later
 * calls following the new path and contents. The fixture does not track handles, so each test
 * closes the ones it opens.
 */
#include "Platform/Registry/Registry.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps parallel runs apart, and the test name keeps the tests of one run
        // apart.
        m_dir =
            std::filesystem::temp_directory_path() / ("zm-registry-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a run that was killed before TearDown may have left a folder
        // of the same name.
        std::filesystem::remove_all(m_dir);
        // The "sub" folder is not created here, so the first successful write has to make the
        // missing folders itself.
        m_file = (m_dir / "sub" / "registry.txt").string();
        ::setenv("ZM_REGISTRY_FILE", m_file.c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("ZM_REGISTRY_FILE");
        std::filesystem::remove_all(m_dir);
    }
    HKEY Create(const char* path)
    {
        HKEY key = nullptr;
        // An ASSERT macro cannot be used in a function that returns a value. After a failure the
        // test goes on with whatever the call left in key.
        EXPECT_EQ(ERROR_SUCCESS,
                  RegCreateKeyExA(HKEY_CLASSES_ROOT, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
        return key;
    }
    std::filesystem::path m_dir;
    std::string m_file;
};

TEST_F(RegistryTest, CreatesNestedKeysAndReportsDisposition)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CLASSES_ROOT, "A\\B\\C", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                             &disposition));
    EXPECT_EQ(static_cast<DWORD>(REG_CREATED_NEW_KEY), disposition);
    RegCloseKey(key);
    // The same path in other case must find the key made above, so the disposition changes from
    // created to opened.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CLASSES_ROOT, "a\\b\\c", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                             &disposition));
    EXPECT_EQ(static_cast<DWORD>(REG_OPENED_EXISTING_KEY), disposition) << "names compare without case";
    RegCloseKey(key);
    // Nothing created A\B by itself; it exists because creating A\B\C made its parents too.
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyA(HKEY_CLASSES_ROOT, "A\\B", &key));
    RegCloseKey(key);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(HKEY_CLASSES_ROOT, "A\\X", 0, KEY_READ, &key));
    // key still held the handle closed above, so null here shows that a failed open clears its
    // output.
    EXPECT_EQ(nullptr, key);
}

TEST_F(RegistryTest, ValuesRoundTripThroughTheFile)
{
    HKEY key = Create("DXPlugins\\{X}");
    // The tab also separates the fields of a line in the file, so it must not split the value when
    // it is read back.
    const char text[] = "Name with \t tab, % and \xE9";
    ASSERT_EQ(ERROR_SUCCESS,
              RegSetValueExA(key, "Description", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text));
    const DWORD dword = 0x200000;
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "Merit", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dword), 4));
    RegCloseKey(key);
    ASSERT_TRUE(std::filesystem::exists(m_file));

    // Another process sees the same file: copy it elsewhere and read through the copy.
    const std::string copy = (m_dir / "copy.txt").string();
    std::filesystem::copy_file(m_file, copy);
    ::setenv("ZM_REGISTRY_FILE", copy.c_str(), 1);
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CLASSES_ROOT, "dxplugins\\{x}", 0, KEY_READ, &key));
    char buf[64];
    DWORD size = sizeof buf, type = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "Description", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size));
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
    // sizeof text counts the closing null, and the stored size must include it.
    EXPECT_EQ(sizeof text, size);
    EXPECT_STREQ(text, buf);
    DWORD merit = 0;
    // The query above left the text's length in size, so the capacity has to be set again.
    size = 4;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "merit", nullptr, &type, reinterpret_cast<BYTE*>(&merit), &size));
    EXPECT_EQ(0x200000u, merit);
    RegCloseKey(key);
}

TEST_F(RegistryTest, QueryReportsSizesAndTerminatesUnterminatedText)
{
    HKEY key = Create("K");
    // A null name means the key's default value, which the query below reaches through an empty
    // name. Only three bytes are stored, without a terminator.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3));
    DWORD size = 0;
    // With no data buffer the call only reports the size.
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "", nullptr, nullptr, nullptr, &size));
    EXPECT_EQ(3u, size);
    char small[2];
    size = sizeof small;
    // Two bytes cannot hold three, so the call fails but still reports the size needed.
    EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size));
    EXPECT_EQ(3u, size);
    char buf[8];
    // The filler makes a missing terminator visible: without a null after "abc" the text would run
    // on into the x's. The reported size stays 3, since the added null is not part of the stored
    // data.
    std::memset(buf, 'x', sizeof buf);
    size = sizeof buf;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size));
    EXPECT_EQ(3u, size);
    EXPECT_STREQ("abc", buf);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueExA(key, "missing", nullptr, nullptr, nullptr, &size));
    RegCloseKey(key);
}

TEST_F(RegistryTest, EnumeratesSubKeysAndValuesUntilNoMoreItems)
{
    RegCloseKey(Create("R\\one"));
    RegCloseKey(Create("R\\two"));
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CLASSES_ROOT, "R", 0, KEY_ALL_ACCESS, &key));
    const DWORD v = 1;
    RegSetValueExA(key, "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
    char name[256];
    DWORD cch = sizeof name;
    // "one" comes first both by creation and by alphabet, so this does not pin down which order is
    // used.
    ASSERT_EQ(ERROR_SUCCESS, RegEnumKeyExA(key, 0, name, &cch, nullptr, nullptr, nullptr, nullptr));
    EXPECT_STREQ("one", name);
    EXPECT_EQ(3u, cch);
    // Each call replaces the capacity in cch with the name's length, 3 for "one", so it is reset
    // before the next call.
    cch = sizeof name;
    ASSERT_EQ(ERROR_SUCCESS, RegEnumKeyExA(key, 1, name, &cch, nullptr, nullptr, nullptr, nullptr));
    EXPECT_STREQ("two", name);
    // "one" needs four characters with its terminator.
    cch = 2;
    EXPECT_EQ(ERROR_MORE_DATA, RegEnumKeyExA(key, 0, name, &cch, nullptr, nullptr, nullptr, nullptr));
    cch = sizeof name;
    // Two subkeys take the indexes 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(ERROR_NO_MORE_ITEMS, RegEnumKeyExA(key, 2, name, &cch, nullptr, nullptr, nullptr, nullptr));
    cch = sizeof name;
    DWORD type = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegEnumValueA(key, 0, name, &cch, nullptr, &type, nullptr, nullptr));
    EXPECT_STREQ("v", name);
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), type);
    cch = sizeof name;
    EXPECT_EQ(ERROR_NO_MORE_ITEMS, RegEnumValueA(key, 1, name, &cch, nullptr, nullptr, nullptr, nullptr));
    RegCloseKey(key);
}

TEST_F(RegistryTest, DeleteKeyRefusesKeysWithSubKeysAndTreeDeletesAll)
{
    RegCloseKey(Create("T\\a\\b"));
    // T\a still holds b, so it can only be deleted after its child, as the next two calls do.
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKeyA(HKEY_CLASSES_ROOT, "T\\a"));
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyA(HKEY_CLASSES_ROOT, "T\\a\\b"));
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyA(HKEY_CLASSES_ROOT, "T\\a"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteKeyA(HKEY_CLASSES_ROOT, "T\\a"));
    RegCloseKey(Create("T\\x\\y\\z"));
    // T itself outlived the deletions above; the tree call removes it along with x, y and z.
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteTreeA(HKEY_CLASSES_ROOT, "T"));
    HKEY key = nullptr;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyA(HKEY_CLASSES_ROOT, "T", &key));
}

TEST_F(RegistryTest, HandlesOfDeletedKeysFailAndUnknownHandlesAreRefused)
{
    HKEY key = Create("Gone");
    ASSERT_EQ(ERROR_SUCCESS, RegDeleteKeyA(HKEY_CLASSES_ROOT, "Gone"));
    const DWORD v = 1;
    // Deleting a key does not end its open handles: they report the deletion and still have to be
    // closed.
    EXPECT_EQ(ERROR_KEY_DELETED, RegSetValueExA(key, "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4));
    RegCloseKey(key);
    // Once closed, the handle is unknown, so the error changes from a deleted key to an invalid
    // handle.
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(key));
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegSetValueExA(key, "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4));
}

TEST_F(RegistryTest, DamagedFileLinesAreSkipped)
{
    std::filesystem::create_directories(std::filesystem::path(m_file).parent_path());
    {
        std::ofstream f(m_file);
        // Only the key Good and its value v are well formed: type 4 is REG_DWORD, and the bytes 01
        // 00 00 00 read in little-endian order as 1. The other lines lack fields, name an unknown
        // root or hold data that is not hexadecimal, and must not stop the good ones from loading.
        f << "ZeltoMix registry 1\nK\tHKEY_CLASSES_ROOT\\Good\nV\tv\t4\t01000000\nV\tbroken\nK\tNOT_A_ROOT\\x\n"
             "V\tw\t1\tzz\ngarbage\n";
    }
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyA(HKEY_CLASSES_ROOT, "Good", &key));
    DWORD v = 0, size = 4;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "v", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size));
    EXPECT_EQ(1u, v);
    RegCloseKey(key);
}

} // namespace

namespace {

TEST_F(RegistryTest, WritesThatCannotReachTheFileReportFailure)
{
    // A file where the registry's folder should be: nothing can be written there, not even by root.
    std::filesystem::create_directories(m_dir);
    // The temporary stream closes at the end of the statement, so the file exists before the path
    // below it is used.
    std::ofstream(m_dir / "blocker") << "x";
    const std::string blocked = (m_dir / "blocker" / "registry.txt").string();
    ::setenv("ZM_REGISTRY_FILE", blocked.c_str(), 1);
    HKEY key = nullptr;
    EXPECT_EQ(ERROR_ACCESS_DENIED,
              RegCreateKeyExA(HKEY_CLASSES_ROOT, "A", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    EXPECT_EQ(nullptr, key);
    const DWORD value = 1;
    // A predefined root needs no opening, so the write can be tried although no key could be
    // created.
    EXPECT_EQ(ERROR_ACCESS_DENIED,
              RegSetValueExA(HKEY_CURRENT_USER, "V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4));
    EXPECT_FALSE(std::filesystem::exists(blocked));

    // A pipe named as the registry file (a device would be as well): read as empty without waiting for a
    // writer, and never replaced by a file.
    const std::string pipe = (m_dir / "pipe").string();
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
    ::setenv("ZM_REGISTRY_FILE", pipe.c_str(), 1);
    EXPECT_EQ(ERROR_ACCESS_DENIED,
              RegSetValueExA(HKEY_CURRENT_USER, "V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4));
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

} // namespace
