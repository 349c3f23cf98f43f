#include "brenx/platform/latin_ascii.h"

#include "brenx/platform/win32/icu.h"

#include <memory>

namespace brenx {

namespace {

// Without ICU: the compatibility decomposition with the combining marks dropped, so letters with
// diacritics keep their base letter ("ů" gives "u") and ligatures and wide forms their plain letters.
QString without_combining_marks(const QString& text)
{
    QString result;
    for (const QChar c : text.normalized(QString::NormalizationForm_KD)) {
        if (!c.isMark()) {
            result.append(c);
        }
    }
    return result;
}

std::unique_ptr<win32::IcuTransliterator> open_system_transliterator()
{
    const std::optional<win32::IcuFunctions> icu = win32::load_system_icu();
    if (!icu) {
        return nullptr;
    }
    return std::make_unique<win32::IcuTransliterator>(*icu, u"Any-Latin; Latin-ASCII");
}

} // namespace

QString to_latin_ascii(const QString& text)
{
    static const std::unique_ptr<win32::IcuTransliterator> transliterator = open_system_transliterator();
    if (transliterator) {
        if (const auto result = transliterator->transliterate(text.toStdU16String())) {
            return QString::fromStdU16String(*result);
        }
    }
    return without_combining_marks(text);
}

} // namespace brenx
