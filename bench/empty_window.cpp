// The yardstick of the start benchmark under Wine (bench/wine_start.sh): an empty window of the main
// window's size and kind (frameless, translucent), shown as the program shows its own.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.setWindowTitle("empty");
    window.setFixedSize(240, 350);
    window.show();
    return app.exec();
}
