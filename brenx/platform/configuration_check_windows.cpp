#include "brenx/platform/configuration_check.h"

#include "tunnel/rules.h"
#include "vantrel/vantrel.h"

namespace brenx {

QString configuration_problem(const QByteArray& bytes)
{
    try {
        vantrel::Vantrel model("downloaded");
        model.read_data(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        tunnel::require_usable(model);
        return {};
    } catch (const std::exception& error) { // the rule's refusal and the model's errors alike
        return QString::fromUtf8(error.what());
    }
}

} // namespace brenx
