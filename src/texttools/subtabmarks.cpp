/*
 * Splits the marking of a note's SubTabs and links into a decision and a pass over the text.
 * planFor turns the settings and palette into a plain Plan value, so markAndList needs only that
 * value and a document, no settings object or widget. markAndList finds the SubTabs once, formats
 * titles first and links second, then builds the list entries from the same text.
 */
#include "texttools/subtabmarks.h"

#include "LoadVal/settings.h"
#include "LoadVal/settingsbinding.h"
#include "texttools/linkrules.h"
#include "texttools/subtabrules.h"

#include <QPalette>
#include <QTextCursor>
#include <QTextDocument>

namespace subtabmarks {

Plan planFor(const settings::Settings &s, const QPalette &editorPalette)
{
    Plan plan;
    plan.listWanted = s.ShowSubtabsOnNote;
    plan.titles = s.ColorSubTabs || s.BoldWordsOnSubTabs;
    plan.urls = s.UnderlURLs;
    plan.mails = s.UnderlMails;
    // Colour and weight are set only when wanted: the title format is merged, so a property left
    // unset keeps what the text already has.
    if (s.ColorSubTabs)
        plan.title.setForeground(colorOfSetting(s.ColorOnWordsOnSubtabs, editorPalette.color(QPalette::Base),
                                                editorPalette.color(QPalette::Text)));
    if (s.BoldWordsOnSubTabs)
        plan.title.setFontWeight(QFont::Bold);
    plan.url.setFontUnderline(true);
    plan.url.setForeground(QColor(0, 0, 255));
    plan.mail.setFontUnderline(true);
    plan.mail.setForeground(QColor(0, 128, 0));
    plan.mode = s.SubtabsSelectedOption;
    plan.n = s.charactersOnSubtabs;
    return plan;
}

QStringList markAndList(QTextDocument &doc, const Plan &plan, const std::atomic<bool> *cancel)
{
    if (!plan.listWanted)
        return {};
    // Without a flag the run cannot be cancelled. The flag is read before the link pass and before
    // the entries, so marks already made stay in the document.
    auto cancelled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };
    // Each block break is one character here, so offsets in this text serve as cursor positions;
    // marking changes formats only, which keeps them valid.
    const QString raw = doc.toRawText();
    const QStringView all(raw);
    const QList<subtabs::SubTab> found = subtabs::find(all, QChar::ParagraphSeparator);

    const bool marking = plan.titles || plan.urls || plan.mails;
    const bool undo = doc.isUndoRedoEnabled();
    QTextCursor cursor(&doc);
    if (marking) {
        doc.setUndoRedoEnabled(false);
        cursor.beginEditBlock();
    }
    auto mark = [&cursor](qsizetype start, int length, const QTextCharFormat &format, bool replace) {
        cursor.setPosition(int(start));
        cursor.setPosition(int(start) + length, QTextCursor::KeepAnchor);
        if (replace)
            cursor.setCharFormat(format);
        else
            cursor.mergeCharFormat(format);
    };
    if (plan.titles) {
        for (const subtabs::SubTab &subTab : found) {
            // With n = 8 the title "Shopping list" is marked over "Shopping"; an empty title gives
            // 0 and is skipped.
            const int length = subtabs::titleMarkLength(all.sliced(subTab.titleStart, subTab.titleLength), plan.n);
            if (length > 0)
                mark(subTab.titleStart, length, plan.title, false);
        }
    }
    if ((plan.urls || plan.mails) && !cancelled()) {
        // Setting a link's style replaces the span's whole style, a title's mark included. A
        // break at the very end adds no line.
        qsizetype start = 0;
        while (start < all.size()) {
            qsizetype end = all.indexOf(QChar::ParagraphSeparator, start);
            if (end < 0)
                end = all.size();
            const QStringView text = all.sliced(start, end - start);
            if (plan.urls)
                if (const auto url = links::urlSpan(text))
                    mark(start + url->start, url->length, plan.url, true);
            // Mails come after URLs, so where the two spans overlap the mail style stays.
            if (plan.mails)
                if (const auto mail = links::mailSpan(text))
                    mark(start + mail->start, mail->length, plan.mail, true);
            start = end + 1;
        }
    }
    if (marking) {
        cursor.endEditBlock();
        doc.setUndoRedoEnabled(undo);
    }
    if (cancelled())
        return {};
    // Even a note without SubTabs gives two entries, so an empty result always means unwanted or
    // cancelled.
    return subtabs::entries(all, found, plan.mode, plan.n);
}

} // namespace subtabmarks
