// zeltomix-host: the command-line host over the platform's filter host. 'zeltomix-host --help' and
// 'zeltomix-host help COMMAND' describe the commands. Everything runs on the main thread.
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "AudioFiles.h"
#include "CommandLine.h"
#include "EditorSnapshot.h"
#include "HResults.h"
#include "Help.h"
#include "ModuleFacts.h"
#include "ParameterSets.h"
#include "Presets.h"
#include "Play.h"
#include "Platform/DirectShow/TestHost.h"
#include "PluginsFilters/ProductTexts.h"
#include "Registration.h"
#include "Slots.h"
#include "StdStreams.h"
#include "StreamPhases.h"
#include "TempFiles.h"

using namespace DirectShowHost;
using namespace ZeltomixHost;

namespace {

constexpr int kUsage = 2;
// Seconds of audio, not of waiting: at 44100 Hz only an input longer than 220500 frames gets a
// progress line.
constexpr double kProgressSeconds = 5.0;

// Hands back the exit status, so that main can report the mistake and leave in one statement.
int UsageError(const std::string& command, const std::string& message)
{
    std::fprintf(stderr, "zeltomix-host: %s\n", message.c_str());
    PrintUsageHint(command);
    return kUsage;
}
// The module is loaded first in both directions, since Register and Unregister work on the loaded
// object.
int CmdRegister(const std::string& path, bool reg)
{
    CModule module;
    std::string error;
    if (!module.Load(path, &error))
        return Fail(error);
    if (!(reg ? Register(module, error) : Unregister(module, error)))
        return Fail(error);
    std::printf("%s %s\n", reg ? "registered" : "unregistered", path.c_str());
    return 0;
}

int CmdList()
{
    for (const auto& e : ListPlugins())
        std::printf("%s\t%s\t%s\n", e.clsid.c_str(), e.description.c_str(), e.server.c_str());
    return 0;
}

// A described parameter is named by its kind, any other by its media parameter type. Kinds other
// than 0, 1 and 3 all read as "real", so kind 2 does too, while a type outside the four listed
// gives "?".
const char* TypeName(const CParamFacts& p)
{
    if (p.described) {
        switch (p.kind) {
        case 0:
            return "bool";
        case 1:
            return "int";
        case 3:
            return "trigger";
        default:
            return "real";
        }
    }
    switch (p.type) {
    case MPT_INT:
        return "int";
    case MPT_FLOAT:
        return "float";
    case MPT_BOOL:
        return "bool";
    case MPT_ENUM:
        return "enum";
    default:
        return "?";
    }
}

int CmdInfo(const std::string& path, const std::string& clsidText, bool presets)
{
    CLoaded l;
    std::string error;
    if (!LoadFilter(l, path, clsidText, error))
        return Fail(error);
    // Comes before the media parameter check, so the preset listing does not depend on the filter
    // having such parameters.
    if (presets)
        return PrintFactoryPresets(l.host, error) ? 0 : Fail(error);
    if (!l.host.MediaParamInfo())
        return Fail("the filter has no media parameters");
    CModuleFacts facts(l.host);
    std::printf("# class %s\n", GuidToString(l.clsid).c_str());
    if (!facts.Layouts().empty())
        std::printf("# takes %s\n", DescribeLayouts(facts.Layouts()).c_str());
    // The nine headings must stay in step with the nine fields printed per parameter below. The
    // normalised column shows p.neutral, while default, min and max go through ValueText; an empty
    // unit is printed as "-" so that the column is never blank.
    std::printf("index\tlabel\ttype\tnormalised\tdefault\tmin\tmax\tunit\tshapes\n");
    const auto& params = facts.Params();
    for (DWORD i = 0; i < params.size(); ++i) {
        const CParamFacts& p = params[i];
        char normalised[32];
        std::snprintf(normalised, sizeof normalised, "%g", p.neutral);
        std::printf("%u\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", i, p.label.c_str(), TypeName(p), normalised,
                    facts.ValueText(i, p.def).c_str(), facts.ValueText(i, p.min).c_str(),
                    facts.ValueText(i, p.max).c_str(), p.unit.empty() ? "-" : p.unit.c_str(), Shapes(p.caps).c_str());
    }
    return 0;
}

struct ProcessOptions : CFilterOptions
{
    std::string out, format, type;
    // In frames. The connection, the requests and the latency report all receive it, and Stream
    // derives its read size from it.
    long block = 512;
    bool fullTail = false, align = false, dither = true;
};

// After the input, silence streams until the output stayed below -120 dBFS this long past the latency,
// or at most kTailBoundSeconds.
constexpr double kQuietSeconds = 1.0;

// What clipped and a remedy that keeps the samples for this file type.
std::string ClippingAdvice(int64_t clipped, const CFileType& type, int subtype, int channels, int rate)
{
    const std::string what = std::to_string(clipped) + " samples clipped in the " + SubtypeName(subtype) + " output";
    // If this file type can hold float at this channel count and rate, changing the format alone
    // is enough. Otherwise the advice has to name other file types that can.
    if (SubtypeFor(type, *FindFormat("float"), channels, rate) == SF_FORMAT_FLOAT)
        return what + " (use --format float to keep them)";
    return what + ": " + type.name + " holds no float samples; to keep them, write one of " +
           FloatFileTypeNames(channels, rate) + " with --format float (OUT.wav --format float), or lower the level";
}

void NoteDroppedTags(const CFileType& type, const std::vector<std::string>& dropped)
{
    std::string names;
    // The separator is added only once something precedes it: "artist" and "title" become "artist,
    // title", and the note then says "tags". An empty list leaves names empty and prints nothing.
    for (const auto& name : dropped)
        names += (names.empty() ? "" : ", ") + name;
    if (!names.empty())
        Note(std::string(type.name) + " holds no " + names + " tag" + (dropped.size() > 1 ? "s" : "") +
             ": not carried over from the input");
}

// A percentage on stderr that rewrites its own line. It stays off when the tool is quiet, when
// stderr is not a terminal, and for short inputs; a total of 0, which Stream passes for an unknown
// length, turns it off as well.
class CProgress
{
public:
    CProgress(const std::string& name, int64_t total, int rate)
        : m_name(name),
          m_total(total),
          m_on(!Quiet() && ::isatty(2) && total > kProgressSeconds * rate)
    {}
    void Show(int64_t done)
    {
        if (!m_on || m_total <= 0)
            return;
        // Capped at 100 because more frames may arrive than the total announced. Blocks that leave
        // the whole percentage unchanged return below without printing.
        const int pct = static_cast<int>(std::min<int64_t>(100, done * 100 / m_total));
        if (pct == m_shown)
            return;
        m_shown = pct;
        std::fprintf(stderr, "\rzeltomix-host: processing %s: %3d%%", m_name.c_str(), pct);
        std::fflush(stderr);
    }
    // Ends the rewritten line so that later messages start on a fresh one. Clearing m_on makes a
    // second call harmless, which matters because the destructor calls it again after a normal end
    // and is the only caller when streaming returns early.
    void End()
    {
        if (m_on && m_shown >= 0)
            std::fprintf(stderr, "\n");
        m_on = false;
    }
    ~CProgress() { End(); }

private:
    std::string m_name;
    int64_t m_total;
    bool m_on;
    int m_shown = -1;
};

// One 'process' run.
class CProcessRun : private CPhasedRun
{
public:
    // m_toStdout is read from m_o and not from o, which has already been moved from. That works
    // because m_o is declared before m_toStdout and so is initialised first.
    explicit CProcessRun(ProcessOptions o) : m_o(std::move(o)), m_toStdout(m_o.out == "-") {}

