/*
 * Finds VST 2 and VST3 plug-ins, hosts them outside the module and writes them into the band slots
 * of its saved state. Requests from the command line are first merged per slot; a CHostedSlot is
 * then filled by Load or Read, changed by Set and turned into an XML record, and the module gets
 * the edited state back in one LoadState call. The plug-in is reached through m_value, which stays
 * empty until Load or Read succeeds, and m_block keeps the block size for the silent blocks. The
 * rest reports: folder listings, parameter tables, and latencies taken from reloaded slots or from
 * the running module.
 */
#include "Slots.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "Common/Pellit/Audio/DSP/AudioStream.h"
#include "Common/Pellit/Audio/DSP/Filter.h"
#include "Common/Pellit/Audio/DSP/HostedProcessorSlot.h"
#include "Common/Pellit/Audio/Plugin/GUIConnections.h"
#include "Common/PellitExt/DXPlugin/DXCustomData.h"
#include "Common/Pellit/Audio/PluginHost/PluginFolders.h"
#include "Common/Pellit/Audio/VST3Host/VST3AudioProcessor.h"
#include "Common/Pellit/Audio/VST3Host/VST3Module.h"
#include "Common/Pellit/Audio/VST3Host/VST3PluginPropertyValue.h"
#include "Common/Pellit/Audio/VSTHost/VSTAudioProcessor.h"
#include "Common/Pellit/Audio/VSTHost/VSTHostParamsAdapter.h"
#include "Common/Pellit/Audio/VSTHost/VSTPluginPropertyValue.h"
#include "Common/Pellit/Serialization/TypeSerializer.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"
#include "HResults.h"

