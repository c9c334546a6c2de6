#include "note/tform1.h"

#include "LoadVal/languagetexts.h"
#include "LoadVal/optionsdialog.h"
#include "special/imagefiles/pictureview.h"

// The texts that the parts of the window show themselves, from the language in use. The commands
// and menus are done by applyLanguage().
void TForm1::retranslateParts()
{
    const lang::LanguageTexts &texts = m_session.texts;
    m_ui.Panel1->retranslate(texts);
    m_options->retranslate(texts);
}
