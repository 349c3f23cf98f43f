#include "brenx/platform/configuration_check.h"

#include "tunnel/rules.h"

namespace brenx {

QString configuration_problem(const QByteArray& bytes)
{
    try {
        brenx::tunnel::check_configuration(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        return {};
    } catch (const std::exception& error) { // the rules' refusals and the model's errors alike
        return QString::fromUtf8(error.what());
    }
}

} // namespace brenx