namespace ZeltomixHost {

using namespace Pellit::Audio;
namespace fs = std::filesystem;

namespace {

// The extension alone decides, compared exactly: "Comp.vst3" is VST3, and any other name takes the
// VST 2 route.
bool IsVST3(const std::string& path)
{
    const std::string ext = fs::path(path).extension().string();
    return ext == ".vst3";
}

// {"a", "b"} gives "a, b", and an empty list gives an empty text.
std::string Join(const std::vector<std::string>& parts)
{
    std::string s;
    for (const auto& p : parts)
        s += (s.empty() ? "" : ", ") + p;
    return s;
}

// Null stands for two cases: no value at all, and a value whose plug-in is not loaded. The callers
// do not release the pointer, and they fetch it anew for each call because Load and Read replace
// m_value.
Plugin::IAudioPlugin* PluginOf(const PluginHost::CAudioPluginPropertyValue* value)
{
    if (value == nullptr || value->GetPlugin() == nullptr)
        return nullptr;
    return value->GetPlugin()->GetValue();
}

// A std::string must not be built from a null pointer, so a null text becomes an empty one.
std::string Text(const Pellit::Core::CCharString& s) { return s.c_str() ? s.c_str() : ""; }

// Keeps a loaded plug-in's module mapped until the tool exits. The tool and the module each load the
// plug-in; unloading it in between would only run its start-up again, and what its statics still hold
// when it is closed stays its own instead of turning into leaks of unmapped code.
void KeepMapped(const std::string& path)
{
    // A VST3 path can name a bundle folder, while dlopen needs the shared object itself.
    const std::string file = IsVST3(path) ? VST3Host::ResolveVST3ModuleFile(path) : path;
    // RTLD_NOLOAD finds the module only if it is already loaded, so this must run after the
    // plug-in's load and does nothing otherwise. RTLD_NODELETE then marks that module as never to
    // be unmapped, which is why the handle can be dropped.
    dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

// The text the plug-in shows for the parameter's current value, with its unit.
std::string DisplayedText(const Plugin::IProcessorParam& p)
{
    const auto* toText = p.GetInfo().GetValueToText();
    if (toText == nullptr)
        return {};
    char* raw = nullptr;
    // The converter hands back an array that the caller has to free with delete[]; raw stays null
    // if it writes nothing, and the text is then empty.
    toText->ValueToText(p.GetValue(), &raw);
    std::string text = raw ? raw : "";
    delete[] raw;
    const std::string unit = p.GetInfo().GetUnit() ? p.GetInfo().GetUnit() : "";
    // Some converters put the unit in the text themselves. "-12.0" with unit "dB" becomes "-12.0
    // dB", while "-12.0 dB" stays as it is.
    if (!unit.empty() && text.find(unit) == std::string::npos)
        text += " " + unit;
    return text;
}

// Lower case without blanks: "-12.0 dB" and "-12.0dB" compare equal.
std::string Folded(const std::string& s)
{
    std::string f;
    // The character is taken as unsigned because isspace and tolower are undefined for negative
    // values, which bytes of UTF-8 text would give where char is signed.
    for (unsigned char c : s)
        if (!std::isspace(c))
            f += static_cast<char>(std::tolower(c));
    return f;
}

// The leading number of a text and what follows it, folded; false when it starts with none.
bool SplitNumber(const std::string& text, double& number, std::string& rest)
{
    // from_chars accepts neither leading blanks nor a plus sign, so both are stepped over here.
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    if (at < text.size() && text[at] == '+')
        ++at;
    const char* end = text.data() + text.size();
    // from_chars ignores the locale, so the decimal separator is a point on every system.
    const auto r = std::from_chars(text.data() + at, end, number);
    // from_chars also reads "inf" and "nan" as numbers; neither can be searched for, so they count
    // as no number.
    if (r.ec != std::errc() || !std::isfinite(number))
        return false;
    // "-12.0 dB" leaves -12 in number and "db" in rest; a bare "-12" leaves rest empty.
    rest = Folded(std::string(r.ptr, end));
    return true;
}

// A VST 2 plug-in's string-to-parameter call; false when it has none or does not take the text.
bool ReadByPlugin(VSTHost::CVSTHostParamAdapter& p, const std::string& text, double& value)
{
    AEffect* effect = p.GetEffect();
    // At most 255 characters fit, since the last byte of the zeroed buffer has to stay as the
    // terminator.
    if (effect == nullptr || text.size() > 255)
        return false;
    char buffer[256] = {};
    std::memcpy(buffer, text.data(), text.size());
    // A call that succeeds changes the parameter itself. The result is therefore read back from
    // the parameter and the old value restored; Set applies the new value later, as it does for
    // the other ways of reading a text.
    const double before = p.GetValue();
    if (effect->dispatcher(effect, effString2Parameter, p.GetIndex(), 0, buffer, 0.0f) == 0)
        return false;
    value = std::clamp(p.GetValue(), 0.0, 1.0);
    p.SetParameterDirect(before);
    return true;
}

// The normalised value whose displayed text is the given one: an exact match of the text (blanks and
// case aside) over a sweep of the range, else, for a number, the value that displays it, found between
// the two sweep points that enclose it. The parameter is left as it was.
bool MatchDisplayedText(Plugin::IAudioPlugin& plugin, int32_t index, const std::string& text, double& value)
{
    Plugin::IProcessorParam* p = plugin.GetProcessor()->GetParams()->GetItem(index);
    const double before = p->GetValue();
    // The display text belongs to the current value, so each probe has to write the parameter
    // first. Nothing returns early from this function, so the restoring call at its end is reached
    // whatever the search finds.
    const auto shownAt = [&](double v) {
        plugin.GetProcessor()->SetParamValue(index, v);
        return DisplayedText(*p);
    };
    // 200 steps give 201 sweep points, 0.005 apart, with both ends of the range included.
    constexpr int kSteps = 200;
    const std::string wanted = Folded(text);
    double number = 0.0;
    std::string unit;
    const bool numeric = SplitNumber(text, number, unit);
    bool found = false;
    // NaN marks a point whose text gave no number in the wanted unit.
    std::vector<double> numbers(kSteps + 1, std::nan(""));
    // A text shown over a span of values (a switch, a choice) takes the middle of its first span.
    int first = -1, last = -1;
    // The sweep ends as soon as the first matching span is over; a later span with the same text
    // is not looked at.
    for (int k = 0; k <= kSteps && last < 0; ++k) {
        const double v = static_cast<double>(k) / kSteps;
        const std::string shown = shownAt(v);
        double n = 0.0;
        std::string rest;
        if (Folded(shown) == wanted) {
            if (first < 0)
                first = k;
        } else if (first >= 0) {
            last = k - 1;
        } else if (numeric && SplitNumber(shown, n, rest) && (unit.empty() || rest == unit)) {
            // A wanted text without a unit accepts the number of any display, but one with a unit
            // needs the same unit: "1 kHz" takes no number from a point shown as "1000 Hz".
            numbers[static_cast<size_t>(k)] = n;
        }
    }
    if (first >= 0) {
        // A switch that shows "Off" below 0.5 and "On" from there on has "Off" at points 0 to 99,
        // which gives 0.5 * 99 / 200 = 0.2475. "On" starts at 100 and runs to the end, so last is
        // still -1 and kSteps stands in: 0.5 * 300 / 200 = 0.75.
        value = 0.5 * (first + (last < 0 ? kSteps : last)) / kSteps;
        found = true;
    }
    // Reached with work to do only for a number that no sweep point displayed exactly. If an
    // interval yields no acceptable value, the search goes on with the next one.
    for (int k = 0; k < kSteps && numeric && !found; ++k) {
        double lo = static_cast<double>(k) / kSteps, hi = static_cast<double>(k + 1) / kSteps;
        double a = numbers[static_cast<size_t>(k)], b = numbers[static_cast<size_t>(k + 1)];
        // The test is negated on purpose: a NaN at the interval's first point makes it fail and
        // skips the interval, where reversed comparisons would let it through.
        if (!(std::min(a, b) <= number && number <= std::max(a, b)))
            continue;
        // The display rounds: the value is taken where its shown number is nearest, within half a step
        // of the display's last digit.
        const bool rising = b >= a;
        // Forty halvings shrink the 0.005 wide interval to about 5e-15, far finer than a display
        // resolves. A midpoint whose text holds no number ends the halving early, and the check
        // below then judges the upper bound reached so far.
        for (int i = 0; i < 40; ++i) {
            const double mid = 0.5 * (lo + hi);
            double n = 0.0;
            std::string rest;
            if (!SplitNumber(shownAt(mid), n, rest))
                break;
            if ((n < number) == rising)
                lo = mid;
            else
                hi = mid;
        }
        double n = 0.0;
        std::string rest;
        const std::string shown = shownAt(hi);
        if (SplitNumber(shown, n, rest)) {
            // The decimals shown set the tolerance. "-12.3 dB" has one, so step is 0.1 and a
            // wanted -12.34 passes, being 0.04 away with 0.05 allowed. A display without a point
            // has step 1 and allows 0.5. The small relative term absorbs rounding in the
            // subtraction.
            const size_t dot = shown.find('.');
            size_t digits = 0;
            while (dot != std::string::npos && dot + 1 + digits < shown.size() &&
                   std::isdigit(static_cast<unsigned char>(shown[dot + 1 + digits])))
                ++digits;
            const double step = std::pow(10.0, -static_cast<double>(digits));
            if (std::fabs(n - number) <= 0.5 * step + 1e-9 * std::fabs(number)) {
                value = hi;
                found = true;
            }
        }
    }
    // Undoes the probes, found or not; the caller gets the match through value alone.
    plugin.GetProcessor()->SetParamValue(index, before);
    return found;
}

} // namespace

// Folders keep their order, which decides who wins a search by name, and a repeated folder is
// dropped so that its plug-ins are not listed twice.
std::vector<std::string> VSTFolders()
{
    std::vector<std::string> folders;
    for (const auto& f : VSTHost::CVSTPluginPropertyValue().GetAllowedFolders())
        if (std::find(folders.begin(), folders.end(), f) == folders.end())
            folders.push_back(f);
    return folders;
}

std::vector<std::string> VST3Folders() { return VST3Host::DefaultVST3Folders(); }

// An empty result means failure, with the reason in error. An existing path wins over the plug-in
// folders, so a bare name that exists in the current directory is taken from there.
std::string FindPluginPath(const std::string& path, std::string& error)
{
    std::error_code ec;
    // The overload with an error code reports failures through ec instead of throwing.
    if (fs::exists(path, ec))
        return fs::absolute(path, ec).lexically_normal().string();
    // A name with a slash is meant as a path and is not searched for in the folders.
    if (path.find('/') == std::string::npos) {
        const bool vst3 = IsVST3(path);
        const bool so = fs::path(path).extension() == ".so";
        // A folder's own files first, then its sub-folders (Debian puts some plug-in families in one).
        const auto lookIn = [&](const std::vector<std::string>& folders, const std::string& name) -> std::string {
            // The top level of all folders is tried before any sub-folder, so a direct hit in the
            // last folder beats a nested one in the first.
            for (const auto& folder : folders) {
                const fs::path candidate = fs::path(folder) / name;
                if (fs::exists(candidate, ec))
                    return candidate.string();
            }
            for (const auto& folder : folders) {
                std::vector<fs::path> found;
                // A folder that is missing or cannot be opened sets ec, which ends the loop for
                // that folder without an exception.
                for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec),
                     end;
                     !ec && it != end; it.increment(ec)) {
                    if (it->path().filename() == name)
                        found.push_back(it->path());
                    // A bundle is a folder too; its inner files are not plug-ins to be found by
                    // name.
                    if (it->path().extension() == ".vst3")
                        it.disable_recursion_pending();
                }
                // Directory order is unspecified, so the smallest path is chosen to give the same
                // file on each run when several sub-folders hold the name.
                if (!found.empty())
                    return std::min_element(found.begin(), found.end())->string();
            }
            return {};
        };
        std::string found;
        // A given extension fixes the kind. Without one, "Comp" is tried as "Comp.so" in the VST 2
        // folders and, only if that fails, as "Comp.vst3" in the VST3 folders.
        if (vst3 || so)
            found = lookIn(vst3 ? VST3Folders() : VSTFolders(), path);
        else if (found = lookIn(VSTFolders(), path + ".so"); found.empty())
            found = lookIn(VST3Folders(), path + ".vst3");
        if (!found.empty())
            return found;
        error = "no plug-in '" + path + "': no such file, nor in the plug-in folders (" + Join(VSTFolders()) + ", " +
                Join(VST3Folders()) + "); 'zeltomix-host plugins' lists them";
        return {};
    }
    error = "no plug-in '" + path + "': no such file or bundle";
    return {};
}

