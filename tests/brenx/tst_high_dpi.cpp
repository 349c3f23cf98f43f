// Run at the scale factors of high-DPI screens (QT_SCALE_FACTOR, set by the test's registration): the
// title bar's pictures are drawn from their SVG at the screen's own resolution, not enlarged from a
// picture drawn for a ratio of 1.

#include "brenx/high_dpi.h"
#include "brenx/main_window.h"
#include "brenx/pictures.h"
#include "brenx/title_bar.h"
#include "support/fake_tunnel_client.h"
#include "support/home_dir.h"

#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTest>

#include <cmath>
#include <memory>

using namespace brenx;

// Compares each title bar button as drawn with a picture made here from the same SVG. initMain()
// is called by QTEST_MAIN before the application object exists, which is when Qt's scaling
// settings must be made.
class TestHighDpi : public QObject {
    Q_OBJECT

public:
    // As the program starts.
    static void initMain() { prepare_high_dpi(); }

private Q_SLOTS:
    void init()
    {
        home = std::make_unique<test_support::HomeDir>();
        client = std::make_unique<test_support::FakeTunnelClient>();
    }

    void cleanup()
    {
        client.reset();
        home.reset();
    }

    void titleBarPicturesAreDrawnAtTheScreensRatio_data()
    {
        QTest::addColumn<QString>("button_name");
        QTest::addColumn<QString>("picture");
        QTest::newRow("help") << "Contact" << "question.svg";
        QTest::newRow("minimize") << "Minimize" << "_.svg";
        QTest::newRow("close") << "Close" << "x.svg";
    }

    void titleBarPicturesAreDrawnAtTheScreensRatio()
    {
        QFETCH(QString, button_name);
        QFETCH(QString, picture);
        const QString path = find_picture(picture, {"pictures"});
        QVERIFY2(!path.isEmpty(), "run from a folder holding pictures/");
        MainWindow window(*client);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.devicePixelRatioF(), qgetenv("QT_SCALE_FACTOR").toDouble());
        QPushButton* button = button_named(window, button_name);
        QVERIFY(button != nullptr);

        const QImage drawn = button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // The same button without its picture, with the SVG drawn where the button draws its icon.
        const QIcon icon = button->icon();
        // Background and frame come from the button itself, so the two images can differ just in
        // how the picture was drawn.
        button->setIcon(QIcon());
        QImage expected = button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        button->setIcon(icon);
        {
            // The grabbed image carries its device pixel ratio, so the painter takes the button's
            // logical coordinates and the SVG is still rendered at full resolution. The braces end
            // the painter before the image is compared.
            QPainter painter(&expected);
            QRectF area(QPointF(0, 0), button->iconSize());
            area.moveCenter(QRectF(button->rect()).center());
            QSvgRenderer(path).render(&painter, area);
        }
        QCOMPARE(drawn.size(), expected.size());
        // A button of 30 by 30 at ratio 1.5, for example, must give 45 by 45 pixels.
        QCOMPARE(drawn.size(), (QSizeF(button->size()) * window.devicePixelRatioF()).toSize());
        QVERIFY2(matches(drawn, expected), qPrintable(QString("%1 differs from its SVG at ratio %2")
                                                          .arg(picture)
                                                          .arg(window.devicePixelRatioF())));
    }

private:
    // Looks buttons up by their accessible name, so renaming one there breaks the table above; the
    // result is null if there is no match.
    static QPushButton* button_named(const MainWindow& window, const QString& name)
    {
        for (QPushButton* button : window.title_bar->findChildren<QPushButton*>()) {
            if (button->accessibleName() == name) {
                return button;
            }
        }
        return nullptr;
    }

    // Alike but for antialiasing: a picture enlarged from ratio 1 is blurred along every edge.
    static bool matches(const QImage& drawn, const QImage& expected)
    {
        int differing = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QColor a = drawn.pixelColor(x, y);
                const QColor b = expected.pixelColor(x, y);
                // The largest difference of the three colour channels counts. Both images have the
                // same size, checked before the call, so the coordinates are valid in each.
                const int difference = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                                 std::abs(a.blue() - b.blue())});
                if (difference > 24) {
                    ++differing;
                }
            }
        }
        qInfo("%d of %d pixels differ", differing, drawn.width() * drawn.height());
        // One pixel in fifty may differ: of 45 by 45, which is 2025, that is 40 after integer
        // division.
        return differing <= drawn.width() * drawn.height() / 50;
    }

    std::unique_ptr<test_support::HomeDir> home;
    std::unique_ptr<test_support::FakeTunnelClient> client;
};

QTEST_MAIN(TestHighDpi)
#include "tst_high_dpi.moc"
