/*
 * Loads the same test module from two paths and checks that the copies keep their window classes,
 * bound objects and adapters apart within one process. CModule owns a loaded copy and looks up its
 * exported functions by name; these pointers, and strings that live in the module, are valid only
 * until Unload. The tests therefore keep what they need in values of their own, then unload the
 * copies one at a time and look at what remains.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "GUIFixture.h"

namespace {

using CreateWindowFunction = HWND (*)(void*);
using ClassNameFunction = const char* (*)();
using BoundTokenFunction = void* (*)(HWND);
using UnbindFunction = void (*)(HWND);
using InstanceFunction = HINSTANCE (*)();
using AdaptFunction = void* (*)(HWND);

// One loaded copy of the test module.
class CModule
{
public:
    // RTLD_LOCAL keeps one copy's symbols from being used to resolve the other's, and RTLD_NOW
    // makes an unresolved symbol fail here and not at a later call. On failure the handle is null,
    // which the tests check before any lookup.
    explicit CModule(const char* path) : handle(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
    // Not copyable, since two objects would close the same handle.
    CModule(const CModule&) = delete;
    CModule& operator=(const CModule&) = delete;
    ~CModule() { Unload(); }

    // Clearing the handle makes a second call do nothing, so a test may unload early and leave the
    // destructor to run as usual.
    void Unload()
    {
        if (handle)
            dlclose(handle);
        handle = nullptr;
    }

    // The type is not checked against the exported function, so F must match its real signature.
    // An unknown name yields null.
    template <class F>
    F Get(const char* name) const
    {
        return reinterpret_cast<F>(dlsym(handle, name));
    }

    void* handle;
};

class GUIModulesTest : public GUITest::GUIFixture
{};

TEST_F(GUIModulesTest, TwoModulesKeepTheirClassesAndObjectsApart)
{
    CModule a(ZM_GUI_TEST_MODULE_A);
    CModule b(ZM_GUI_TEST_MODULE_B);
    ASSERT_NE(a.handle, nullptr) << dlerror();
    ASSERT_NE(b.handle, nullptr) << dlerror();
    // Copied into a string because the returned pointer refers to storage inside the module, and
    // the name is still needed after unloading.
    const std::string nameA = a.Get<ClassNameFunction>("GUITestModuleClassName")();
    const std::string nameB = b.Get<ClassNameFunction>("GUITestModuleClassName")();
    const std::string suffix = "::_Pellit_GUI_ChildWindowClass64_";
    EXPECT_NE(nameA, nameB);
    EXPECT_EQ(nameA.substr(nameA.size() - suffix.size()), suffix);
    EXPECT_EQ(nameB.substr(nameB.size() - suffix.size()), suffix);
    // The test program is a third module, and the name made here must differ as well.
    EXPECT_NE(nameA, std::string(Pellit::GUI::Win32::MakeModuleName(suffix.c_str()).c_str()));
    HINSTANCE instanceA = a.Get<InstanceFunction>("GUITestModuleInstance")();
    HINSTANCE instanceB = b.Get<InstanceFunction>("GUITestModuleInstance")();
    EXPECT_NE(instanceA, instanceB);

    // Only the addresses matter: they identify which module bound which window.
    int tokenA = 0;
    int tokenB = 0;
    HWND windowA = a.Get<CreateWindowFunction>("GUITestModuleCreateWindow")(&tokenA);
    HWND windowB = b.Get<CreateWindowFunction>("GUITestModuleCreateWindow")(&tokenB);
    ASSERT_TRUE(IsWindow(windowA));
    ASSERT_TRUE(IsWindow(windowB));
    char className[128];
    GetClassNameA(windowB, className, sizeof className);
    EXPECT_EQ(nameB, className);

    // Each module sees only the objects it bound itself.
    auto boundA = a.Get<BoundTokenFunction>("GUITestModuleBoundToken");
    auto boundB = b.Get<BoundTokenFunction>("GUITestModuleBoundToken");
    EXPECT_EQ(boundA(windowA), &tokenA);
    EXPECT_EQ(boundA(windowB), nullptr);
    EXPECT_EQ(boundB(windowB), &tokenB);
    EXPECT_EQ(boundB(windowA), nullptr);
    // Unbinding and destroying the windows come before unloading because a class cannot be
    // unregistered while a window of it exists.
    a.Get<UnbindFunction>("GUITestModuleUnbind")(windowA);
    b.Get<UnbindFunction>("GUITestModuleUnbind")(windowB);
    DestroyWindow(windowA);
    DestroyWindow(windowB);

    // Unloading a module unregisters its classes and leaves the other's.
    a.Unload();
    WNDCLASSEXA found{};
    EXPECT_FALSE(GetClassInfoExA(instanceA, nameA.c_str(), &found));
    EXPECT_TRUE(GetClassInfoExA(instanceB, nameB.c_str(), &found));
    b.Unload();
    EXPECT_FALSE(GetClassInfoExA(instanceB, nameB.c_str(), &found));
}

TEST_F(GUIModulesTest, EachModuleAdaptsAForeignWindowAndTheSubclassingsChain)
{
    constexpr UINT TestMessage = WM_USER + 3;
    int answered = 0;
    // Stands for the window's own answer: it handles the test message with 11 and lets the others
    // through.
    SetHook([&](HWND, UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != TestMessage)
            return false;
        ++answered;
        result = 11;
        return true;
    });
    HWND foreign = Top();
    // Remembered before any adapter exists, to be compared once both modules are gone.
    const LONG_PTR original = GetWindowLongPtrA(foreign, GWLP_WNDPROC);
    CModule a(ZM_GUI_TEST_MODULE_A);
    CModule b(ZM_GUI_TEST_MODULE_B);
    ASSERT_NE(a.handle, nullptr) << dlerror();
    ASSERT_NE(b.handle, nullptr) << dlerror();
    void* adapterA = a.Get<AdaptFunction>("GUITestModuleAdapt")(foreign);
    void* adapterB = b.Get<AdaptFunction>("GUITestModuleAdapt")(foreign);
    ASSERT_NE(adapterA, nullptr);
    ASSERT_NE(adapterB, nullptr);
    EXPECT_NE(adapterA, adapterB);
    // Adapting again returns the existing adapter instead of making a second one.
    EXPECT_EQ(a.Get<AdaptFunction>("GUITestModuleAdapt")(foreign), adapterA);
    EXPECT_EQ(SendMessageA(foreign, TestMessage, 0, 0), 11);
    // A count of one shows that the message arrived exactly once, neither swallowed nor repeated
    // by the two adapters.
    EXPECT_EQ(answered, 1) << "through both subclassings to the window's own procedure";

    // Unloading in reverse order unwinds the chain; the window keeps working with its own procedure.
    b.Unload();
    EXPECT_EQ(SendMessageA(foreign, TestMessage, 0, 0), 11);
    a.Unload();
    EXPECT_EQ(GetWindowLongPtrA(foreign, GWLP_WNDPROC), original);
    EXPECT_EQ(SendMessageA(foreign, TestMessage, 0, 0), 11);
    // One message with both modules loaded, one with only the first and one with neither.
    EXPECT_EQ(answered, 3);
    // The adapters were bound under the modules' own names, so the test program finds no object of
    // its own on the window.
    EXPECT_EQ(Pellit::GUI::Win32::GetObjectProperty(foreign), nullptr);
}

} // namespace
