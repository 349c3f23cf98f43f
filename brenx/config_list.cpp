#include "brenx/config_list.h"

#include "brenx/config_row.h"
#include "brenx/core/data_folder.h"
#include "brenx/eliding_label.h"
#include "brenx/toggle_button.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace brenx {

namespace {

constexpr int ROW_SPACING = 5;

// The margins a layout of the list's content would take from the style, as the rows had when a
// layout stacked them.
QMargins layout_margins(const QWidget* content)
{
    const QStyle* style = content->style();
    return {style->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, content),
            style->pixelMetric(QStyle::PM_LayoutTopMargin, nullptr, content),
            style->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, content),
            style->pixelMetric(QStyle::PM_LayoutBottomMargin, nullptr, content)};
}

// Text to search for: what a key types, not a command (Space turns a switch, Ctrl and Alt make shortcuts).
bool types_search_text(const QKeyEvent* event)
{
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace()
           && (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
}

int first_starting_with(const QStringList& names, const QString& text)
{
    const auto found = std::find_if(names.begin(), names.end(), [&text](const QString& name) {
        return base_name(name).startsWith(text, Qt::CaseInsensitive);
    });
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

} // namespace

ConfigList::ConfigList(QWidget* parent) : QScrollArea(parent)
{
    content_ = new QWidget();
    content_->installEventFilter(this);
    setWidget(content_);
}

void ConfigList::set_names(const QStringList& names)
{
    names_ = names;
    fit_content_height();
    bind_rows_in_view();
}

ConfigRow* ConfigList::row(const QString& config_name) const
{
    for (ConfigRow* row : rows_) {
        if (!config_name.isEmpty() && row->config_name() == config_name) {
            return row;
        }
    }
    return nullptr;
}

ConfigRow* ConfigList::row_holding(const QWidget* widget) const
{
    const auto found = std::find_if(rows_.begin(), rows_.end(),
                                    [widget](const ConfigRow* row) { return row->isAncestorOf(widget); });
    return found == rows_.end() ? nullptr : *found;
}

std::vector<ConfigRow*> ConfigList::rows() const
{
    std::vector<ConfigRow*> shown;
    std::copy_if(rows_.begin(), rows_.end(), std::back_inserter(shown),
                 [](const ConfigRow* row) { return !row->config_name().isEmpty(); });
    return shown;
}

ConfigRow* ConfigList::scroll_to(const QString& config_name)
{
    const auto index = names_.indexOf(config_name);
    if (index < 0) {
        return nullptr;
    }
    const int top = row_top(static_cast<int>(index));
    ensureVisible(0, top + row_height_ / 2, 0, row_height_ / 2 + ROW_SPACING);
    bind_rows_in_view(); // also before the list is first shown, when nothing scrolls
    return row(config_name);
}

void ConfigList::keyboard_search(const QString& text)
{
    if (!typed_clock_.isValid() || typed_clock_.elapsed() > QApplication::keyboardInputInterval()) {
        typed_.clear();
    }
    typed_ += text;
    typed_clock_.start();
    const int index = first_starting_with(names_, typed_);
    if (index < 0) {
        return;
    }
    const bool focused = hasFocus() || isAncestorOf(QApplication::focusWidget());
    ConfigRow* found = scroll_to(names_.at(index));
    if (focused && found != nullptr) {
        found->toggle()->setFocus(Qt::ShortcutFocusReason);
    }
}

void ConfigList::keyPressEvent(QKeyEvent* event)
{
    if (types_search_text(event)) {
        keyboard_search(event->text());
        event->accept();
        return;
    }
    QScrollArea::keyPressEvent(event);
}

// Tab brings the whole row into view, its status line too, not only the switch or bin it lands on.
bool ConfigList::focusNextPrevChild(bool next)
{
    if (!QScrollArea::focusNextPrevChild(next)) {
        return false;
    }
    if (ConfigRow* row = row_holding(QApplication::focusWidget())) {
        ensureWidgetVisible(row, 0, 0);
    }
    return true;
}

void ConfigList::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    bind_rows_in_view();
}

