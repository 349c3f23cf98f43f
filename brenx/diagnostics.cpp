#include "brenx/diagnostics.h"

#include <QStringList>

#include <cstdio>

namespace brenx {

namespace {

std::function<void(const QString&)>& sink()
{
    static std::function<void(const QString&)> instance;
    return instance;
}

// A text of several lines (a client's error output, say) with its lines joined, so that it stays one line.
QString one_line(const QString& text)
{
    QStringList lines;
    for (const QString& line : QString(text).replace('\r', '\n').split('\n')) {
        if (const QString trimmed = line.trimmed(); !trimmed.isEmpty()) {
            lines.append(trimmed);
        }
    }
    return lines.join(" | ");
}

} // namespace

void diagnostic(const QString& text)
{
    const QString line = one_line(text);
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
