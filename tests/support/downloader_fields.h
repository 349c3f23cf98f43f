#pragma once

// The download window's fields, found by name as a user would find them by label.

#include "brenx/downloader.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace test_support {

inline QLineEdit* url_input(const brenx::Downloader& window)
{
    return window.findChild<QLineEdit*>("url_input");
}

inline QLineEdit* name_input(const brenx::Downloader& window)
{
    return window.findChild<QLineEdit*>("name_input");
}

inline QPushButton* download_button(const brenx::Downloader& window)
{
    return window.findChild<QPushButton*>("download_button");
}

inline QPushButton* cancel_button(const brenx::Downloader& window)
{
    return window.findChild<QPushButton*>("cancel_button");
}

inline QLabel* status_label(const brenx::Downloader& window)
{
    return window.findChild<QLabel*>("status_label");
}

} // namespace test_support
