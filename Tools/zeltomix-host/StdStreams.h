#pragma once
// "-" as a file name: standard input read as the audio flows (its head kept for the seeks libsndfile makes
// while it reads a header), standard output written as it flows, and, for the file types that must seek
// back once written, a finished output copied to standard output. Main thread.

#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TempFiles.h"

namespace ZeltomixHost {

// Standard input as a file libsndfile reads through its virtual I/O. The first kHeadBytes are kept, so a
// seek back into them works; a seek forward up to kSkipBytes reads on; the length is unknown (reported
// as unbounded).
class CStandardInput
{
public:
    static constexpr size_t kHeadBytes = 1 << 20;
    static constexpr int64_t kSkipBytes = 1 << 16;

    CStandardInput() = default;
    CStandardInput(const CStandardInput&) = delete;
    CStandardInput& operator=(const CStandardInput&) = delete;

    // Opens the audio on standard input; null with libsndfile's reason.
    SNDFILE* Open(SF_INFO& info, std::string& error);
    // The bytes kept from the start of the stream.
    const std::vector<unsigned char>& Head() const { return m_head; }

private:
    static sf_count_t Length(void* self);
    static sf_count_t Seek(sf_count_t offset, int whence, void* self);
    static sf_count_t Read(void* to, sf_count_t count, void* self);
    static sf_count_t Write(const void* from, sf_count_t count, void* self);
    static sf_count_t Tell(void* self);

    std::vector<unsigned char> m_head;
    int64_t m_at = 0, m_read = 0; // the reader's position, and the bytes read from the descriptor
};

// How the output reaches standard output: written in place (a file), streamed (a pipe, for the types
// that write forward only), or spooled and copied at the end (a pipe, for types that seek back).
enum class EStdoutMode
{
    InPlace,
    Stream,
    Spool
};
EStdoutMode StdoutModeFor(int sndfileType);

// Broken pipes become EPIPE on write rather than ending the tool, so that it can say so and clean up.
void IgnoreBrokenPipes();

// Copies the file to standard output.
bool CopyToStandardOutput(const std::string& path, std::string& error);

} // namespace ZeltomixHost
