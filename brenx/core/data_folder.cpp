#include "brenx/core/data_folder.h"

#include "brenx/core/diagnostics.h"
#include "brenx/platform/private_folder.h"

#include <QSet>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

namespace brenx {

namespace {

std::filesystem::path to_path(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

QString error_text(const std::error_code& error)
{
    return QString::fromLocal8Bit(error.message().c_str());
}

// An entry's name, when it is text the program can give back to the system unchanged. A name that is no
// valid UTF-8 (or UTF-16 on Windows) could be shown only with its bytes altered, and then would name no
// file: it is left out, and when it looks like a configuration a diagnostic line says so, once (the folder
// is listed for the rows and again for the sweeps).
std::optional<QString> file_name_of(const std::filesystem::path& entry)
{
    std::u8string bytes;
    try {
        bytes = entry.filename().u8string();
    } catch (const std::exception&) { // names that cannot be converted at all (a lone surrogate on Windows)
        diagnostic("Skipped an entry of the data folder whose name is not valid text");
        return std::nullopt;
    }
    const QByteArray utf8(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
    const QString name = QString::fromUtf8(utf8);
    if (name.toUtf8() == utf8) {
        return name;
    }
    static QSet<QByteArray> reported;
    if (utf8.endsWith(CONFIG_EXTENSION) && !reported.contains(utf8)) {
        reported.insert(utf8);
        diagnostic("Skipped " + name + " in the data folder: its name is not valid UTF-8");
    }
    return std::nullopt;
}

// QChar's folding, with ASCII's done in place: sorting a thousand names folds each of their letters
// about twenty times.
QChar case_folded(QChar c)
{
    if (c.unicode() < 0x80) {
        return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + (u'a' - u'A')) : c;
    }
    return c.toCaseFolded();
}

} // namespace

QString TMP_DIR()
{
    return home_folder() + "/.brenx/";
}

CommandResult ensure_data_folder()
{
    namespace fs = std::filesystem;
    const fs::path folder = to_path(TMP_DIR());
    std::error_code ec;
    if (fs::is_directory(folder, ec)) {
        return CommandResult::success();
    }
    fs::create_directories(folder, ec);
    if (ec) {
        return CommandResult::failure(error_text(ec));
    }
    const QString error = make_folder_private(TMP_DIR());
    return error.isEmpty() ? CommandResult::success() : CommandResult::failure(error);
}

bool is_config_name(const QString& file_name)
{
    return file_name.endsWith(QLatin1String(CONFIG_EXTENSION), Qt::CaseSensitive);
}

QString config_name_of(const QString& tunnel_name)
{
    return tunnel_name + QLatin1String(CONFIG_EXTENSION);
}

QString base_name(const QString& file_name)
{
    const auto dot = file_name.lastIndexOf('.');
    return dot <= 0 ? file_name : file_name.left(dot);
}

ConfigListing list_config_names()
{
    QStringList names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(to_path(TMP_DIR()), ec), end; !ec && it != end; it.increment(ec)) {
        const std::optional<QString> name = file_name_of(it->path());
        if (name && is_config_name(*name)) {
            names.append(*name);
        }
    }
    if (ec) {
        return {CommandResult::failure(error_text(ec)), {}};
    }
    std::sort(names.begin(), names.end(), natural_less);
    return {CommandResult::success(), names};
}

bool natural_less(const QString& a, const QString& b)
{
    using Index = decltype(a.size()); // int in Qt 5, qsizetype in Qt 6
    // Only ASCII digits make numbers. Digits of other scripts stand apart in the code table, so numbers
    // made of them would sort between letters and break the order (9 < 10 < a < fullwidth 9 < 9):
    // they compare as the characters they are.
    const auto is_digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    Index i = 0;
    Index j = 0;
    while (i < a.size() && j < b.size()) {
        if (is_digit(a[i]) && is_digit(b[j])) {
            const Index start_a = i;
            const Index start_b = j;
            while (i < a.size() && is_digit(a[i])) {
                ++i;
            }
            while (j < b.size() && is_digit(b[j])) {
                ++j;
            }
            // Compare the numbers by value without converting them, so any length works.
            QStringView run_a = QStringView(a).mid(start_a, i - start_a);
            QStringView run_b = QStringView(b).mid(start_b, j - start_b);
            while (run_a.size() > 1 && run_a.front() == '0') {
                run_a = run_a.mid(1);
            }
            while (run_b.size() > 1 && run_b.front() == '0') {
                run_b = run_b.mid(1);
            }
            if (run_a.size() != run_b.size()) {
                return run_a.size() < run_b.size();
            }
            if (const int order = run_a.compare(run_b); order != 0) {
                return order < 0;
            }
            continue;
        }
        const QChar folded_a = case_folded(a[i]);
        const QChar folded_b = case_folded(b[j]);
        if (folded_a != folded_b) {
            return folded_a < folded_b;
        }
        ++i;
        ++j;
    }
    if (a.size() - i != b.size() - j) {
        return a.size() - i < b.size() - j;
    }
    return a < b;
}

} // namespace brenx
