/*
 * Collects what a filter tells about its parameters and channel layouts, and converts the values a
 * user types into the normalised ones the media parameters take. The constructor reads the
 * standard parameter info first and then, where the filter offers its own descriptions, replaces
 * units and ranges with real ones. Find turns a name into an index, and Parse reads a value for
 * it, going through ToNormalised for real units. The object keeps pointers into the filter, so the
 * filter has to outlive it.
 */
#include "ModuleFacts.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Common/PellitExt/DXPlugin/DXCustomData.h"

using namespace DirectShowHost;
using Pellit::Audio::Plugin::IHostInputParams;
using Pellit::DataModel::Objects::IConstParamInfo;

namespace ZeltomixHost {

namespace {

// The fixed label and unit arrays need no terminator when they are full, so the scan stops at max.
size_t WideLength(const WCHAR* s, size_t max)
{
    size_t n = 0;
    while (n < max && s[n])
        ++n;
    return n;
}

std::string Trim(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && s[a] == ' ')
        ++a;
    while (b > a && s[b - 1] == ' ')
        --b;
    return s.substr(a, b - a);
}

// Folds the letters A to Z only; other bytes, UTF-8 sequences among them, have to be equal.
bool EqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// A leading number ('+' allowed); `rest` is what follows it.
bool LeadingNumber(const std::string& s, double& v, std::string& rest)
{
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    // from_chars takes a minus sign but no plus. It also ignores the locale, so the decimal sign
    // is always a point.
    if (begin != end && *begin == '+')
        ++begin;
    const auto r = std::from_chars(begin, end, v);
    // from_chars reads "inf" and "nan" as numbers; they are refused here. On failure `rest` stays
    // as it was.
    if (r.ec != std::errc() || !std::isfinite(v))
        return false;
    rest = Trim(std::string(r.ptr, end));
    return true;
}

std::string Number(double v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

// Kind 2 falls under the default and is the one ToNormalised lets have fractions.
const char* KindName(int kind)
{
    switch (kind) {
    case 0:
        return "boolean";
    case 1:
        return "integer";
    case 3:
        return "trigger";
    default:
        return "real";
    }
}

} // namespace

CModuleFacts::CModuleFacts(CFilterHost& host) : m_host(host)
{
    IMediaParamInfo* info = host.MediaParamInfo();
    DWORD count = 0;
    if (info)
        info->GetParamCount(&count);
    // An entry is added even when its info cannot be read, so that a position in m_params stays
    // the media parameter's index.
    for (DWORD i = 0; i < count; ++i) {
        MP_PARAMINFO p{};
        CParamFacts f;
        if (SUCCEEDED(info->GetParamInfo(i, &p))) {
            f.label = WideToUtf8(p.szLabel, static_cast<int>(WideLength(p.szLabel, 32)));
            f.unit = WideToUtf8(p.szUnitText, static_cast<int>(WideLength(p.szUnitText, 32)));
            f.type = p.mpType;
            f.caps = p.mopCaps;
            f.neutral = p.mpdNeutralValue;
            f.min = p.mpdMinValue;
            f.max = p.mpdMaxValue;
            f.def = p.mpdNeutralValue;
        }
        m_params.push_back(f);
    }

    PellitExt::DXPlugin::IDXCustomData* custom = nullptr;
    if (FAILED(host.QueryFilter(IID_IDXCustomData, reinterpret_cast<void**>(&custom))) || !custom)
        return;
    const Pellit::Audio::Plugin::CGUIConnections* connections = custom->GetGUIConnections();
    // The filter keeps its own reference; what it hands out lives as long as the filter.
    custom->Release();
    if (!connections)
        return;

    // Stays empty for a filter without connections, which is why ValueText checks its size.
    m_descriptions.assign(m_params.size(), nullptr);
    if (IHostInputParams* inputs = connections->inputParams) {
        m_live = inputs;
        m_liveCount = inputs->GetCount();
    }
    auto describe = [&](DWORD index, const IConstParamInfo& d, bool input) {
        if (index >= m_params.size())
            return;
        // From here on min, max and def are in real units, while `neutral` keeps the media
        // parameter's own value.
        m_descriptions[index] = &d;
        CParamFacts& f = m_params[index];
        f.described = true;
        f.input = input;
        f.kind = d.GetType();
        f.unit = d.GetUnit() ? d.GetUnit() : "";
        f.min = d.GetMin();
        f.max = d.GetMax();
        f.def = d.GetDefault();
    };
    for (int i = 0; i < m_liveCount; ++i)
        if (const auto* p = static_cast<IHostInputParams*>(m_live)->GetItem(i))
            describe(static_cast<DWORD>(i), p->GetInfo(), true);
    // Outputs follow the inputs in the index order: with 40 inputs, the first output is parameter
    // 40.
    if (const auto* outputs = connections->outputParams)
        for (int j = 0; j < outputs->GetCount(); ++j)
            if (const auto* p = outputs->GetItem(j))
                describe(static_cast<DWORD>(m_liveCount + j), p->GetInfo(), false);

    if (const Pellit::Audio::DSP::IProcessInfo* io = connections->ioConfigurations) {
        auto add = [&](const Pellit::Audio::DSP::IIOConfiguration& c) {
            CChannelLayout l;
            l.name = c.GetName() ? c.GetName() : "";
            l.inputs = c.GetInputs().GetCount();
            l.outputs = c.GetOutputs().GetCount();
            // A direction without channels takes the other's count, as the adapter counts them.
            if (l.inputs == 0)
                l.inputs = l.outputs;
            if (l.outputs == 0)
                l.outputs = l.inputs;
            // Neither direction gave a count, so stereo is assumed.
            if (l.inputs == 0)
                l.inputs = l.outputs = 2;
            const auto& buses = c.GetInputBuses();
            // Bus 0 is the main input; the buses after it count as side chain. Their channels are
            // summed, while position and name come from the first one that has channels.
            for (int b = 1; b < buses.GetCount(); ++b)
                if (const auto* bus = buses.GetItem(b); bus && bus->GetChannelsCount() > 0) {
                    if (l.sideChainFirst < 0) {
                        l.sideChainFirst = bus->GetFirstChannel();
                        l.sideChainName = bus->GetName() ? bus->GetName() : "";
                    }
                    l.sideChainCount += bus->GetChannelsCount();
                }
            m_layouts.push_back(l);
        };
        const auto& alternatives = io->GetConfigurations();
        for (int i = 0; i < alternatives.GetCount(); ++i)
            if (const auto* c = alternatives.GetItem(i))
                add(*c);
        // Without alternatives, the process's own configuration is the single layout.
        if (m_layouts.empty())
            add(*io);
    }
}

// A name that is a whole number is taken as an index and never as a label. "1-2" is not read to
// its end and so is compared as a label, exactly and with case; the first of equal labels wins.
bool CModuleFacts::Find(const std::string& name, DWORD& index) const
{
    long v = 0;
    const auto r = std::from_chars(name.data(), name.data() + name.size(), v);
    if (r.ec == std::errc() && r.ptr == name.data() + name.size()) {
        if (v < 0 || static_cast<size_t>(v) >= m_params.size())
            return false;
        index = static_cast<DWORD>(v);
        return true;
    }
    for (size_t i = 0; i < m_params.size(); ++i)
        if (m_params[i].label == name) {
            index = static_cast<DWORD>(i);
            return true;
        }
    return false;
}

bool CModuleFacts::Value(DWORD index, double& real) const
{
    if (!m_live || index >= static_cast<DWORD>(m_liveCount))
        return false;
    const auto* p = static_cast<IHostInputParams*>(m_live)->GetItem(static_cast<int>(index));
    if (!p)
        return false;
    real = p->GetValue();
    return true;
}

// Prefers the module's own wording, such as "On", and falls back to the plain number when there is
// none or it is empty.
std::string CModuleFacts::ValueText(DWORD index, double real) const
{
    if (index < m_descriptions.size() && m_descriptions[index]) {
        const auto* d = static_cast<const IConstParamInfo*>(m_descriptions[index]);
        if (const auto* toText = d->GetValueToText()) {
            char* text = nullptr;
            toText->ValueToText(real, &text);
            if (text) {
                std::string s = text;
                // ValueToText hands over an array that the caller has to free.
                delete[] text;
                if (!s.empty())
                    return s;
            }
        }
    }
    return Number(real);
}

// Needs a valid index of an input and live parameters, both of which Parse checks first. The
// conversion is done by the filter itself: the real value is set, the normalised one read back
// and, without `apply`, the old one restored. So even a mere check changes the filter for a
// moment.
bool CModuleFacts::ToNormalised(DWORD index, double real, bool apply, double& normalised, std::string& error)
{
    const CParamFacts& f = m_params[index];
    // Allows for rounding at the ends of the range: 0..20000 gives a slack of 0.00002. The clamp
    // below brings such a value back onto the bound.
    const double slack = 1e-9 * std::max(1.0, std::fabs(f.max - f.min));
    // Written as a negated test so that NaN, which fails each comparison, is refused.
    if (!(real >= f.min - slack && real <= f.max + slack)) {
        error = "'" + f.label + "' takes " + ValueText(index, f.min) + " to " + ValueText(index, f.max) +
                (f.unit.empty() ? "" : " " + f.unit) + ", not " + Number(real);
        return false;
    }
    real = std::min(std::max(real, f.min), f.max);
    if (f.kind != 2) {
        // 4.0000000001 passes and becomes 4, while 4.5 is refused.
        if (std::fabs(real - std::round(real)) > 1e-9) {
            error = "'" + f.label + "' takes whole numbers (" + KindName(f.kind) + "), not " + Number(real);
            return false;
        }
        real = std::round(real);
    }
    IMediaParams* params = m_host.MediaParams();
    auto* live = static_cast<IHostInputParams*>(m_live)->GetItem(static_cast<int>(index));
    if (!params || !live) {
        error = "'" + f.label + "' cannot be set in real units";
        return false;
    }
    MP_DATA old = 0.0f;
    params->GetParam(index, &old);
    // The live parameter reports its new position to the media parameters through the module's own mapping.
    live->SetValue(real);
    MP_DATA now = 0.0f;
    params->GetParam(index, &now);
    normalised = now;
    if (!apply)
        params->SetParam(index, old);
    return true;
}

// Tries the readings from the strictest to the loosest: normalised number, real number, number
// with unit, then a text the module knows. `real` says that a plain number is meant in real units,
// and `apply` whether the value stays set.
bool CModuleFacts::Parse(DWORD index, const std::string& raw, bool real, bool apply, double& normalised,
                         std::string& error)
{
    if (index >= m_params.size()) {
        error = "no parameter " + std::to_string(index);
        return false;
    }
    const CParamFacts& f = m_params[index];
    const std::string text = Trim(raw);
    double v = 0.0;
    std::string rest;
    const bool number = LeadingNumber(text, v, rest);
    // Real units need the module's description and a live input parameter; outputs and foreign
    // modules take normalised values only.
    const bool inReal = f.described && f.input && m_live;
    if (number && rest.empty() && !real) {
        // "1" therefore means the top of the range, not one unit, and "5" is refused with a hint
        // at the real form.
        if (!(v >= 0.0 && v <= 1.0)) {
            error = "'" + f.label + "': a plain number is a normalised value in 0..1, not '" + text + "'" +
                    (!inReal ? std::string()
                     : f.unit.empty()
                         ? "; give a real value as '" + f.label + ":=" + Number(v) + "'"
                         : "; give a real value with its unit, as '" + f.label + "=" + Number(v) + f.unit + "'");
            return false;
        }
        normalised = v;
        if (apply && m_host.MediaParams())
            m_host.MediaParams()->SetParam(index, static_cast<MP_DATA>(v));
        return true;
    }
    if (!inReal) {
        error = "'" + f.label + "' takes only normalised values (0..1) from this module, not '" + text + "'";
        return false;
    }
    if (number && rest.empty())
        return ToNormalised(index, v, apply, normalised, error);
    if (number && !f.unit.empty()) {
        if (EqualNoCase(rest, f.unit))
            return ToNormalised(index, v, apply, normalised, error);
        // A k before the unit multiplies by 1000: "1.2kHz" with the unit Hz becomes 1200. A unit
        // that itself starts with k was matched above.
        if (rest.size() == f.unit.size() + 1 && (rest[0] == 'k' || rest[0] == 'K') &&
            EqualNoCase(rest.substr(1), f.unit))
            return ToNormalised(index, v * 1000.0, apply, normalised, error);
    }
    // A value text the module shows, read back by its own reader and accepted only when it shows the same.
    const auto* p = static_cast<IHostInputParams*>(m_live)->GetItem(static_cast<int>(index));
    // A unit may follow its number with or without a blank ("48dB/oct" for "48 dB/oct").
    std::vector<std::string> forms = {text};
    // For "48dB/oct" the rest is "dB/oct", so the second form is "48" + " " + "dB/oct".
    if (number && !rest.empty())
        forms.push_back(text.substr(0, text.size() - rest.size()) + " " + rest);
    if (const auto* toText = p ? p->GetInfo().GetValueToText() : nullptr) {
        for (const std::string& form : forms) {
            double parsed = 0.0;
            // A reader that turns an unknown word into 0 does not get it accepted, because the
            // text shown for 0 differs from the word.
            if (toText->TextToValue(form.c_str(), &parsed) && EqualNoCase(ValueText(index, parsed), form))
                return ToNormalised(index, parsed, apply, normalised, error);
        }
    }
    error = "'" + f.label + "' does not take '" + text + "'" +
            (f.unit.empty() ? std::string(" (it has no unit)") : " (its unit is " + f.unit + ")");
    return false;
}

// A plain layout wins over one with a side chain wherever it stands in the list; the flag is set
// only when nothing else fits. The pointer refers into `layouts` and lasts as long as that vector
// is unchanged.
const CChannelLayout* MatchLayout(const std::vector<CChannelLayout>& layouts, int channels, bool& sideChain)
{
    sideChain = false;
    for (const auto& l : layouts)
        if (l.inputs == channels && l.sideChainCount == 0)
            return &l;
    for (const auto& l : layouts)
        if (l.inputs == channels) {
            sideChain = true;
            return &l;
        }
    return nullptr;
}

// Three layouts read "A, B or C"; an empty list gives an empty string.
std::string DescribeLayouts(const std::vector<CChannelLayout>& layouts)
{
    std::string s;
    for (size_t i = 0; i < layouts.size(); ++i) {
        const CChannelLayout& l = layouts[i];
        if (i)
            s += i + 1 == layouts.size() ? " or " : ", ";
        s += std::to_string(l.inputs) + (l.inputs == 1 ? " channel" : " channels");
        if (l.sideChainCount > 0) {
            // Channels count from 0 in the layout and from 1 in the text: first 1 and count 1 give
            // "2 channels with channel 2 as side chain".
            const int a = l.sideChainFirst + 1, b = l.sideChainFirst + l.sideChainCount;
            s += " with " +
                 (a == b ? "channel " + std::to_string(a) : "channels " + std::to_string(a) + "-" + std::to_string(b)) +
                 " as side chain";
        }
        if (!l.name.empty())
            s += " (\"" + l.name + "\")";
    }
    return s;
}

} // namespace ZeltomixHost
