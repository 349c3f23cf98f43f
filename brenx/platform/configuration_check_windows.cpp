#include "brenx/platform/configuration_check.h"
#include "brenx/platform/configuration_check_windows.h"

#include "brenx/platform/tunnel_name.h"
#include "tunnel/name.h"
#include "tunnel/rules.h"
#include "tunnel/windows_client.h"
#include "vantrel/file_io.h"
#include "vantrel/vantrel.h"

#include <QFileInfo>

namespace brenx {

QString configuration_problem(const QByteArray& bytes)
{
    try {
        const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        tunnel::require_windows_client_reads(text);
        vantrel::Vantrel model("downloaded");
        model.read_data(text);
        tunnel::require_usable(model);
        return {};
    } catch (const std::exception& error) { // the rules' refusals and the model's errors alike
        return QString::fromUtf8(error.what());
    }
}

QString client_refusal(const QString& config_path)
{
    const QString name = QFileInfo(config_path).completeBaseName();
    if (!is_valid_tunnel_name(name)) {
        return "\"" + name + "\" cannot name a tunnel: " + QString::fromUtf8(tunnel::NAME_RULE.data(), static_cast<int>(tunnel::NAME_RULE.size()));
    }
    try {
        const std::string bytes = vantrel::read_file_bytes(config_path.toStdString());
        return configuration_problem(QByteArray::fromStdString(bytes));
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
}

} // namespace brenx