void ConfigList::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    bind_rows_in_view();
}

// The content's width follows the view's (narrower while the scroll bar shows): the rows follow it.
bool ConfigList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == content_ && event->type() == QEvent::Resize) {
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            place(rows_[i], first_ + static_cast<int>(i));
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

// Rows for the configurations in view and one beyond each edge. A row moves to the configuration now in
// its place, and the keyboard's focus stays with the configuration it was on.
void ConfigList::bind_rows_in_view()
{
    if (names_.isEmpty()) {
        for (ConfigRow* row : rows_) {
            row->unbind();
        }
        return;
    }
    if (rows_.empty()) {
        add_row(); // measures the rows' height
        fit_content_height();
    }
    const int pitch = row_height_ + ROW_SPACING;
    const int top = verticalScrollBar()->value() - layout_margins(content_).top();
    // The list's own height before it is first shown, when the view has none yet.
    const int view_height = std::max(viewport()->height(), height());
    const int last_index = static_cast<int>(names_.size()) - 1;
    first_ = std::clamp(top / pitch - 1, 0, last_index);
    const int last = std::clamp((top + view_height) / pitch + 1, 0, last_index);

    QWidget* focused = QApplication::focusWidget();
    ConfigRow* const holder = row_holding(focused);
    const QString focused_name = holder == nullptr ? QString() : holder->config_name();
    const bool bin_focused = holder != nullptr && focused == holder->bin();

    while (static_cast<int>(rows_.size()) < last - first_ + 1) {
        add_row();
    }
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        ConfigRow* row = rows_[i];
        const int index = first_ + static_cast<int>(i);
        if (index > last) {
            row->unbind();
            continue;
        }
        place(row, index);
        if (row->config_name() != names_.at(index)) {
            row->bind(names_.at(index), false);
            Q_EMIT row_bound(row);
        }
    }

    if (holder != nullptr && holder->config_name() != focused_name) {
        if (ConfigRow* moved = row(focused_name)) {
            (bin_focused ? static_cast<QWidget*>(moved->bin()) : moved->toggle())->setFocus(Qt::OtherFocusReason);
        } else {
            setFocus(Qt::OtherFocusReason); // the list keeps it, so typing still searches
        }
    }
}

// Made in the styled content, since a row built elsewhere and moved in has its style worked out twice,
// and chained for Tab after the row above it.
ConfigRow* ConfigList::add_row()
{
    auto* row = new ConfigRow(status_line_height(), content_);
    connect(row, &ConfigRow::switched, this, &ConfigList::switched);
    connect(row, &ConfigRow::delete_asked, this, &ConfigList::delete_asked);
    if (!rows_.empty()) {
        setTabOrder(rows_.back()->bin(), row->toggle());
        setTabOrder(row->toggle(), row->bin());
    } else {
        row->ensurePolished();
        row_height_ = row->sizeHint().height();
    }
    row->hide();
    rows_.push_back(row);
    return row;
}

void ConfigList::place(ConfigRow* row, int index) const
{
    const QMargins margins = layout_margins(content_);
    row->setGeometry(margins.left(), row_top(index), content_->width() - margins.left() - margins.right(),
                     row_height_);
}

int ConfigList::row_top(int index) const
{
    return layout_margins(content_).top() + index * (row_height_ + ROW_SPACING);
}

void ConfigList::fit_content_height()
{
    const QMargins margins = layout_margins(content_);
    const int count = static_cast<int>(names_.size());
    const int rows_height = count == 0 ? 0 : row_top(count) - ROW_SPACING - margins.top();
    content_->setFixedHeight(margins.top() + rows_height + margins.bottom());
}

// Measured on one label styled as the list styles it: its font comes from the list's style.
int ConfigList::status_line_height()
{
    if (status_line_height_ == 0) {
        ElidingLabel sample("0", content_);
        sample.setObjectName("config_status");
        sample.ensurePolished();
        status_line_height_ = sample.sizeHint().height();
    }
    return status_line_height_;
}

} // namespace brenx
