// The toolkit's floor of a start-up: a bare Qt program that opens a window holding an empty
// QPlainTextEdit of the main window's default size, lets it paint once, and ends. The start-up
// rows time the program against this, both as whole processes.

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

// Ends the process once the editor has painted, as the program's own hook does.
class EndAfterPaint : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(
                watched,
                [] {
                    std::fflush(stdout);
                    std::_Exit(0);
                },
                Qt::QueuedConnection);
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto *editor = new QPlainTextEdit(&window);
    window.setCentralWidget(editor);
    window.resize(600, 440);
    editor->viewport()->installEventFilter(new EndAfterPaint(&window));
    window.show();
    editor->setFocus();
    return app.exec();
}
