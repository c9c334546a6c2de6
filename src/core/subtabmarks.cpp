// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/subtabmarks.h"

#include "core/custompalette.h"
#include "settings/settings.h"
#include "texttools/linkrules.h"
#include "texttools/subtabrules.h"
#include "widgets/contrast.h"

#include <QPalette>
#include <QTextCursor>
#include <QTextDocument>

namespace subtabmarks {

// Finds the title, web address and mail address spans of a note together with its SubTab entries,
// and formats those spans in a document. planFor turns the settings into a Plan, scan turns text
// into marks and entries, and apply or a Marker puts the marks on the document. Marks are plain
// character offsets, so the scanned text must match the document position for position. The scan
// lists all titles before the first link, and Marker depends on that order.
Plan planFor(const settings::Settings &s, const QPalette &editorPalette)
{
    Plan plan;
    plan.listWanted = s.ShowSubtabsOnNote;
    plan.titles = s.ColorSubTabs || s.BoldWordsOnSubTabs;
    plan.urls = s.UnderlURLs;
    plan.mails = s.UnderlMails;
    // As the SubTab list marks a note: colours tinted where the note's background would hide them.
    const QColor background = editorPalette.color(QPalette::Base);
    // Colour and weight are set separately, since merging a format changes only the properties it
    // holds: with bold alone, a title keeps the colour it has.
    if (s.ColorSubTabs)
        plan.title.setForeground(contrast::distinctOn(
            background, colorOfSetting(s.ColorOnWordsOnSubtabs, background, editorPalette.color(QPalette::Text)),
            contrast::Legible));
    if (s.BoldWordsOnSubTabs)
        plan.title.setFontWeight(QFont::Bold);
    // The link formats are filled in even when links are off; the urls and mails flags alone
    // decide whether they are used.
    plan.url.setFontUnderline(true);
    plan.url.setForeground(contrast::distinctOn(background, QColor(0, 0, 255)));
    plan.mail.setFontUnderline(true);
    plan.mail.setForeground(contrast::distinctOn(background, QColor(0, 128, 0)));
    plan.mode = s.SubtabsSelectedOption;
    plan.n = s.charactersOnSubtabs;
    return plan;
}

namespace {
constexpr char16_t FrameStart = 0xfdd0; // QTextBeginningOfFrame
constexpr char16_t FrameEnd = 0xfdd1;   // QTextEndOfFrame

bool isOtherBreak(char16_t c)
{
    return c == QChar::ParagraphSeparator || c == FrameStart || c == FrameEnd;
}
} // namespace

bool hasOtherBreaks(QStringView text)
{
    // All three lie at or above U+2029: most characters are passed over by one comparison.
    for (const QChar c : text)
        if (c.unicode() >= QChar::ParagraphSeparator && isOtherBreak(c.unicode()))
            return true;
    return false;
}

QString withPlainBreaks(QStringView text)
{
    QString plain = text.toString();
    // One character is replaced by one, so the length and all offsets stay the same.
    for (QChar &c : plain)
        if (isOtherBreak(c.unicode()))
            c = u'\n';
    return plain;
}

Scan scan(QStringView all, QChar lineBreak, const Plan &plan, const std::atomic<bool> *cancel)
{
    if (!plan.listWanted)
        return {};
    auto cancelled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };
    Scan result;
    const QList<subtabs::SubTab> found = subtabs::find(all, lineBreak);
    if (plan.titles) {
        for (const subtabs::SubTab &subTab : found) {
            // The length counts from the title's start, and a title that gives 0 gets no mark.
            const int length = subtabs::titleMarkLength(all.sliced(subTab.titleStart, subTab.titleLength), plan.n);
            if (length > 0)
                result.marks.append({subTab.titleStart, length, Mark::Kind::Title});
        }
    }
    if (plan.urls || plan.mails) {
        // A break at the very end adds no line.
        qsizetype start = 0;
        for (int line = 0; start < all.size(); ++line) {
            if (line % 4096 == 0 && cancelled())
                return {};
            // For "ab\ncd" the first line is 0 to 2 and the next starts at 3; no further break is
            // found, so it ends at 5, and start becomes 6, which ends the loop.
            qsizetype end = all.indexOf(lineBreak, start);
            if (end < 0)
                end = all.size();
            const QStringView text = all.sliced(start, end - start);
            // The span is relative to its line: an address at 4 in a line starting at 100 is
            // marked at 104. A line gives at most one web and one mail mark.
            if (plan.urls)
                if (const auto url = links::urlSpan(text))
                    result.marks.append({start + url->start, url->length, Mark::Kind::Url});
            if (plan.mails)
                if (const auto mail = links::mailSpan(text))
                    result.marks.append({start + mail->start, mail->length, Mark::Kind::Mail});
            start = end + 1;
        }
    }
    if (cancelled())
        return {};
    result.entries = subtabs::entries(all, found, plan.mode, plan.n);
    return result;
}

