#pragma once

// The scrolling list of configurations, for a handful or for hundreds: rows are made only for the
// configurations in view (and one beyond each edge, where Tab and Shift+Tab land next) and bound again
// to other configurations as the list scrolls, so a long list costs what a short one does. Typing with
// the list focused jumps to the first configuration whose name begins with the typed text.

#include <QElapsedTimer>
#include <QScrollArea>
#include <QString>
#include <QStringList>

#include <vector>

namespace brenx {

class ConfigRow;
class ToggleButton;

class ConfigList : public QScrollArea {
    Q_OBJECT

public:
    explicit ConfigList(QWidget* parent = nullptr);

    // The configuration file names, in the list's order. Only the rows whose configuration changed are
    // bound again.
    void set_names(const QStringList& names);
    const QStringList& names() const { return names_; }

    // The row that shows a configuration; null when it is not in view.
    ConfigRow* row(const QString& config_name) const;
    // The rows that show a configuration, top to bottom.
    std::vector<ConfigRow*> rows() const;
    // Scrolls a configuration's row into view; null when the list has no such configuration.
    ConfigRow* scroll_to(const QString& config_name);

    // Qt's keyboard search of item views: the text typed within the keyboard input interval, matched
    // against the start of the tunnels' names whatever the case; the row found comes into view and,
    // where the list had the focus, its switch takes it.
    void keyboard_search(const QString& text);

Q_SIGNALS:
    // A row shows another configuration: the owner shows that configuration's state in it.
    void row_bound(brenx::ConfigRow* row);
    void switched(const QString& config_name, int state, brenx::ToggleButton* toggle);
    void delete_asked(const QString& config_name);

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bind_rows_in_view();
    ConfigRow* row_holding(const QWidget* widget) const;
    ConfigRow* add_row();
    void place(ConfigRow* row, int index) const;
    int row_top(int index) const;
    int status_line_height();
    void fit_content_height();

    QWidget* content_ = nullptr;
    QStringList names_;
    std::vector<ConfigRow*> rows_; // made as they are first needed; rows_[i] shows names_[first_ + i]
    int first_ = 0;
    int row_height_ = 0;       // measured on the first row
    int status_line_height_ = 0; // measured once, as the list styles the line
    QString typed_;
    QElapsedTimer typed_clock_;
};

} // namespace brenx
