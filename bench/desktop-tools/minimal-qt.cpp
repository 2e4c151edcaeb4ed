// The least a Qt Widgets program does to show a window: the yardstick of bench/desktop.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal Qt"));
    window.resize(281, 137);
    window.show();
    return app.exec();
}
