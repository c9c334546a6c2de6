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
    // A notebook open in another window: that window comes to the front and this program ends
    // before it shows a window of its own.
    if (!form.ClaimWorkingFolder())
        return 0;
    form.show();
    if (!form.OpenWorkingFolder())
        return 0;
    return app.exec();
}
