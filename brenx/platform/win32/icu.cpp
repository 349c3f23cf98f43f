#include "brenx/platform/win32/icu.h"

#include <windows.h>

namespace brenx::win32 {

namespace {

constexpr int U_ZERO_ERROR = 0;
constexpr int U_BUFFER_OVERFLOW_ERROR = 15;
constexpr int UTRANS_FORWARD = 0;

bool failed(int status)
{
    return status > U_ZERO_ERROR;
}

template <typename Function>
Function find(HMODULE library, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(library, name)));
}

} // namespace

std::optional<IcuFunctions> load_system_icu()
{
    // The system folder only: the program runs elevated, and a DLL planted beside it must not be loaded.
    for (const wchar_t* name : {L"icu.dll", L"icuin.dll"}) {
        HMODULE library = ::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (library == nullptr) {
            continue;
        }
        IcuFunctions icu;
        icu.utrans_openU = find<IcuFunctions::Open>(library, "utrans_openU");
        icu.utrans_transUChars = find<IcuFunctions::Transform>(library, "utrans_transUChars");
        icu.utrans_close = find<IcuFunctions::Close>(library, "utrans_close");
        if (icu.utrans_openU != nullptr && icu.utrans_transUChars != nullptr && icu.utrans_close != nullptr) {
            return icu; // stays loaded for the life of the process
        }
        ::FreeLibrary(library);
    }
    return std::nullopt;
}

IcuTransliterator::IcuTransliterator(const IcuFunctions& icu, std::u16string_view id) : icu_(icu)
{
    int status = U_ZERO_ERROR;
    handle_ = icu_.utrans_openU(id.data(), static_cast<std::int32_t>(id.size()), UTRANS_FORWARD, nullptr, 0, nullptr,
                                &status);
    if (failed(status) && handle_ != nullptr) {
        icu_.utrans_close(handle_);
        handle_ = nullptr;
    }
}

IcuTransliterator::~IcuTransliterator()
{
    if (handle_ != nullptr) {
        icu_.utrans_close(handle_);
    }
}

std::optional<std::u16string> IcuTransliterator::transliterate(std::u16string_view text) const
{
    if (handle_ == nullptr) {
        return std::nullopt;
    }
    // The text is changed in place. A result longer than the buffer leaves the buffer spoilt and reports
    // the length it needs: start again from the original text with that much room.
    std::size_t capacity = text.size();
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::u16string buffer(text);
        buffer.resize(capacity);
        std::int32_t length = static_cast<std::int32_t>(text.size());
        std::int32_t limit = length;
        int status = U_ZERO_ERROR;
        icu_.utrans_transUChars(handle_, buffer.data(), &length, static_cast<std::int32_t>(capacity), 0, &limit,
                                &status);
        if (status == U_BUFFER_OVERFLOW_ERROR && static_cast<std::size_t>(length) > capacity) {
            capacity = static_cast<std::size_t>(length);
            continue;
        }
        if (failed(status) || length < 0 || static_cast<std::size_t>(length) > capacity) {
            return std::nullopt;
        }
        buffer.resize(static_cast<std::size_t>(length));
        return buffer;
    }
    return std::nullopt;
}

} // namespace brenx::win32
