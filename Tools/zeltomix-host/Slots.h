#pragma once
// Hosted plug-ins in the module's band slots, from the command line: the tool loads each plug-in itself
// (to report why one cannot load, to set and list its parameters), writes its slot value into the
// module's saved state the way the slot's load action writes it, and reads the slot values of a state
// back to tell what the module will run (names, missing plug-ins, latency). Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/DirectShow/TestHost.h"
#include "SlotState.h"

namespace Pellit::Audio::PluginHost {
class CAudioPluginPropertyValue;
}

namespace ZeltomixHost {

// The folders a stored slot value loads native code from, as the module applies them.
std::vector<std::string> VSTFolders();
std::vector<std::string> VST3Folders();

// The plug-in a PATH names: the file or bundle itself, else a name (with or without ".so"/".vst3") looked
// up in the plug-in folders. Empty with a reason when there is none.
std::string FindPluginPath(const std::string& path, std::string& error);

// One plug-in the plug-in folders hold, as `plugins` lists them.
struct CPluginListing
{
    std::string kind; // "vst" or "vst3"
    std::string path;
    std::string name;
    std::string error; // why it cannot be loaded ("" when it loads)
};
std::vector<CPluginListing> ListFolderPlugins();

// One hosted parameter as the plug-in shows it.
struct CHostedParam
{
    std::string name, unit, text;
    double value = 0.0; // normalised
};

// One slot's value with its plug-in loaded in the tool.
class CHostedSlot
{
public:
    CHostedSlot();
    ~CHostedSlot();
    CHostedSlot(const CHostedSlot&) = delete;
    CHostedSlot& operator=(const CHostedSlot&) = delete;

    // A plug-in the user names: loads it (VST 2 module or VST3 bundle) for the rate and block size. Paths
    // outside the plug-in folders are refused: the module would not load them from the state.
    bool Load(const std::string& path, double rate, long block, std::string& error);
    // A slot record of a saved state (objN element text); false when the record holds no hosted value.
    // A value whose plug-in is missing is still read: Loaded() tells, LoadError() says why.
    bool Read(const std::string& record, double rate, long block);

    bool Loaded() const;
    const std::string& LoadError() const { return m_error; }
    std::string Name() const;
    std::string Path() const;
    // Within 0..the slot's bound (DSP::HostedLatencyLimit), as the module takes it.
    int32_t Latency() const;
    // As the plug-in announces it.
    int64_t AnnouncedLatency() const;
    // The latency once the plug-in runs: many set theirs only when processing starts.
    int32_t RunningLatency();
    int32_t Tail() const;
    std::vector<CHostedParam> Params() const;
    // A parameter by index or name; the value is normalised 0..1 or a value text the plug-in shows.
    // `set` receives "NAME = TEXT (normalised V)".
    bool Set(const std::string& param, const std::string& value, std::string& error, std::string* set = nullptr);
    // The typed record the slot's custom property stores.
    bool Record(std::string& element, const std::string& name, std::string& error) const;

private:
    void Configure(double rate, long block);
    void Settle();
    // One short block of silence through the plug-in.
    void ProcessSilence();

    std::unique_ptr<Pellit::Audio::PluginHost::CAudioPluginPropertyValue> m_value;
    std::string m_error;
    long m_block = 512;
};

// What the command line asks of one slot: a plug-in to put in (empty: the one the state holds) and
// parameters to set on it.
struct CSlotRequest
{
    CSlotAddress address;
    std::string path;
    std::vector<std::pair<std::string, std::string>> sets;
};
// One request per slot from the --slot and --slot-set texts; false with a reason for a malformed one.
bool CollectSlotRequests(const std::vector<std::string>& slots, const std::vector<std::string>& sets,
                         std::vector<CSlotRequest>& requests, std::string& error);

// Loads each requested plug-in, sets its parameters and writes the slot values into the filter's state,
// as the slot's load action writes them. False with a reason; the filter is then left as it was.
// `settings` receives one line per parameter set: "B1:1 NAME = TEXT (normalised V)".
bool ApplySlots(DirectShowHost::CFilterHost& host, const std::vector<CSlotRequest>& requests, double rate, long block,
                std::string& error, std::vector<std::string>* settings = nullptr);

// What the filter's slots hold once its state is final.
struct CSlotReport
{
    int32_t latency = 0;              // of the active bands, as the module aligns them
    std::vector<std::string> hosted;  // "B1:1 NAME"
    std::vector<std::string> missing; // "B1:1 'NAME' (PATH): reason"
};
// activeBands < 0: the module has no band count (not one of this project's); nothing is read.
CSlotReport InspectSlots(DirectShowHost::CFilterHost& host, int activeBands, double rate, long block);

// The latency the module aligns its bands to, from the plug-ins its own slots run: per band below
// activeBands the sum of its slots' latencies, the largest of them. The hosted plug-ins may set theirs only
// once the stream runs, so this is read while it does. False when the filter publishes no slots.
bool ModuleLatency(DirectShowHost::CFilterHost& host, int activeBands, int32_t& latency);

// 'plugins': one "kind<TAB>path<TAB>name" line per plug-in of the folders ("-" and the reason on stderr
// for files that do not load). 'info MODULE --slot ...': each slot's plug-in and its parameters.
void PrintFolderPlugins();
bool PrintSlotParams(const std::vector<std::string>& slots, std::string& error);

} // namespace ZeltomixHost
