#pragma once

// The data folder that holds the configuration files, and the naming rules of those files.

#include "brenx/platform/command_result.h"

#include <QString>
#include <QStringList>

namespace brenx {

// "~/.brenx/" with "~" expanded; ends with a separator, file names are appended to it. Asked on every
// call, so tests can point it elsewhere.
QString TMP_DIR();

// The user's home folder. Defined in a file of its own (home_folder.cpp) that the program links; the
// tests link their own definition, which points at a temporary folder, so nothing outside the program
// can redirect it.
QString home_folder();

// Creates the data folder owner-only when it is missing. A failure's description is the system's reason.
CommandResult ensure_data_folder();

// A configuration file's name ends with this, exactly (upper-case endings do not count).
inline constexpr const char* CONFIG_EXTENSION = ".conf";
bool is_config_name(const QString& file_name);
// The configuration file name of a tunnel's name.
QString config_name_of(const QString& tunnel_name);

// The tunnel's name: the file name without its last extension (home.conf gives home).
QString base_name(const QString& file_name);

struct ConfigListing {
    CommandResult result; // a failure's description is the system's reason; the names are then empty
    QStringList names;
};

// The configuration file names in the data folder, in natural order (home2 before home10).
ConfigListing list_config_names();

bool natural_less(const QString& a, const QString& b);

} // namespace brenx
