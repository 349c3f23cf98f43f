#pragma once

// Configuration files brought in by hand, dropped on the window or chosen in a dialog.

#include <QStringList>

class QWidget;

namespace brenx {

// Brings each file into the data folder under a tunnel name: a name that must change is proposed in an
// editable field (never cut silently), an existing configuration is replaced only after a question naming
// both, and the file of the tunnel that is on (`switched_on`, empty when none) is never replaced (the
// client reads it again at every start). The files refused are listed in one box, each with its reason.
// True when any file was written.
bool import_configuration_files(QWidget* parent, const QStringList& paths, const QString& switched_on);

} // namespace brenx
