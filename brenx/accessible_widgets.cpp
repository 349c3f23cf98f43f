/*
 * Once install_accessible_widgets() has registered the factory, Qt calls it with a class name and
 * an object when it needs an accessible interface. The factory answers for the switch and the
 * download window and declines other classes. The switch's interface holds no checked state of its
 * own: it reads the ToggleButton at each query and acts by clicking it.
 */
#include "brenx/accessible_widgets.h"

#include "brenx/downloader.h"
#include "brenx/toggle_button.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace brenx {

namespace {

// The switch as a check box over its whole drawn rectangle (QAccessibleWidget's rectangle is the
// widget's), checked as it is drawn, toggled as a click toggles it.
class AccessibleToggle : public QAccessibleWidget {
public:
    explicit AccessibleToggle(ToggleButton* toggle) : QAccessibleWidget(toggle, QAccessible::CheckBox) {}

    QAccessible::State state() const override
    {
        // The base supplies the general flags, such as focus and disabled; only the check flags
        // are added.
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = toggle()->isChecked();
        return state;
    }

    QStringList actionNames() const override { return QStringList{toggleAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString& action) override
    {
        if (action == toggleAction() || action == pressAction()) {
            toggle()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    ToggleButton* toggle() const { return static_cast<ToggleButton*>(widget()); }
};

QAccessibleInterface* accessible_widget(const QString& class_name, QObject* object)
{
    // Qt tries the object's own class name, then its base classes', so a subclass matches too and
    // the cast holds.
    if (class_name == QLatin1String(ToggleButton::staticMetaObject.className())) {
        return new AccessibleToggle(static_cast<ToggleButton*>(object));
    }
    if (class_name == QLatin1String(Downloader::staticMetaObject.className())) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Dialog);
    }
    // Null lets Qt go on to the next base class or factory.
    return nullptr;
}

} // namespace

void install_accessible_widgets()
{
    static const bool installed = [] {
        QAccessible::installFactory(accessible_widget);
        return true;
    }();
    (void)installed;
}

} // namespace brenx
