#include "brenx/platform/configuration_check.h"

#include "tunnel/rules.h"
#include "vantrel/vantrel.h"

namespace brenx {

namespace {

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
        tunnel::check_configuration(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    });
}

QString configuration_problem(vantrel::Vantrel& parsed, const QByteArray& /*bytes*/)
{
    return problem_of([&parsed] { tunnel::check_configuration(parsed); });
}

} // namespace brenx