// Lists VST 2 files first, then VST3 bundles. A file that yields no plug-in stays in the list with
// its error set, so that callers can tell why it is unusable.
std::vector<CPluginListing> ListFolderPlugins()
{
    std::vector<CPluginListing> found;
    const auto scan = [&](const std::vector<std::string>& folders, bool vst3) {
        for (const auto& folder : folders) {
            // The error code belongs to one folder, so a folder that cannot be read does not stop
            // the scan of the others.
            std::error_code ec;
            std::vector<fs::path> paths;
            for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
                 !ec && it != end; it.increment(ec)) {
                const fs::path& p = it->path();
                if (vst3 && p.extension() == ".vst3") {
                    paths.push_back(p);
                    // The bundle counts as one entry, so the walk does not go down into it.
                    it.disable_recursion_pending();
                } else if (!vst3 && p.extension() == ".so" && it->is_regular_file(ec)) {
                    paths.push_back(p);
                }
            }
            // Sorting makes the listing independent of directory order within a folder.
            std::sort(paths.begin(), paths.end());
            for (const auto& p : paths) {
                CPluginListing l;
                l.kind = vst3 ? "vst3" : "vst";
                l.path = p.string();
                if (vst3) {
                    // One file may hold several classes; their names are joined with commas into
                    // one entry. A name still empty afterwards is the sign that nothing usable was
                    // found.
                    for (const auto& c : VST3Host::ListVST3Classes(l.path.c_str()))
                        l.name += (l.name.empty() ? "" : ", ") + Text(c.name);
                    if (l.name.empty()) {
                        const char* why = VST3Host::GetLastVST3LoadError();
                        l.error = why && *why ? why : "no audio class";
                    }
                } else {
                    for (const auto& c : VSTHost::ListVSTPlugins(l.path.c_str()))
                        l.name += (l.name.empty() ? "" : ", ") + Text(c.name);
                    if (l.name.empty()) {
                        const char* why = VSTHost::GetLastVSTLoadError();
                        l.error = why && *why ? why : "not a VST 2 plug-in";
                    }
                }
                found.push_back(std::move(l));
            }
        }
    };
    scan(VSTFolders(), false);
    scan(VST3Folders(), true);
    return found;
}

