#pragma once

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/DataModel/Objects/EnumToText.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"

namespace Pellit::DataModel::Objects {

// A writable string whose value is a list of enumeration texts ("Low;Mid;High"): every new text
// rebuilds its enumeration (the first item standing for the parameter's rounded minimum) and lends it
// to the described parameter as its value-to-text; an empty text lends the fallback instead.
//
// The parameter never keeps a pointer into the builder beyond it: Disconnect (and so destruction)
// replaces a lent enumeration or fallback by an owned copy, so the parameter keeps showing the same
// texts. The parameter itself must outlive the builder or be disconnected from it first.
class CParamTextEnumValueBuilderString : public CCaptureString, public virtual Core::IDisconnect
{
public:
    // Takes ownership of the fallback and lends it to the parameter when not null.
    CParamTextEnumValueBuilderString(IParamInfo* parameter, IParamValueToText* fallback);
    ~CParamTextEnumValueBuilderString() override;

    void SetCaseSensitive(bool on) noexcept { enumeration.SetCaseSensitive(on); }
    const CEnumToText& GetEnumeration() const noexcept { return enumeration; }

    void SetText(const char* text) override;
    void Disconnect() override;

private:
    void Rebuild();
    // The parameter changed: keep the first item on its rounded minimum.
    void Refresh();

    CEnumToText enumeration;
    Core::TOwnership<IParamValueToText> fallback;
    IParamInfo* parameter;
    Core::TCommand<CParamTextEnumValueBuilderString> listener;
};

} // namespace Pellit::DataModel::Objects
