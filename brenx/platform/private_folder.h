#pragma once

// The data folder holds private keys: nobody but its owner (and on Windows the system and the
// administrators, who run the client's services that read the files) may look inside.

#include <QString>

namespace brenx {

// Makes a folder private: on Linux owner-only (0700); on Windows a protected access list with full control
// for SYSTEM, the Administrators group and the user, inherited by what is made inside. Returns the
// system's reason on failure, else an empty text.
QString make_folder_private(const QString& folder);

} // namespace brenx