CHostedSlot::CHostedSlot() = default;
CHostedSlot::~CHostedSlot() = default;

// On failure m_value keeps what it held before, because the new value is moved in only after its
// plug-in has loaded. On success the plug-in is also configured for the given rate and block size.
bool CHostedSlot::Load(const std::string& given, double rate, long block, std::string& error)
{
    const std::string path = FindPluginPath(given, error);
    if (path.empty())
        return false;
    const bool vst3 = IsVST3(path);
    const std::vector<std::string> folders = vst3 ? VST3Folders() : VSTFolders();
    // FindPluginPath accepts any existing path, so the folder rule is enforced here, before code
    // from the file is loaded.
    if (!PluginHost::IsInsideFolders(path, folders)) {
        error = "'" + given + "' lies outside the plug-in folders (" + Join(folders) +
                "): the module loads a band's plug-in only from there";
        return false;
    }
    if (vst3) {
        auto value = std::make_unique<VST3Host::CVST3PluginPropertyValue>();
        const auto classes = VST3Host::ListVST3Classes(path.c_str());
        if (classes.empty()) {
            const char* why = VST3Host::GetLastVST3LoadError();
            error = "cannot load '" + given + "': " + (why && *why ? why : "the bundle holds no audio class");
            return false;
        }
        // A bundle with several audio classes is represented by the first one listed.
        if (!value->LoadPlugin(path.c_str(), classes.front().classId)) {
            const char* why = VST3Host::GetLastVST3LoadError();
            error = "cannot load '" + given + "': " + (why && *why ? why : "its audio class cannot be created");
            return false;
        }
        m_value = std::move(value);
    } else {
        auto value = std::make_unique<VSTHost::CVSTPluginPropertyValue>();
        if (!value->LoadPlugin(path.c_str(), 0)) {
            const std::string why = value->GetLoadError();
            error = "cannot load '" + given + "': " + (why.empty() ? "not a VST 2 plug-in" : why);
            return false;
        }
        m_value = std::move(value);
    }
    // Has to follow the load, since KeepMapped only marks modules that are already in memory.
    KeepMapped(path);
    Configure(rate, block);
    return true;
}

// False means the record holds no VST 2 or VST3 value, and m_value is left alone. True does not
// yet mean a running plug-in: if it could not be loaded, the value is still kept for its name and
// path, m_error holds the reason, and callers have to ask Loaded().
bool CHostedSlot::Read(const std::string& record, double rate, long block)
{
    Pellit::Serialization::CXmlDataObject xml("obj");
    if (!xml.Parse(record.data(), record.size()))
        return false;
    // The type is read first because it decides which value class has to be created before the
    // content can be read into it.
    Pellit::Serialization::CTypeDeSerializerTester tester;
    if (!tester.DeSerialize(xml) || tester.IsNull())
        return false;
    std::unique_ptr<PluginHost::CAudioPluginPropertyValue> value;
    if (tester.GetType() == VSTHost::CVSTPluginPropertyValue::ClassId)
        value = std::make_unique<VSTHost::CVSTPluginPropertyValue>();
    else if (tester.GetType() == VST3Host::CVST3PluginPropertyValue::ClassId)
        value = std::make_unique<VST3Host::CVST3PluginPropertyValue>();
    else
        return false;
    if (!Pellit::Serialization::ReadTypedContent(xml, value.get(), tester.GetType().c_str()))
        return false;
    m_value = std::move(value);
    if (!Loaded()) {
        // Only the VST 2 value is asked for its own load error here; a VST3 value gets the general
        // text.
        const auto* vst = dynamic_cast<const VSTHost::CVSTPluginPropertyValue*>(m_value.get());
        m_error = vst && !vst->GetLoadError().empty() ? vst->GetLoadError() : "the plug-in cannot be loaded";
        return true;
    }
    KeepMapped(Path());
    Configure(rate, block);
    return true;
}