    int Run()
    {
        // The steps run strictly left to right and stop at the first that returns false, with its
        // reason in m_error. Each relies on the ones before: the writer needs the format the
        // connected filter delivers, and the tail reuses the buffers that Stream sized.
        if (!OpenInput(m_o.in, m_streams, m_in, m_error) || !ChooseOutput() || !LoadAndApply() || !OpenWriter() ||
            !Stream() || !DrainTail() || !Finish())
            return Fail(m_error);
        Summary();
        return 0;
    }

private:
    // Everything that can be checked before streaming is: the sample format and file type, the slot
    // requests, the output paths, the state file.
    bool ChooseOutput()
    {
        const ProcessOptions& o = m_o;
        // Without --format the output keeps the sample format of the input.
        m_format = o.format.empty() ? &FormatOf(m_in.info.format) : FindFormat(o.format);
        if (!m_format)
            return Failed("--format must be one of " + FormatNames());
        // The file type: --type, else OUT's extension, else the input's type.
        m_type = !o.type.empty() ? FindFileType(o.type) : m_toStdout ? nullptr : FileTypeOfPath(o.out);
        if (!m_type)
            m_type = FileTypeOf(m_in.info.format);
        // Last resort, when neither the options, the name of OUT nor the input gives a type the
        // tool knows.
        if (!m_type)
            m_type = FindFileType("wav");
        if (!CollectSlotRequests(o.slots, o.slotSets, m_requests.slots, m_error))
            return false;

        // Compared as absolute paths with "." and ".." folded, so "a/../x.wav" and "x.wav" count
        // as the same file. Two outputs under one name would end with the second rename replacing
        // the first file.
        const std::string outAbs = std::filesystem::absolute(o.out).lexically_normal().string();
        if (!m_toStdout && !o.stateOut.empty() &&
            std::filesystem::absolute(o.stateOut).lexically_normal().string() == outAbs)
            return Failed("--state-out and the output are the same file '" + o.out + "'");
        // Stops raw audio bytes from being sent to a terminal.
        if (m_toStdout && ::isatty(1))
            return Failed("standard output is a terminal: give OUT a file name, or redirect the output");
        // Standard output is written as the audio flows, unless the type must seek back into a pipe.
        m_stdoutMode = m_toStdout ? StdoutModeFor(m_type->major) : EStdoutMode::Spool;
        const bool spool = m_toStdout && m_stdoutMode == EStdoutMode::Spool;
        // OpenInput was given the same folder object and may have created it already. Creating it
        // again would replace the stored path, and the first folder would no longer be removed.
        if (spool && m_streams.Path().empty() && !m_streams.Create(m_error))
            return false;
        // Output to a file and spooled output both start in a temporary file; the spooled one
        // lives in the temporary folder. Output that goes straight to the pipe needs none.
        if ((!m_toStdout || spool) && !m_outFile.Create(m_toStdout ? m_streams.Path() + "/stdout" : o.out, m_error))
            return false;
        // Created before any audio is processed, so an unwritable state path fails at once and not
        // after a long run.
        if (!o.stateOut.empty() && !m_stateFile.Create(o.stateOut, m_error))
            return false;
        return TakeRequests(o, m_requests, m_error);
    }

