/*
 * Checks the host registration keys by writing them under HKEY_CLASSES_ROOT and reading them back
 * with direct registry calls, so the results don't rest on the registration code's own view. Both
 * registry tests create a ScopedRegistry before their first registry call, and it must outlive the
 * last one.
 */
#include <gtest/gtest.h>

#include <string>

#include "Common/PellitExt/DXPlugin/Registration.h"
#include "Support/ScopedRegistry.h"

using namespace PellitExt::DXPlugin;

namespace {

const CLSID kFilter = {0x12345678, 0x1234, 0x5678, {0x9A, 0xBC, 0xDE, 0xF0, 0x12, 0x34, 0x56, 0x78}};

struct Value
{
    DWORD type = 0;
    std::string bytes;
    bool found = false;
};

// Gives found = false both for a missing key and for a failed query, such as a value over 512
// bytes. The bytes keep any stored NUL, so callers can check termination.
Value Read(const std::string& path, const char* name)
{
    Value v;
    HKEY key = nullptr;
    if (RegOpenKeyA(HKEY_CLASSES_ROOT, path.c_str(), &key) != ERROR_SUCCESS)
        return v;
    char buffer[512];
    DWORD size = sizeof buffer;
    v.found = RegQueryValueExA(key, name, nullptr, &v.type, reinterpret_cast<LPBYTE>(buffer), &size) == ERROR_SUCCESS;
    if (v.found)
        v.bytes.assign(buffer, size);
    RegCloseKey(key);
    return v;
}

bool Exists(const std::string& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyA(HKEY_CLASSES_ROOT, path.c_str(), &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

TEST(RegistrationTest, ClassIdTextHasBraces)
{
    EXPECT_EQ(ClassIdText(kFilter), "{12345678-1234-5678-9ABC-DEF012345678}");
}

TEST(RegistrationTest, HostKeysAreWrittenWithTerminatedTextsAndRemovedWhole)
{
    Pellit::Testing::ScopedRegistry registry("HostKeys");
    const std::string id = ClassIdText(kFilter);
    EXPECT_FALSE(IsDXiRegistered({kFilter}));
    ASSERT_TRUE(RegisterHostKeys(kFilter, u"Quillfen's Zelto Mixer 2 (Mono)"));
    for (const std::string prefix : {"DXPlugins\\", "MfxSoftSynths\\"}) {
        const Value description = Read(prefix + id, "Description");
        ASSERT_TRUE(description.found) << prefix;
        EXPECT_EQ(description.type, static_cast<DWORD>(REG_SZ));
        // 31 characters plus the terminator make 32 bytes; the explicit length keeps the NUL in
        // the expected string.
        EXPECT_EQ(description.bytes, std::string("Quillfen's Zelto Mixer 2 (Mono)", 32)) << "with its NUL";
        // An empty text is still one NUL byte; a missing value would read as zero bytes and fail
        // here.
        EXPECT_EQ(Read(prefix + id, "HelpFilePath").bytes, std::string(1, '\0'));
        EXPECT_EQ(Read(prefix + id, "HelpFileTopic").bytes, std::string(1, '\0'));
    }
    EXPECT_TRUE(IsDXiRegistered({kFilter}));

    // RegDeleteKey refuses a key that has subkeys, so this two-level branch makes removal depend
    // on deleting the whole tree.
    HKEY extra = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, ("DXPlugins\\" + id + "\\Other\\Deeper").c_str(), &extra),
              ERROR_SUCCESS);
    RegCloseKey(extra);
    UnregisterHostKeys(kFilter);
    EXPECT_FALSE(Exists("DXPlugins\\" + id));
    EXPECT_FALSE(Exists("MfxSoftSynths\\" + id));
    EXPECT_TRUE(Exists("DXPlugins")) << "only the class's own keys go";
    // Unregistering again, with the keys already gone, must do no harm.
    UnregisterHostKeys(kFilter);
    EXPECT_FALSE(IsDXiRegistered({kFilter}));
    EXPECT_NE(DeleteRegistryTree(HKEY_CLASSES_ROOT, "DXPlugins\\missing"), ERROR_SUCCESS);
}

TEST(RegistrationTest, RemovingTheSoftSynthKeyMakesAPlainEffect)
{
    Pellit::Testing::ScopedRegistry registry("SoftSynthKey");
    ASSERT_TRUE(RegisterHostKeys(kFilter, u"Name"));
    // The DXPlugins key stays, so the answer below hinges on the MfxSoftSynths key alone.
    ASSERT_EQ(DeleteRegistryTree(HKEY_CLASSES_ROOT, ("MfxSoftSynths\\" + ClassIdText(kFilter)).c_str()), ERROR_SUCCESS);
    EXPECT_FALSE(IsDXiRegistered({kFilter}));
    EXPECT_TRUE(IsDXiRegistered({})) << "no filter class to ask for";
}

} // namespace
