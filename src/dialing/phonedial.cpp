// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "dialing/phonedial.h"

#include "core/prompts.h"
#include "note/notestate.h"
#include "settings/languagetexts.h"
#include "settings/settings.h"
#include "store/inifile.h"
#include "table/tablecommands.h"
#include "widgets/noteeditor.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

// Takes the selected text or the focused table cell as a phone number, stores it in dialer.ini and
// opens it as a tel: address. callPhone runs the whole path: it trims the text, lets checkNumber
// sort it, and goes on only with a usable number. telUrl does no checking of its own and relies on
// checkNumber having passed the text.
PhoneDial::PhoneDial(const NotebookSession &session, const NoteEditor &editor, const TableCommands &table,
                     Prompts &prompts)
    : m_session(session)
    , m_editor(editor)
    , m_table(table)
    , m_prompts(prompts)
{}

PhoneDial::Number PhoneDial::checkNumber(const QString &text)
{
    if (text.isEmpty())
        return Number::Empty;
    if (text.size() > MaxLength)
        return Number::TooLong;
    bool digit = false;
    bool service = false; // * or #, which only a number without + may hold
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // isDigit also accepts the digits of other scripts, which telUrl could not put into one
        // byte each.
        if (c.isDigit() && c.unicode() < 128)
            digit = true;
        else if (c == u'*' || c == u'#')
            service = true;
        else if (c == u'+' ? i != 0 : !QStringView(u" -()./").contains(c))
            return Number::NotANumber;
    }
    // "*100#" is usable, while "+1*2" and "()" are not.
    if (!digit || (service && text.startsWith(u'+')))
        return Number::NotANumber;
    return Number::Usable;
}

QUrl PhoneDial::telUrl(const QString &number)
{
    // "030/12 34" becomes tel:0301234 and "*100#" becomes tel:*100%23; a bare # would begin the
    // fragment of the address.
    QByteArray address = "tel:";
    for (const QChar c : number) {
        if (c == u'#')
            address += "%23";
        else if (c != u' ' && c != u'/')
            address += char(c.unicode());
    }
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

QString PhoneDial::dialerFile()
{
    return QFileInfo(settings::settingsFilePath()).absolutePath() + u"/dialer.ini"_s;
}

void PhoneDial::callPhone()
{
    QString number =
        m_session.note.view() == ViewMode::Table ? m_table.focusedCellText() : m_editor.textCursor().selectedText();
    // Trimmed before the check, so a selection of blanks counts as empty.
    number = number.trimmed();
    const lang::LanguageTexts &texts = m_session.texts;
    switch (checkNumber(number)) {
    case Number::Usable:
        break;
    case Number::Empty:
        m_prompts.information(texts.text(lang::Message::SelectPhoneNumber));
        return;
    case Number::TooLong:
        m_prompts.information(texts.text(lang::Message::PhoneNumberTooLong)
                                  .arg(QString::number(number.size()), QString::number(MaxLength)));
        return;
    case Number::NotANumber: {
        // A refused text can be of any kind, so at most 40 characters of it are shown, on one
        // line.
        const QString shown = number.size() > 40 ? number.left(40) + u"..."_s : number;
        m_prompts.information(
            texts.text(lang::Message::NoPhoneNumber).arg(QString(shown).replace(QChar::ParagraphSeparator, u' ')));
        return;
    }
    }
    // The speed-dial entry is written first, whatever the desktop then does with the number.
    ini::IniFile file(dialerFile());
    QString error;
    if (file.load(&error)) {
        file.setValue(u"Speed Dial Settings"_s, u"Name8"_s, u"QUILLMARK"_s);
        // The number is stored as it was written, with its blanks and slashes, not in the form of
        // the address.
        file.setValue(u"Speed Dial Settings"_s, u"Number8"_s, number);
        QDir().mkpath(QFileInfo(file.path()).absolutePath());
        if (!file.save(&error))
            m_prompts.error(error);
    } else {
        // When loading fails nothing is saved over the file. An error here or in saving is
        // reported, and the number is still dialled.
        m_prompts.error(error);
    }
    m_prompts.openWithDesktop(telUrl(number));
}