    // Loads and connects the filter, applies the state, slots, parameters and envelopes, and reads what
    // the filter then delivers.
    bool LoadAndApply()
    {
        const int rate = m_in.info.samplerate;
        // The order matters: requests need a connected filter, and the output format is read only
        // after they have been applied.
        if (!LoadAndConnect(m_l, ConnectRequestFor(m_o, m_in.info, m_o.block), m_error) ||
            !ApplyRequests(m_l, m_requests, rate, m_o.block, m_error) || !ReadOutputFormat(m_l.host, m_output, m_error))
            return false;
        WarnOfCrossedCrossovers(m_l);
        // What the slots' plug-ins report before they run; the running module's own value replaces it.
        m_latency = ReportSlotsAndLatency(m_l, rate, m_o.block, "", false);
        return true;
    }

    bool OpenWriter()
    {
        const WAVEFORMATEX& wfx = m_output.wfx;
        // Asked with the channel count and rate the filter delivers, which need not be those of
        // the input. The result can differ from the wanted subtype, and 0 means that the file type
        // has nothing suitable.
        m_subtype = SubtypeFor(*m_type, *m_format, wfx.nChannels, static_cast<int>(wfx.nSamplesPerSec));
        if (m_subtype == 0)
            return Failed("cannot write '" + m_o.out + "': " + m_type->name + " holds no " + m_format->name +
                          " audio with " + Channels(wfx.nChannels) + " at " + std::to_string(wfx.nSamplesPerSec) +
                          " Hz");
        if (m_subtype != m_format->subtype)
            Note(std::string(m_type->name) + " holds no " + m_format->name + " samples: writing " +
                 SubtypeName(m_subtype));
        COutputWriter::COutputSettings settings;
        settings.channels = wfx.nChannels;
        settings.rate = static_cast<int>(wfx.nSamplesPerSec);
        settings.format = m_type->major | m_subtype;
        // With an unknown length the body is treated as endless until Stream has counted the
        // frames and calls SetBodyFrames.
        settings.bodyFrames = m_in.lengthKnown ? m_in.info.frames : std::numeric_limits<int64_t>::max();
        settings.keepTail = m_o.fullTail;
        // Provisional: FollowLatency replaces it with the latency of the running module before the
        // first frame is written.
        settings.skipFrames = m_o.align ? m_latency : 0;
        settings.dither = m_o.dither;
        settings.tags = ReadTags(m_in.file);
        // True when audio goes to standard output without the spool file. Finish then has nothing
        // to rename or copy.
        const bool direct = m_toStdout && m_stdoutMode != EStdoutMode::Spool;
        settings.streamWav = direct && m_stdoutMode == EStdoutMode::Stream && m_type->major == SF_FORMAT_WAV;
        // The writer gets a descriptor of its own in both cases. A duplicate keeps descriptor 1
        // separate from it, and releasing the temporary file's descriptor means that Commit will
        // later only rename. The file was created in ChooseOutput, so a negative value here comes
        // from dup, as the message says.
        const int fd = direct ? ::dup(1) : m_outFile.ReleaseDescriptor();
        if (fd < 0)
            return Failed("cannot write standard output: " + std::string(std::strerror(errno)));
        if (!m_writer.Open(fd, settings, m_error))
            return Failed("cannot write '" + m_o.out + "': " + m_error);
        NoteDroppedTags(*m_type, m_writer.DroppedTags());
        // The graph is taken to paused and then to running before the first Push; Run is skipped
        // if pausing failed, and that first failure is the one reported.
        HRESULT hr = m_l.host.Pause();
        if (SUCCEEDED(hr))
            hr = m_l.host.Run();
        if (FAILED(hr))
            return Failed("cannot start the filter: " + DescribeHResult(hr));
        return true;
    }