void apply(QTextDocument &doc, const Plan &plan, const QList<Mark> &marks)
{
    if (marks.isEmpty())
        return;
    const bool undo = doc.isUndoRedoEnabled();
    // Turning undo off also clears the steps recorded so far, which is why a call without marks
    // returns before this.
    doc.setUndoRedoEnabled(false);
    Marker marker(doc, plan, marks);
    QTextCursor block(&doc);
    // The edit block belongs to the document, so it also groups the changes made through the
    // marker's own cursor.
    block.beginEditBlock();
    // The count includes the document's final paragraph separator, so it lies past every mark and
    // none is left over.
    marker.markUpTo(doc.characterCount());
    block.endEditBlock();
    doc.setUndoRedoEnabled(undo);
}

// The plan and the marks are kept by reference and must outlive the marker.
Marker::Marker(QTextDocument &doc, const Plan &plan, const QList<Mark> &marks)
    : m_cursor(&doc)
    , m_plan(plan)
    , m_marks(marks)
{
    while (m_titlesEnd < marks.size() && marks[m_titlesEnd].kind == Mark::Kind::Title)
        ++m_titlesEnd;
    m_nextLink = m_titlesEnd;
}

void Marker::markUpTo(qsizetype end)
{
    // A web mark at 130 to 150 may come before a mail mark at 105 to 120 of the same line. As
    // `end` is never inside a line, both fit or neither does, and stopping at the first that does
    // not fit skips nothing.
    auto before = [end](const Mark &mark) { return mark.start + mark.length <= end; };
    while (m_nextTitle < m_titlesEnd && before(m_marks[m_nextTitle]))
        put(m_marks[m_nextTitle++]);
    while (m_nextLink < m_marks.size() && before(m_marks[m_nextLink]))
        put(m_marks[m_nextLink++]);
}

void Marker::put(const Mark &mark)
{
    m_cursor.setPosition(int(mark.start));
    m_cursor.setPosition(int(mark.start) + mark.length, QTextCursor::KeepAnchor);
    // Setting a link's style replaces the span's whole style, a title's mark included.
    switch (mark.kind) {
    case Mark::Kind::Title:
        m_cursor.mergeCharFormat(m_plan.title);
        break;
    case Mark::Kind::Url:
        m_cursor.setCharFormat(m_plan.url);
        break;
    case Mark::Kind::Mail:
        m_cursor.setCharFormat(m_plan.mail);
        break;
    }
}

QStringList markAndList(QTextDocument &doc, const Plan &plan, const std::atomic<bool> *cancel)
{
    if (!plan.listWanted)
        return {};
    // The raw text keeps the separators as the document stores them, so offsets in it are cursor
    // positions.
    const QString raw = doc.toRawText();
    Scan found = scan(raw, QChar::ParagraphSeparator, plan, cancel);
    // The flag may have been set after the scan last read it. Past this point the marks are
    // applied to the end.
    if (cancel && cancel->load(std::memory_order_relaxed))
        return {};
    apply(doc, plan, found.marks);
    return found.entries;
}

} // namespace subtabmarks
