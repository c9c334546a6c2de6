// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/screenfit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QTabBar>
#include <QVariant>
#include <QWidget>

#include <functional>

using namespace Qt::StringLiterals;

namespace screenfit {

namespace {

// What the window manager's frame and title bar take around the dialog and beside its caption.
constexpr int FrameWidth = 16;
constexpr int FrameHeight = 48;
constexpr int TitleButtons = 120;

const char *const FullText = "screenfitFullText";
const char *const ShownText = "screenfitShownText";

// The text as the program set it: a text this fitting cut stands for the whole one it keeps.
QString wholeText(const QObject &widget, const QString &shown)
{
    const QVariant cut = widget.property(ShownText);
    return cut.isValid() && cut.toString() == shown ? widget.property(FullText).toString() : shown;
}

// A tool tip of the whole text: without the mnemonic's marks, and as rich text, which the tool tip
// wraps, so that a text longer than the screen shows whole too.
QString tipOf(const QString &whole)
{
    QString plain;
    plain.reserve(whole.size());
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (whole[i] == u'&' && i + 1 < whole.size())
            ++i; // "&x" shows x, "&&" shows one "&"
        plain += whole[i];
    }
    return u"<p>"_s + plain.toHtmlEscaped() + u"</p>"_s;
}

// The text to show at most `limit` pixels wide; the whole text goes to the tool tip when cut.
QString fitted(QWidget &widget, const QString &whole, int limit, const std::function<void(const QString &)> &tip)
{
    const QFontMetrics metrics(widget.font());
    const QString shown = metrics.horizontalAdvance(whole) > limit
                              ? metrics.elidedText(whole, Qt::ElideRight, limit, Qt::TextShowMnemonic)
                              : whole;
    if (shown != whole) {
        widget.setProperty(FullText, whole);
        widget.setProperty(ShownText, shown);
        tip(tipOf(whole));
    } else if (widget.property(ShownText).isValid()) {
        widget.setProperty(FullText, QVariant());
        widget.setProperty(ShownText, QVariant());
        tip(QString());
    }
    return shown;
}

void cutTexts(QWidget &dialog, int limit)
{
    for (QLabel *label : dialog.findChildren<QLabel *>()) {
        if (!label->wordWrap() && label->sizeHint().width() > limit)
            label->setWordWrap(true);
    }
    for (QAbstractButton *button : dialog.findChildren<QAbstractButton *>()) {
        const QString whole = wholeText(*button, button->text());
        const QString shown = fitted(*button, whole, limit, [button](const QString &t) { button->setToolTip(t); });
        if (shown != button->text())
            button->setText(shown);
    }
    for (QGroupBox *group : dialog.findChildren<QGroupBox *>()) {
        const QString whole = wholeText(*group, group->title());
        const QString shown = fitted(*group, whole, limit, [group](const QString &t) { group->setToolTip(t); });
        if (shown != group->title())
            group->setTitle(shown);
    }
    for (QTabBar *tabs : dialog.findChildren<QTabBar *>()) {
        tabs->setUsesScrollButtons(true);
        for (int i = 0; i < tabs->count(); ++i) {
            // A tab keeps its whole text in its data, which this bar does not otherwise use.
            const QVariant kept = tabs->tabData(i);
            const QString whole = kept.isValid() && kept.toList().value(1).toString() == tabs->tabText(i)
                                      ? kept.toList().value(0).toString()
                                      : tabs->tabText(i);
            const QFontMetrics metrics(tabs->font());
            const QString shown = metrics.horizontalAdvance(whole) > limit
                                      ? metrics.elidedText(whole, Qt::ElideRight, limit, Qt::TextShowMnemonic)
                                      : whole;
            tabs->setTabText(i, shown);
            tabs->setTabToolTip(i, shown == whole ? QString() : tipOf(whole));
            tabs->setTabData(i, shown == whole ? QVariant() : QVariant(QVariantList{whole, shown}));
        }
    }
}

// The room a dialog has on the screen of the window it opens over, less the frame.
QSize roomFor(const QWidget &dialog)
{
    const QWidget *over = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
    const QScreen *screen = over && over->screen() ? over->screen() : dialog.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() - QSize(FrameWidth, FrameHeight) : QSize();
}

} // namespace

bool fitsScreen(const QWidget &dialog)
{
    const QSize room = roomFor(dialog);
    const QSize needed = dialog.minimumSizeHint().expandedTo(dialog.minimumSize());
    return !room.isValid() || (needed.width() <= room.width() && needed.height() <= room.height());
}

void fitWithinScreen(QWidget &dialog)
{
    const QSize room = roomFor(dialog);
    if (!room.isValid())
        return;
    // Dialogs that build their controls on first use build them now.
    dialog.minimumSizeHint();
    // Controls stand side by side: each gets less room until the whole fits.
    for (int limit = room.width() * 3 / 4; limit >= 40; limit = limit * 2 / 3) {
        cutTexts(dialog, limit);
        // Pages not shown do not pass their new sizes up by themselves.
        for (QWidget *widget : dialog.findChildren<QWidget *>())
            widget->updateGeometry();
        for (QLayout *layout : dialog.findChildren<QLayout *>())
            layout->invalidate();
        if (QLayout *layout = dialog.layout())
            layout->activate();
        if (dialog.minimumSizeHint().width() <= room.width())
            break;
    }

    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const int captionWidth = QFontMetrics(titleFont).horizontalAdvance(dialog.windowTitle()) + TitleButtons;
    int width = qMax(dialog.sizeHint().width(), qMax(dialog.minimumSizeHint().width(), captionWidth));
    width = qMin(width, room.width());
    int height = dialog.sizeHint().height();
    if (QLayout *layout = dialog.layout(); layout && layout->hasHeightForWidth())
        height = qMax(height, layout->totalHeightForWidth(width));
    height = qMin(qMax(height, dialog.minimumSizeHint().height()), room.height());
    dialog.resize(width, height);
}

} // namespace screenfit