    // The latency the running module aligns to: plug-ins set theirs once they run (and announce changes),
    // so it is read after each block. Until the first frame is written it is what --align removes.
    void FollowLatency()
    {
        // Starts at the current value, so that a latency which cannot be read leaves m_latency as
        // it was.
        int64_t live = m_latency;
        const bool known = ReadModuleLatency(m_l, live);
        // Taken on the first drained block, before its frames reach the writer, since the skip can
        // only act on frames not yet written. From then on m_latency stays fixed: DrainTail and
        // Summary use this value even if the module later reports another.
        if (!m_latencyNoted) {
            m_latencyNoted = true;
            m_latency = live;
            m_writer.SetSkip(m_o.align ? m_latency : 0);
            NoteLatency(m_latency, m_in.info.samplerate,
                        m_o.align ? ": removed from the start of the output"
                                  : ": the output starts that late (--align removes it)");
        } else if (known && live != m_latency && !m_latencyChanged) {
            // One warning per run, however often the latency moves afterwards.
            m_latencyChanged = true;
            Warn("the module's latency changed from " + std::to_string(m_latency) + " to " + std::to_string(live) +
                 " frames after " + std::to_string(m_done) + " frames of input; the output keeps " +
                 (m_o.align ? "the alignment of the start" : "both"));
        }
    }

    // Writes what the filter delivered and notes the frame after the last one above -120 dBFS.
    bool DrainOutput()
    {
        // Has to come before the Write below, because its first call sets how many leading frames
        // the writer drops.
        FollowLatency();
        const WAVEFORMATEX& wfx = m_output.wfx;
        const auto& data = m_l.host.Output();
        // nBlockAlign is the size in bytes of one sample for all channels: 4096 bytes of 16-bit
        // stereo, at 4 bytes a frame, are 1024 frames and 2048 samples.
        const size_t frames = data.size() / wfx.nBlockAlign;
        const size_t count = frames * wfx.nChannels;
        if (frames > 0) {
            m_decoded.resize(count);
            if (!DecodeOutput(wfx, m_output.isFloat, data.data(), count, m_decoded.data()))
                return Failed("the filter's output format cannot be written as WAV");
            // Searched from the end, so the first hit is the last loud sample. The test is negated
            // so that a NaN, for which every comparison is false, counts as loud and not as
            // silence.
            for (size_t k = count; k-- > 0;)
                if (!(std::fabs(m_decoded[k]) <= COutputWriter::kTailThreshold)) {
                    // Turns a sample index into a count of frames: in stereo, k = 5 lies in frame
                    // 2, so the loud part ends 3 frames after those delivered earlier. m_delivered
                    // must therefore still exclude this block, and it is raised only after the
                    // search.
                    m_loudEnd = m_delivered + static_cast<int64_t>(k / wfx.nChannels) + 1;
                    break;
                }
            m_delivered += static_cast<int64_t>(frames);
            if (!m_writer.Write(m_decoded.data(), static_cast<int64_t>(frames), m_error))
                return Failed("cannot write '" + m_o.out + "': " + m_error);
        }
        // data refers to the host's own buffer, so it is emptied only after the last use. Without
        // this the next call would write the same frames again.
        m_l.host.ClearOutput();
        return true;
    }

    bool Stream()
    {
        const int channels = m_in.info.channels;
        // An unknown length is passed as 0, which keeps the progress line off.
        CProgress progress(BaseName(m_o.in), m_in.lengthKnown ? m_in.info.frames : 0, m_in.info.samplerate);
        // Several blocks per read, bounded so that a large --block does not multiply into gigabytes.
        m_chunk = std::max<sf_count_t>(m_o.block, std::min<sf_count_t>(m_o.block * 16, 1 << 16));
        // Sized for a full chunk even if the input is shorter or empty, because DrainTail later
        // fills the whole buffer with silence. With --block 512 a chunk is 8192 frames; 8192 is
        // held to 65536; 1048576 stays as it is, since a chunk is never smaller than a block.
        m_samples.resize(static_cast<size_t>(m_chunk * channels));
        for (;;) {
            // Counts frames, not samples, and may be less than a chunk. Zero stands for the end of
            // the input as well as for a read error, which sf_error tells apart after the loop.
            const sf_count_t got = sf_readf_float(m_in.file, m_samples.data(), m_chunk);
            if (got <= 0)
                break;
            EncodePin(*m_l.pin, m_samples.data(), static_cast<size_t>(got * channels), m_bytes);
            const HRESULT hr = m_l.host.Push(m_bytes.data(), static_cast<LONG>(got));
            if (FAILED(hr))
                return Failed("the filter failed while streaming: " + DescribeHResult(hr));
            // Drained after each push, so the host's buffer holds the output of one chunk and not
            // of the whole file.
            if (!DrainOutput())
                return false;
            m_done += got;
            progress.Show(m_done);
        }
        progress.End();
        if (sf_error(m_in.file) != SF_ERR_NO_ERROR)
            return Failed("cannot read '" + m_o.in + "': " + sf_strerror(m_in.file));
        // Tells the writer where the input ended, so that what follows counts as tail. This must
        // happen before DrainTail pushes its silence. With a known length the count was set in
        // OpenWriter, and an input that stopped short is only warned about.
        if (!m_in.lengthKnown)
            m_writer.SetBodyFrames(m_done);
        else if (m_done < m_in.info.frames && m_in.announced <= m_in.info.frames)
            Warn("'" + m_o.in + "' ended after " + std::to_string(m_done) + " of " + std::to_string(m_in.info.frames) +
                 " frames");
        return true;
    }

