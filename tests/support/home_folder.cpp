// The tests' definition of the home folder (the program links brenx/home_folder.cpp instead).

#include "support/home_folder.h"

#include "brenx/core/data_folder.h"

#include <QDir>

namespace {

QString& home_override()
{
    static QString folder;
    return folder;
}

} // namespace

QString brenx::home_folder()
{
    return home_override().isEmpty() ? QDir::homePath() : home_override();
}

void test_support::set_home_folder(const QString& folder)
{
    home_override() = folder;
}
