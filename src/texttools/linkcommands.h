#pragma once

#include <QObject>
#include <QString>

#include <optional>

class TForm1;
class QUrl;

// Opens the web and mail addresses of the note: Alt + click (or Ctrl + click) in the editor and the "Send Mail"
// and "OpenHTMLpage" buttons. The rules of where an address begins and ends are logic; this
// class selects in the editor and hands targets to the desktop. Owns nothing; uses the editor,
// the prompts and the held settings of TForm1.
class LinkCommands : public QObject
{
    Q_OBJECT
public:
    explicit LinkCommands(TForm1 &form);

    void SelectWordAtCaret();
    bool OpenLinkInSelection();
    // Hands a target to the desktop: a web address, a mail target, a file or a folder.
    void ShellOpen(const QString &target);
    void memo1MouseDown(Qt::KeyboardModifiers modifiers);
    void SendMailClick();
    void OpenHTMLpageClick();

private:
    void openMail(const QString &address, const std::optional<QString> &subject);
    void openUrl(const QUrl &url, int length);
    QString focusedCellText() const;

    TForm1 &m_form;
};