void CHostedSlot::Configure(double rate, long block)
{
    // Kept even without a plug-in, as ProcessSilence takes its frame count from it.
    m_block = block;
    if (Plugin::IAudioPlugin* plugin = PluginOf(m_value.get())) {
        DSP::CFilterInitSettings settings;
        settings.maxBlockSize = static_cast<int32_t>(block);
        plugin->GetProcessor()->SetProcessingConfig(rate, settings);
    }
}

// A VST3 component takes new values with its next block; its state holds them from then on.
void CHostedSlot::Settle()
{
    // Without this block, a record written right after Set could still hold a VST3 plug-in's old
    // values. A VST 2 plug-in is left alone.
    if (dynamic_cast<VST3Host::CVST3PluginPropertyValue*>(m_value.get()) != nullptr)
        ProcessSilence();
}

void CHostedSlot::ProcessSilence()
{
    Plugin::IAudioPlugin* plugin = PluginOf(m_value.get());
    if (plugin == nullptr)
        return;
    // The plug-in was configured with m_block as its largest block, so a smaller m_block also
    // limits this one; otherwise 64 frames are enough.
    const int32_t frames = static_cast<int32_t>(std::min<long>(m_block, 64));
    std::vector<float> buffer(static_cast<size_t>(frames) * 8, 0.0f);
    float* channels[8];
    // The channels lie one after another in a single buffer: with 64 frames, channel 2 starts at
    // sample 128.
    for (int c = 0; c < 8; ++c)
        channels[c] = buffer.data() + static_cast<size_t>(c) * static_cast<size_t>(frames);
    DSP::CAudioStreams streams(8);
    streams.SetBuffers(channels, frames);
    DSP::CProcessContext context;
    // Input and output share the same buffers, so the plug-in processes in place; the result is
    // thrown away with the buffer.
    context.inputs = &streams;
    context.outputs = &streams;
    context.framesCount = frames;
    plugin->GetProcessor()->Process(context);
}

bool CHostedSlot::Loaded() const { return PluginOf(m_value.get()) != nullptr; }

// Asks the stored value and not the plug-in, so messages can also request the name of a plug-in
// that failed to load.
std::string CHostedSlot::Name() const
{
    if (!m_value)
        return {};
    Pellit::Core::CCharString name;
    m_value->GetPluginName(name);
    return Text(name);
}

std::string CHostedSlot::Path() const
{
    if (const auto* vst = dynamic_cast<const VSTHost::CVSTPluginPropertyValue*>(m_value.get()))
        return Text(vst->GetPath());
    if (const auto* vst3 = dynamic_cast<const VST3Host::CVST3PluginPropertyValue*>(m_value.get()))
        return Text(vst3->GetPath());
    return {};
}

// Held to 0..HostedLatencyLimit; AnnouncedLatency gives the figure without this bound, and the
// report compares that one with the limit.
int32_t CHostedSlot::Latency() const
{
    Plugin::IAudioPlugin* plugin = PluginOf(m_value.get());
    if (plugin == nullptr)
        return 0;
    return std::clamp<int32_t>(plugin->GetProcessor()->GetLatency(), 0, DSP::HostedLatencyLimit);
}

int64_t CHostedSlot::AnnouncedLatency() const
{
    Plugin::IAudioPlugin* plugin = PluginOf(m_value.get());
    Plugin::IAudioProcessor* processor = plugin ? plugin->GetProcessor() : nullptr;
    // A dynamic_cast of a null pointer gives null, so a slot without a plug-in falls through both
    // casts and returns 0.
    if (const auto* vst = dynamic_cast<const VSTHost::CVSTAudioProcessor*>(processor))
        return vst->GetAnnouncedLatency();
    if (const auto* vst3 = dynamic_cast<const VST3Host::CVST3AudioProcessor*>(processor))
        return vst3->GetAnnouncedLatency();
    return processor ? processor->GetLatency() : 0;
}

// Reads the latency while the processor runs: it is restarted, given one silent block, asked, and
// suspended again. Asking before the block could miss a latency that the plug-in settles only when
// it processes.
int32_t CHostedSlot::RunningLatency()
{
    Plugin::IAudioPlugin* plugin = PluginOf(m_value.get());
    if (plugin == nullptr)
        return 0;
    plugin->GetProcessor()->RestartProcessing();
    ProcessSilence();
    const int32_t latency = Latency();
    plugin->GetProcessor()->Suspend();
    return latency;
}

int32_t CHostedSlot::Tail() const
{
    Plugin::IAudioPlugin* plugin = PluginOf(m_value.get());
    return plugin ? plugin->GetProcessor()->GetTailLength() : 0;
}

