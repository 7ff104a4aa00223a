#pragma once
// The property page of a filter as a host opens it: the one page the filter names, made by the module,
// given the filter; the page's size comes back with it.

#include <gtest/gtest.h>

#include "Platform/DirectShow/Interfaces.h"
#include "Platform/DirectShow/TestHost.h"

namespace ZMTest {

// Null (with a test failure) when any step fails; the caller releases the page.
inline IPropertyPage* OpenPropertyPage(DirectShowHost::CModule& module, DirectShowHost::CFilterHost& filter,
                                       SIZE& size)
{
    ISpecifyPropertyPages* pages = nullptr;
    EXPECT_EQ(filter.QueryFilter(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&pages)), S_OK);
    if (pages == nullptr)
        return nullptr;
    CAUUID list{};
    const HRESULT listed = pages->GetPages(&list);
    pages->Release();
    EXPECT_EQ(listed, S_OK);
    EXPECT_EQ(list.cElems, 1u);
    if (listed != S_OK || list.cElems != 1) {
        CoTaskMemFree(list.pElems);
        return nullptr;
    }
    const CLSID pageClass = list.pElems[0];
    CoTaskMemFree(list.pElems);
    IPropertyPage* page = nullptr;
    EXPECT_EQ(module.CreateInstance(pageClass, IID_IPropertyPage, reinterpret_cast<void**>(&page)), S_OK);
    if (page == nullptr)
        return nullptr;
    IUnknown* objects[] = {filter.Filter()};
    EXPECT_EQ(page->SetObjects(1, objects), S_OK);
    PROPPAGEINFO info{};
    EXPECT_EQ(page->GetPageInfo(&info), S_OK);
    CoTaskMemFree(info.pszTitle);
    size = info.size;
    return page;
}

} // namespace ZMTest
