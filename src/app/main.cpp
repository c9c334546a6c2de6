#include "note/qtprompts.h"
#include "note/tform1.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmark"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quillmark"));
    QApplication::setApplicationVersion(QStringLiteral("5.0"));
    QApplication::setDesktopFileName(QStringLiteral("quillmark"));

    QtPrompts prompts;
    TForm1 form(prompts);
    prompts.setParent(&form);
    return app.exec();
}
