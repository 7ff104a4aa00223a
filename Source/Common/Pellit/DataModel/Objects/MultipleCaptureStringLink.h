#pragma once

#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/DataModel/Objects/MultipleCaptureObjectLink.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"

namespace Pellit::DataModel::Objects {

// Writes the source texts, joined by a separator in source order, to every target (the changed source
// included).
class CMultipleCaptureStringLink : public TMultipleCaptureObjectLink<IConstCaptureString, ICaptureString>
{
public:
    CMultipleCaptureStringLink() = default;
    ~CMultipleCaptureStringLink() override;

    // Null counts as the empty text.
    void SetSeparator(const char* text);
    const char* GetSeparator() const noexcept { return separator.c_str(); }

protected:
    void Update(IConstCaptureString* changedSource) override;

private:
    Core::CCharString separator;
};

} // namespace Pellit::DataModel::Objects