    // The tails of reverbs and delays, hosted ones included: silence until the output stays quiet.
    bool DrainTail()
    {
        // The latency is added because the end of the input leaves the module that much later.
        // With 1000 frames of latency at 44100 Hz, 45100 quiet frames are needed.
        const int64_t quiet = m_latency + static_cast<int64_t>(kQuietSeconds * m_in.info.samplerate);
        const int64_t bound = static_cast<int64_t>(kTailBoundSeconds * m_in.info.samplerate);
        std::fill(m_samples.begin(), m_samples.end(), 0.0f);
        // Encoded once for a full chunk and pushed again and again; a shorter last push uses just
        // the front of it.
        EncodePin(*m_l.pin, m_samples.data(), m_samples.size(), m_bytes);
        // The quiet stretch is measured from the last loud frame or from the end of the input,
        // whichever is later, so an input that ends in silence still gets its full wait. Counting
        // the silence pushed as well ends the loop even if the filter delivers nothing.
        for (int64_t silence = 0; silence < bound && m_delivered - std::max(m_loudEnd, m_done) < quiet;) {
            // Shortens the last push so that the total meets the bound exactly: with a bound of
            // 100000 and chunks of 8192, twelve full pushes make 98304 and the last is 1696.
            const sf_count_t n = static_cast<sf_count_t>(std::min<int64_t>(m_chunk, bound - silence));
            const HRESULT hr = m_l.host.Push(m_bytes.data(), static_cast<LONG>(n));
            if (FAILED(hr))
                return Failed("the filter failed while streaming its tail: " + DescribeHResult(hr));
            if (!DrainOutput())
                return false;
            silence += n;
        }
        // Same test as in the loop, which distinguishes a tail that died away from one that ran
        // into the bound.
        if (m_delivered - std::max(m_loudEnd, m_done) < quiet)
            Warn("the tail is still above -120 dBFS after " + std::to_string(static_cast<int>(kTailBoundSeconds)) +
                 " s of silence; it is cut there");
        const HRESULT hr = m_l.host.EndOfStream();
        if (FAILED(hr))
            return Failed("the filter failed at the end of the stream: " + DescribeHResult(hr));
        // Collects whatever the filter held back until it was told that the stream is over;
        // skipping it would lose those frames.
        if (!DrainOutput())
            return false;
        m_l.host.Stop();
        return true;
    }

    // The state, then the audio, each renamed into place once complete.
    bool Finish()
    {
        // Only the content is written here. The rename of the state file waits until the audio is
        // in place, so a failure in between leaves an existing state file untouched.
        if (!m_o.stateOut.empty() && !WriteState(m_l.host, m_stateFile.Descriptor(), m_o.stateOut, m_error))
            return false;
        // Must precede the rename or copy below, which expect the complete file.
        if (!m_writer.Finish(m_error))
            return Failed("cannot write '" + m_o.out + "': " + m_error);
        // Three cases: a named output is renamed into place, a spooled one is copied to standard
        // output and its temporary file left to the destructor, and one written directly needs
        // nothing more.
        if (!m_toStdout ? !m_outFile.Commit(m_error)
                        : m_stdoutMode == EStdoutMode::Spool && !CopyToStandardOutput(m_outFile.Path(), m_error))
            return false;
        return m_o.stateOut.empty() || m_stateFile.Commit(m_error);
    }

    void Summary() const
    {
        // Stands before the quiet check, so --quiet does not skip the call.
        if (m_writer.Clipped() > 0)
            Warn(ClippingAdvice(m_writer.Clipped(), *m_type, m_subtype, m_output.wfx.nChannels,
                                static_cast<int>(m_output.wfx.nSamplesPerSec)));
        if (Quiet())
            return;
        const WAVEFORMATEX& wfx = m_output.wfx;
        const int64_t written = m_writer.FramesWritten();
        // Output beyond the length of the input, never negative: 100000 frames written for 88200
        // read give a tail of 11800, while 88000 written give 0.
        const int64_t tail = written - std::min<int64_t>(written, m_done);
        const std::string latencyText =
            m_latency > 0 ? ", latency " + std::to_string(m_latency) + " frames " + (m_o.align ? "removed" : "kept")
                          : "";
        // On standard output the summary would mix with the audio: it goes to stderr then.
        std::fprintf(m_toStdout ? stderr : stdout,
                     "wrote %s: %" PRId64 " frames (%.2f s) of %s, %s %s at %u Hz, %" PRId64
                     " frames (%.2f s) of tail%s%s%s\n",
                     m_o.out.c_str(), written, static_cast<double>(written) / wfx.nSamplesPerSec,
                     Channels(wfx.nChannels).c_str(), m_type->name, SubtypeName(m_subtype),
                     static_cast<unsigned>(wfx.nSamplesPerSec), tail, static_cast<double>(tail) / wfx.nSamplesPerSec,
                     m_o.fullTail ? "" : " (trimmed at -120 dBFS)", m_writer.Dithered() ? ", dithered" : "",
                     latencyText.c_str());
    }

