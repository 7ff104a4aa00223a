// zeltomix-presets MODULE LIST FOLDER: the module's factory presets, made by the module itself. Each line of
// LIST names a preset and the parameters it sets ("Name | LABEL=VALUE | ..."); a new filter of the module
// takes them from its defaults and saves its state, and the state's document becomes FOLDER/Name.preset,
// the form the presets manager reads. Blank lines and lines starting with '#' are skipped. Presets of
// earlier runs that the list no longer names are removed. Main thread only.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Common/Pellit/CoreUtilities/XmlEscaping.h"
#include "ModuleFacts.h"
#include "ParameterSets.h"
#include "Platform/DirectShow/TestHost.h"
#include "Registration.h"
#include "TempFiles.h"

using namespace DirectShowHost;
using namespace ZeltomixHost;

namespace {

// The host stream: the persistence header (twelve wide characters), the state's length with its NUL
// (4 bytes, little-endian), then the state's XML text.
constexpr size_t kHeaderBytes = 24;

struct CPresetLine
{
    std::string name;
    std::vector<std::string> sets;
    int line = 0;
};

std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// A name is a file title: no separators, no leading dot.
bool UsableName(const std::string& name)
{
    return !name.empty() && name[0] != '.' && name.find_first_of("/\\:*?\"<>|") == std::string::npos;
}

bool ReadList(const std::string& path, std::vector<CPresetLine>& presets, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read '" + path + "'";
        return false;
    }
    std::set<std::string> names;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        if (Trim(text).empty() || Trim(text)[0] == '#')
            continue;
        CPresetLine preset;
        preset.line = number;
        size_t start = 0;
        for (bool first = true;; first = false) {
            const size_t bar = text.find('|', start);
            const std::string field = Trim(text.substr(start, bar == std::string::npos ? bar : bar - start));
            if (first)
                preset.name = field;
            else if (!field.empty())
                preset.sets.push_back(field);
            if (bar == std::string::npos)
                break;
            start = bar + 1;
        }
        if (!UsableName(preset.name) || !names.insert(preset.name).second) {
            error = path + ":" + std::to_string(number) + ": the preset name '" + preset.name +
                    "' is empty, repeated or not a file name";
            return false;
        }
        presets.push_back(std::move(preset));
    }
    return true;
}

// The state's document out of the host stream.
bool StateDocument(const std::vector<BYTE>& stream, std::string& document)
{
    if (stream.size() < kHeaderBytes + 4)
        return false;
    const BYTE* at = stream.data() + kHeaderBytes;
    const uint32_t length = static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                            static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
    if (length == 0 || length > stream.size() - kHeaderBytes - 4)
        return false;
    const char* text = reinterpret_cast<const char*>(at + 4);
    document.assign(text, strnlen(text, length));
    return document.rfind("<", 0) == 0 || document.rfind("<?xml", 0) == 0;
}

// The state names the filter's current preset; a factory preset is named by its own line instead, so that
// a host or the editor that reads "progName" shows the name the presets menu lists.
bool NamePreset(std::string& document, const std::string& name)
{
    const size_t rootEnd = document.find('>', document.find("<Preset"));
    const std::string key = " progName=\"";
    const size_t at = document.find(key);
    if (rootEnd == std::string::npos || at == std::string::npos || at > rootEnd)
        return false;
    const size_t value = at + key.size();
    const size_t end = document.find('"', value);
    if (end == std::string::npos || end > rootEnd)
        return false;
    char* escaped = Pellit::CoreUtilities::EscapeXmlText(name.c_str());
    if (escaped == nullptr)
        return false;
    document.replace(value, end - value, escaped);
    delete[] escaped;
    return true;
}

bool WriteFile(const std::string& path, const std::string& content, std::string& error)
{
    CTempFile file;
    if (!file.Create(path, error))
        return false;
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(file.Descriptor(), content.data() + done, content.size() - done);
        if (n <= 0) {
            error = "cannot write '" + path + "'";
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return file.Commit(error);
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "zeltomix-presets: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "Usage: zeltomix-presets MODULE LIST FOLDER\n");
        return 2;
    }
    InstallCleanupHandler();
    const std::string modulePath = argv[1], listPath = argv[2], folder = argv[3];
    std::string error;
    std::vector<CPresetLine> presets;
    if (!ReadList(listPath, presets, error))
        return Fail(error);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return Fail("cannot make '" + folder + "': " + ec.message());

    std::unique_ptr<CTempFolder> scratch;
    CModule module;
    if (!module.Load(modulePath, &error))
        return Fail(error);
    CLSID clsid{};
    bool temporary = false;
    if (!ResolveClassForRun(module, "", clsid, temporary, scratch, error))
        return Fail(error);

    std::set<std::string> written;
    for (const CPresetLine& preset : presets) {
        // A filter of its own, so that every preset starts from the module's defaults.
        CFilterHost filter;
        HRESULT hr = filter.CreateFilter(module, clsid);
        if (FAILED(hr))
            return Fail("cannot create the filter of '" + modulePath + "'");
        CModuleFacts facts(filter);
        if (!ApplyParameterSets(filter, facts, preset.sets, error))
            return Fail(listPath + ":" + std::to_string(preset.line) + ": " + error);
        std::vector<BYTE> stream;
        std::string document;
        if (FAILED(filter.SaveState(stream)) || !StateDocument(stream, document))
            return Fail("the filter saved no state for '" + preset.name + "'");
        if (!NamePreset(document, preset.name))
            return Fail("the state of '" + preset.name + "' names no preset");
        const std::string file = preset.name + ".preset";
        if (!WriteFile((std::filesystem::path(folder) / file).string(), document, error))
            return Fail(error);
        written.insert(file);
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".preset" && !written.count(entry.path().filename().string()))
            std::filesystem::remove(entry.path(), ec);
    std::printf("wrote %zu presets into %s\n", written.size(), folder.c_str());
    return 0;
}
