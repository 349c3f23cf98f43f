#include "brenx/core/start_checks.h"

#include "brenx/core/data_folder.h"
#include "brenx/core/diagnostics.h"
#include "brenx/core/texts.h"
#include "brenx/platform/configuration_check.h"
#include "brenx/platform/configuration_file.h"
#include "brenx/platform/tunnel_name.h"
#include "tunnel/name.h"
#include "tunnel/rules.h"
#include "vantrel/vantrel.h"

namespace brenx {

bool is_usable_configuration(const QString& config_path, const QByteArray& bytes)
{
    try {
        vantrel::Vantrel model(config_path.toStdString());
        model.read_data(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        return tunnel::is_usable(model);
    } catch (const std::exception& error) {
        diagnostic(QString::fromUtf8("Chyba při validaci konfiguračního souboru: ") + QString::fromUtf8(error.what()));
        return false;
    }
}

std::optional<Refusal> refusal_before_start(const QString& config_name)
{
    const QString tunnel = base_name(config_name);
    if (!is_valid_tunnel_name(tunnel)) {
        return Refusal{texts::ERROR_TITLE,
                       texts::not_a_tunnel_name(tunnel, QString::fromUtf8(tunnel::NAME_RULE.data()), config_name)};
    }
    const QString config_path = TMP_DIR() + config_name;
    const ConfigurationFile file = read_configuration_file(config_path);
    if (!file.error.isEmpty()) {
        return Refusal{texts::ERROR_TITLE, texts::unreadable_configuration(config_name, file.error)};
    }
    if (!is_usable_configuration(config_path, file.bytes)) {
        return Refusal{texts::CHYBA_TITLE, QString::fromUtf8("Konfigurační soubor není validní.")};
    }
    // The refusal the client would give after the stop, given before it in the same words.
    if (const QString problem = configuration_problem(file.bytes); !problem.isEmpty()) {
        return Refusal{texts::CHYBA_TITLE, texts::CLIENT_FAILURE + problem};
    }
    return std::nullopt;
}

} // namespace brenx
