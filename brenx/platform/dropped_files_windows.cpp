/*
 * Lets files dragged from another program's window reach this one and turns each drop into a list
 * of paths. accept_dropped_files opens the window to the drop messages, marks it as a drop target
 * and returns an event filter; the filter picks the window's drops out of the application's native
 * messages and passes their paths to the callback. The caller has to keep the returned object,
 * because destroying it ends the reading of drops.
 */
#include "brenx/platform/dropped_files.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDir>

#include <windows.h>

#include <shellapi.h>

namespace brenx {

namespace {

// WM_DROPFILES of one window, read into paths.
class DroppedFilesFilter final : public QObject, public QAbstractNativeEventFilter {
public:
    DroppedFilesFilter(HWND window, std::function<void(const QStringList&)> take)
        : window_(window), take_(std::move(take))
    {
        // Needs the application object, which must already exist here and still exist when the
        // destructor runs.
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~DroppedFilesFilter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    bool nativeEventFilter(const QByteArray& /*type*/, void* message, qintptr* /*result*/) override
#else
    bool nativeEventFilter(const QByteArray& /*type*/, void* message, long* /*result*/) override
#endif
    {
        const MSG* msg = static_cast<const MSG*>(message);
        // The filter sees the messages of the whole application; false leaves the others to Qt's
        // normal handling.
        if (msg->hwnd != window_ || msg->message != WM_DROPFILES) {
            return false;
        }
        const auto drop = reinterpret_cast<HDROP>(msg->wParam);
        QStringList paths;
        // The index 0xFFFFFFFF asks for the number of files instead of a name.
        const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            // Without a buffer the call returns the name's length excluding the terminator, hence
            // the + 1. The second call returns the characters copied, again without it, so the
            // resize cuts it off: "C:/a.txt" takes a buffer of 9 and ends at 8.
            std::wstring path(::DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
            path.resize(::DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
            paths.append(QDir::fromNativeSeparators(QString::fromStdWString(path)));
        }
        ::DragFinish(drop);
        take_(paths);
        // Qt must not see this message any more, as its drop handle has just been released.
        return true;
    }

private:
    HWND window_;
    std::function<void(const QStringList&)> take_;
};

} // namespace

std::unique_ptr<QObject> accept_dropped_files(quintptr native_window, std::function<void(const QStringList&)> take)
{
    const auto window = reinterpret_cast<HWND>(native_window);
    // 0x0049 is WM_COPYGLOBALDATA, which carries the dropped names across the elevation boundary.
    for (const UINT message : {static_cast<UINT>(WM_DROPFILES), static_cast<UINT>(WM_COPYDATA), UINT{0x0049}}) {
        ::ChangeWindowMessageFilterEx(window, message, MSGFLT_ALLOW, nullptr);
    }
    ::DragAcceptFiles(window, TRUE);
    return std::make_unique<DroppedFilesFilter>(window, std::move(take));
}

} // namespace brenx
