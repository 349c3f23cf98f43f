#pragma once

#include <QString>

namespace brenx {

// The first of PreUp, PostUp, PreDown and PostDown in the interface section of a configuration, read the
// way wg-quick reads it (names in any letter case, text from "#" on ignored); empty when there is none.
// wg-quick would run these as shell commands with root rights.
QString find_hook_script(const QString& config_text);

} // namespace brenx
