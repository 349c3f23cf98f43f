#include "brenx/import_files.h"

#include "brenx/core/configuration_import.h"
#include "brenx/core/configuration_store.h"
#include "brenx/core/data_folder.h"
#include "brenx/core/texts.h"
#include "brenx/core/typed_name.h"
#include "brenx/message_box.h"

#include <QFileInfo>

#include <optional>

namespace brenx {

namespace {

// The tunnel name the source goes under: its proposal, or what the user typed for it, asked again until
// it is a valid name; nothing when the user cancels.
std::optional<QString> confirmed_name(QWidget* parent, const ImportSource& source)
{
    QString name = source.name;
    bool must_ask = source.name_needs_confirming;
    while (must_ask) {
        const std::optional<QString> typed
            = MessageBox::ask_text(parent, texts::import_title(), texts::import_name_question(source.file_name), name);
        if (!typed) {
            return std::nullopt;
        }
        name = typed->trimmed();
        must_ask = !is_valid_typed_name(name);
    }
    return name;
}

// Writes one file; a refusal's reason, empty when it was written or the user decided against it.
QString import_one(QWidget* parent, const QString& path, const QString& switched_on, bool& written)
{
    const ImportSource source = read_import_source(path);
    if (!source.refusal.isEmpty()) {
        return source.refusal;
    }
    const std::optional<QString> name = confirmed_name(parent, source);
    if (!name) {
        return {};
    }
    const QString config_name = config_name_of(*name);
    // Case aside: on Windows Home.conf is the file home.conf.
    if (config_name.compare(switched_on, Qt::CaseInsensitive) == 0) {
        return texts::import_runs(*name);
    }
    const QString target = TMP_DIR() + config_name;
    const bool replace = is_taken(target);
    if (replace
        && !MessageBox::question(parent, texts::import_title(), texts::import_replace_question(config_name, source.file_name))) {
        return {};
    }
    const CommandResult stored = store_configuration(target, source.bytes, replace);
    written = written || stored.ok;
    return stored.description;
}

} // namespace

bool import_configuration_files(QWidget* parent, const QStringList& paths, const QString& switched_on)
{
    bool written = false;
    QStringList failures;
    for (const QString& path : paths) {
        if (const QString reason = import_one(parent, path, switched_on, written); !reason.isEmpty()) {
            failures.append(QFileInfo(path).fileName() + ": " + reason);
        }
    }
    if (!failures.isEmpty()) {
        MessageBox::critical(parent, texts::error_title(), texts::import_failures(failures));
    }
    return written;
}

} // namespace brenx
