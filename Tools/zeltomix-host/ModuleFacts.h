#pragma once
// What the tool knows of a created filter: its media parameters and, for modules of this project (those
// that answer the editor's IDXCustomData), each parameter's description (real range, unit, default,
// value texts) and the filter's channel layouts. Values given in real units are turned into the
// normalised media values by the module's own mapping. Main thread only, before streaming starts.

#include <string>
#include <vector>

#include "Platform/DirectShow/TestHost.h"

namespace ZeltomixHost {

struct CParamFacts
{
    std::string label;
    MP_TYPE type = MPT_FLOAT;
    DWORD caps = 0;
    float neutral = 0.0f; // normalised default
    bool described = false;
    bool input = false; // a host input, settable in real units
    int kind = 2;       // description type: 0 boolean, 1 integer, 2 real, 3 trigger
    std::string unit;
    double min = 0.0, max = 1.0, def = 0.0;
};

// One channel layout: the host sees `inputs` channels in and `outputs` out; channels from sideChainFirst
// (0-based) on feed the side chain when sideChainCount > 0.
struct CChannelLayout
{
    std::string name;
    int inputs = 0, outputs = 0;
    int sideChainFirst = -1, sideChainCount = 0;
    std::string sideChainName;
};

class CModuleFacts
{
public:
    // Borrows the host, which must outlive this object and keep its filter.
    explicit CModuleFacts(DirectShowHost::CFilterHost& host);

    bool Described() const { return m_live != nullptr; }
    const std::vector<CParamFacts>& Params() const { return m_params; }
    const std::vector<CChannelLayout>& Layouts() const { return m_layouts; }

    // The index of a parameter given by index or label; false when there is none.
    bool Find(const std::string& name, DWORD& index) const;
    // The live real value of a host input of the module; false for any other parameter.
    bool Value(DWORD index, double& real) const;
    // A real value as the module shows it ("+30.0", "On", "6 dB/oct").
    std::string ValueText(DWORD index, double real) const;

    // Reads a value for parameter index: a plain number is normalised (0..1); a number with the unit
    // ("+6dB", "120 Hz", "1.2kHz"), a value text ("On") or, with `real`, a plain number is a real value.
    // Writes the normalised value; with `apply` the real value is also set on the module. False with a
    // one-line reason.
    bool Parse(DWORD index, const std::string& text, bool real, bool apply, double& normalised, std::string& error);

private:
    bool ToNormalised(DWORD index, double real, bool apply, double& normalised, std::string& error);

    DirectShowHost::CFilterHost& m_host;
    std::vector<CParamFacts> m_params;
    std::vector<CChannelLayout> m_layouts;
    void* m_live = nullptr; // the frame's host input parameters (borrowed from the filter)
    int m_liveCount = 0;
    std::vector<const void*> m_descriptions; // per index, borrowed from the filter; null when undescribed
};

// The layout message for a file of `channels` channels, or "" when a layout takes them plainly.
// sideChain tells whether the matching layout feeds channels to a side chain.
const CChannelLayout* MatchLayout(const std::vector<CChannelLayout>& layouts, int channels, bool& sideChain);
std::string DescribeLayouts(const std::vector<CChannelLayout>& layouts);

} // namespace ZeltomixHost
