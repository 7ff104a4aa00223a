#pragma once

#include "Common/Pellit/Core/CharString.h"

namespace Pellit::Audio::Plugin {

// The package texts of a product; each is "" when empty, never null.
// Any thread: the texts never change once the product is made.
class IPackageInfo
{
public:
    virtual const char* GetVendor() const = 0;
    virtual const char* GetPackageName() const = 0;
    virtual const char* GetEdition() const = 0;
    virtual ~IPackageInfo() = default;
};

// Header-only: the product layer below the frame builds its static description from it.
class CPackageInfo : public virtual IPackageInfo
{
public:
    CPackageInfo(const char* vendor = nullptr, const char* packageName = nullptr, const char* edition = nullptr)
        : vendor(vendor),
          packageName(packageName),
          edition(edition)
    {}

    const char* GetVendor() const override { return vendor.c_str(); }
    const char* GetPackageName() const override { return packageName.c_str(); }
    const char* GetEdition() const override { return edition.c_str(); }

    void Assign(const IPackageInfo& source)
    {
        vendor = source.GetVendor();
        packageName = source.GetPackageName();
        edition = source.GetEdition();
    }

private:
    Core::CCharString vendor;
    Core::CCharString packageName;
    Core::CCharString edition;
};

} // namespace Pellit::Audio::Plugin
