#include "app/application.h"
#include "app/qtprompts.h"
#include "note/tform1.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    setUpApplication();

    QtPrompts prompts;
    TForm1 form(prompts);
    prompts.setParent(&form);
    form.show();
    form.OpenWorkingFolder();
    return app.exec();
}
