#pragma once
// A skin model factory with the built-in custom action types, a private folder, and the platform's
// scripted dialogs, message boxes and opener: MODEL texts declare the actions, tests run them and read
// back what the user was shown and what was opened.

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Pellit/AppEngine/UI/CustomActions.h"
#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/SkinEngine/SkinModelFactoryFixture.h"
#include "Common/Pellit/System/Clipboard.h"
#include "Platform/Controls/CommonDialogTesting.h"
#include "Platform/Kernel/Clipboard.h"
#include "Platform/Shell/ShellExecute.h"
#include "Platform/User/DialogTesting.h"
#include "Platform/User/UserTesting.h"
#include "Support/TestPaths.h"

namespace ZMTest {

class CustomActionFixture : public SkinModelFactoryFixture
{
protected:
    CustomActionFixture() : folder(MakePrivateFolder("actions"))
    {
        Pellit::AppEngine::RegisterBuiltInCustomActions(factory);
        ResetPlatform();
        ZMSetShellLauncher(&CustomActionFixture::Launch, &opened);
    }
    ~CustomActionFixture() override
    {
        ZMSetShellLauncher(nullptr, nullptr);
        ResetPlatform();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

    static void ResetPlatform()
    {
        Controls::Testing::ResetCommonDialogs();
        User::Testing::ResetDialogs();
        ZMSetClipboardHeldByOtherProcess(false);
        Pellit::System::CClipboard::GetInstance().Clear();
    }

    // Parses a MODEL of the content with every id required.
    bool Load(const std::string& content)
    {
        log.Clear();
        return Parse(content);
    }
    void Run(const char* id)
    {
        auto* action = Find<Pellit::DataModel::Objects::IConstAction>(id);
        ASSERT_NE(action, nullptr) << id;
        action->Execute();
    }

    // The system form of a path inside the private folder.
    std::string In(const std::string& relative) const { return SystemPath(folder / relative); }
    void MakeFile(const std::string& relative, const std::string& content = "x") const
    {
        std::filesystem::create_directories((folder / relative).parent_path());
        std::ofstream(folder / relative) << content;
    }

    // The user answers every file dialog with the path, or cancels with none.
    void AnswerFileDialogs(std::optional<std::string> path)
    {
        Controls::Testing::SetFileDialogScript([path](const Controls::Testing::FileDialogCall&) { return path; });
    }
    // Caption and text of every system message box shown, "caption: text".
    static std::vector<std::string> Boxes()
    {
        std::vector<std::string> shown;
        for (const User::Testing::MessageBoxCall& call : User::Testing::MessageBoxCalls())
            shown.push_back(call.caption + ": " + call.text);
        return shown;
    }

    std::filesystem::path folder;
    std::vector<std::string> opened;

private:
    static bool Launch(const char* target, void* context)
    {
        static_cast<std::vector<std::string>*>(context)->push_back(target);
        return true;
    }
};

} // namespace ZMTest
