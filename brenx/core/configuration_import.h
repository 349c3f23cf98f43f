#pragma once

// A configuration file brought in by hand (dropped on the window or chosen in a dialog): it passes the
// checks a download passes before it may become a row.

#include <QByteArray>
#include <QString>

namespace brenx {

struct ImportSource {
    QString file_name; // the file's own name, for messages
    QByteArray bytes;
    QString refusal;   // why it cannot be imported; empty when it can
    QString name;      // the tunnel name proposed for it
    // The proposal is not the file's own base name (letters outside ASCII, more than a typed name holds,
    // a reserved name): the user sees and may edit it before anything is written.
    bool name_needs_confirming = false;
};

// Reads and checks one file: a regular file of at most the largest configuration, which this program can
// use to start a tunnel on this platform.
ImportSource read_import_source(const QString& path);

} // namespace brenx
