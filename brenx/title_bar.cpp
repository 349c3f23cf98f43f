#include "brenx/title_bar.h"

#include "brenx/core/texts.h"
#include "brenx/message_box.h"
#include "brenx/palette.h"
#include "brenx/pictures.h"
#include "brenx/product.h"

#include <QAction>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QWindow>

namespace brenx {

namespace {

QPoint global_position(const QMouseEvent* event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return event->globalPosition().toPoint();
#else
    return event->globalPos();
#endif
}

QString contact_text()
{
    const QString email = QString::fromUtf8(product::VENDOR_EMAIL).toHtmlEscaped();
    const QUrl website(QString::fromUtf8(product::VENDOR_WEBSITE));
    const QStringList items{
        "<b>" + QString::fromUtf8(product::VENDOR_NAME).toHtmlEscaped() + "</b>",
        texts::address_item() + QString::fromUtf8(product::VENDOR_ADDRESS).toHtmlEscaped(),
        texts::company_id_item() + QString::fromUtf8(product::VENDOR_ICO).toHtmlEscaped(),
        texts::vat_id_item() + QString::fromUtf8(product::VENDOR_DIC).toHtmlEscaped(),
        texts::email_item() + "<a href=\"mailto:" + email + "\">" + email + "</a>",
        texts::web_item() + "<a href=\"" + website.toString().toHtmlEscaped() + "\">" + website.host().toHtmlEscaped() + "</a>",
    };
    return items.join("<br>");
}

} // namespace

TitleBar::TitleBar(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);

    title_button = new QPushButton(texts::title(), this);
    title_button->setObjectName("title_button");
    title_button->setStyleSheet(QString("QPushButton { color: white; background-color: transparent; text-align: left; "
                                        "font-size: 14px; border: %1px solid transparent; } "
                                        "QPushButton:focus { border-color: %2; }")
                                    .arg(QString::number(palette::FOCUS_RING_WIDTH), palette::FOCUS_RING));
    title_button->setCursor(Qt::PointingHandCursor);
    title_button->setFixedHeight(30);
    title_button->setToolTip(texts::open_website());
    title_button->installEventFilter(this);

    // The bar's context menu holds what the window has no button for.
    auto* import_action = new QAction(texts::import_action(), this);
    import_action->setObjectName("import_action");
    connect(import_action, &QAction::triggered, this, &TitleBar::import_requested);
    addAction(import_action);
    context_menu = new QMenu(this);
    context_menu->setObjectName("title_bar_menu");
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &TitleBar::show_context_menu);

    QPushButton* help_button = round_button("question.svg", texts::contact());
    QPushButton* minimize_button = round_button("_.svg", texts::minimize());
    QPushButton* close_button = round_button("x.svg", texts::close());
    connect(help_button, &QPushButton::clicked, this, &TitleBar::show_help);
    connect(minimize_button, &QPushButton::clicked, this, &TitleBar::minimize_window);
    connect(close_button, &QPushButton::clicked, this, &TitleBar::close_window);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(title_button);
    layout->addStretch();
    layout->addWidget(help_button);
    layout->addWidget(minimize_button);
    layout->addWidget(close_button);

    setFixedHeight(40);
    setStyleSheet("background-color: " + palette::WINDOW + ";");
}

QPushButton* TitleBar::round_button(const QString& picture, const QString& accessible_name)
{
    auto* button = new QPushButton(this);
    button->setFixedSize(16, 16);
    button->setIcon(picture_icon(picture));
    button->setStyleSheet(QString("QPushButton { background-color: %1; border-radius: 8px; border: 2px solid %1; }"
                                  "QPushButton:hover { background-color: %2; }"
                                  "QPushButton:focus { border-color: %3; }")
                              .arg(palette::TITLE_BUTTON, palette::TITLE_BUTTON_HOVER, palette::FOCUS_RING));
    button->setAccessibleName(accessible_name);
    button->setToolTip(accessible_name);
    return button;
}

void TitleBar::open_website()
{
    QDesktopServices::openUrl(QUrl(QString::fromUtf8(product::VENDOR_WEBSITE)));
}

void TitleBar::show_help()
{
    MessageBox::information(this, texts::contact_title(), contact_text());
}

void TitleBar::minimize_window()
{
    window()->showMinimized();
}

void TitleBar::close_window()
{
    window()->close();
}

bool TitleBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == title_button && event->type() == QEvent::MouseButtonDblClick) {
        open_website();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TitleBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        moving = true;
        offset = event->pos();
        // Wayland ignores a window that places itself. Where the window system offers to move the window,
        // it does, and the release goes to the window system rather than to this bar.
        if (window()->windowHandle() != nullptr && window()->windowHandle()->startSystemMove()) {
            moving = false;
        }
    }
    QWidget::mousePressEvent(event);
}

void TitleBar::mouseMoveEvent(QMouseEvent* event)
{
    if (moving) {
        // The title bar need not sit at the window's corner: the grabbed point is placed under the pointer.
        window()->move(global_position(event) - mapTo(window(), offset));
    }
    QWidget::mouseMoveEvent(event);
}

void TitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    moving = false;
    QWidget::mouseReleaseEvent(event);
}

// Filled at each opening, after those who show state in the bar's actions have brought it up to date.
// The menu itself lives on: a screen reader keeps the accessible objects of the actions it has seen,
// which would point into a deleted menu from the second opening on.
void TitleBar::show_context_menu(const QPoint& position)
{
    Q_EMIT context_menu_opening();
    context_menu->clear();
    context_menu->addActions(actions());
    context_menu->exec(mapToGlobal(position));
}

} // namespace brenx
