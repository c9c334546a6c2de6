/*
 * Takes the selected text or the focused table cell, checks it as a phone number, stores it in
 * dialer.ini and opens it as a tel: address. A text that fails the check stops everything with a
 * message, whereas a failure to load or save the file is reported and the call still goes ahead.
 */
#include "dialing/phonedial.h"

#include "LoadVal/languagetexts.h"
#include "LoadVal/settings.h"
#include "dialogs/prompts.h"
#include "note/noteeditor.h"
#include "note/notestate.h"
#include "store/inifile.h"
#include "table/tablecommands.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

PhoneDial::PhoneDial(const NotebookSession &session, const NoteEditor &editor, const TableCommands &table,
                     Prompts &prompts)
    : m_session(session)
    , m_editor(editor)
    , m_table(table)
    , m_prompts(prompts)
{}

// "+1 (20) 33" passes, "()-" fails for want of a digit, and a tab or line break fails as a sign
// not listed.
bool PhoneDial::usableNumber(const QString &text)
{
    if (text.size() > 64)
        return false;
    bool digit = false;
    for (const QChar c : text) {
        // isDigit also accepts digits of other scripts; the limit of 128 keeps to 0-9.
        if (c.isDigit() && c.unicode() < 128)
            digit = true;
        else if (!QStringView(u" +-()./#*").contains(c))
            return false;
    }
    return digit;
}

QString PhoneDial::dialerFile()
{
    return QFileInfo(settings::settingsFilePath()).absolutePath() + u"/dialer.ini"_s;
}

void PhoneDial::CallPhone1Click()
{
    QString number =
        m_session.note.view == ViewMode::Table ? m_table.focusedCellText() : m_editor.textCursor().selectedText();
    // Trimming comes first, so blanks or a line break picked up at the ends do not spoil the
    // number.
    number = number.trimmed();
    if (!usableNumber(number)) {
        const QString shown = number.size() > 40 ? number.left(40) + u"..."_s : number;
        const lang::LanguageTexts &texts = m_session.texts;
        m_prompts.information(number.isEmpty() ? texts.text(lang::Message::SelectPhoneNumber)
                                               : texts.text(lang::Message::NoPhoneNumber)
                                                     .arg(QString(shown).replace(QChar::ParagraphSeparator, u' ')));
        return;
    }
    // The speed-dial entry is written first, whatever the desktop then does with the number.
    ini::IniFile file(dialerFile());
    QString error;
    // Saving only after a successful load keeps the other entries of an unreadable file from being
    // overwritten.
    if (file.load(&error)) {
        file.setValue(u"Speed Dial Settings"_s, u"Name8"_s, u"QUILLMARK"_s);
        file.setValue(u"Speed Dial Settings"_s, u"Number8"_s, number);
        QDir().mkpath(QFileInfo(file.path()).absolutePath());
        if (!file.save(&error))
            m_prompts.error(error);
    } else {
        m_prompts.error(error);
    }
    m_prompts.openWithDesktop(QUrl(u"tel:"_s + number));
}
