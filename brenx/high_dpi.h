#pragma once

#include <QGuiApplication>

namespace brenx {

// Before the application object exists. Qt 6 scales to the screen's own ratio by itself; Qt 5 would
// otherwise not scale at all, or round 150 % up to 200 %, and hand pictures out drawn for 100 %.
inline void prepare_high_dpi()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QGuiApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QGuiApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
#endif
}

} // namespace brenx
