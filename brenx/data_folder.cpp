/*
 * Creates the program's folder under the user's home and lists the configuration files in it.
 * Creating and listing both take the place from TMP_DIR, so they agree on it. Filesystem failures
 * arrive as error codes and are handed on as text, and the listing is sorted with natural_less,
 * which reads digits as numbers.
 */
#include "brenx/data_folder.h"

#include "brenx/platform/private_folder.h"

#include <algorithm>
#include <filesystem>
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

} // namespace

QString TMP_DIR()
{
    return home_folder() + "/.brenx/";
}

// `error` must point to a string here, while list_config_names accepts null. The privacy step
// returns its reason as text, and an empty one means success.
bool ensure_data_folder(QString* error)
{
    namespace fs = std::filesystem;
    const fs::path folder = to_path(TMP_DIR());
    std::error_code ec;
    if (fs::is_directory(folder, ec)) {
        return true;
    }
    fs::create_directories(folder, ec);
    if (ec) {
        *error = error_text(ec);
        return false;
    }
    *error = make_folder_private(TMP_DIR());
    return error->isEmpty();
}

bool is_config_name(const QString& file_name)
{
    return file_name.endsWith(".conf", Qt::CaseSensitive);
}

// A dot at position 0 starts no extension: a.b.conf gives a.b, and .conf stays whole.
QString base_name(const QString& file_name)
{
    const auto dot = file_name.lastIndexOf('.');
    return dot <= 0 ? file_name : file_name.left(dot);
}

QStringList list_config_names(QString* error)
{
    QStringList names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(to_path(TMP_DIR()), ec), end; !ec && it != end; it.increment(ec)) {
        const QString name = QString::fromStdU16String(it->path().filename().u16string());
        if (is_config_name(name)) {
            names.append(name);
        }
    }
    // A failure part way drops the names already read, so a partial list is not returned as if it
    // were complete.
    if (ec) {
        if (error != nullptr) {
            *error = error_text(ec);
        }
        return {};
    }
    std::sort(names.begin(), names.end(), natural_less);
    return names;
}

bool natural_less(const QString& a, const QString& b)
{
    using Index = decltype(a.size()); // int in Qt 5, qsizetype in Qt 6
    Index i = 0;
    Index j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const Index start_a = i;
            const Index start_b = j;
            while (i < a.size() && a[i].isDigit()) {
                ++i;
            }
            while (j < b.size() && b[j].isDigit()) {
                ++j;
            }
            // Compare the numbers by value without converting them, so any length works.
            QStringView run_a = QStringView(a).mid(start_a, i - start_a);
            QStringView run_b = QStringView(b).mid(start_b, j - start_b);
            // The last digit stays, so 000 becomes 0 and not an empty run.
            while (run_a.size() > 1 && run_a.front() == '0') {
                run_a = run_a.mid(1);
            }
            while (run_b.size() > 1 && run_b.front() == '0') {
                run_b = run_b.mid(1);
            }
            // With leading zeros gone, the longer run is the larger number: home2 precedes home10,
            // as 2 has one digit and 10 has two.
            if (run_a.size() != run_b.size()) {
                return run_a.size() < run_b.size();
            }
            if (const int order = run_a.compare(run_b); order != 0) {
                return order < 0;
            }
            continue;
        }
        const QChar folded_a = a[i].toCaseFolded();
        const QChar folded_b = b[j].toCaseFolded();
        if (folded_a != folded_b) {
            return folded_a < folded_b;
        }
        ++i;
        ++j;
    }
    if (a.size() - i != b.size() - j) {
        return a.size() - i < b.size() - j;
    }
    // Names that differ only in case or leading zeros still need a fixed order: plain comparison
    // puts a02 before a2.
    return a < b;
}

} // namespace brenx
