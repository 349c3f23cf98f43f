/*
 * Takes the home folder from Qt, anew at each call.
 */
#include "brenx/core/data_folder.h"

#include <QDir>

namespace brenx {

QString home_folder()
{
    return QDir::homePath();
}

} // namespace brenx
