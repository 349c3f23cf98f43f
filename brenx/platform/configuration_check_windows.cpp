#include "brenx/platform/configuration_check.h"

#include "tunnel/rules.h"
#include "tunnel/windows_client.h"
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

} // namespace

QString configuration_problem(const QByteArray& bytes)
{
    return problem_of([&bytes] {
        tunnel::require_windows_client_reads(text_of(bytes));
        vantrel::Vantrel model("downloaded");
        model.read_data(text_of(bytes));
        tunnel::require_usable(model);
    });
}

// The model has read the bytes already and found them usable.
QString configuration_problem(vantrel::Vantrel& /*parsed*/, const QByteArray& bytes)
{
    return problem_of([&bytes] { tunnel::require_windows_client_reads(text_of(bytes)); });
}

} // namespace brenx
