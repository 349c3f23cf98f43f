/*
 * Reads a tunnel's configuration up to a size limit and gives back either its bytes or a
 * displayable reason for the failure.
 */
#include "brenx/core/configuration_file.h"

#include "brenx/platform/configuration_check.h"
#include "tunnel/rules.h"
#include "vantrel/file_io.h"

#include <system_error>
#include <QCoreApplication>

namespace brenx {

namespace {

QString reason(const std::error_code& code)
{
    if (code == vantrel::make_error_code(vantrel::ReadRefusal::not_regular_file)) {
        return QCoreApplication::translate("texts", "it is not a regular file (a pipe, a device or a socket)");
    }
    // The limit is in bytes and the division drops any remainder: 1536 would show as 1 KiB.
    if (code == vantrel::make_error_code(vantrel::ReadRefusal::too_large)) {
        return QCoreApplication::translate("texts", "it is larger than %1 KiB, the most a tunnel's configuration may hold")
            .arg(tunnel::MAX_CONFIGURATION_BYTES / 1024);
    }
    return QString::fromLocal8Bit(code.message().c_str());
}

} // namespace

ConfigurationFile read_configuration_file(const QString& path)
{
    // Only std::system_error becomes a reason; another exception, such as std::bad_alloc, reaches
    // the caller.
    try {
        // The limit applies to the bytes read, before as_client_reads converts them.
        return {QByteArray::fromStdString(
                    as_client_reads(vantrel::read_file_bytes(path.toStdString(), tunnel::MAX_CONFIGURATION_BYTES))),
                {}};
    } catch (const std::system_error& error) {
        return {{}, reason(error.code())};
    }
}

} // namespace brenx
