#pragma once

// The autostart entry of a desktop session (a desktop entry file of the autostart folder): written whole,
// and read strictly, since a file another tool edited may hold anything.

#include <QByteArray>
#include <QString>

namespace brenx {

// `argument` as one argument of a desktop entry's Exec key: quoted, with the characters that quoting
// leaves special escaped, and as a string value.
QString exec_argument(const QString& argument);

// The entry that starts `program` with --minimized; `icon` (an icon theme name) may be empty.
QByteArray autostart_entry(const QString& program, const QString& icon);

// Whether `text` is a well-formed desktop entry that a session starts: neither Hidden=true nor
// X-GNOME-Autostart-enabled=false in its [Desktop Entry] group. A malformed file is started by no session.
bool autostart_enabled(const QByteArray& text);

} // namespace brenx
