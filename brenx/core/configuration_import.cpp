/*
 * Turns a path into an ImportSource through a row of checks. Each failed check returns early with
 * a refusal, so the bytes and the proposed name are filled in only when all have passed.
 */
#include "brenx/core/configuration_import.h"

#include "brenx/core/data_folder.h"
#include "brenx/core/texts.h"
#include "brenx/core/typed_name.h"
#include "brenx/core/start_checks.h"
#include "brenx/core/configuration_file.h"

#include <QFileInfo>

namespace brenx {

ImportSource read_import_source(const QString& path)
{
    const QFileInfo entry(path);
    ImportSource source;
    source.file_name = entry.fileName();
    if (entry.isDir()) {
        source.refusal = texts::import_folder();
        return source;
    }
    const ConfigurationFile file = read_configuration_file(path);
    if (!file.error.isEmpty()) {
        source.refusal = file.error;
        return source;
    }
    if (const QString problem = configuration_problem(file.bytes); !problem.isEmpty()) {
        source.refusal = texts::import_not_a_configuration(problem);
        return source;
    }
    source.bytes = file.bytes;
    const QString own_name = base_name(source.file_name);
    source.name = proposed_typed_name(own_name);
    // Two cases ask the user: the proposal differs from the file's base name, or the proposal
    // itself still fails is_valid_typed_name.
    source.name_needs_confirming = source.name != own_name || !is_valid_typed_name(source.name);
    return source;
}

} // namespace brenx
