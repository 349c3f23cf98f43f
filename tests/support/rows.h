#pragma once

// Finding a configuration's row in the panel, as tests click and read it. The list makes rows only for
// what is in view, so a row is scrolled to first, as a user would.

#include "brenx/conf_manager.h"

#include <QScrollArea>

namespace test_support {

inline brenx::ToggleButton* switch_for(brenx::ConfManager& panel, const QString& file_name)
{
    QWidget* row = panel.scroll_to(file_name);
    return row == nullptr ? nullptr : brenx::ConfManager::switch_of(row);
}

// The first row, as tests of a single configuration take it.
inline QWidget* first_row(const brenx::ConfManager& panel)
{
    return panel.row(panel.config_names().value(0));
}

inline QScrollArea* scroll_area_of(const brenx::ConfManager& panel)
{
    return panel.findChild<QScrollArea*>("scroll_area");
}

} // namespace test_support
