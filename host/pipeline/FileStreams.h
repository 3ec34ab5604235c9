// The job's input and output files as the pipeline's byte streams.
#pragma once

#include <atomic>
#include <string>

#include <filterpipeline.h>
#include <wrl/client.h>

namespace host
{

// Why the last write to the job's output failed on this thread ("out.prn: cannot write: No space left on
// device"), for the job's error line: the filter that wrote can only pass on an HRESULT. Empty when none failed
// since the last Clear.
std::string OutputFailureOfThread();
void ClearOutputFailureOfThread();

// Reads a file, or standard input for "-". Throws std::runtime_error naming the file when it cannot be opened.
Microsoft::WRL::ComPtr<IPrintReadStream> OpenInputStream(const std::string& path, const std::atomic<bool>& cancelled);

// The job's output. Bytes go to a private temporary file beside the destination, which takes the destination's
// name only on Commit; a job that does not commit leaves an existing file as it was and no new one. A link as the
// destination stays: its target is replaced. Standard output ("-"), a FIFO and a device are written straight,
// so a job that fails has already sent them part of its bytes.
class OutputFile
{
public:
    OutputFile(const std::string& path, const std::atomic<bool>& cancelled);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    IPrintWriteStream* Stream() const { return m_stream.Get(); }
    // Whether the last filter has closed its output.
    bool IsClosed() const;
    // Throws std::runtime_error naming the file when the bytes cannot be made durable under their name.
    void Commit();
    // Removes the temporary file; safe to call more than once, and from a signal's cleanup.
    void Discard();

private:
    std::string m_path;
    std::string m_temporaryPath;
    std::string m_finalPath;  // where the temporary file goes: the destination, or the target of its links
    int m_descriptor = -1;
    Microsoft::WRL::ComPtr<IPrintWriteStream> m_stream;
};

}  // namespace host
