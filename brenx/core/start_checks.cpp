#include "brenx/core/start_checks.h"

#include "brenx/core/configuration_file.h"
#include "brenx/core/data_folder.h"
#include "brenx/core/diagnostics.h"
#include "brenx/core/texts.h"
#include "brenx/core/tunnel_name.h"
#include "brenx/platform/configuration_check.h"
#include "tunnel/name.h"
#include "tunnel/rules.h"
#include "vantrel/vantrel.h"

namespace brenx {

namespace {

std::string_view text_of(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// The rules' refusals and the model's errors are the configuration's problems; anything else is a fault
// of the program and passes on.
template <typename Check> QString problem_of(const Check& check)
{
    try {
        check();
        return {};
    } catch (const tunnel::RuleError& error) {
        return QString::fromUtf8(error.what());
    } catch (const vantrel::ValueError& error) {
        return QString::fromUtf8(error.what());
    } catch (const vantrel::KeyError& error) {
        return QString::fromUtf8(error.what());
    }
}

void write_validation_error(const std::exception& error)
{
    diagnostic(QString::fromUtf8("Chyba při validaci konfiguračního souboru: ") + QString::fromUtf8(error.what()));
}

// The model's reading of the bytes, when it finds them usable; why it refused them goes to the
// diagnostics. Only the model's own errors mean an invalid file: anything else is a fault of the program.
bool read_usable(vantrel::Vantrel& model, const QByteArray& bytes)
{
    try {
        model.read_data(text_of(bytes));
        return tunnel::is_usable(model);
    } catch (const vantrel::ValueError& error) {
        write_validation_error(error);
    } catch (const vantrel::KeyError& error) {
        write_validation_error(error);
    }
    return false;
}

Refusal not_valid()
{
    return {texts::chyba_title(), texts::invalid_configuration()};
}

} // namespace

// The client's check comes first: where it refuses a file, its words name the setting the client
// stumbles on.
QString configuration_problem(const QByteArray& bytes)
{
    return problem_of([&bytes] {
        vantrel::Vantrel model("configuration");
        model.read_data(text_of(bytes));
        require_client_accepts(model, text_of(bytes));
        tunnel::require_usable(model);
    });
}

bool is_usable_configuration(const QString& config_path, const QByteArray& bytes)
{
    vantrel::Vantrel model(config_path.toStdString());
    return read_usable(model, bytes);
}

StartCheck check_before_start(const QString& config_name)
{
    StartCheck check;
    const QString tunnel = base_name(config_name);
    if (!is_valid_tunnel_name(tunnel)) {
        check.refusal = Refusal{texts::error_title(),
                                texts::not_a_tunnel_name(tunnel, QString::fromUtf8(tunnel::NAME_RULE.data()), config_name)};
        return check;
    }
    const QString config_path = TMP_DIR() + config_name;
    const ConfigurationFile file = read_configuration_file(config_path);
    if (!file.error.isEmpty()) {
        check.refusal = Refusal{texts::error_title(), texts::unreadable_configuration(config_name, file.error)};
        return check;
    }
    vantrel::Vantrel model(config_path.toStdString());
    if (!read_usable(model, file.bytes)) {
        check.refusal = not_valid();
        return check;
    }
    // The refusal the client would give after the stop, given before it in the same words.
    if (const QString problem = problem_of([&] { require_client_accepts(model, text_of(file.bytes)); });
        !problem.isEmpty()) {
        check.refusal = Refusal{texts::chyba_title(), texts::client_failure() + problem};
        return check;
    }
    check.configuration = {tunnel, config_path, file.bytes};
    return check;
}

} // namespace brenx
