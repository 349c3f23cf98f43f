// Stands in for a client program in the process tests: prints each argument on a line of its own (then
// its standard input when FAKE_ECHO_STDIN is set), the text of FAKE_STDERR on standard error, and exits
// with FAKE_EXIT (0 when unset).

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        std::printf("%s\n", argv[i]);
    }
    if (std::getenv("FAKE_ECHO_STDIN") != nullptr) {
        for (int c = std::getchar(); c != EOF; c = std::getchar()) {
            std::putchar(c);
        }
    }
    if (const char* text = std::getenv("FAKE_STDERR")) {
        std::fprintf(stderr, "%s\n", text);
    }
    const char* code = std::getenv("FAKE_EXIT");
    return code != nullptr ? std::atoi(code) : 0;
}
