/*
 * Runs a child process with its output and error streams redirected into two pipes, and collects
 * both along with the exit code. run_hidden makes the pipes, starts the child, then alternates
 * between a short wait on the process and emptying the pipes, until the child ends or the time
 * limit makes it end. Everything happens on the calling thread, which is blocked meanwhile.
 * Handles are closed by the Handle class on every way out.
 */
#include "brenx/platform/win32/process.h"

#include "brenx/platform/win32/command_line.h"

#include <windows.h>

#include <algorithm>

namespace brenx::win32 {

namespace {

// Each wait lasts at most this long, so it also bounds how long a full pipe can hold the child up
// between two drains.
constexpr DWORD POLL_MS = 10;

// Owns one kernel handle. Both null and INVALID_HANDLE_VALUE count as empty, since Win32 calls use
// either. out() overwrites without closing, so pass it only while the object is empty.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE h) : h_(h) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }
    HANDLE get() const { return h_; }
    HANDLE* out() { return &h_; }
    void reset()
    {
        if (h_ != nullptr && h_ != INVALID_HANDLE_VALUE) {
            ::CloseHandle(h_);
        }
        h_ = nullptr;
    }

private:
    HANDLE h_ = nullptr;
};

std::wstring command_line(const std::wstring& program, const std::vector<std::wstring>& arguments)
{
    // By convention the first word of a command line is the program itself; the child expects its
    // arguments after it.
    std::vector<std::wstring> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return join_arguments(words);
}

// A pipe whose write end the child inherits and whose read end stays with us.
bool make_pipe(Handle& read_end, Handle& write_end)
{
    // CreatePipe makes both ends inheritable; the second call takes that back for the read end, so
    // the child gets no copy of it.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return ::CreatePipe(read_end.out(), write_end.out(), &inherit, 0)
           && ::SetHandleInformation(read_end.get(), HANDLE_FLAG_INHERIT, 0);
}

// Moves what the pipe holds now into `into`, never waiting for more: a process the child started may
// hold the pipe's write end long after the child has ended, so its end is not awaited.
void take_available(HANDLE pipe, std::string* into)
{
    char buffer[4096];
    DWORD available = 0;
    while (::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
        DWORD n = 0;
        // Reading no more than what is available keeps ReadFile from blocking: 5000 waiting bytes
        // are taken as 4096 and then 904.
        if (!::ReadFile(pipe, buffer, std::min<DWORD>(available, sizeof buffer), &n, nullptr) || n == 0) {
            return;
        }
        into->append(buffer, n);
    }
}

bool create_hidden(const std::wstring& program, const std::vector<std::wstring>& arguments, STARTUPINFOW& startup,
                   PROCESS_INFORMATION& info)
{
    // A modifiable string is needed because CreateProcessW may write into the command line it is
    // given. Handle inheritance must be on for the child to receive the pipe ends.
    std::wstring line = command_line(program, arguments);
    return ::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                            &startup, &info)
           != 0;
}

} // namespace

ProcessOutcome run_hidden(const std::wstring& program, const std::vector<std::wstring>& arguments,
                          unsigned long time_limit_ms)
{
    ProcessOutcome outcome;
    Handle out_read, out_write, err_read, err_write;
    if (!make_pipe(out_read, out_write) || !make_pipe(err_read, err_write)) {
        outcome.start_error = ::GetLastError();
        return outcome;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    // STARTF_USESTDHANDLES replaces all three streams at once, so our own input has to be passed
    // on explicitly.
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out_write.get();
    startup.hStdError = err_write.get();
    PROCESS_INFORMATION info{};
    if (!create_hidden(program, arguments, startup, info)) {
        outcome.start_error = ::GetLastError();
        return outcome;
    }
    outcome.started = true;
    Handle process(info.hProcess);
    Handle thread(info.hThread);
    // The child has its own copies by now. With ours closed, a pipe breaks once its last other
    // writer is gone.
    out_write.reset();
    err_write.reset();
    // Both pipes are emptied while the child runs, so a child that fills one cannot stall; what it wrote
    // before it ended is taken once it has.
    const ULONGLONG deadline = ::GetTickCount64() + time_limit_ms;
    // The wait doubles as the pause between drains. The limit is checked after it, so a limit of 0
    // still gives the child up to 10 ms.
    while (::WaitForSingleObject(process.get(), POLL_MS) != WAIT_OBJECT_0) {
        take_available(out_read.get(), &outcome.output);
        take_available(err_read.get(), &outcome.errors);
        if (::GetTickCount64() >= deadline) {
            // Termination is asynchronous, hence the second wait. The loop's next check then finds
            // the process ended, and what it had written is still collected below.
            outcome.timed_out = true;
            ::TerminateProcess(process.get(), 1);
            ::WaitForSingleObject(process.get(), INFINITE);
        }
    }
    take_available(out_read.get(), &outcome.output);
    take_available(err_read.get(), &outcome.errors);
    DWORD code = 0;
    ::GetExitCodeProcess(process.get(), &code);
    outcome.exit_code = code;
    return outcome;
}

std::wstring error_text(unsigned long code)
{
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                              | FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // A code without a system message falls back to its number, such as "error 12345". The text is
    // copied before the system's buffer is freed.
    std::wstring text = length > 0 ? std::wstring(buffer, length) : L"error " + std::to_wstring(code);
    ::LocalFree(buffer);
    // System messages usually end in a line break, which would disturb a sentence built around
    // them.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
        text.pop_back();
    }
    return text;
}

} // namespace brenx::win32
