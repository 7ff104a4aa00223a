/*
 * Checks a factory that answers a name and an interface id with a new text mirror, owned by the
 * caller, which passes changes to and from the object in the model. The model is a double tied to
 * a manual thread invoker that counts synchronous calls and can be stopped, which lets a test see
 * where mirrors are made. The two named objects share one text but offer different interfaces, so
 * a refusal can be traced to the name, the id or the object.
 */
#include "Common/Pellit/AppEngine/Model/AppNamedObjectsMTProxyFactory.h"

#include <gtest/gtest.h>

#include <memory>

#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Support/ManualThreadInvoker.h"
#include "Support/SkinModelDouble.h"

using namespace Pellit;
using DataModel::Objects::ICaptureString;
using DataModel::Objects::IConstCaptureString;

namespace {

// A model with a text "path" (offering both text faces and nothing else) and a parameter "gain".
class ProxyFactoryTest : public ::testing::Test
{
protected:
    ProxyFactoryTest()
    {
        text.SetValue("C:\\Plugins");
        textObject.AddInterface<ICaptureString>(&text, false);
        textObject.AddInterface<IConstCaptureString>(&text, false);
        paramObject.AddInterface<DataModel::Objects::ICaptureParam>(&param, false);
        paramObject.AddInterface<ICaptureString>(&text, false);
        model.Add("path", textObject);
        model.Add("gain", paramObject);
    }

    // The result is untyped, so the caller must cast it to exactly the interface whose id was
    // passed; a cast from void* adjusts no pointer.
    void* Create(const char* name, const char* id) { return factory.CreateObject(name, id); }

    // The order of the members matters: the model takes the address of the invoker and the factory
    // that of the model, so each is built after what it points to and destroyed before it.
    ZMTest::ManualThreadInvoker modelThread;
    ZMTest::SkinModelDouble model{&modelThread};
    DataModel::Objects::CCaptureString text;
    DataModel::Objects::CCaptureParam param;
    Runtime::CDynamicObject textObject;
    Runtime::CDynamicObject paramObject;
    AppEngine::CAppNamedObjectsMTProxyFactory factory{&model, nullptr};
};

TEST_F(ProxyFactoryTest, UnknownNamesAndUnservedInterfacesGiveNull)
{
    EXPECT_EQ(Create("missing", Runtime::InterfaceIds::ICaptureString), nullptr);
    EXPECT_EQ(Create(nullptr, Runtime::InterfaceIds::ICaptureString), nullptr);
    EXPECT_EQ(Create("path", nullptr), nullptr);
    // Offered, but not one of the two text faces.
    EXPECT_EQ(Create("gain", Runtime::InterfaceIds::ICaptureParam), nullptr);
    // A text face the object does not offer.
    EXPECT_EQ(Create("gain", Runtime::InterfaceIds::IConstCaptureString), nullptr);
    // Ids compare by every character.
    EXPECT_EQ(Create("path", "{1d41c51d-d802-4836-bfc9-14d33ede6974}"), nullptr);
}

TEST_F(ProxyFactoryTest, EachRequestGetsANewMirrorNotTheObject)
{
    std::unique_ptr<ICaptureString> first(
        static_cast<ICaptureString*>(Create("path", Runtime::InterfaceIds::ICaptureString)));
    std::unique_ptr<ICaptureString> second(
        static_cast<ICaptureString*>(Create("path", Runtime::InterfaceIds::ICaptureString)));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(static_cast<ICaptureString*>(first.get()), static_cast<ICaptureString*>(&text));
    EXPECT_STREQ(first->GetValue(), "C:\\Plugins");

    // The write goes from one mirror to the object and from there to the second mirror, which was
    // made before the change.
    first->SetValue("D:\\Other");
    EXPECT_STREQ(text.GetValue(), "D:\\Other");
    // Without a reading thread the mirror takes changes over when read.
    EXPECT_STREQ(second->GetValue(), "D:\\Other");

    std::unique_ptr<IConstCaptureString> reader(
        static_cast<IConstCaptureString*>(Create("path", Runtime::InterfaceIds::IConstCaptureString)));
    ASSERT_NE(reader, nullptr);
    text.SetValue("E:\\Third");
    EXPECT_STREQ(reader->GetValue(), "E:\\Third");
}

TEST_F(ProxyFactoryTest, ProxiesAreMadeOnTheModelsThreadAndNotWithoutIt)
{
    // Calls made earlier are left out by comparing with a count taken just before, and the exact
    // number of calls per mirror is left open.
    const int before = modelThread.syncCalls;
    std::unique_ptr<IConstCaptureString> reader(
        static_cast<IConstCaptureString*>(Create("path", Runtime::InterfaceIds::IConstCaptureString)));
    EXPECT_GT(modelThread.syncCalls, before);

    // With the invoker stopped, a mirror cannot be made on the model's thread, and the factory
    // gives null instead of making it on the calling thread.
    modelThread.Stop();
    EXPECT_EQ(Create("path", Runtime::InterfaceIds::IConstCaptureString), nullptr);
    // A mirror outliving the model's thread still lets go of the object.
    reader.reset();
    // Would call into the destroyed mirror if that were still registered as a listener of the
    // text.
    text.SetValue("no listener left");
    // This model knows the name but has no invoker, so the null comes from the missing thread and
    // not from a failed lookup.
    ZMTest::SkinModelDouble threadless(nullptr);
    threadless.Add("path", textObject);
    AppEngine::CAppNamedObjectsMTProxyFactory none(&threadless, nullptr);
    EXPECT_EQ(none.CreateObject("path", Runtime::InterfaceIds::IConstCaptureString), nullptr);
    AppEngine::CAppNamedObjectsMTProxyFactory noModel(nullptr, nullptr);
    EXPECT_EQ(noModel.CreateObject("path", Runtime::InterfaceIds::IConstCaptureString), nullptr);
}

} // namespace
