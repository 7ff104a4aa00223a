#pragma once

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/Objects/ObjectInfo.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/Math/Function.h"

namespace Pellit::DataModel::Objects {

// The description of a surface z = f(x, y): an axis description per axis and a default function.
// Both slots of an axis return the same description.
class IConstSurfaceInfo : public virtual IConstObjectInfo
{
public:
    virtual const IConstParamInfo& GetXInfo() const = 0;
    virtual const IConstParamInfo& GetXParamInfo() const = 0;
    virtual const IConstParamInfo& GetYInfo() const = 0;
    virtual const IConstParamInfo& GetYParamInfo() const = 0;
    virtual const IConstParamInfo& GetZInfo() const = 0;
    virtual const IConstParamInfo& GetZParamInfo() const = 0;
    // Valid until the next change of an axis description, a CopyFrom or the description's end.
    virtual const Math::IBinaryFunction& GetDefaultFunction() const = 0;
};

// Without an explicit default function, the default is a constant at the z axis's default, built on
// demand and rebuilt after any change of an axis description. Name and comment may be null.
class CSurfaceInfo : public virtual IConstSurfaceInfo
{
public:
    explicit CSurfaceInfo(const char* name = nullptr, const char* comment = nullptr);
    CSurfaceInfo(const char* name, const char* comment, const IConstParamInfo& x, const IConstParamInfo& y,
                 const IConstParamInfo& z, const Math::IBinaryFunction* defaultFunction);
    // The explicit default is cloned when the source has one; a built default is not.
    CSurfaceInfo(const CSurfaceInfo& source);
    // The source's default function, whatever it is, becomes the explicit default.
    explicit CSurfaceInfo(const IConstSurfaceInfo& source);
    ~CSurfaceInfo() override;

    CSurfaceInfo& operator=(const CSurfaceInfo& source);
    CSurfaceInfo& operator=(const IConstSurfaceInfo& source);

    const char* GetName() const override { return name; }
    const char* GetComment() const override { return comment; }
    Core::IEventProvider& GetEventProvider() const override { return notifier; }
    const IConstParamInfo& GetXInfo() const override { return x; }
    const IConstParamInfo& GetXParamInfo() const override { return x; }
    const IConstParamInfo& GetYInfo() const override { return y; }
    const IConstParamInfo& GetYParamInfo() const override { return y; }
    const IConstParamInfo& GetZInfo() const override { return z; }
    const IConstParamInfo& GetZParamInfo() const override { return z; }
    const Math::IBinaryFunction& GetDefaultFunction() const override;

    void SetName(const char* newName);
    void SetComment(const char* newComment);
    void SetXInfo(const IConstParamInfo& info);
    void SetYInfo(const IConstParamInfo& info);
    void SetZInfo(const IConstParamInfo& info);
    // Sends exactly one notification.
    void CopyFrom(const IConstSurfaceInfo& source);

private:
    void Subscribe();
    void Unsubscribe();
    void OnAxisChanged();

    CParamInfo x;
    CParamInfo y;
    CParamInfo z;
    char* name = nullptr;
    char* comment = nullptr;
    mutable Core::CEventProvider notifier;
    Core::TCommand<CSurfaceInfo> axisListener;
    Math::IBinaryFunction* explicitDefault = nullptr;
    mutable Math::IBinaryFunction* builtDefault = nullptr;
};

} // namespace Pellit::DataModel::Objects