// A parameter the plug-in does not provide still gets an empty entry, so positions in the list
// stay equal to the indices that Set accepts.
std::vector<CHostedParam> CHostedSlot::Params() const
{
    std::vector<CHostedParam> out;
    Plugin::IAudioPlugin* plugin = PluginOf(m_value.get());
    const Plugin::IProcessorParams* params = plugin ? plugin->GetProcessor()->GetParams() : nullptr;
    if (params == nullptr)
        return out;
    for (int32_t i = 0; i < params->GetCount(); ++i) {
        const Plugin::IProcessorParam* p = params->GetItem(i);
        CHostedParam h;
        if (p != nullptr) {
            const auto& info = p->GetInfo();
            h.name = info.GetName() ? info.GetName() : "";
            h.unit = info.GetUnit() ? info.GetUnit() : "";
            h.value = p->GetValue();
            if (auto* toText = info.GetValueToText()) {
                char* text = nullptr;
                // The text is kept as the converter gives it, without the unit that DisplayedText
                // would add, because the unit has a field of its own.
                toText->ValueToText(h.value, &text);
                h.text = text ? text : "";
                delete[] text;
            }
        }
        out.push_back(std::move(h));
    }
    return out;
}

// Finds the parameter by index or name, then tries several readings of the text in turn until one
// succeeds. If none does, the parameter is not set and error shows the range of texts it displays.
bool CHostedSlot::Set(const std::string& param, const std::string& text, std::string& error, std::string* set)
{
    Plugin::IAudioPlugin* plugin = PluginOf(m_value.get());
    Plugin::IProcessorParams* params = plugin ? plugin->GetProcessor()->GetParams() : nullptr;
    const int32_t count = params ? params->GetCount() : 0;
    int32_t index = -1;
    int parsed = 0;
    // The index is tried before the name, so a parameter called "3" is reached by that name only
    // if there is no index 3. Without a plug-in, count is 0 and the range 0..-1 accepts nothing.
    if (ParseIndex(param, 0, count - 1, parsed))
        index = parsed;
    // The name has to match exactly, and the first match wins; further parameters of the same name
    // can be reached only by index.
    for (int32_t i = 0; index < 0 && i < count; ++i) {
        const Plugin::IProcessorParam* p = params->GetItem(i);
        if (p && p->GetInfo().GetName() && param == p->GetInfo().GetName())
            index = i;
    }
    if (index < 0) {
        error = "'" + Name() + "' has no parameter '" + param + "' (see 'zeltomix-host info MODULE --slot ...')";
        return false;
    }
    Plugin::IProcessorParam* p = params->GetItem(index);
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, value);
    // The whole text has to be a number from 0 to 1. "0.5" is therefore normalised even if the
    // plug-in displays such numbers itself, while "0.5 dB" stops before the end and goes on to the
    // plug-in's reading.
    const bool normalised = !text.empty() && r.ec == std::errc() && r.ptr == end && value >= 0.0 && value <= 1.0;
    // The plug-in's own reading of the text first; a VST 2 plug-in's is its string-to-parameter call (the
    // adapter's own reading takes a number as normalised), then the text it displays over the range.
    auto* vst = dynamic_cast<VSTHost::CVSTHostParamAdapter*>(p);
    const auto* toText = p ? p->GetInfo().GetValueToText() : nullptr;
    bool read = normalised;
    if (!read && vst != nullptr)
        read = ReadByPlugin(*vst, text, value);
    // A result outside 0..1 counts as not read, so the display search below still gets its turn.
    if (!read && vst == nullptr && toText != nullptr)
        read = toText->TextToValue(text.c_str(), &value) && value >= 0.0 && value <= 1.0;
    if (!read && p != nullptr)
        read = MatchDisplayedText(*plugin, index, text, value);
    if (!read) {
        std::string range;
        if (p != nullptr) {
            // Both ends of the range have to be set for their texts to be read, so the current
            // value is saved and put back afterwards.
            const double before = p->GetValue();
            plugin->GetProcessor()->SetParamValue(index, 0.0);
            range = DisplayedText(*p);
            plugin->GetProcessor()->SetParamValue(index, 1.0);
            range = " ('" + range + "' to '" + DisplayedText(*p) + "')";
            plugin->GetProcessor()->SetParamValue(index, before);
        }
        error = "'" + param + "' of '" + Name() + "' does not take '" + text +
                "': it takes a normalised value 0..1 or a value text as the plug-in shows it" + range +
                "; 'info MODULE --slot ...' lists them";
        return false;
    }
    plugin->GetProcessor()->SetParamValue(index, value);
    Settle();
    // The values come from the parameter after it was set, so the report shows what the plug-in
    // holds, which may differ from the text that was asked for.
    if (set != nullptr) {
        char normalised[32];
        std::snprintf(normalised, sizeof normalised, "%g", p->GetValue());
        *set = std::string(p->GetInfo().GetName() ? p->GetInfo().GetName() : param) + " = " + DisplayedText(*p) +
               " (normalised " + normalised + ")";
    }
    return true;
}

// The caller chooses the element's name because records in the state are numbered by slot.
bool CHostedSlot::Record(std::string& element, const std::string& name, std::string& error) const
{
    Pellit::Serialization::CXmlDataObject xml(name.c_str());
    if (!m_value || !Pellit::Serialization::CTypeSerializer(m_value.get()).Serialize(xml)) {
        error = "cannot write the slot value of '" + Name() + "'";
        return false;
    }
    char* printed = nullptr;
    const bool ok = xml.PrintToString(&printed);
    element = ok && printed ? printed : "";
    delete[] printed;
    // Whatever the printer puts before the element, such as an XML declaration, is cut off, and
    // trailing line ends go as well, since the record is inserted into the middle of another XML
    // text.
    const size_t at = element.find("<" + name);
    if (!ok || at == std::string::npos) {
        error = "cannot write the slot value of '" + Name() + "'";
        return false;
    }
    element.erase(0, at);
    while (!element.empty() && (element.back() == '\n' || element.back() == '\r'))
        element.pop_back();
    return true;
}

