// A small editor and a clipboard owner for the tests of pasting back, on X11 and on Wayland.
//
// Usage: paste-target editor LINE PLAIN
//          a window "paste-target" with a line edit holding LINE above a plain-text edit
//          holding PLAIN ("\n" in PLAIN starts a line); once the window is active prints
//          "word line X Y" and "word plain X Y", where on the screen the second word of each
//          lies, then "ready"; then "line TEXT" or "plain TEXT" (line breaks as "\n") on each
//          change of either, and "closed" when the window closes. With PASTE_TARGET_SELECTED
//          set to line or plain, that field has the focus and its second word is selected
//          (where no pointer can select it: on a compositor without input devices)
//        paste-target closing TEXT
//          a window "paste-target closing", active, that owns the primary selection with TEXT
//          and closes (printing "closed") as soon as the selection is read: a window that
//          goes before a paste into it
//        paste-target owner TEXT HTML-FILE PNG-FILE
//          puts TEXT, the HTML and the PNG (their bytes as they are) on the clipboard as one
//          copy, prints "ready", and ends when another program takes the clipboard
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

namespace {

void Say(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QString OneLine(QString text) {
    return text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

// The second word's middle, in screen coordinates.
QPoint SecondWord(const QString& text) {
    const qsizetype start = text.indexOf(QLatin1Char(' ')) + 1;
    const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[ \\n]")), start);
    return {static_cast<int>(start), static_cast<int>((end < 0 ? text.size() : end) - start)};
}

class LineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    QPoint WordAt() {
        const QPoint word = SecondWord(text());
        const int before = cursorPosition();
        setCursorPosition(word.x());
        const int left = cursorRect().center().x();
        setCursorPosition(word.x() + word.y());
        const QRect right = cursorRect();
        setCursorPosition(before);
        return mapToGlobal(QPoint((left + right.center().x()) / 2, right.center().y()));
    }
};

class Editor : public QWidget {
public:
    Editor(const QString& line, const QString& plain) {
        setWindowTitle(QStringLiteral("paste-target"));
        auto* layout = new QVBoxLayout(this);
        FLine = new LineEdit(line, this);
        FPlain = new QPlainTextEdit(this);
        FPlain->setPlainText(QString(plain).replace(QLatin1String("\\n"), QLatin1String("\n")));
        layout->addWidget(FLine);
        layout->addWidget(FPlain);
        resize(400, 200);
        connect(FLine, &QLineEdit::textChanged, this,
                [](const QString& text) { Say(QStringLiteral("line ") + text); });
        connect(FPlain, &QPlainTextEdit::textChanged, this,
                [this] { Say(QStringLiteral("plain ") + OneLine(FPlain->toPlainText())); });
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::WindowActivate && !FReady) {
            FReady = true;
            const QPoint line = FLine->WordAt();
            const QPoint word = SecondWord(FPlain->toPlainText());
            QTextCursor cursor(FPlain->document());
            cursor.setPosition(static_cast<int>(word.x()));
            const QRect left = FPlain->cursorRect(cursor);
            cursor.setPosition(static_cast<int>(word.x() + word.y()));
            const QRect right = FPlain->cursorRect(cursor);
            const QPoint plain = FPlain->viewport()->mapToGlobal(
                QPoint((left.center().x() + right.center().x()) / 2, right.center().y()));
            Say(QStringLiteral("word line %1 %2").arg(line.x()).arg(line.y()));
            Say(QStringLiteral("word plain %1 %2").arg(plain.x()).arg(plain.y()));
            SelectAsAsked();
            Say(QStringLiteral("ready"));
        }
        return QWidget::event(e);
    }
    void closeEvent(QCloseEvent* e) override {
        Say(QStringLiteral("closed"));
        QWidget::closeEvent(e);
    }

private:
    void SelectAsAsked() {
        const QByteArray selected = qgetenv("PASTE_TARGET_SELECTED");
        if (selected == "line") {
            const QPoint word = SecondWord(FLine->text());
            FLine->setSelection(word.x(), word.y());
            FLine->setFocus();
        } else if (selected == "plain") {
            const QPoint word = SecondWord(FPlain->toPlainText());
            QTextCursor cursor(FPlain->document());
            cursor.setPosition(word.x());
            cursor.setPosition(word.x() + word.y(), QTextCursor::KeepAnchor);
            FPlain->setTextCursor(cursor);
            FPlain->setFocus();
        }
    }

    LineEdit* FLine;
    QPlainTextEdit* FPlain;
    bool FReady = false;
};

// Closes the window once its text has been asked for, before the text goes out.
class ClosingSelection : public QMimeData {
public:
    ClosingSelection(QString text, QWidget* window) : FText(std::move(text)), FWindow(window) {}
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }

protected:
    QVariant retrieveData(const QString& type, QMetaType) const override {
        if (FWindow) {
            delete FWindow;
            FWindow = nullptr;
            Say(QStringLiteral("closed"));
        }
        return type == QLatin1String("text/plain") ? QVariant(FText) : QVariant();
    }

private:
    QString FText;
    mutable QWidget* FWindow;
};

QByteArray Bytes(const char* path) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "paste-target: cannot read %s\n", path);
        std::exit(2);
    }
    return file.readAll();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString mode = argc >= 2 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("editor") && argc == 4) {
        Editor editor(QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3]));
        editor.show();
        editor.activateWindow();
        return app.exec();
    }
    if (mode == QLatin1String("closing") && argc == 3) {
        auto* window = new Editor(QString(), QString());
        window->setWindowTitle(QStringLiteral("paste-target closing"));
        window->show();
        window->activateWindow();
        QGuiApplication::clipboard()->setMimeData(
            new ClosingSelection(QString::fromUtf8(argv[2]), window), QClipboard::Selection);
        return app.exec();
    }
    if (mode == QLatin1String("owner") && argc == 5) {
        auto* data = new QMimeData;
        data->setText(QString::fromUtf8(argv[2]));
        data->setHtml(QString::fromUtf8(Bytes(argv[3])));
        data->setData(QStringLiteral("image/png"), Bytes(argv[4]));
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->setMimeData(data, QClipboard::Clipboard);
        QObject::connect(clipboard, &QClipboard::dataChanged, &app, [clipboard] {
            if (!clipboard->ownsClipboard())
                QCoreApplication::quit();
        });
        // Said once the event loop runs: the clipboard is then served.
        QTimer::singleShot(0, [] { Say(QStringLiteral("ready")); });
        return app.exec();
    }
    std::fprintf(stderr, "usage: paste-target editor LINE PLAIN | closing TEXT | owner TEXT "
                         "HTML-FILE PNG-FILE\n");
    return 2;
}
