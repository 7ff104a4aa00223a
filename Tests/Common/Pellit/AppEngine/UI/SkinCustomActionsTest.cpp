#include "SkinUIFixture.h"

#include <string>
#include <vector>

#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Platform/Shell/ShellExecute.h"

namespace {

using namespace Pellit;
using SkinUITest::SkinUIFixture;

bool Record(const char* target, void* context)
{
    static_cast<std::vector<std::string>*>(context)->push_back(target);
    return true;
}

// Every skin can use the built-in types: the elements handler registers them.
TEST_F(SkinUIFixture, ASkinsBuiltInActionsRunInItsModel)
{
    std::vector<std::string> opened;
    ZMSetShellLauncher(&Record, &opened);
    const std::string file = ZMTest::SystemPath(folder / "p.xml");
    ASSERT_TRUE(Open("<SKIN width='20' height='20'>"
                     "<PARAM id='p' min='0' max='1' default='0.25'/>"
                     "<ACTION id='site' type='OpenUrl' url='https://example.com/skins' exposed='true'/>"
                     "<ACTION id='save' type='SaveObject' object_id='p' file_path='p.xml' root_path='" +
                     ZMTest::SystemPath(folder) +
                     "' exposed='true'/>"
                     "<ACTION id='load' type='LoadObject' object_id='p' file_path='" +
                     file + "' exposed='true'/></SKIN>"));
    auto run = [this](const char* id) {
        auto* action = Runtime::GetDynamicInterface<DataModel::Objects::IConstAction>(Find(id));
        ASSERT_NE(action, nullptr) << id;
        action->Execute();
    };
    run("site");
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/skins"});
    ZMSetShellLauncher(nullptr, nullptr);

    ASSERT_NE(Param("p"), nullptr);
    Param("p")->SetValue(0.75);
    run("save");
    Param("p")->SetValue(0.5);
    run("load");
    EXPECT_EQ(Param("p")->GetValue(), 0.75);
    EXPECT_TRUE(User::Testing::MessageBoxCalls().empty());
}

} // namespace