// Gives one request per slot, in order of first mention, with --slot choices ahead of settings. A
// request whose path stays empty changes the plug-in the slot already holds.
bool CollectSlotRequests(const std::vector<std::string>& slots, const std::vector<std::string>& sets,
                         std::vector<CSlotRequest>& requests, std::string& error)
{
    // The reference points into the vector and is valid only until the next request is added, so
    // both loops use it at once and do not keep it.
    const auto requestFor = [&](const CSlotAddress& a) -> CSlotRequest& {
        for (auto& r : requests)
            if (r.address == a)
                return r;
        requests.push_back({a, {}, {}});
        return requests.back();
    };
    for (const auto& text : slots) {
        CSlotAddress a;
        std::string path;
        if (!ParseSlotChoice(text, a, path, error))
            return false;
        CSlotRequest& r = requestFor(a);
        if (!r.path.empty()) {
            error = "--slot names slot " + a.Name() + " twice";
            return false;
        }
        r.path = path;
    }
    for (const auto& text : sets) {
        CSlotAddress a;
        std::string param, value;
        if (!ParseSlotSetting(text, a, param, value, error))
            return false;
        // Settings keep their order; if a parameter is given twice, both are applied and the later
        // one stands.
        requestFor(a).sets.emplace_back(param, value);
    }
    return true;
}

// The module is changed only by the final LoadState. An error in any request returns before that,
// so no part of the requests reaches the module.
bool ApplySlots(DirectShowHost::CFilterHost& host, const std::vector<CSlotRequest>& requests, double rate, long block,
                std::string& error, std::vector<std::string>* settings)
{
    if (requests.empty())
        return true;
    std::vector<BYTE> bytes;
    HRESULT hr = host.SaveState(bytes);
    CSlotState state;
    if (FAILED(hr) || !state.Parse(bytes, error) || state.SlotCount() == 0) {
        error = "the module has no band slots for --slot";
        return false;
    }
    for (const CSlotRequest& r : requests) {
        // Slots are numbered through all bands: band 2, slot 1 (both 0-based) is 2 * 4 + 1 = 9, so
        // the state needs at least ten slots.
        if (r.address.band * kSlotsPerBand + r.address.slot >= state.SlotCount()) {
            error = "the module has no slot " + r.address.Name();
            return false;
        }
        CHostedSlot slot;
        // A path puts a newly loaded plug-in into the slot; without one, the plug-in is rebuilt
        // from its record, so parameters that are not named keep their saved values.
        if (!r.path.empty()) {
            if (!slot.Load(r.path, rate, block, error)) {
                error = "slot " + r.address.Name() + ": " + error;
                return false;
            }
        } else if (!slot.Read(state.Record(r.address), rate, block)) {
            error = "slot " + r.address.Name() + " holds no plug-in to set (put one in with --slot " +
                    r.address.Name() + "=PATH)";
            return false;
        } else if (!slot.Loaded()) {
            error = "slot " + r.address.Name() + " holds '" + slot.Name() +
                    "', which cannot be loaded: " + slot.LoadError();
            return false;
        }
        for (const auto& [param, value] : r.sets) {
            std::string set;
            if (!slot.Set(param, value, error, &set)) {
                error = "slot " + r.address.Name() + ": " + error;
                return false;
            }
            if (settings != nullptr)
                settings->push_back(r.address.Name() + " " + set);
        }
        std::string element;
        // The element has to carry the number of the slot it replaces, for instance "obj9" for
        // band 2, slot 1.
        const std::string name = "obj" + std::to_string(r.address.band * kSlotsPerBand + r.address.slot);
        if (!slot.Record(element, name, error) || !state.Replace(r.address, element, error))
            return false;
    }
    hr = host.LoadState(state.Bytes());
    if (FAILED(hr)) {
        error = "the module refuses its state with the slots: " + DescribeHResult(hr);
        return false;
    }
    return true;
}

namespace {

// What the report adds to a slot whose plug-in announces more latency than the module takes.
std::string LatencyBound(const CHostedSlot& slot)
{
    const int64_t announced = slot.AnnouncedLatency();
    if (announced <= DSP::HostedLatencyLimit)
        return {};
    return " (announces a latency of " + std::to_string(announced) + " frames; the module holds it at " +
           std::to_string(DSP::HostedLatencyLimit) + ")";
}

} // namespace

