#pragma once

// ICU's transliteration as Windows carries it in the system (icu.dll from Windows 10 1903, icuin.dll
// before), loaded at run time from the system folder only: nothing of ICU ships with the program, and the
// elevated program never picks up a DLL of that name from its own or the working folder.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brenx::win32 {

// The few C functions used, declared here as the system's ICU exports them (no ICU headers needed).
struct IcuFunctions {
    using Open = void*(__cdecl*)(const char16_t* id, std::int32_t id_length, int direction, const char16_t* rules,
                                 std::int32_t rules_length, void* parse_error, int* status);
    using Transform = void(__cdecl*)(const void* transliterator, char16_t* text, std::int32_t* text_length,
                                     std::int32_t capacity, std::int32_t start, std::int32_t* limit, int* status);
    using Close = void(__cdecl*)(void* transliterator);

    Open utrans_openU = nullptr;
    Transform utrans_transUChars = nullptr;
    Close utrans_close = nullptr;
};

// The functions of the system's ICU; none when the system has no ICU.
std::optional<IcuFunctions> load_system_icu();

// One of ICU's transliterators (such as "Any-Latin; Latin-ASCII"), opened once, since opening one builds
// its rules.
class IcuTransliterator {
public:
    IcuTransliterator(const IcuFunctions& icu, std::u16string_view id);
    IcuTransliterator(const IcuTransliterator&) = delete;
    IcuTransliterator& operator=(const IcuTransliterator&) = delete;
    ~IcuTransliterator();

    // False when ICU could not open it.
    bool is_open() const { return handle_ != nullptr; }
    // `text` transliterated; none when it is not open or ICU fails.
    std::optional<std::u16string> transliterate(std::u16string_view text) const;

private:
    IcuFunctions icu_;
    void* handle_ = nullptr;
};

} // namespace brenx::win32
