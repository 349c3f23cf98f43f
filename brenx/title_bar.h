#pragma once

// The main window's own title bar: the product name (a double-click opens the vendor's website), the
// contact, minimize and close buttons, and dragging the frameless window.

#include <QPoint>
#include <QWidget>

class QMenu;
class QPushButton;

namespace brenx {

class TitleBar : public QWidget {
    Q_OBJECT

public:
    explicit TitleBar(QWidget* parent = nullptr);

    // A drag of the window by this bar is under way.
    bool is_moving() const { return moving; }

Q_SIGNALS:
    // "Import from file…" was chosen in the bar's context menu.
    void import_requested();
    // The bar's context menu is about to open with the bar's actions.
    void context_menu_opening();

public Q_SLOTS:
    void open_website();
    void show_help();
    void minimize_window();
    void close_window();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* round_button(const QString& picture, const QString& accessible_name);
    void show_context_menu(const QPoint& position);

    bool moving = false;
    QPoint offset;
    QPushButton* title_button; // the product name, named after itself for tests
    QMenu* context_menu;
};

} // namespace brenx
