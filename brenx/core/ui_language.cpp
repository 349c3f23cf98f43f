/*
 * Maps the user's language list to Czech or English and swaps the application's translator to
 * match, where no translator at all means the Czech source texts.
 */
#include "brenx/core/ui_language.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <memory>

// The resource lives in this static library: naming it keeps the linker from dropping it.
static void init_translation_resource()
{
    Q_INIT_RESOURCE(translations);
}

namespace brenx {

namespace {

// installTranslator takes no ownership, so this static keeps the installed translator alive
// between calls.
std::unique_ptr<QTranslator>& installed()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

} // namespace

UiLanguage ui_language(const QStringList& ui_languages)
{
    if (ui_languages.isEmpty()) {
        return UiLanguage::english;
    }
    const QString first = ui_languages.first().toLower();
    // Only the first entry counts, and the separator keeps other codes out: cs-CZ gives Czech,
    // csb-PL English.
    return first == "cs" || first.startsWith("cs-") || first.startsWith("cs_") ? UiLanguage::czech : UiLanguage::english;
}

bool speak(UiLanguage language)
{
    std::unique_ptr<QTranslator>& translator = installed();
    // The old translator goes first, so a failed load below leaves none installed.
    if (translator) {
        QCoreApplication::removeTranslator(translator.get());
        translator.reset();
    }
    if (language == UiLanguage::czech) {
        return true;
    }
    init_translation_resource();
    auto english = std::make_unique<QTranslator>();
    if (!english->load(QStringLiteral(":/i18n/brenx_en.qm"))) {
        return false;
    }
    QCoreApplication::installTranslator(english.get());
    translator = std::move(english);
    return true;
}

bool speak_system_language()
{
    return speak(ui_language(QLocale::system().uiLanguages()));
}

} // namespace brenx
