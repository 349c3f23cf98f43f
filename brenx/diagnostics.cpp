#include "brenx/diagnostics.h"

#include <cstdio>

namespace brenx {

namespace {

std::function<void(const QString&)>& sink()
{
    static std::function<void(const QString&)> instance;
    return instance;
}

} // namespace

void diagnostic(const QString& line)
{
    if (sink()) {
        sink()(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void set_diagnostic_sink(std::function<void(const QString&)> new_sink)
{
    sink() = std::move(new_sink);
}

} // namespace brenx
