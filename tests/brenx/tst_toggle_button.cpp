/*
 * Drives 40 by 17 ToggleButton widgets through setChecked, mouse clicks and key presses, then
 * checks the knob position, background colour, focus and animation they end up with. The tests
 * read the widget's own animation and _bg_color members. The colour can be compared right after a
 * change, but the knob's resting position only once the animation has stopped. Each function
 * ending in _data fills the rows that its namesake fetches by column name.
 */
#include "brenx/toggle_button.h"

#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTest>

using brenx::ToggleButton;

class TestToggleButton : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void endsInPlaceWithItsColour_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("knob");
        QTest::addColumn<QString>("color");
        QTest::newRow("on") << true << 26 << "#0C88DA";
        QTest::newRow("off again") << false << 3 << "#E93C42";
    }

    void endsInPlaceWithItsColour()
    {
        QFETCH(bool, on);
        QFETCH(int, knob);
        QFETCH(QString, color);
        ToggleButton toggle(40, 17);
        toggle.show();
        toggle.setChecked(true);
        // A new switch is already off, so setChecked(false) alone would change nothing. The off
        // row first goes on and lets that animation finish, so that the way back starts from a
        // resting knob.
        if (!on) {
            QTRY_COMPARE(toggle.animation->state(), QAbstractAnimation::Stopped);
            toggle.setChecked(false);
        }
        // Compared before the wait below: the colour must change with the state, not when the knob
        // arrives.
        QCOMPARE(toggle._bg_color, color);
        QTRY_COMPARE(toggle.animation->state(), QAbstractAnimation::Stopped);
        QCOMPARE(toggle.circle_position(), knob);
    }

    void clickAnywhereToggles_data()
    {
        QTest::addColumn<QPoint>("where");
        QTest::newRow("left end") << QPoint(1, 8);
        QTest::newRow("middle") << QPoint(20, 8);
        // Near the last pixel (39, 16) of the widget. A plain QCheckBox takes clicks only on its
        // indicator and label, so these points prove that the whole area reacts.
        QTest::newRow("right end") << QPoint(38, 15);
    }

    void clickAnywhereToggles()
    {
        QFETCH(QPoint, where);
        ToggleButton toggle(40, 17);
        toggle.show();
        QTest::mouseClick(&toggle, Qt::LeftButton, Qt::NoModifier, where);
        QVERIFY(toggle.isChecked());
    }

    void spaceTogglesAFocusedSwitch()
    {
        ToggleButton toggle(40, 17);
        toggle.show();
        const QImage unfocused = toggle.grab().toImage();
        toggle.setFocus();
        QTest::keyClick(&toggle, Qt::Key_Space);
        QVERIFY(toggle.isChecked());
        // The second press returns the switch to off, the state of the first picture. With the
        // knob at rest again, focus is the only difference left between the two images.
        QTest::keyClick(&toggle, Qt::Key_Space);
        QTRY_COMPARE(toggle.animation->state(), QAbstractAnimation::Stopped);
        QVERIFY2(toggle.grab().toImage() != unfocused, "a focused switch looks like an unfocused one");
    }

    void clickDoesNotTakeTheFocus()
    {
        ToggleButton toggle(40, 17);
        toggle.show();
        QTest::mouseClick(&toggle, Qt::LeftButton, Qt::NoModifier, QPoint(20, 8));
        QVERIFY(!toggle.hasFocus());
        QCOMPARE(toggle.focusPolicy(), Qt::TabFocus);
    }

    void secondChangeKeepsTheAnimationClock()
    {
        ToggleButton toggle(40, 17);
        QCOMPARE(toggle.animation->duration(), 300);
        // Stretched, so a slow machine still makes the second change while the knob moves.
        toggle.animation->setDuration(3000);
        toggle.show();
        toggle.setChecked(true);
        QTest::qWait(120);
        // A restarted animation would count from 0 again and fall below this value. The second
        // change must instead redirect the running one, so that its end value becomes 3.
        const int elapsed = toggle.animation->currentTime();
        QVERIFY(elapsed > 0);
        toggle.setChecked(false);
        QCOMPARE(toggle.animation->state(), QAbstractAnimation::Running);
        QVERIFY(toggle.animation->currentTime() >= elapsed);
        QCOMPARE(toggle.animation->endValue().toInt(), 3);
        QCOMPARE(toggle._bg_color, QString("#E93C42"));
        QTRY_COMPARE(toggle.animation->state(), QAbstractAnimation::Stopped);
        QCOMPARE(toggle.circle_position(), 3);
    }

    void ownHandlerRunsBeforeEveryListener()
    {
        ToggleButton toggle(40, 17);
        QStringList seen;
        // Qt calls directly connected slots in the order they were connected. This listener joins
        // after construction, so it sees the new colour only if the switch's own handler ran
        // first.
        connect(&toggle, &QCheckBox::stateChanged, this, [&](int) { seen.append(toggle._bg_color); });
        QSignalSpy spy(&toggle, &QCheckBox::stateChanged);
        toggle.setChecked(true);
        QCOMPARE(seen, QStringList{"#0C88DA"});
        QCOMPARE(spy.count(), 1);
        // Setting the state it already has must emit nothing, so the count stays at 1.
        toggle.setChecked(true);
        QCOMPARE(spy.count(), 1);
    }
};

QTEST_MAIN(TestToggleButton)
#include "tst_toggle_button.moc"
