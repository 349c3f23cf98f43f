/*
 * Registers, checks and deletes scheduled tasks through COM, and reads the user's SID from the
 * process token. Each task function sets up COM, connects to the scheduler, opens the folder and
 * works on one task, then lets go of all of it, so nothing is kept between calls. COM must outlast
 * the interface pointers, which is why the ComScope is declared first in each of them. HRESULTs
 * are passed up unchanged, except where a missing item has a meaning of its own.
 */
#include "brenx/platform/win32/scheduled_tasks.h"

#include <windows.h>

#include <oleauto.h>
#include <sddl.h>
#include <taskschd.h>

#include <vector>

namespace brenx::win32 {

namespace {

// The two codes treated as "not there": open_or_create_folder answers them by making the folder,
// delete_task by reporting success.
const HRESULT NOT_FOUND = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
const HRESULT PATH_NOT_FOUND = HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);

// COM for this thread, for as long as one call lasts. A thread where COM already runs in the other
// apartment model (Qt's GUI thread runs it apartment-threaded) keeps it and the calls go on.
class ComScope {
public:
    ComScope() : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope()
    {
        // Success includes S_FALSE, for a thread where COM was already running, and that too must
        // be balanced. A failure such as RPC_E_CHANGED_MODE added no reference, so there is
        // nothing to undo.
        if (SUCCEEDED(result_)) {
            ::CoUninitialize();
        }
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    HRESULT result_;
};

// Holds one COM reference and releases it at the end of its scope. out() does not release a
// pointer already held, so it may be handed only to a call that fills an empty one.
template <typename T>
class ComPointer {
public:
    ComPointer() = default;
    ~ComPointer()
    {
        if (pointer_ != nullptr) {
            pointer_->Release();
        }
    }
    ComPointer(const ComPointer&) = delete;
    ComPointer& operator=(const ComPointer&) = delete;

    T** out() { return &pointer_; }
    T* operator->() const { return pointer_; }

private:
    T* pointer_ = nullptr;
};

// A BSTR freed with its object. Used as a temporary in a call, it lives until the whole expression
// has finished, so the callee can read it throughout.
class Bstr {
public:
    explicit Bstr(const std::wstring& text) : text_(::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    ~Bstr() { ::SysFreeString(text_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;

    operator BSTR() const { return text_; }

private:
    BSTR text_;
};

// VT_EMPTY is how the scheduler's interfaces are told that an optional argument is left out.
VARIANT empty_variant()
{
    VARIANT value;
    ::VariantInit(&value);
    return value;
}

// The Task Scheduler of this computer, as the running user.
HRESULT connect(ComPointer<ITaskService>& service)
{
    HRESULT result = ::CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                        reinterpret_cast<void**>(service.out()));
    if (SUCCEEDED(result)) {
        result = service->Connect(empty_variant(), empty_variant(), empty_variant(), empty_variant());
    }
    return result;
}

HRESULT open_folder(const std::wstring& path, ComPointer<ITaskFolder>& folder)
{
    // The service is released on return; the folder carries its own reference and stays usable.
    ComPointer<ITaskService> service;
    HRESULT result = connect(service);
    if (SUCCEEDED(result)) {
        result = service->GetFolder(Bstr(path), folder.out());
    }
    return result;
}

HRESULT open_or_create_folder(const std::wstring& path, ComPointer<ITaskFolder>& folder)
{
    ComPointer<ITaskService> service;
    HRESULT result = connect(service);
    if (FAILED(result)) {
        return result;
    }
    result = service->GetFolder(Bstr(path), folder.out());
    // Success and unrelated errors, such as denied access, both end here; only a missing folder
    // goes on to be created.
    if (result != NOT_FOUND && result != PATH_NOT_FOUND) {
        return result;
    }
    ComPointer<ITaskFolder> root;
    // New folders are made from the root, which resolves the full path given. The failed GetFolder
    // left `folder` empty, so it can be filled now.
    result = service->GetFolder(Bstr(L"\\"), root.out());
    if (SUCCEEDED(result)) {
        result = root->CreateFolder(Bstr(path), empty_variant(), folder.out());
    }
    return result;
}

} // namespace

long register_task(const std::wstring& folder, const std::wstring& name, const std::wstring& xml)
{
    // Declared before the pointers so that it is destroyed after them: they must be released while
    // COM still runs.
    const ComScope com;
    ComPointer<ITaskFolder> tasks;
    HRESULT result = open_or_create_folder(folder, tasks);
    if (FAILED(result)) {
        return result;
    }
    ComPointer<IRegisteredTask> task;
    // User and password stay empty because the logon type uses the token of a logged-on user, so
    // no password is stored.
    return tasks->RegisterTask(Bstr(name), Bstr(xml), TASK_CREATE_OR_UPDATE, empty_variant(), empty_variant(),
                               TASK_LOGON_INTERACTIVE_TOKEN, empty_variant(), task.out());
}

bool task_enabled(const std::wstring& folder, const std::wstring& name)
{
    const ComScope com;
    ComPointer<ITaskFolder> tasks;
    ComPointer<IRegisteredTask> task;
    VARIANT_BOOL enabled = VARIANT_FALSE;
    // The chain stops at the first failure, so `task` is used only once GetTask has filled it. Any
    // error reads as not enabled.
    return SUCCEEDED(open_folder(folder, tasks)) && SUCCEEDED(tasks->GetTask(Bstr(name), task.out()))
        && SUCCEEDED(task->get_Enabled(&enabled)) && enabled != VARIANT_FALSE;
}

long delete_task(const std::wstring& folder, const std::wstring& name)
{
    const ComScope com;
    ComPointer<ITaskFolder> tasks;
    HRESULT result = open_folder(folder, tasks);
    if (SUCCEEDED(result)) {
        result = tasks->DeleteTask(Bstr(name), 0);
    }
    return result == NOT_FOUND || result == PATH_NOT_FOUND ? S_OK : result;
}

std::wstring current_user_sid()
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return {};
    }
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    // The SID is a pointer into this buffer, so the buffer has to live until the conversion to
    // text is done.
    std::vector<BYTE> buffer(size);
    std::wstring sid;
    LPWSTR text = nullptr;
    // A size of 0 means that even the size query failed.
    if (size != 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size)
        && ::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
        sid = text;
        ::LocalFree(text);
    }
    ::CloseHandle(token);
    return sid;
}

} // namespace brenx::win32