// Works on a saved copy of the state and loads its own instances, so the module's plug-ins are not
// touched. A negative activeBands or an unreadable state gives an empty report.
CSlotReport InspectSlots(DirectShowHost::CFilterHost& host, int activeBands, double rate, long block)
{
    CSlotReport report;
    std::vector<BYTE> bytes;
    CSlotState state;
    std::string ignored;
    if (activeBands < 0 || FAILED(host.SaveState(bytes)) || !state.Parse(bytes, ignored))
        return report;
    const int count = state.SlotCount();
    // Slots of bands beyond activeBands are also loaded and listed; only their latency is left
    // out.
    for (int band = 0; band * kSlotsPerBand < count; ++band) {
        int64_t latency = 0;
        // The second condition covers a slot count that is not a multiple of four.
        for (int k = 0; k < kSlotsPerBand && band * kSlotsPerBand + k < count; ++k) {
            const CSlotAddress a{band, k};
            CHostedSlot slot;
            if (!slot.Read(state.Record(a), rate, block))
                continue;
            if (!slot.Loaded()) {
                report.missing.push_back(a.Name() + " '" + slot.Name() + "' (" + slot.Path() +
                                         "): " + slot.LoadError());
                continue;
            }
            report.hosted.push_back(a.Name() + " " + slot.Name() + LatencyBound(slot));
            latency += slot.RunningLatency();
        }
        // Latencies add up within a band, and the largest band counts: 64 + 32 in one and 80 in
        // another give 96. The sum is kept in 64 bits and capped before it is narrowed.
        if (band < activeBands)
            report.latency =
                static_cast<int32_t>(std::max<int64_t>(report.latency, std::min<int64_t>(latency, INT32_MAX)));
    }
    return report;
}

// Applies the same rule as InspectSlots, a sum per band and then the largest, but to the plug-ins
// the module itself runs. On false, latency is left unchanged.
bool ModuleLatency(DirectShowHost::CFilterHost& host, int activeBands, int32_t& latency)
{
    PellitExt::DXPlugin::IDXCustomData* custom = nullptr;
    if (FAILED(host.QueryFilter(IID_IDXCustomData, reinterpret_cast<void**>(&custom))) || !custom)
        return false;
    const Plugin::CGUIConnections* connections = custom->GetGUIConnections();
    // The filter keeps its own reference; what it hands out lives as long as the filter.
    custom->Release();
    Plugin::CMTInputCustomProperties* slots = connections ? connections->inputCustomProperties : nullptr;
    if (slots == nullptr || slots->GetCount() == 0 || activeBands < 0)
        return false;
    int64_t largest = 0;
    for (int band = 0; band < activeBands && band * kSlotsPerBand < slots->GetCount(); ++band) {
        int64_t sum = 0;
        for (int k = 0; k < kSlotsPerBand && band * kSlotsPerBand + k < slots->GetCount(); ++k) {
            // A slot without a current item or without a plug-in object adds nothing to its band.
            auto* item = (*slots)[band * kSlotsPerBand + k].GetCurrentItem();
            // The plug-in the module's slot runs; only its latency is read.
            const void* object = item ? item->GetValue().GetObject(DSP::HostedPluginObjectId) : nullptr;
            // The void pointer carries no type, so this cast relies on the object under
            // HostedPluginObjectId having been stored as an IAudioPlugin pointer.
            auto* plugin = static_cast<Plugin::IAudioPlugin*>(const_cast<void*>(object));
            if (plugin != nullptr && plugin->GetProcessor() != nullptr)
                sum += std::clamp<int32_t>(plugin->GetProcessor()->GetLatency(), 0, DSP::HostedLatencyLimit);
        }
        largest = std::max(largest, sum);
    }
    latency = static_cast<int32_t>(std::min<int64_t>(largest, INT32_MAX));
    return true;
}

// Standard output gets three tab-separated columns, with "-" for the name of a plug-in that fails;
// the reason goes to standard error, so the table stays easy to parse.
void PrintFolderPlugins()
{
    for (const auto& p : ListFolderPlugins()) {
        std::printf("%s\t%s\t%s\n", p.kind.c_str(), p.path.c_str(), p.error.empty() ? p.name.c_str() : "-");
        if (!p.error.empty())
            std::fprintf(stderr, "zeltomix-host: note: '%s' does not load: %s\n", p.path.c_str(), p.error.c_str());
    }
}

bool PrintSlotParams(const std::vector<std::string>& slots, std::string& error)
{
    for (const auto& text : slots) {
        CSlotAddress a;
        std::string path;
        if (!ParseSlotChoice(text, a, path, error))
            return false;
        CHostedSlot slot;
        // No module is involved here: the plug-in is loaded on its own at a fixed 44100 Hz with
        // blocks of 512 frames, so the printed latency holds for that rate.
        if (!slot.Load(path, 44100.0, 512, error)) {
            error = "slot " + a.Name() + ": " + error;
            return false;
        }
        std::printf("# slot %s: %s (%s), latency %d frames at 44100 Hz\n", a.Name().c_str(), slot.Name().c_str(),
                    slot.Path().c_str(), slot.RunningLatency());
        std::printf("index\tname\tnormalised\tvalue\tunit\n");
        const auto params = slot.Params();
        // The printed index is the one Set accepts as a parameter. An empty text or unit is shown
        // as "-" so that those columns are not blank.
        for (size_t i = 0; i < params.size(); ++i)
            std::printf("%zu\t%s\t%g\t%s\t%s\n", i, params[i].name.c_str(), params[i].value,
                        params[i].text.empty() ? "-" : params[i].text.c_str(),
                        params[i].unit.empty() ? "-" : params[i].unit.c_str());
    }
    return true;
}

} // namespace ZeltomixHost
