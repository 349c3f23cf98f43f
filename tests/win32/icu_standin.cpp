// Stands in for the system's ICU in the Win32 tests: the three transliteration functions, whose one
// "transliterator" turns ASCII letters into capitals, so a test can tell this DLL was the one loaded.

#include <cstdint>

extern "C" {

__declspec(dllexport) void* __cdecl utrans_openU(const char16_t*, std::int32_t, int, const char16_t*, std::int32_t, void*,
                                                 int* status)
{
    static int transliterator;
    *status = 0;
    return &transliterator;
}

__declspec(dllexport) void __cdecl utrans_transUChars(const void*, char16_t* text, std::int32_t* text_length,
                                                      std::int32_t, std::int32_t, std::int32_t* limit, int* status)
{
    for (std::int32_t i = 0; i < *text_length; ++i) {
        if (text[i] >= u'a' && text[i] <= u'z') {
            text[i] = static_cast<char16_t>(text[i] - u'a' + u'A');
        }
    }
    *limit = *text_length;
    *status = 0;
}

__declspec(dllexport) void __cdecl utrans_close(void*) {}
}
