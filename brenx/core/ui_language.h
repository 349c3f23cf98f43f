#pragma once

// One language at a time: under a Czech UI language the program shows its texts as they are written,
// under any other the English translation replaces every Czech one (translations/brenx_en.ts, built into
// the program). Diagnostic lines are never translated.

#include <QStringList>

class QTranslator;

namespace brenx {

enum class UiLanguage { czech, english };

// The language for the user's UI languages, most preferred first (QLocale::uiLanguages()).
UiLanguage ui_language(const QStringList& ui_languages);

// Installs the translation of `language` into the application, replacing one installed before; for
// Czech, none. False when the English translation cannot be loaded.
bool speak(UiLanguage language);

// The translation of the system's UI language.
bool speak_system_language();

} // namespace brenx
