// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "history/versionsdialog.h"

#include "note/recovery.h"
#include "settings/languagetexts.h"
#include "widgets/contrast.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTextBlock>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// Lines are not wrapped, so each line of the note takes one row and the two texts can be compared
// side by side.
QPlainTextEdit *textView(const QString &name, QWidget *parent)
{
    auto *view = new QPlainTextEdit(parent);
    view->setObjectName(name);
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return view;
}

// The box takes over the view from the parent it was made with, so title and text move as one pane
// of the splitter.
QWidget *titled(const QString &title, QPlainTextEdit *view, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(title, box));
    layout->addWidget(view, 1);
    view->setParent(box);
    return box;
}

// Marks the given lines of the view with the background of changed text.
void markLines(QPlainTextEdit *view, const QList<int> &lines, const QColor &colour)
{
    QList<QTextEdit::ExtraSelection> marks;
    marks.reserve(lines.size());
    QTextDocument *document = view->document();
    // Line numbers count from 0, as the blocks of the document do; the texts are split at line
    // ends to match.
    for (int line : lines) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(document->findBlockByNumber(line));
        mark.format.setBackground(colour);
        // The background is fixed by the caller, whatever the theme, so the palette's text colour
        // may not be readable on it.
        mark.format.setForeground(contrast::readableOn(colour, view->palette().color(QPalette::Text)));
        // The cursor selects no text; this property is what paints the whole row, and it lets an
        // empty line show its mark too.
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        marks << mark;
    }
    // Replaces all earlier marks of the view, so an empty list of lines clears them.
    view->setExtraSelections(marks);
}

} // namespace

