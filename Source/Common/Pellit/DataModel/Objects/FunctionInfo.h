#pragma once

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/Objects/ObjectInfo.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"

#include <array>

namespace Pellit::DataModel::Objects {

// The body of the curve and surface descriptions: Axes axis descriptions (the value axis last), a
// name and a comment (either may be null), a notifier, and the default function. Without an explicit
// default, the default is a Constant at the value axis's default, built on demand and dropped after
// any change of an axis description; every axis change also notifies the description's listeners.
template <class Face, class Function, class Constant, int Axes>
class TFunctionInfo : public virtual Face
{
public:
    using AxisSources = std::array<const IConstParamInfo*, Axes>;

    TFunctionInfo& operator=(const TFunctionInfo&) = delete;
    ~TFunctionInfo() override
    {
        Unsubscribe();
        delete builtDefault;
        delete explicitDefault;
        delete[] name;
        delete[] comment;
    }

    const char* GetName() const override { return name; }
    const char* GetComment() const override { return comment; }
    Core::IEventProvider& GetEventProvider() const override { return notifier; }
    // Valid until the next change of an axis description, a CopyFrom or the description's end.
    const Function& GetDefaultFunction() const override
    {
        if (explicitDefault)
            return *explicitDefault;
        if (!builtDefault)
            builtDefault = new Constant(axes[Axes - 1].GetDefault());
        return *builtDefault;
    }

    // Always notify, without comparing.
    void SetName(const char* newName)
    {
        ReplaceInfoText(name, newName);
        notifier.Notify();
    }
    void SetComment(const char* newComment)
    {
        ReplaceInfoText(comment, newComment);
        notifier.Notify();
    }

protected:
    // Default axis descriptions (type real, range 0..0, no texts), no explicit default.
    TFunctionInfo(const char* name, const char* comment)
        : name(CopyInfoText(name)),
          comment(CopyInfoText(comment)),
          axisListener(this, &TFunctionInfo::OnAxisChanged),
          explicitDefault(nullptr)
    {
        Subscribe();
    }
    // Copies of the axis descriptions; the description adopts the explicit default, which may be null.
    TFunctionInfo(const char* name, const char* comment, const AxisSources& sources, Function* adoptedDefault)
        : name(CopyInfoText(name)),
          comment(CopyInfoText(comment)),
          axisListener(this, &TFunctionInfo::OnAxisChanged),
          explicitDefault(adoptedDefault)
    {
        for (int i = 0; i < Axes; ++i)
            axes[i].CopyFrom(*sources[i]);
        Subscribe();
    }

    const CParamInfo& Axis(int index) const noexcept { return axes[index]; }
    // A change made through it notifies as SetAxis does.
    CParamInfo& EditAxis(int index) noexcept { return axes[index]; }
    // The axis notifies, which drops a built default and notifies this description.
    void SetAxis(int index, const IConstParamInfo& info) { axes[index].CopyFrom(info); }
    Function* CloneExplicitDefault() const { return explicitDefault ? explicitDefault->Clone() : nullptr; }

    // Everything from the source, its default function becoming the explicit one; one notification.
    void CopyDescription(const Face& source, const AxisSources& sources)
    {
        if (&source == static_cast<const Face*>(this)) {
            notifier.Notify();
            return;
        }
        // The source's default may be our own built one: clone it before anything changes.
        Function* newDefault = source.GetDefaultFunction().Clone();
        Unsubscribe();
        for (int i = 0; i < Axes; ++i)
            axes[i].CopyFrom(*sources[i]);
        ReplaceInfoText(name, source.GetName());
        ReplaceInfoText(comment, source.GetComment());
        delete builtDefault;
        builtDefault = nullptr;
        delete explicitDefault;
        explicitDefault = newDefault;
        Subscribe();
        notifier.Notify();
    }

private:
    void Subscribe()
    {
        for (CParamInfo& axis : axes)
            axis.GetEventProvider().AddNotify(&axisListener);
    }
    void Unsubscribe()
    {
        for (CParamInfo& axis : axes)
            axis.GetEventProvider().RemoveNotify(&axisListener);
    }
    void OnAxisChanged()
    {
        delete builtDefault;
        builtDefault = nullptr;
        notifier.Notify();
    }

    CParamInfo axes[Axes];
    char* name;
    char* comment;
    mutable Core::CEventProvider notifier;
    Core::TCommand<TFunctionInfo> axisListener;
    Function* explicitDefault;
    mutable Function* builtDefault = nullptr;
};

} // namespace Pellit::DataModel::Objects
