#pragma once

#include <QObject>
#include <QString>

class TForm1;

// Shows the note of the current tab and writes it back when it was edited. Owns nothing but the
// rules of loading and saving; uses the editor, the shown-note flags, the status panels and the
// navigation's move commands and tree of TForm1.
class NoteLifecycle : public QObject
{
    Q_OBJECT
public:
    explicit NoteLifecycle(TForm1 &form);

    void ShowCurrentNote();
    // False when the note could not be written: it then stays modified in the editor, and the
    // caller must not leave it, or the edit would be lost.
    bool SaveCurrentNote();
    void memo1Change();
    void SaveClick();
    void LockText1Click();
    void SetTableCommands(bool on);
    bool tableViewOn() const;

    inline static const QString WrongPasswordLine =
        QStringLiteral("Sorry. Wrong Password: you can not see this note. you can note change this note");
    inline static const QString FileLinkMarker = QStringLiteral("#FILELINK=");

private:
    void setSaveCommands(bool modified);
    void applyEditable();
    bool loadInto(const QString &path, bool *loaded);
    bool writeNote(const QString &path, bool locked);
    void showBytes(const QByteArray &bytes);
    QString resolved(const QString &path) const;

    TForm1 &m_form;
};