// Builds the window only; setVersions() has to fill it before it is shown. From then on each
// change of the current row runs showChosen(), which loads that version, compares it with today's
// text and decides whether Restore can be pressed.
TFormVersions::TFormVersions(const lang::LanguageTexts &texts, QWidget *parent)
    : QDialog(parent)
    , m_texts(texts)
{
    setObjectName(u"FormVersions"_s);
    setWindowTitle(texts.text(lang::Message::NoteHistoryCaption));
    resize(900, 560);
    auto *layout = new QVBoxLayout(this);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    List = new QTreeWidget(splitter);
    List->setObjectName(u"List"_s);
    List->setRootIsDecorated(false);
    List->setHeaderLabels({texts.text(lang::Message::NoteHistorySaved), texts.text(lang::Message::NoteHistorySize)});
    List->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Chosen = textView(u"Chosen"_s, this);
    Today = textView(u"Today"_s, this);
    splitter->addWidget(titled(texts.text(lang::Message::NoteHistoryChosen), Chosen, splitter));
    splitter->addWidget(titled(texts.text(lang::Message::NoteHistoryToday), Today, splitter));
    // A screen reader names the views as their titles above them say.
    List->setAccessibleName(windowTitle());
    Chosen->setAccessibleName(texts.text(lang::Message::NoteHistoryChosen));
    Today->setAccessibleName(texts.text(lang::Message::NoteHistoryToday));
    // Extra width goes to the two texts in equal parts, while the list of versions keeps its own.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 1);
    layout->addWidget(splitter, 1);
    auto *legend = new QLabel(texts.text(lang::Message::NoteHistoryLegend), this);
    legend->setWordWrap(true);
    layout->addWidget(legend);
    Notice = new QLabel(this);
    Notice->setObjectName(u"Notice"_s);
    Notice->setWordWrap(true);
    layout->addWidget(Notice);
    Damage = new QLabel(this);
    Damage->setObjectName(u"Damage"_s);
    Damage->setWordWrap(true);
    // The message contains a folder path, and a name with "<" or "&" in it must not be read as
    // markup.
    Damage->setTextFormat(Qt::PlainText);
    Damage->hide();
    layout->addWidget(Damage);
    StoreSize = new QLabel(this);
    StoreSize->setObjectName(u"StoreSize"_s);
    layout->addWidget(StoreSize);
    auto *buttons = new QDialogButtonBox(this);
    RestoreButton = buttons->addButton(texts.text(lang::Message::NoteHistoryRestore), QDialogButtonBox::AcceptRole);
    CloseButton = buttons->addButton(texts.text(lang::Button::CloseButton), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(List, &QTreeWidget::currentItemChanged, this, &TFormVersions::showChosen);
}

// The versions, today's text and the loader are set before the list is touched, because changing
// the list can change the current item and so run showChosen(), which reads all three. Rows keep
// the order of the versions. Their bytes are not loaded here: the loader is called for a version
// when its row is shown.
void TFormVersions::setVersions(const QList<history::Version> &versions, const QString &today, qint64 storeBytes,
                                Loader loader)
{
    m_versions = versions;
    m_today = today;
    m_loader = std::move(loader);
    const QLocale locale;
    Today->setPlainText(today);
    StoreSize->setText(m_texts.text(lang::Message::NoteHistoryStoreSize).arg(locale.formattedDataSize(storeBytes)));
    List->clear();
    for (const history::Version &v : versions)
        List->addTopLevelItem(new QTreeWidgetItem(QStringList{
            locale.toString(v.time.toLocalTime(), QLocale::ShortFormat), locale.formattedDataSize(v.size)}));
    chooseRow(0);
}

void TFormVersions::showDamage(const QString &storeFolder)
{
    Damage->setText(m_texts.text(lang::Message::NoteHistoryPartlyDamaged).arg(QDir::toNativeSeparators(storeFolder)));
    Damage->show();
}

// The list signals only a change of the current item, so showChosen() is also called directly.
// This covers an empty list, where the item is null and nothing changes, yet the view and Restore
// still have to be reset.
void TFormVersions::chooseRow(int row)
{
    List->setCurrentItem(List->topLevelItem(row));
    showChosen();
}

// The chosen text is dropped first, so a version that cannot be read does not leave the text of
// the row before it to be restored.
void TFormVersions::showChosen()
{
    const int row = List->indexOfTopLevelItem(List->currentItem());
    m_chosen.reset();
    Notice->clear();
    // No current item gives row -1. The loader is empty until setVersions() has run.
    if (row < 0 || row >= m_versions.size() || !m_loader) {
        Chosen->clear();
        RestoreButton->setEnabled(false);
        return;
    }
    QString why;
    m_chosen = m_loader(m_versions[row].id, &why);
    RestoreButton->setEnabled(m_chosen.has_value());
    if (!m_chosen) {
        // The reason takes the place of the text, and the marks of the version shown before are
        // cleared from both sides.
        Chosen->setPlainText(why);
        markLines(Chosen, {}, {});
        markLines(Today, {}, {});
        return;
    }
    Chosen->setPlainText(*m_chosen);
    // Every line of the difference once: "  " in both, "- " only in the version, "+ " only today.
    const QStringList difference = recovery::lineDifference(m_chosen->split(u'\n'), m_today.split(u'\n'));
    QList<int> chosenLines;
    QList<int> todayLines;
    int left = 0;
    int right = 0;
    bool capped = false;
    for (const QString &line : difference) {
        // The two-character prefix is part of each line of the difference, so a list item "- milk"
        // found in both texts arrives as "  - milk" and is not taken for a removed line.
        if (line.startsWith(u"- "_s)) {
            if (chosenLines.size() < MaxMarkedLines)
                chosenLines << left;
            else
                capped = true;
            // Counted even when the mark is left out, or the numbers of this side would no longer
            // fit its text.
            ++left;
        } else if (line.startsWith(u"+ "_s)) {
            if (todayLines.size() < MaxMarkedLines)
                todayLines << right;
            else
                capped = true;
            ++right;
        } else {
            ++left;
            ++right;
        }
    }
    markLines(Chosen, chosenLines, QColor(255, 214, 214));
    markLines(Today, todayLines, QColor(206, 240, 206));
    // Each side has its own limit, and the notice appears only when a line went unmarked: exactly
    // MaxMarkedLines changed lines on a side do not cause it.
    if (capped)
        Notice->setText(m_texts.text(lang::Message::NoteHistoryTooManyMarks).arg(QLocale().toString(MaxMarkedLines)));
}

// Counts the marks actually set, so it stops at MaxMarkedLines however many lines differ.
int TFormVersions::markedChosenLines() const
{
    return int(Chosen->extraSelections().size());
}

int TFormVersions::markedTodayLines() const
{
    return int(Today->extraSelections().size());
}
