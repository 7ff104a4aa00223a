/*
 * Combines the class library's registration routine with a walk over the factory table that writes
 * or removes host keys, and picks out the table's filter entries by their setup record.
 */
#include "Common/PellitExt/DXPlugin/ComServer.h"

#include "Common/PellitExt/DXPlugin/Registration.h"

#include "Platform/DirectShow/MediaType.h"

namespace PellitExt::DXPlugin {

namespace {
const AMOVIESETUP_MEDIATYPE kAudioTypes = {&MEDIATYPE_Audio, &GUID_NULL};
} // namespace

// The second flag marks the output pin; the remaining flags declare each pin as not rendered,
// always present and limited to one instance.
const AMOVIESETUP_PIN kAudioTransformPins[2] = {
    {u"Input", FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, u"Output", 1, &kAudioTypes},
    {u"Output", FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, u"Input", 1, &kAudioTypes}};

HRESULT RegisterDXServer(const CFactoryTemplate* templates, int count)
{
    // The routine also writes each setup record through the filter mapper, which is what creating the
    // object and calling its IAMovieSetup::Register would do.
    const HRESULT hr = AMovieDllRegisterServer2(TRUE);
    if (FAILED(hr))
        return hr;
    // Entries without a setup record are passed over, and the first failed key write ends the
    // loop; the result stays S_OK.
    for (int i = 0; i < count; ++i)
        if (templates[i].m_pAMovieSetup_Filter && !RegisterHostKeys(*templates[i].m_ClsID, templates[i].m_Name))
            break;
    return S_OK;
}

HRESULT UnregisterDXServer(const CFactoryTemplate* templates, int count)
{
    const HRESULT hr = AMovieDllRegisterServer2(FALSE);
    if (FAILED(hr))
        return hr;
    for (int i = 0; i < count; ++i)
        UnregisterHostKeys(*templates[i].m_ClsID);
    return S_OK;
}

std::vector<CLSID> FilterClasses(const CFactoryTemplate* templates, int count)
{
    std::vector<CLSID> classes;
    for (int i = 0; i < count; ++i)
        if (templates[i].m_pAMovieSetup_Filter)
            classes.push_back(*templates[i].m_ClsID);
    return classes;
}

} // namespace PellitExt::DXPlugin
