#pragma once

// Finding a configuration's row in the panel, as tests click and read it.

#include "brenx/conf_manager.h"

namespace test_support {

inline QWidget* row_for(const brenx::ConfManager& panel, const QString& file_name)
{
    for (const auto& [name, row] : panel.config_buttons) {
        if (name == file_name) {
            return row;
        }
    }
    return nullptr;
}

inline brenx::ToggleButton* switch_for(const brenx::ConfManager& panel, const QString& file_name)
{
    QWidget* row = row_for(panel, file_name);
    return row == nullptr ? nullptr : brenx::ConfManager::switch_of(row);
}

} // namespace test_support