    ProcessOptions m_o;
    const bool m_toStdout;
    EStdoutMode m_stdoutMode = EStdoutMode::Spool;
    // Declared before m_outFile, and members are destroyed in reverse order, so a spooled file is
    // closed and unlinked before its folder is removed.
    CTempFolder m_streams;
    CInputFile m_in;
    const CSampleFormat* m_format = nullptr;
    const CFileType* m_type = nullptr;
    CRequests m_requests;
    CTempFile m_outFile, m_stateFile;
    CLoaded m_l;
    COutputFormat m_output;
    int64_t m_latency = 0;
    bool m_latencyNoted = false, m_latencyChanged = false;
    int m_subtype = 0;
    COutputWriter m_writer;
    sf_count_t m_chunk = 0;
    std::vector<float> m_samples, m_decoded;
    std::vector<BYTE> m_bytes;
    // Input frames streamed, output frames the filter delivered, and the frame after the last one above
    // -120 dBFS.
    int64_t m_done = 0, m_delivered = 0, m_loudEnd = 0;
};

// Takes its own copy of the options and moves it into the run, which lives only for this call.
int CmdProcess(ProcessOptions o) { return CProcessRun(std::move(o)).Run(); }

// What the tool sees of an audio file, one "name<TAB>value" line each, for scripts.
int CmdProbe(const std::string& path)
{
    // Checked before libsndfile sees the path, so that a missing file or a folder gets a plain
    // reason from the system.
    struct stat st
    {};
    if (::stat(path.c_str(), &st) != 0)
        return Fail("cannot read '" + path + "': " + std::strerror(errno));
    if (S_ISDIR(st.st_mode))
        return Fail("cannot read '" + path + "': it is a folder");
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f)
        return Fail("cannot read '" + path + "': " + sf_strerror(nullptr));
    sf_close(f);
    // Only WAV has its header count read. Other types get -1, which can never exceed the frame
    // count, so the "announced" line stays away for them.
    const int64_t announced = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV ? WavHeaderFramesOfFile(path) : -1;
    std::printf("channels\t%d\nrate\t%d\nframes\t%" PRId64 "\nseconds\t%.3f\nformat\t%s\n", info.channels,
                info.samplerate, static_cast<int64_t>(info.frames),
                info.samplerate > 0 ? static_cast<double>(info.frames) / info.samplerate : 0.0,
                FormatOf(info.format).name);
    // Printed only when the header promises more than libsndfile found: 1000 announced and 600
    // present gives the extra line, equal counts do not.
    if (announced > info.frames)
        std::printf("announced\t%" PRId64 "\n", announced);
    return 0;
}

// A short test signal that exercises every band: a low sine, a swept sine and a click train, mono float.
int CmdDemo(const std::string& path, double seconds, long rate)
{
    // The range test on seconds is negated so that NaN is refused too. The limits hold the buffer
    // to 230400000 samples, and the lowest rate keeps rate / 4 above zero for the modulo below.
    if (!(seconds > 0.0 && seconds <= 600.0) || rate < 8000 || rate > 384000)
        return Fail("demo: --seconds must be in (0, 600] and --rate in [8000, 384000]");
    CTempFile file;
    std::string error;
    if (!file.Create(path, error))
        return Fail(error);
    SF_INFO info{};
    info.samplerate = static_cast<int>(rate);
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    // SF_FALSE leaves the descriptor open when libsndfile closes the file: CTempFile still owns it
    // and closes it in Commit or in its destructor.
    SNDFILE* out = sf_open_fd(file.Descriptor(), SFM_WRITE, &info, SF_FALSE);
    if (!out)
        return Fail("cannot write '" + path + "': " + sf_strerror(nullptr));
    const sf_count_t frames = static_cast<sf_count_t>(seconds * static_cast<double>(rate));
    std::vector<float> samples(static_cast<size_t>(frames));
    const double pi = 3.14159265358979323846;
    double sweepPhase = 0.0;
    for (sf_count_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(rate);
        const double sweepHz = 40.0 * std::pow(400.0, t / seconds); // 40 Hz to 16 kHz
        // The phase is summed step by step because the frequency changes with every sample;
        // multiplying the current frequency by the time would sweep at the wrong speed. Halfway
        // through, the frequency is 40 * sqrt(400) = 800 Hz.
        sweepPhase += 2.0 * pi * sweepHz / static_cast<double>(rate);
        // A single raised sample four times a second, every 11025 samples at 44100 Hz. Together
        // with the two sines at 0.25 each, the sum stays within 1.0.
        const double click = (i % (rate / 4) == 0) ? 0.5 : 0.0;
        samples[static_cast<size_t>(i)] =
            static_cast<float>(0.25 * std::sin(2.0 * pi * 60.0 * t) + 0.25 * std::sin(sweepPhase) + click);
    }
    const sf_count_t written = sf_writef_float(out, samples.data(), frames);
    // Closed before either result is tested, so the handle is released on failure too and the
    // header is complete before Commit renames the file. A short write or a failed close returns
    // without Commit, and the temporary file is then deleted.
    const int rc = sf_close(out);
    if (written != frames || rc != 0)
        return Fail("cannot write '" + path + "'");
    if (!file.Commit(error))
        return Fail(error);
    std::printf("wrote %s: %.2f s of mono float at %ld Hz\n", path.c_str(), seconds, rate);
    return 0;
}

