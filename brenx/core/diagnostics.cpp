#include "brenx/core/diagnostics.h"

#include "brenx/core/data_folder.h"
#include "tunnel/values.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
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

// Appends one line to the log in the data folder, moving a full log aside first. A data folder that is
// missing or cannot be written to leaves the line on standard output alone.
void append_to_log(const QString& line)
{
    const QString path = TMP_DIR() + "brenx.log";
    const QByteArray bytes = (QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss ") + line + "\n").toUtf8();
    if (QFileInfo(path).size() + bytes.size() > LOG_FILE_LIMIT) {
        QFile::remove(path + ".1");
        QFile::rename(path, path + ".1");
    }
    QFile log(path);
    if (log.open(QIODevice::Append)) {
        log.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        log.write(bytes);
    }
}

} // namespace

void diagnostic(const QString& text)
{
    const QString line = QString::fromStdString(tunnel::without_keys(one_line(text).toStdString()));
    append_to_log(line);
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
