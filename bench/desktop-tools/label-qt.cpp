// A minimal Qt program whose window shows one line of text: beside minimal-qt, the yardstick
// of a start that draws text, which bench/startup times to the first paint.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Vado Duvole (1)"));
    window.setWindowTitle(QStringLiteral("Label Qt"));
    window.resize(281, 137);
    window.show();
    return app.exec();
}
