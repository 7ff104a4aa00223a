/*
 * Turns the text of set and envelope requests into changes on a connected filter. Both appliers
 * split a request, look its parameter up by label or index, refuse outputs of the module and let
 * the module facts convert the value. Sets go live through that conversion, while envelopes are
 * only converted there and then added through the media parameter interface. Requests apply one by
 * one with no rollback, so those before a refused one stay in force.
 */
#include "ParameterSets.h"

#include "CommandLine.h"
#include "HResults.h"
#include "Platform/DirectShow/TestHost.h"

namespace ZeltomixHost {

namespace {

// The MP_CAPS_CURVE_ bits have the same values as the matching MP_CURVE_ types, so this one table
// serves both parsing a shape and listing capabilities.
const struct
{
    DWORD bit;
    const char* name;
} kShapes[] = {{MP_CAPS_CURVE_JUMP, "jump"},
               {MP_CAPS_CURVE_LINEAR, "linear"},
               {MP_CAPS_CURVE_SQUARE, "square"},
               {MP_CAPS_CURVE_INVSQUARE, "invsquare"},
               {MP_CAPS_CURVE_SINE, "sine"}};

bool ParseShape(const std::string& s, MP_CURVE_TYPE& c)
{
    for (const auto& shape : kShapes)
        if (s == shape.name) {
            c = static_cast<MP_CURVE_TYPE>(shape.bit);
            return true;
        }
    return false;
}

} // namespace

bool ApplyParameterSets(DirectShowHost::CFilterHost& filter, CModuleFacts& facts, const std::vector<std::string>& sets,
                        std::string& error)
{
    for (const auto& s : sets) {
        // The last '=' splits the request, so a label may hold '=' itself: "A=B=0.5" gives the
        // label "A=B" and the value "0.5".
        const size_t eq = s.rfind('=');
        if (eq == std::string::npos || eq == 0) {
            error = "--set expects LABEL=VALUE, got '" + s + "'";
            return false;
        }
        // "Gain:=6" has its '=' at 5 and ':' before it, so the name is "Gain" and 6 is a real
        // value. With ":=6" nothing would be left for a name, so ':' itself is the name.
        const bool real = s[eq - 1] == ':' && eq >= 2;
        const std::string name = s.substr(0, real ? eq - 1 : eq);
        DWORD index = 0;
        if (filter.MediaParams() == nullptr || !facts.Find(name, index)) {
            error = "no parameter '" + name + "' (see 'zeltomix-host info')";
            return false;
        }
        if (facts.Params()[index].described && !facts.Params()[index].input) {
            error = "'" + facts.Params()[index].label + "' is an output of the module; it cannot be set";
            return false;
        }
        double normalised = 0.0;
        if (!facts.Parse(index, s.substr(eq + 1), real, true, normalised, error)) {
            error = "--set: " + error;
            return false;
        }
    }
    return true;
}

bool ApplyEnvelopes(DirectShowHost::CFilterHost& filter, CModuleFacts& facts, const std::vector<std::string>& envelopes,
                    std::string& error)
{
    IMediaParams* params = filter.MediaParams();
    for (const auto& e : envelopes) {
        // The label may itself hold ':'; the five fields after it never do.
        auto fields = Split(e, ':');
        if (fields.size() < 6) {
            error = "--envelope expects LABEL:START:END:FROM:TO:SHAPE, got '" + e + "'";
            return false;
        }
        std::string name = fields[0];
        // Rejoins a label that was split at its own colons: "A:B:0:2:0:1:linear" gives seven
        // fields, so the name becomes "A:B" and the five values start at field 2.
        for (size_t k = 1; k + 5 < fields.size(); ++k)
            name += ":" + fields[k];
        const size_t b = fields.size() - 5;
        double start, end;
        MP_CURVE_TYPE shape;
        if (!ParseDouble(fields[b], start) || !ParseDouble(fields[b + 1], end) || end < start || start < 0) {
            error = "--envelope '" + e + "': START and END are seconds with 0 <= START <= END";
            return false;
        }
        if (!ParseShape(fields[b + 4], shape)) {
            error = "--envelope '" + e + "': the shape is jump, linear, square, invsquare or sine";
            return false;
        }
        DWORD index = 0;
        if (!params || !facts.Find(name, index)) {
            error = "no parameter '" + name + "' (see 'zeltomix-host info')";
            return false;
        }
        const CParamFacts& p = facts.Params()[index];
        if (p.described && !p.input) {
            error = "'" + p.label + "' is an output of the module; it cannot be automated";
            return false;
        }
        // The cast works because a curve type is also its capability bit.
        if (!(p.caps & static_cast<DWORD>(shape))) {
            error = "--envelope '" + e + "': '" + name + "' takes the shapes " + Shapes(p.caps);
            return false;
        }
        double from = 0.0, to = 0.0;
        // Converts without applying, so the live value stays as it is; a plain number counts as
        // normalised here.
        if (!facts.Parse(index, fields[b + 2], false, false, from, error) ||
            !facts.Parse(index, fields[b + 3], false, false, to, error)) {
            error = "--envelope: " + error;
            return false;
        }
        MP_ENVELOPE_SEGMENT seg{};
        // REFERENCE_TIME counts 100 ns units, so 1.5 s becomes 15000000; adding 0.5 rounds to the
        // nearest unit.
        seg.rtStart = static_cast<REFERENCE_TIME>(start * 1e7 + 0.5);
        seg.rtEnd = static_cast<REFERENCE_TIME>(end * 1e7 + 0.5);
        seg.valStart = static_cast<MP_DATA>(from);
        seg.valEnd = static_cast<MP_DATA>(to);
        seg.iCurve = shape;
        const HRESULT hr = params->AddEnvelope(index, 1, &seg);
        if (FAILED(hr)) {
            error = "cannot add envelope '" + e + "': " + DescribeHResult(hr);
            return false;
        }
    }
    return true;
}

std::string Shapes(DWORD caps)
{
    std::string s;
    for (const auto& shape : kShapes)
        if (caps & shape.bit)
            s += std::string(s.empty() ? "" : ",") + shape.name;
    return s.empty() ? "-" : s;
}

} // namespace ZeltomixHost
