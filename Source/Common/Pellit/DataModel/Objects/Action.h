#pragma once

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/Enable.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Core/Ownership.h"
#include "Common/Pellit/DataModel/Objects/Capture.h"
#include "Common/Pellit/DataModel/Objects/ObjectInfo.h"
#include "Common/Pellit/Graphics/2DGraphics.h"
#include "Common/Pellit/Runtime/RuntimeIds.h"

#include <cstdint>
#include <vector>

namespace Pellit::DataModel::Objects {

// Model thread, as the skin model that holds the action.
class IConstActionInfo : public virtual IConstObjectInfo
{
public:
    // The action's picture, or null.
    virtual const Graphics::I2DGraphics* GetGraphics() const = 0;
};

// Model thread, as the skin model that holds the action.
class IActionInfo : public virtual IConstActionInfo, public virtual IObjectInfo
{
public:
    // No notification.
    virtual void SetGraphics(const Graphics::I2DGraphics* graphics, bool owned) = 0;
};

// Model thread, as the skin model that holds the action.
class IConstAction : public virtual Core::IConstEnable, public virtual Core::ICommand
{
public:
    static constexpr const char* InterfaceName = Runtime::InterfaceNames::IConstAction;
    static constexpr const char* InterfaceId = Runtime::InterfaceIds::IConstAction;

    virtual bool IsExecuting() const = 0;
    // Fired when the outermost run begins and again when it ends.
    virtual Core::IEventProvider& GetExecuteEventProvider() = 0;
    virtual const IConstActionInfo& GetInfo() const = 0;
};

class IAction : public virtual IConstAction, public virtual Core::IEnable
{};

class IConstActionWrapper : public virtual IAction, public virtual Core::IDisconnect
{};

class CActionInfo : public CObjectInfo, public virtual IActionInfo
{
public:
    explicit CActionInfo(const char* name = nullptr, const char* comment = nullptr,
                         const Graphics::I2DGraphics* graphics = nullptr, bool owned = false);
    CActionInfo(const CActionInfo&) = delete;
    CActionInfo& operator=(const CActionInfo&) = delete;

    const Graphics::I2DGraphics* GetGraphics() const override { return graphics.Get(); }
    // The previous picture is destroyed when it was owned and differs.
    void SetGraphics(const Graphics::I2DGraphics* newGraphics, bool owned) override;

private:
    Core::TOwnership<const Graphics::I2DGraphics> graphics;
};

// Runs a command when triggered, unless disabled or disconnected, and tells its execute listeners
// around the outermost run (nested runs notify nothing more).
class CAction : public virtual IConstActionWrapper
{
public:
    explicit CAction(Core::ICommand* command = nullptr, bool owned = true);
    CAction(const CAction&) = delete;
    CAction& operator=(const CAction&) = delete;
    ~CAction() override;

    void SetCommand(Core::ICommand* command, bool owned);

    bool IsEnabled() const override { return enabled; }
    Core::IEventProvider& GetEventProvider() override { return enableNotifier; }
    void SetEnabled(bool enable) override;
    bool IsExecuting() const override { return executeDepth != 0; }
    Core::IEventProvider& GetExecuteEventProvider() override { return executeNotifier; }
    const IConstActionInfo& GetInfo() const override { return info; }
    // The info for its creator to name.
    CActionInfo& GetActionInfo() noexcept { return info; }

    void Execute() override;
    // Drops the command (destroying an owned one); Execute does nothing afterwards.
    void Disconnect() override;

private:
    void ReplaceCommand(Core::ICommand* newCommand, uint32_t owned);
    void DestroyRetired();

    CActionInfo info;
    Core::TOwnership<Core::ICommand> command;
    Core::CEventProvider enableNotifier;
    Core::CEventProvider executeNotifier;
    bool enabled = true;
    int32_t executeDepth = 0;
    std::vector<Core::ICommand*> retired;
};

} // namespace Pellit::DataModel::Objects
