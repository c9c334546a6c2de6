// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "history/historystore.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace lang {
class LanguageTexts;
}

// The Note History dialog: the versions of the shown note with their dates and sizes, the
// version chosen beside today's text with the changed lines marked, and the store's size.
// Restore ends it with Accepted; the version chosen is then chosenText().
class TFormVersions : public QDialog
{
    Q_OBJECT
public:
    // A version's text, or nothing with the reason.
    using Loader = std::function<std::optional<QString>(const QString &versionId, QString *why)>;

    TFormVersions(const lang::LanguageTexts &texts, QWidget *parent = nullptr);

    void setVersions(const QList<history::Version> &versions, const QString &today, qint64 storeBytes, Loader loader);
    void chooseRow(int row);
    // Says that the store in `storeFolder` is damaged: some versions are missing or unreadable.
    void showDamage(const QString &storeFolder);
    std::optional<QString> chosenText() const { return m_chosen; }
    // The lines marked as changed in the version chosen and in today's text.
    int markedChosenLines() const;
    int markedTodayLines() const;

    // At most this many changed lines are marked on each side.
    static constexpr int MaxMarkedLines = 20000;

    QTreeWidget *List = nullptr;
    QPlainTextEdit *Chosen = nullptr;
    QPlainTextEdit *Today = nullptr;
    QLabel *Notice = nullptr;
    QLabel *Damage = nullptr;
    QLabel *StoreSize = nullptr;
    QPushButton *RestoreButton = nullptr;
    QPushButton *CloseButton = nullptr;

private:
    void showChosen();

    const lang::LanguageTexts &m_texts;
    QList<history::Version> m_versions;
    QString m_today;
    Loader m_loader;
    std::optional<QString> m_chosen;
};
