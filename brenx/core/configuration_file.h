#pragma once

// Reading a configuration file for a tunnel: no more than the tunnel helper takes, from a regular file
// only, and never waiting (a FIFO or a device in the data folder is refused at once, not opened to wait).
// The bytes are the text the platform's client reads (on Windows, UTF-16 files converted to UTF-8).

#include <QByteArray>
#include <QString>

namespace brenx {

struct ConfigurationFile {
    QByteArray bytes;
    QString error; // why the file cannot be read, in a few words; empty when it was read
};

ConfigurationFile read_configuration_file(const QString& path);

} // namespace brenx