// Why OUT cannot be written as its extension says ("" when it can): an extension names the type, and
// one the tool does not write is refused rather than written as another type under that name.
std::string RefusedOutputType(const std::string& out, const std::string& type)
{
    if (!type.empty() || out == "-")
        return {};
    // Taken from the last path component, so a dot in a folder name, as in "my.dir/out", does not
    // count as an extension. No extension at all is accepted, and ChooseOutput then falls back on
    // the input's type.
    const std::string ext = ExtensionOf(BaseName(out));
    if (ext.empty() || FileTypeOfPath(out))
        return {};
    return "cannot write '" + out + "': the tool writes no " + ext + " files; it writes " + FileTypeNames() +
           " (name one by OUT's extension, or give --type TYPE)";
}

bool IsHelp(const std::string& a) { return a == "-h" || a == "--help"; }

} // namespace

int main(int argc, char** argv)
{
    // First of all, before any command can create a temporary file.
    InstallCleanupHandler();
    IgnoreBrokenPipes();
    const std::vector<std::string> raw(argv + 1, argv + argc);
    if (raw.empty())
        return UsageError("", "missing command");
    const std::string cmd = raw[0];
    if (IsHelp(cmd))
        return PrintHelp("") ? 0 : 1;
    if (cmd == "--version" || cmd == "-V") {
        std::printf("zeltomix-host %s\n", PluginsFilters::ProductVersion);
        return 0;
    }
    if (cmd == "help") {
        if (raw.size() > 2)
            return UsageError("", "help takes at most one command");
        const std::string topic = raw.size() == 2 ? raw[1] : std::string();
        if (!PrintHelp(topic))
            return UsageError("", "no command '" + topic + "'");
        return 0;
    }
    // editor and play get the arguments after their name untouched and parse them themselves; the
    // option rules below do not apply to them.
    if (cmd == "editor")
        return RunEditorCommand({raw.begin() + 1, raw.end()});
    if (cmd == "play")
        return RunPlayCommand({raw.begin() + 1, raw.end()});
    // A name added here also needs its count in wanted and a branch further down: whatever passes
    // all the branches runs as process and reads three positional arguments.
    static const char* const kCommands[] = {"register", "unregister", "list",  "info",
                                            "process",  "demo",       "probe", "plugins"};
    if (std::find_if(std::begin(kCommands), std::end(kCommands), [&](const char* c) { return cmd == c; }) ==
        std::end(kCommands))
        return UsageError("", "no command '" + cmd + "'");

    // Both loops below expect an option's value as the argument after it.
    std::vector<std::string> args = ExpandLongOptions({raw.begin() + 1, raw.end()});
    // Help anywhere among a command's arguments, except as the value of an option.
    for (size_t i = 0; i < args.size(); ++i) {
        if (IsHelp(args[i])) {
            PrintHelp(cmd);
            return 0;
        }
        // Steps over the value of an option, so "--set --help" does not ask for help. The options
        // named here take no value; a new one of that kind must be added, or the argument after it
        // would be skipped and a --help there missed.
        if (args[i].rfind("--", 0) == 0 && args[i] != "--full-tail" && args[i] != "--side-chain" &&
            args[i] != "--quiet" && args[i] != "--align" && args[i] != "--no-dither" && args[i] != "--presets")
            ++i;
    }

    std::vector<std::string> positional;
    ProcessOptions o;
    // Used by demo alone: the defaults make 132300 frames.
    double seconds = 3.0;
    long rate = 44100;
    bool listPresets = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Accepted for each command that gets this far, and in force before the command runs,
        // wherever it stands among the arguments.
        if (a == "-q" || a == "--quiet") {
            SetQuiet(true);
            continue;
        }
        // The nested choice yields the member itself, not a copy, so the assignment sets the
        // chosen flag in o.
        if (cmd == "process" && (a == "--full-tail" || a == "--side-chain" || a == "--align")) {
            (a == "--full-tail" ? o.fullTail : a == "--align" ? o.align : o.sideChain) = true;
            continue;
        }
        if (cmd == "process" && a == "--no-dither") {
            o.dither = false;
            continue;
        }
        if (cmd == "info" && a == "--presets") {
            listPresets = true;
            continue;
        }
        // A lone "-" is a positional argument, since process takes it as a stream name. The size
        // test comes first, so an empty argument is never indexed.
        if (a.size() < 2 || a[0] != '-' || a == "-") {
            positional.push_back(a);
            continue;
        }
        // Options that take a value, by command. Each one listed needs a branch in the chain
        // below, or its value would be consumed without effect.
        const bool known =
            (cmd == "process" && (a == "--block" || a == "--format" || a == "--set" || a == "--envelope" ||
                                  a == "--state-in" || a == "--state-out" || a == "--clsid" || a == "--slot" ||
                                  a == "--slot-set" || a == "--type" || a == "--preset")) ||
            (cmd == "info" && (a == "--clsid" || a == "--slot")) ||
            (cmd == "demo" && (a == "--seconds" || a == "--rate"));
        if (!known)
            return UsageError(cmd, "unknown option '" + a + "' for " + cmd);
        if (i + 1 >= args.size())
            return UsageError(cmd, "option '" + a + "' needs a value");
        // Takes the next argument whatever it looks like, so a value may begin with "-", such as a
        // negative number.
        const std::string& v = args[++i];
        if (a == "--block") {
            // The upper limit also keeps the product block * 16 in Stream small, at most 16777216.
            if (!ParseLong(v, o.block) || o.block <= 0 || o.block > (1 << 20))
                return UsageError(cmd, "--block takes a frame count from 1 to 1048576, not '" + v + "'");
        } else if (a == "--format") {
            // Only checked here; the name is kept and looked up again when the run chooses its
            // output.
            if (!FindFormat(v))
                return UsageError(cmd, "--format takes " + FormatNames() + ", not '" + v + "'");
            o.format = v;
        } else if (a == "--type") {
            if (!FindFileType(v))
                return UsageError(cmd, "--type takes " + FileTypeNames() + ", not '" + v + "'");
            o.type = v;
        } else if (a == "--slot") {
            o.slots.push_back(v);
        } else if (a == "--slot-set") {
            o.slotSets.push_back(v);
        } else if (a == "--set") {
            o.sets.push_back(v);
        } else if (a == "--envelope") {
            o.envelopes.push_back(v);
        } else if (a == "--state-in") {
            o.stateIn = v;
        } else if (a == "--state-out") {
            o.stateOut = v;
        } else if (a == "--clsid") {
            o.clsid = v;
        } else if (a == "--preset") {
            o.preset = v;
        } else if (a == "--seconds") {
            if (!ParseDouble(v, seconds))
                return UsageError(cmd, "--seconds takes a number, not '" + v + "'");
        } else if (a == "--rate") {
            if (!ParseLong(v, rate))
                return UsageError(cmd, "--rate takes a whole number, not '" + v + "'");
        }
    }

    // Exact counts are enforced, which is what makes the fixed positional indexes below valid.
    const size_t wanted = cmd == "list" || cmd == "plugins" ? 0 : cmd == "process" ? 3 : 1;
    if (positional.size() != wanted) {
        const std::string what = cmd == "list" || cmd == "plugins" ? "no arguments"
                                 : cmd == "process"                ? "MODULE IN OUT"
                                 : cmd == "demo"                   ? "OUT"
                                 : cmd == "probe"                  ? "FILE"
                                                                   : "MODULE";
        return UsageError(cmd, cmd + " takes " + what + (positional.size() < wanted ? " (missing)" : " (too many)"));
    }
    if (cmd == "register" || cmd == "unregister")
        return CmdRegister(positional[0], cmd == "register");
    if (cmd == "list")
        return CmdList();
    if (cmd == "plugins") {
        PrintFolderPlugins();
        return 0;
    }
    if (cmd == "demo")
        return CmdDemo(positional[0], seconds, rate);
    if (cmd == "probe")
        return CmdProbe(positional[0]);
    // With --slot, info prints the parameters of those slots and ends before a filter is loaded.
    if (cmd == "info" && !o.slots.empty()) {
        std::string error;
        return PrintSlotParams(o.slots, error) ? 0 : Fail(error);
    }
    if (cmd == "info")
        return CmdInfo(positional[0], o.clsid, listPresets);
    o.module = positional[0];
    o.in = positional[1];
    o.out = positional[2];
    // Refused before the module is loaded or the input opened, and as a usage error, because a
    // different name or --type cures it.
    if (const std::string why = RefusedOutputType(o.out, o.type); !why.empty())
        return UsageError(cmd, why);
    return CmdProcess(o);
}
