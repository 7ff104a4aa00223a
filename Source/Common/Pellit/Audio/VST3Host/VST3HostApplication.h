#pragma once

#include "Common/Pellit/Audio/VST3Host/VST3HostObject.h"

namespace Pellit::Audio::VST3Host {

// The host context handed to initialize of component and controller: the host's name, and new
// messages and attribute lists for the plug-in's connection points. Any thread of the plug-in.
class CVST3HostApplication final : public VST3FUnknown, public Steinberg::Vst::IHostApplication
{
public:
    static constexpr const char* Name = "Quillfen's VST3 Host";

    Steinberg::tresult queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 addRef() override { return AddReference(); }
    Steinberg::uint32 release() override { return ReleaseReference(); }
    Steinberg::tresult getName(Steinberg::Vst::String128 name) override;
    Steinberg::tresult createInstance(Steinberg::TUID cid, Steinberg::TUID iid, void** obj) override;
};

} // namespace Pellit::Audio::VST3Host
