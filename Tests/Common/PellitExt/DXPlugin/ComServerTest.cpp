/*
 * Checks that a plug-in server can register itself, be created through its class factory and be
 * removed again without leaving keys behind. The first two tests work on the factory table in this
 * program, which holds a filter and a property page; the last one loads a built module and lets it
 * register its own filter. The small registry readers take paths below HKEY_CLASSES_ROOT and turn
 * failures into marker values, so that a missing key shows up in a comparison. Both tests that
 * write to the registry hold a ScopedRegistry for their whole length.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Common/PellitExt/DXPlugin/ComServer.h"
#include "Common/PellitExt/DXPlugin/DXPlug.h"
#include "Common/PellitExt/DXPlugin/Registration.h"
#include "Platform/DirectShow/TestHost.h"
#include "PluginsFilters/Product.h"
#include "Support/ScopedRegistry.h"
#include "TestFrame.h"

using namespace PellitExt::DXPlugin;

namespace {

// {0F3B2E61-5C7A-4D28-9B1E-7A6C5D4E3F21}
const CLSID kServerFilter = {0x0F3B2E61, 0x5C7A, 0x4D28, {0x9B, 0x1E, 0x7A, 0x6C, 0x5D, 0x4E, 0x3F, 0x21}};
// {0F3B2E62-5C7A-4D28-9B1E-7A6C5D4E3F21}
const CLSID kServerPage = {0x0F3B2E62, 0x5C7A, 0x4D28, {0x9B, 0x1E, 0x7A, 0x6C, 0x5D, 0x4E, 0x3F, 0x21}};
const WCHAR kServerName[] = u"Test Plug (Mono)";
// After the name come the merit, the pin count and the pin table; the 2 has to agree with the
// number of entries in kAudioTransformPins.
const AMOVIESETUP_FILTER kServerSetup = {&kServerFilter, kServerName, 0x200000, 2, kAudioTransformPins};

// Has the signature the factory table expects. Each call makes a new frame and passes its
// ownership on to the plug.
CUnknown* CreateTestPlug(LPUNKNOWN outer, HRESULT* result)
{
    return CDXPlug::Create(outer, result, &kServerSetup, kServerPage, std::make_unique<ZMTest::CTestFrame>());
}

// Any failure to open the key counts as absent, not just a missing key.
bool KeyExists(const std::string& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyA(HKEY_CLASSES_ROOT, path.c_str(), &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// A null name reads the key's default value. A missing key and a missing value give different
// markers, so an empty stored text remains distinguishable from both.
std::string ReadText(const std::string& path, const char* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyA(HKEY_CLASSES_ROOT, path.c_str(), &key) != ERROR_SUCCESS)
        return "<no key>";
    char buffer[4096];
    DWORD size = sizeof buffer, type = 0;
    const LSTATUS status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(key);
    // The stored size includes the terminating zero, which is cut off: "Both" takes 5 bytes and
    // yields 4 characters. The check for 0 keeps an empty value from wrapping the subtraction.
    // Data longer than the buffer makes the query fail and reads as "<no value>".
    return status == ERROR_SUCCESS ? std::string(buffer, size > 0 ? size - 1 : 0) : "<no value>";
}

// Gives 0xFFFFFFFF for a missing key, a missing value or a value that is not a REG_DWORD, so a
// stored 0xFFFFFFFF could not be told from a failure.
DWORD ReadNumber(const std::string& path, const char* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyA(HKEY_CLASSES_ROOT, path.c_str(), &key) != ERROR_SUCCESS)
        return 0xFFFFFFFF;
    DWORD value = 0, size = sizeof value, type = 0;
    const LSTATUS status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_DWORD ? value : 0xFFFFFFFF;
}

} // namespace

// The factory table of this test program, as a module declares it.
CFactoryTemplate g_Templates[] = {{kServerName, &kServerFilter, CreateTestPlug, nullptr, &kServerSetup},
                                  {kServerName, &kServerPage, nullptr, nullptr, nullptr}};
// Derived from the array, so a new entry needs no change here. Table and count stand outside the
// unnamed namespace and therefore have external linkage.
int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);

namespace {

TEST(ComServerTest, RegistersServersFilterAndHostKeysAndRemovesThemAll)
{
    Pellit::Testing::ScopedRegistry registry("ComServer");
    const std::string filter = ClassIdText(kServerFilter);
    const std::string page = ClassIdText(kServerPage);
    ASSERT_EQ(RegisterDXServer(g_Templates, g_cTemplates), S_OK);
    EXPECT_EQ(ReadText("CLSID\\" + filter + "\\InprocServer32", "ThreadingModel"), "Both");
    // The null name asks for the default value, the server's path, which has to contain this test
    // program's name.
    EXPECT_NE(ReadText("CLSID\\" + filter + "\\InprocServer32", nullptr).find("ZMDXPluginTests"), std::string::npos);
    EXPECT_TRUE(KeyExists("CLSID\\" + page + "\\InprocServer32"));
    for (const std::string prefix : {"DXPlugins\\", "MfxSoftSynths\\"}) {
        EXPECT_EQ(ReadText(prefix + filter, "Description"), "Test Plug (Mono)") << prefix;
        // The value must exist and be blank; if it were missing, the reader would return "<no
        // value>".
        EXPECT_EQ(ReadText(prefix + filter, "HelpFilePath"), "") << prefix;
        // The page's table entry has no setup data. It gets a server key but must not be listed
        // for the hosts.
        EXPECT_FALSE(KeyExists(prefix + page)) << prefix;
    }
    EXPECT_TRUE(IsDXiRegistered(FilterClasses(g_Templates, g_cTemplates)));

    ASSERT_EQ(UnregisterDXServer(g_Templates, g_cTemplates), S_OK);
    for (const std::string& path :
         {"CLSID\\" + filter, "CLSID\\" + page, "DXPlugins\\" + filter, "MfxSoftSynths\\" + filter})
        EXPECT_FALSE(KeyExists(path)) << path;
    EXPECT_FALSE(IsDXiRegistered(FilterClasses(g_Templates, g_cTemplates)));
    // Unregistering again, with the keys already gone, still has to succeed.
    EXPECT_EQ(UnregisterDXServer(g_Templates, g_cTemplates), S_OK);
}

TEST(ComServerTest, TheClassFactoryMakesAWorkingFilter)
{
    IClassFactory* factory = nullptr;
    ASSERT_EQ(AMovieGetClassObject(g_Templates, g_cTemplates, kServerFilter, IID_IClassFactory,
                                   reinterpret_cast<void**>(&factory)),
              S_OK);
    IBaseFilter* filter = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&filter)), S_OK);
    IMediaParams* params = nullptr;
    ASSERT_EQ(filter->QueryInterface(IID_IMediaParams, reinterpret_cast<void**>(&params)), S_OK);
    // Starts outside the expected result, so a GetParam that wrote nothing would fail the
    // comparison below.
    MP_DATA value = -1.0f;
    EXPECT_EQ(params->GetParam(1, &value), S_OK);
    EXPECT_FLOAT_EQ(value, 0.5f); // the gain's default 1 on 0..2
    // Each interface pointer obtained above holds a reference of its own and is given back
    // separately.
    params->Release();
    filter->Release();
    factory->Release();
}

// The product module registers its own filter as the host looks it up: server, merit, both pins, the
// two host keys; unregistering removes them all.
TEST(ComServerTest, TheModuleRegistersItsFilterWithMeritPinsAndHostKeys)
{
    Pellit::Testing::ScopedRegistry registry("ComServerModule");
    DirectShowHost::CModule module;
    std::string error;
    ASSERT_TRUE(module.Load(ZM_DX_MONO_MODULE, &error)) << error;
    CLSID clsid{};
    // The class id comes from the product code linked into this test and has to be the one the
    // loaded module registers, as all the paths below are built from it.
    PluginsFilters::GetFilterClassId(clsid);
    const std::string filter = "CLSID\\" + ClassIdText(clsid);
    ASSERT_EQ(module.Register(), S_OK);
    EXPECT_EQ(ReadText(filter + "\\InprocServer32", "ThreadingModel"), "Both");
    EXPECT_EQ(ReadNumber(filter, "Merit"), 0x200000u);
    // Direction follows PIN_DIRECTION, where input is 0 and output is 1.
    EXPECT_EQ(ReadNumber(filter + "\\Pins\\Input", "Direction"), 0u);
    EXPECT_EQ(ReadNumber(filter + "\\Pins\\Output", "Direction"), 1u);
    for (const std::string prefix : {"DXPlugins\\", "MfxSoftSynths\\"}) {
        const std::string key = prefix + ClassIdText(clsid);
        EXPECT_NE(ReadText(key, "Description"), "") << prefix;
        EXPECT_NE(ReadText(key, "HelpFilePath"), "<no value>") << prefix;
        EXPECT_NE(ReadText(key, "HelpFileTopic"), "<no value>") << prefix;
    }
    ASSERT_EQ(module.Unregister(), S_OK);
    // The filter's key is checked along with both host keys, so a leftover in any of the three
    // places is reported by its path.
    for (const std::string& path : {filter, "DXPlugins\\" + ClassIdText(clsid), "MfxSoftSynths\\" + ClassIdText(clsid)})
        EXPECT_FALSE(KeyExists(path)) << path;
}

} // namespace
