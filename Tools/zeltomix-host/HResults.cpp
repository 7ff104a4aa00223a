/*
 * Turns an HRESULT into one line of text by looking it up in a fixed table of names and meanings.
 * DescribeHResult formats the code as hex first, because the known and the unknown case both print
 * it, then scans the table. The table is constant and the buffer local, so calls from several
 * threads need no lock.
 */
#include "HResults.h"

#include <cinttypes>
#include <cstdio>

#include "Platform/DirectShow/Interfaces.h"

namespace ZeltomixHost {

namespace {

// One row of the table. The strings are literals, so the pointers stay valid for the whole run.
struct CHResultText
{
    HRESULT hr;
    const char* name;
    const char* meaning;
};

// The scan takes the first match, so a code listed twice would show its earlier row. The meanings
// have no capital and no full stop because they follow a colon in the printed line.
const CHResultText kTexts[] = {
    {E_NOTIMPL, "E_NOTIMPL", "the filter does not implement this call"},
    {E_NOINTERFACE, "E_NOINTERFACE", "the filter lacks the interface the call needs"},
    {E_POINTER, "E_POINTER", "a required pointer was missing"},
    {E_ABORT, "E_ABORT", "the operation was aborted"},
    {E_FAIL, "E_FAIL", "the filter refused without giving a reason"},
    {STG_E_READFAULT, "STG_E_READFAULT", "the data ended before what it announces"},
    {E_UNEXPECTED, "E_UNEXPECTED", "the call came at a time the filter did not expect"},
    {E_ACCESSDENIED, "E_ACCESSDENIED", "access was denied"},
    {E_HANDLE, "E_HANDLE", "an invalid handle"},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY", "the filter ran out of memory"},
    {E_INVALIDARG, "E_INVALIDARG", "a value the filter does not take"},
    {CLASS_E_NOAGGREGATION, "CLASS_E_NOAGGREGATION", "the class cannot be aggregated"},
    {CLASS_E_CLASSNOTAVAILABLE, "CLASS_E_CLASSNOTAVAILABLE", "the module does not offer this class"},
    {REGDB_E_CLASSNOTREG, "REGDB_E_CLASSNOTREG", "the class is not registered"},
    {SELFREG_E_CLASS, "SELFREG_E_CLASS", "the module could not write its classes' registration"},
    {VFW_E_INVALIDMEDIATYPE, "VFW_E_INVALIDMEDIATYPE", "the media type is invalid"},
    {VFW_E_ALREADY_CONNECTED, "VFW_E_ALREADY_CONNECTED", "the pin is already connected"},
    {VFW_E_FILTER_ACTIVE, "VFW_E_FILTER_ACTIVE", "the filter is running"},
    {VFW_E_NO_ACCEPTABLE_TYPES, "VFW_E_NO_ACCEPTABLE_TYPES", "the pins have no media type in common"},
    {VFW_E_NOT_CONNECTED, "VFW_E_NOT_CONNECTED", "the pin is not connected"},
    {VFW_E_NO_ALLOCATOR, "VFW_E_NO_ALLOCATOR", "no sample allocator was set"},
    {VFW_E_RUNTIME_ERROR, "VFW_E_RUNTIME_ERROR", "the filter failed while running"},
    {VFW_E_BUFFER_OVERFLOW, "VFW_E_BUFFER_OVERFLOW", "the output buffer is too small"},
    {VFW_E_NOT_COMMITTED, "VFW_E_NOT_COMMITTED", "the allocator is not committed"},
    {VFW_E_SIZENOTSET, "VFW_E_SIZENOTSET", "the buffer size was not set"},
    {VFW_E_CANNOT_CONNECT, "VFW_E_CANNOT_CONNECT", "the pins cannot be connected"},
    {VFW_E_NOT_STOPPED, "VFW_E_NOT_STOPPED", "the filter is not stopped"},
    {VFW_E_WRONG_STATE, "VFW_E_WRONG_STATE", "the filter is in the wrong state for this call"},
    {VFW_E_TYPE_NOT_ACCEPTED, "VFW_E_TYPE_NOT_ACCEPTED", "the filter does not take this audio format"},
    {VFW_E_SAMPLE_REJECTED, "VFW_E_SAMPLE_REJECTED", "the filter rejected a sample"},
    {VFW_E_SAMPLE_REJECTED_EOS, "VFW_E_SAMPLE_REJECTED_EOS", "a sample came after the end of the stream"},
    {VFW_E_INVALID_FILE_FORMAT, "VFW_E_INVALID_FILE_FORMAT", "the data is not in a format the filter reads"},
};

} // namespace

std::string DescribeHResult(HRESULT hr)
{
    // "0x", eight digits and the terminator take 11 of the 16 bytes.
    char code[16];
    // The cast gives PRIX32 the unsigned type it expects; failure codes are negative as HRESULTs.
    std::snprintf(code, sizeof code, "0x%08" PRIX32, static_cast<uint32_t>(hr));
    // E_FAIL, for example, reads "E_FAIL (0x80004005): the filter refused without giving a
    // reason".
    for (const auto& t : kTexts)
        if (t.hr == hr)
            return std::string(t.name) + " (" + code + "): " + t.meaning;
    // Success codes are not in the table either, so S_OK shows as 0x00000000.
    return code;
}

} // namespace ZeltomixHost
