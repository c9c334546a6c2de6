#include "app/application.h"
#include "app/qtprompts.h"
#include "note/tabrow.h"
#include "note/tform1.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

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
    // For the smoke tests only: name the note shown, then close the window after that many ms.
    if (const int ms = qEnvironmentVariableIntValue("QUILLMARK_QUIT_AFTER_MS"); ms > 0) {
        const TabRow &tabs = *form.ui().tabRow;
        std::fprintf(stderr, "shown: %s\n", qUtf8Printable(tabs.tabText(tabs.currentIndex())));
        QTimer::singleShot(ms, &form, &TForm1::close);
    }
    return app.exec();
}
