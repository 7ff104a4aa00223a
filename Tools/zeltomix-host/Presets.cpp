/*
 * Loads presets into a filter and lists the factory presets it offers. A text that looks like a
 * file is read and wrapped into a stream for the filter's LoadState; any other text is searched
 * among the factory names and applied by its index. The factory side goes through
 * IStaticFilterPreset, which is queried for each use and released by a small guard. Loading and
 * printing report a failure as false with a reason in `error`.
 */
#include "Presets.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "HResults.h"
#include "Platform/DirectShow/Mfx.h"

namespace ZeltomixHost {

using namespace DirectShowHost;

namespace {

// A host stream starts with the persistence header (twelve wide characters), then the document's length
// with its NUL (4 bytes, little-endian) and the document.
constexpr size_t kHeaderBytes = 24;
constexpr std::uintmax_t kMaxPresetBytes = 64 << 20;

// Releases the interface on every way out of a function; the pointer stays null when the query
// gave nothing.
struct CPresetList
{
    IStaticFilterPreset* list = nullptr;
    ~CPresetList()
    {
        if (list)
            list->Release();
    }
};

bool SameText(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal reads as many characters of b as a has. The
    // unsigned char parameters matter: tolower is undefined for negative values other than EOF.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

bool IsFile(const std::string& preset)
{
    // "a.preset" and "dir/a" are files, while a bare ".preset" has just the seven characters of
    // the ending and is taken as a factory name.
    return preset.find('/') != std::string::npos ||
           (preset.size() > 7 && SameText(preset.substr(preset.size() - 7), ".preset"));
}

// The preset file's document as a host stream with the filter's own header.
bool LoadPresetFile(CFilterHost& host, const std::string& path, std::string& error)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // When file_size fails, the second test is skipped and its error text is kept; otherwise a
    // clear `ec` here means the path is something other than a regular file.
    if (ec || !std::filesystem::is_regular_file(path, ec)) {
        error = "cannot read preset file '" + path + "': " + (ec ? ec.message() : std::string("not a file"));
        return false;
    }
    if (size > kMaxPresetBytes) {
        error = "preset file '" + path + "' is larger than 64 MiB";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string document((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        error = "cannot read preset file '" + path + "'";
        return false;
    }
    std::vector<BYTE> own;
    // The filter's current state serves twice: its first 24 bytes become the header of the new
    // stream, and the whole is the way back if the filter refuses that stream.
    HRESULT hr = host.SaveState(own, FALSE);
    if (FAILED(hr) || own.size() < kHeaderBytes) {
        error = "the filter saves no state a preset could be loaded into";
        return false;
    }
    std::vector<BYTE> stream(own.begin(), own.begin() + kHeaderBytes);
    // The length includes the NUL: a document of 300 bytes gives 301, stored as 2D 01 00 00.
    const uint32_t length = static_cast<uint32_t>(document.size() + 1);
    for (int k = 0; k < 4; ++k)
        stream.push_back(static_cast<BYTE>(length >> (8 * k)));
    stream.insert(stream.end(), document.begin(), document.end());
    stream.push_back(0);
    hr = host.LoadState(stream);
    if (FAILED(hr)) {
        // A refused stream may have changed part of the filter: back to where it was.
        host.LoadState(own);
        error = "the filter refuses the preset file '" + path + "': " + DescribeHResult(hr);
        return false;
    }
    return true;
}

std::string Names(const std::vector<std::string>& names)
{
    std::string s;
    for (const auto& n : names)
        s += (s.empty() ? "'" : ", '") + n + "'";
    return s.empty() ? "none" : s;
}

} // namespace

bool FactoryPresetNames(CFilterHost& host, std::vector<std::string>& names)
{
    CPresetList p;
    if (FAILED(host.QueryFilter(IID_IStaticFilterPreset, reinterpret_cast<void**>(&p.list))) || !p.list)
        return false;
    LONG count = 0;
    if (FAILED(p.list->GetPresetCount(&count)))
        return false;
    for (LONG i = 0; i < count; ++i) {
        WCHAR name[256] = {};
        // Only 255 of the 256 zeroed characters are offered, so a name that fills them all still
        // ends in a NUL. A failure here returns false but leaves the names read so far in the
        // list.
        if (FAILED(p.list->GetPresetName(i, name, 255)))
            return false;
        names.push_back(WideToUtf8(name));
    }
    return true;
}

bool LoadPreset(CFilterHost& host, const std::string& preset, std::string& error)
{
    if (IsFile(preset))
        return LoadPresetFile(host, preset, error);
    std::vector<std::string> names;
    const bool listed = FactoryPresetNames(host, names);
    const auto at = std::find_if(names.begin(), names.end(), [&](const std::string& n) { return SameText(n, preset); });
    if (at == names.end()) {
        error = "no factory preset '" + preset + "' (the module has " + (listed ? Names(names) : "no preset list") +
                "; a preset file is a path with a '/' or a name ending in .preset)";
        return false;
    }
    CPresetList p;
    host.QueryFilter(IID_IStaticFilterPreset, reinterpret_cast<void**>(&p.list));
    // The names were appended in index order to an empty list, so the position found is the
    // preset's index. Of names that differ only in case, the first one wins.
    const HRESULT hr = p.list ? p.list->ApplyPreset(static_cast<LONG>(at - names.begin())) : E_NOINTERFACE;
    if (FAILED(hr)) {
        error = "the filter cannot apply the preset '" + *at + "': " + DescribeHResult(hr);
        return false;
    }
    return true;
}

bool PrintFactoryPresets(CFilterHost& host, std::string& error)
{
    std::vector<std::string> names;
    if (!FactoryPresetNames(host, names)) {
        error = "the filter has no preset list";
        return false;
    }
    std::printf("index\tname\n");
    // The index counts from 0, as ApplyPreset takes it; LoadPreset itself goes by name.
    for (size_t i = 0; i < names.size(); ++i)
        std::printf("%zu\t%s\n", i, names[i].c_str());
    return true;
}

} // namespace ZeltomixHost
