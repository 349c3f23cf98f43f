#pragma once

#include <QString>

namespace test_support {

// Points the program's home folder (and so its data folder) at `folder`; an empty text restores the
// user's own.
void set_home_folder(const QString& folder);

} // namespace test_support
