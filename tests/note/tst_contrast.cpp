// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Text stays readable on every background the program sets itself, under a dark and a light
// palette: the real main window and each of its dialogs are opened, and every visible widget whose
// background differs from the palette's must carry text that contrasts with it at least 4.5:1;
// labels are also rendered and their text pixels measured against their background pixels.

#include "dialogs/about.h"
#include "history/versionsdialog.h"
#include "support/formfixture.h"
#include "support/testfiles.h"
#include "support/testregistry.h"
#include "texttools/clipbook/clipbook.h"
#include "widgets/contrast.h"
#include "widgets/mainwidgets.h"
#include "widgets/noteeditor.h"
#include "widgets/tablegrid.h"
#include "window/mainwindow.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QMetaEnum>
#include <QPlainTextEdit>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// Dark colours as a desktop's dark theme gives them (Fusion's dark palette, Adwaita dark).
QPalette darkPalette()
{
    // setColor() without a group sets the active, inactive and disabled colours alike. The dimmed
    // disabled texts must therefore be set last, or these calls would overwrite them.
    QPalette p;
    const QColor window(53, 53, 53), base(36, 36, 36), text(238, 238, 236), dimmed(128, 128, 128);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Highlight, QColor(53, 132, 228));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(30, 30, 30));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, dimmed);
    p.setColor(QPalette::Link, QColor(120, 174, 237));
    p.setColor(QPalette::Light, QColor(80, 80, 80));
    p.setColor(QPalette::Midlight, QColor(66, 66, 66));
    p.setColor(QPalette::Mid, QColor(40, 40, 40));
    p.setColor(QPalette::Dark, QColor(25, 25, 25));
    p.setColor(QPalette::Shadow, Qt::black);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, dimmed);
    return p;
}

QPalette lightPalette()
{
    // The factory hands over ownership of the style, so it is held in a unique_ptr; the palette is
    // returned by value and outlives it.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(u"Fusion"_s));
    return fusion->standardPalette();
}

QString describe(const QColor &c)
{
    return u"(%1,%2,%3)"_s.arg(c.red()).arg(c.green()).arg(c.blue());
}

// Builds a name for a message from class, object name and window. The recursion goes one step deep
// at most, because a window's window() is the window itself.
QString nameOf(const QWidget *w)
{
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += u" "_s + w->objectName();
    if (w->window() != w)
        name += u" in "_s + nameOf(w->window());
    return name;
}

// Checks what one window shows as it stands; collects the faults.
class ReadabilityCheck
{
public:
    // Faults are gathered instead of failing at once, so one run reports them all. A widget is
    // looked at again for each page and each visit of its window, so the same text can appear
    // several times.
    QStringList faults;
    // One entry for each window checked, repeats included, so the caller can tell that no window
    // was left out.
    QStringList windowsSeen;
    // This count and the next guard against a check that finds no faults merely because it
    // measured nothing.
    int labelsMeasured = 0;
    int wordsMarked = 0;

    // The window and, for every tab widget in it, each of its pages in turn.
    void checkWindow(QWidget *window)
    {
        // The null test covers windows looked up by name. A failure returns before the name is
        // recorded, so the caller's count of windows comes out short as well.
        QVERIFY2(window && window->isVisible(), "the window is not shown");
        windowsSeen << window->objectName();
        // Lets pending layout and show events run first; otherwise sizes and visibility could
        // still be those from before the change.
        QCoreApplication::processEvents();
        checkShown(window);
        for (QTabWidget *pages : window->findChildren<QTabWidget *>()) {
            if (!pages->isVisible())
                continue;
            const int was = pages->currentIndex();
            // Only the current page's widgets are visible, so each page has to be brought to the
            // front and the window checked again.
            for (int i = 0; i < pages->count(); ++i) {
                pages->setCurrentIndex(i);
                QCoreApplication::processEvents();
                checkShown(window);
            }
            // Puts the page back, so the next tab widget and the caller find the window as it was.
            pages->setCurrentIndex(was);
        }
    }

private:
    void checkShown(QWidget *window)
    {
        // findChildren() does not return the window itself, so it starts the list. The search goes
        // to any depth and includes visible dialogs that are children of the window.
        QList<QWidget *> widgets{window};
        for (QWidget *w : window->findChildren<QWidget *>())
            if (w->isVisible())
                widgets << w;
        // A combo box's list opens with the combo's colours.
        for (QComboBox *combo : window->findChildren<QComboBox *>())
            if (combo->isVisible())
                widgets << combo->view();
        for (QWidget *w : std::as_const(widgets)) {
            checkPalette(w);
            checkMarks(w);
        }
        // One picture of the whole window serves all labels. Each label is cut out of it, so it is
        // measured on the background it is really drawn on.
        const QImage shot = window->grab().toImage();
        // Blank labels have no letters to measure, and disabled ones may be dimmer than the limit
        // asks.
        for (QLabel *label : window->findChildren<QLabel *>())
            if (label->isVisible() && label->isEnabled() && !label->text().trimmed().isEmpty())
                measureLabel(window, shot, label);
    }

    // A ratio equal to the limit passes. White on the blue (53,132,228), for example, gives 3.77,
    // which is a fault at the limit of 4.5 but would pass one of 3.
    void expect(const QWidget *w, const QString &what, const QColor &text, const QColor &background,
                double needed = contrast::Readable)
    {
        const double r = contrast::ratio(text, background);
        if (r < needed)
            faults << u"%1: %2 text %3 on %4, %5:1"_s.arg(nameOf(w), what, describe(text), describe(background))
                          .arg(r, 0, 'f', 2);
    }

    // Every background role the program set (it differs from what the palette gives the widget)
    // against the text role painted over it; a text colour set on the palette's own background
    // may be the user's, which is kept while it is legible.
    void checkPalette(const QWidget *w)
    {
        const QPalette &p = w->palette();
        // QApplication::palette(w) is what the application gives this kind of widget, without
        // colours set on the widget itself. The difference between the two palettes shows what was
        // set.
        const QPalette given = QApplication::palette(w);
        for (const QPalette::ColorRole role :
             {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::Highlight, QPalette::ToolTipBase}) {
            const QPalette::ColorRole text = contrast::textRoleOf(role);
            // Three cases follow. A changed background needs the full Readable limit, a changed
            // text on an unchanged background only Legible, and a pair with neither changed is
            // skipped as the palette's own business.
            const bool background = p.color(QPalette::Active, role) != given.color(QPalette::Active, role);
            if (!background && p.color(QPalette::Active, text) == given.color(QPalette::Active, text))
                continue;
            // The disabled group is left out because its text may be dimmer;
            // disabledTextStaysDimmerYetVisible() covers it.
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
                expect(w, QString::fromLatin1(QMetaEnum::fromType<QPalette::ColorRole>().valueToKey(text)),
                       p.color(group, text), p.color(group, role), background ? contrast::Readable : contrast::Legible);
        }
        // A flat tool button draws its text and arrow on the window behind it.
        if (auto *button = qobject_cast<const QToolButton *>(w);
            button && button->autoRaise() && p.color(QPalette::Window) != given.color(QPalette::Window))
            expect(w, u"flat button"_s, p.color(QPalette::ButtonText), p.color(QPalette::Window));
    }

    // Lines marked with a background of their own in a text view, and words marked with a colour
    // of their own: links in the colour the program gives them, titles in the user's.
    void checkMarks(const QWidget *w)
    {
        // Marks come from two places: whole lines from the view's extra selections, and single
        // words from the character formats stored in the document. The two editor classes share no
        // base that offers both, hence the two branches; other widgets have nothing to check.
        QList<QTextEdit::ExtraSelection> marks;
        const QTextDocument *document = nullptr;
        if (auto *plain = qobject_cast<const QPlainTextEdit *>(w)) {
            marks = plain->extraSelections();
            document = plain->document();
        } else if (auto *rich = qobject_cast<const QTextEdit *>(w)) {
            marks = rich->extraSelections();
            document = rich->document();
        } else {
            return;
        }
        const QColor text = w->palette().color(QPalette::Text);
        const QColor base = w->palette().color(QPalette::Base);
        for (const QTextEdit::ExtraSelection &mark : std::as_const(marks)) {
            // Without a background of its own the selection shows the normal base colour, which
            // checkPalette() deals with.
            if (mark.format.background().style() == Qt::NoBrush)
                continue;
            // A mark that sets no text colour leaves the widget's own text colour showing on the
            // marked background.
            const QColor shown =
                mark.format.foreground().style() == Qt::NoBrush ? text : mark.format.foreground().color();
            expect(w, u"marked line"_s, shown, mark.format.background().color());
        }
        // Goes through the whole document, not just the part scrolled into view.
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            for (const QTextLayout::FormatRange &range : block.textFormats()) {
                if (range.format.foreground().style() == Qt::NoBrush)
                    continue;
                // Underlining is what tells a link from a title here, and it decides the limit:
                // Readable for a link, Legible for a title.
                const bool link = range.format.fontUnderline();
                ++wordsMarked;
                expect(w, link ? u"link"_s : u"title"_s, range.format.foreground().color(), base,
                       link ? contrast::Readable : contrast::Legible);
            }
    }

    // The label as drawn: its most frequent colour is the background, the colour that differs
    // most from it the core of the letters.
    void measureLabel(QWidget *window, const QImage &shot, const QLabel *label)
    {
        // The picture is in device pixels, the label's geometry in logical ones. At scale 2 a
        // label at (10,20) of size 30x8 covers the pixels from (20,40) in a size of 60x16. Cutting
        // this to the picture keeps pixel() within its bounds.
        const qreal scale = shot.devicePixelRatio();
        const QRect area = QRect(QPointF(label->mapTo(window, QPoint(0, 0)) * scale).toPoint(),
                                 QSizeF(QSizeF(label->size()) * scale).toSize())
                               .intersected(shot.rect());
        QHash<QRgb, int> counts;
        // QRect's bottom() and right() are the last pixels inside, hence <=. For an empty area
        // they lie before top() and left(), so nothing is counted and the test below returns.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ++counts[shot.pixel(x, y)];
        if (counts.size() < 2)
            return; // nothing drawn where the label is (text cut off by a small window)
        QRgb background = 0;
        int most = -1;
        // Smoothed letter edges spread over many colours while the plain background repeats one,
        // so the highest count marks the background.
        for (auto i = counts.cbegin(); i != counts.cend(); ++i)
            if (i.value() > most) {
                most = i.value();
                background = i.key();
            }
        QColor letters;
        double best = 0;
        // Smoothed edge pixels are blends of letter and background and contrast less than the
        // solid strokes, so the largest ratio finds the letter colour itself.
        for (auto i = counts.cbegin(); i != counts.cend(); ++i) {
            const double r = contrast::ratio(QColor::fromRgb(i.key()), QColor::fromRgb(background));
            if (r > best) {
                best = r;
                letters = QColor::fromRgb(i.key());
            }
        }
        // Counted only after the early return, so the total stands for labels that really had
        // something drawn.
        ++labelsMeasured;
        expect(label, u"drawn"_s, letters, QColor::fromRgb(background));
    }
};

// Opens the dialog that `command` runs modally, checks it and cancels it.
void checkModal(FormFixture &fx, ReadabilityCheck &check, QAction *command,
                const std::function<void(QDialog &)> &prepare = {})
{
    // The handler holds references to this function's arguments, which is sound because trigger()
    // below runs it before the function returns.
    fx.prompts.answerDialog([&](QDialog &d) {
        // Runs before the dialog is shown and checked, so the state it sets up is part of what
        // gets measured.
        if (prepare)
            prepare(d);
        d.show();
        check.checkWindow(&d);
        d.hide();
        // Cancelling keeps the dialogs from applying anything, so the notebook stays the same for
        // the windows checked next.
        return int(QDialog::Rejected);
    });
    command->trigger();
}

} // namespace

// Most of the data-driven tests try the contrast functions on plain colours and palettes. The last
// one opens the real windows and lets ReadabilityCheck go over them.
class ContrastTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void ratiosAreThoseOfTheAccessibilityRule_data();
    void ratiosAreThoseOfTheAccessibilityRule();
    void tintedColoursKeepTheirHue_data();
    void tintedColoursKeepTheirHue();
    void disabledTextStaysDimmerYetVisible_data();
    void disabledTextStaysDimmerYetVisible();
    void textContrastsInEveryWindow_data();
    void textContrastsInEveryWindow();

private:
    QPalette m_palette;
};

// Qt Test calls init() and cleanup() around every data row. The palette belongs to the whole
// application, so without restoring it one row's colours would carry over into later tests.
void ContrastTest::init()
{
    m_palette = QApplication::palette();
}

void ContrastTest::cleanup()
{
    QApplication::setPalette(m_palette);
}

// The third column is the contrast of the preferred colour on the background, the fourth the
// limit. The last is the expected choice: the preferred colour if it reaches the limit, otherwise
// black or white, whichever contrasts more.
void ContrastTest::ratiosAreThoseOfTheAccessibilityRule_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("preferred");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("needed");
    QTest::addColumn<QColor>("readable");

    const QColor black(0, 0, 0), white(255, 255, 255);
    // The largest possible ratio: (1 + 0.05) / (0 + 0.05) = 21, from the luminances 1 for white
    // and 0 for black.
    QTest::newRow("black on white") << white << black << 21.0 << 4.5 << black;
    // Grey 90 has a luminance of about 0.10, so white reaches about 6.9 on it and black only about
    // 3.0.
    QTest::newRow("same colour") << QColor(90, 90, 90) << QColor(90, 90, 90) << 1.0 << 4.5 << white;
    // Pure red on white falls just short of the rule: black replaces it.
    QTest::newRow("red on white") << white << QColor(255, 0, 0) << 4.0 << 4.5 << black;
    // A colour the user chose is kept while it is legible.
    QTest::newRow("chosen red on white") << white << QColor(255, 0, 0) << 4.0 << 3.0 << QColor(255, 0, 0);
    // On this grey white reaches about 15.5, so even the lower limit for a chosen colour cannot
    // save black at 1.35.
    QTest::newRow("chosen black on dark grey") << QColor(36, 36, 36) << black << 1.35 << 3.0 << white;
    QTest::newRow("light text on pale yellow")
        << QColor(255, 255, 246) << QColor(238, 238, 236) << 1.16 << 4.5 << black;
    QTest::newRow("light text on dark grey stays")
        << QColor(36, 36, 36) << QColor(238, 238, 236) << 13.36 << 4.5 << QColor(238, 238, 236);
    // White on a highlight blue falls short; black reads better there than white would.
    QTest::newRow("white on a highlight blue") << QColor(53, 132, 228) << white << 3.77 << 4.5 << black;
    // On grey 120 black gives about 4.76 and white about 4.42. Only black reaches 4.5, though the
    // grey is slightly darker than the middle of the 0 to 255 scale.
    QTest::newRow("mid grey: the closer call")
        << QColor(120, 120, 120) << QColor(110, 110, 110) << 1.15 << 4.5 << black;
}

void ContrastTest::ratiosAreThoseOfTheAccessibilityRule()
{
    QFETCH(QColor, background);
    QFETCH(QColor, preferred);
    QFETCH(double, ratio);
    QFETCH(double, needed);
    QFETCH(QColor, readable);
    // The table gives ratios to two decimals, so the comparison allows a difference of 0.01.
    QVERIFY2(qAbs(contrast::ratio(preferred, background) - ratio) < 0.01,
             qPrintable(QString::number(contrast::ratio(preferred, background))));
    // The ratio always divides the lighter by the darker colour, so swapping the arguments must
    // not change it.
    QCOMPARE(contrast::ratio(background, preferred), contrast::ratio(preferred, background));
    QCOMPARE(contrast::readableOn(background, preferred, needed), readable);
}

// The last column says whether the colour already reaches the limit and must come back untouched.
// Blue on white, at about 8.6, does; yellow on white, at about 1.07, does not.
void ContrastTest::tintedColoursKeepTheirHue_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<double>("needed");
    QTest::addColumn<bool>("kept");

    const QColor white(255, 255, 255), dark(36, 36, 36);
    QTest::newRow("blue link on white") << white << QColor(0, 0, 255) << 4.5 << true;
    QTest::newRow("green mail on white") << white << QColor(0, 128, 0) << 4.5 << true;
    QTest::newRow("blue link on dark grey") << dark << QColor(0, 0, 255) << 4.5 << false;
    QTest::newRow("green mail on dark grey") << dark << QColor(0, 128, 0) << 4.5 << false;
    QTest::newRow("blue link on dark blue") << QColor(20, 0, 100) << QColor(0, 0, 255) << 4.5 << false;
    // Red on this grey gives about 3.9, so it is kept only because titles need 3.0; at the link
    // limit of 4.5 it would be changed.
    QTest::newRow("red title on dark grey") << dark << QColor(255, 0, 0) << 3.0 << true;
    QTest::newRow("yellow title on white") << white << QColor(255, 255, 0) << 3.0 << false;
}

void ContrastTest::tintedColoursKeepTheirHue()
{
    QFETCH(QColor, background);
    QFETCH(QColor, color);
    QFETCH(double, needed);
    QFETCH(bool, kept);
    const QColor shown = contrast::distinctOn(background, color, needed);
    QVERIFY2(contrast::ratio(shown, background) >= needed, qPrintable(describe(shown)));
    QCOMPARE(shown == color, kept);
    // Hues are whole degrees, and a lightened or darkened colour is rounded, so two degrees of
    // difference are allowed.
    QVERIFY2(qAbs(shown.hsvHue() - color.hsvHue()) <= 2, qPrintable(describe(shown)));
    // Tinted, not washed out to grey.
    QVERIFY2(shown.hsvSaturationF() > 0.3, qPrintable(describe(shown)));
}

// The last column tells whether the palette's disabled colour may stay. The dark theme's grey 128
// has a ratio of about 3.9 on the pale yellow and 4.2 on the dark grey, but only about 1.05 on the
// mid blue, where it must be replaced.
void ContrastTest::disabledTextStaysDimmerYetVisible_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("disabledKept");

    // The dark theme's grey can still be made out on pale yellow, not on a mid blue.
    QTest::newRow("dark theme, pale yellow") << darkPalette() << QColor(255, 255, 246) << true;
    QTest::newRow("dark theme, mid blue") << darkPalette() << QColor(53, 132, 228) << false;
    QTest::newRow("dark theme, its own dark grey") << darkPalette() << QColor(30, 30, 30) << true;
    QTest::newRow("light theme, pale yellow") << lightPalette() << QColor(255, 255, 246) << false;
    QTest::newRow("light theme, black") << lightPalette() << QColor(0, 0, 0) << true;
}

void ContrastTest::disabledTextStaysDimmerYetVisible()
{
    QFETCH(QPalette, palette);
    QFETCH(QColor, background);
    QFETCH(bool, disabledKept);
    // Works on a copy, because the original disabled colour is needed below to see whether it was
    // replaced.
    QPalette p = palette;
    // The background has to be in place in all three groups before makeTextReadable() runs, since
    // it chooses the text colours to suit it.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Window, background);
    contrast::makeTextReadable(p, QPalette::Window);

    const double enabled = contrast::ratio(p.color(QPalette::Active, QPalette::WindowText), background);
    const double disabled = contrast::ratio(p.color(QPalette::Disabled, QPalette::WindowText), background);
    QVERIFY2(enabled >= contrast::Readable, qPrintable(QString::number(enabled)));
    // The text must not change colour when the window loses the focus.
    QCOMPARE(p.color(QPalette::Inactive, QPalette::WindowText), p.color(QPalette::Active, QPalette::WindowText));
    QCOMPARE(p.color(QPalette::Disabled, QPalette::WindowText) ==
                 palette.color(QPalette::Disabled, QPalette::WindowText),
             disabledKept);
    // A replaced disabled colour is held between two bounds: legible, yet with less contrast than
    // enabled text, so that it still looks disabled.
    if (!disabledKept) {
        QVERIFY2(disabled >= contrast::Legible, qPrintable(QString::number(disabled)));
        QVERIFY2(disabled < enabled, qPrintable(QString::number(disabled)));
    }
}

void ContrastTest::textContrastsInEveryWindow_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<QString>("settings");

    const QList<std::pair<const char *, QPalette>> palettes{{"dark", darkPalette()}, {"light", lightPalette()}};
    // Every row marks titles (in the default red), web and mail addresses.
    const QString marks = u"[Pennard\\Text]\nColorSubTabs=1\nUnderlURLs=1\nUnderlMails=1\n"_s;
    // Each text is appended to marks, which ends inside the section [Pennard\\Text]. FontColor=0
    // therefore belongs to that section and has to come before any new section header.
    const QList<std::pair<const char *, QString>> colours{
        {"defaults", marks},
        {"a colour per tab", marks + u"[Pennard\\Colors]\nSameColor=0\n"_s},
        {"black letters chosen", marks + u"FontColor=0\n"_s},
        // Dark blue notes with black letters chosen, and a black SubTab list.
        {"dark colours chosen",
         marks + u"FontColor=0\n[Pennard\\Colors]\nSameColor=1\nColor=6553620\nSubTabsColor=0\n"_s},
    };
    // Two palettes times four settings give eight rows, named for example "dark palette,
    // defaults".
    for (const auto &[paletteName, palette] : palettes)
        for (const auto &[coloursName, settings] : colours)
            QTest::addRow("%s palette, %s", paletteName, coloursName) << palette << settings;
}

void ContrastTest::textContrastsInEveryWindow()
{
    QFETCH(QPalette, palette);
    QFETCH(QString, settings);
    // Set before the fixture starts the program, so the windows are built under this palette.
    QApplication::setPalette(palette);
    // A long note is read and marked on threads of its own.
    const ScopedEnv background("QUILLMARK_BACKGROUND_BYTES", u"65536"_s);

    // Declared after the environment variable and so destroyed before it; the program never
    // outlives the setting.
    FormFixture fx;
    fx.writeFile(u"categori"_s, "Home\r\nWork\r\n");
    fx.writeFile(u"tab0.tbs"_s, "Plain\r\nPrices#\r\nSpare\r\nLong\r\n");
    fx.writeFile(u"tab1.tbs"_s, "Other\r\n");
    // Holds a web address, a mail address and a title below a ruled line, which gives the word
    // check at the end its three kinds of marks.
    const QByteArray marked = "intro, see http://example.org now\r\nwrite@example.org today\r\n"
                              "__________\r\nTitle\r\nbody\r\n";
    fx.writeFile(u"0-0.txt"_s, marked);
    // The 85 bytes of the marked text times 1000 make 85,000, more than the 65,536 set above,
    // while the other notes stay far below. Its 5000 lines and the empty one after the last line
    // break also satisfy the block count checked later.
    fx.writeFile(u"0-3.txt"_s, marked.repeated(1000));
    fx.writeFile(u"0-1.txt"_s, "Item\r\nPrice\r\n__________\r\nTea\r\n2\r\n__________\r\nCake\r\n5");
    fx.writeFile(u"0-2.txt"_s, "spare");
    if (!settings.isEmpty())
        fx.writeSettings(settings);
    MainWindow &form = fx.start();
    form.show();
    activate(form);
    ReadabilityCheck check;

    // The window on each kind of note, with a version to compare and an entry in the trash.
    for (const QString &text : {u" first"_s, u" second"_s}) {
        // Leaving the tab after each typed text gives the note two successive states, so the
        // history dialog has versions that differ from today's text.
        typeAtEnd(form, text);
        clickTab(form, 2);
        clickTab(form, 0);
    }
    check.checkWindow(&form);
    clickTab(form, 1);
    // Makes sure the table is really showing; otherwise the check below would look at an ordinary
    // note and pass.
    QVERIFY(form.ui().TableStringGrid1->isVisible());
    check.checkWindow(&form);
    clickTab(form, 3);
    // The long note arrives from other threads, so checking before it is complete would miss text
    // and marks.
    QVERIFY(waitForNote(form));
    QVERIFY(form.ui().memo1->document()->blockCount() > 5000);
    check.checkWindow(&form);
    clickTab(form, 2);
    fx.prompts.answerYes();
    // Deletes the tab Spare, at index 2, leaving three of the four. It also fills the trash that
    // the restore dialog opened further down has to list.
    form.actions().deleteTab->trigger();
    QCOMPARE(form.tabList().entries.size(), 3);
    clickTab(form, 1);
    clickTab(form, 0);
    check.checkWindow(&form);

    // The same command switches the HTML view on and, two steps later, off again, so later checks
    // start from the normal window.
    form.actions().htmlView->trigger();
    QVERIFY(form.ui().PanelHTML->isVisible());
    check.checkWindow(&form);
    form.actions().htmlView->trigger();

    // This box and the find dialog leave trigger() while still open, so they are checked directly
    // and hidden by hand, unlike the modal ones below.
    form.actions().about->trigger();
    check.checkWindow(&form.aboutBox());
    form.aboutBox().hide();

    form.actions().searchAllCategories->trigger();
    check.checkWindow(form.findChild<QDialog *>(u"FindDialog1"_s));
    form.findChild<QDialog *>(u"FindDialog1"_s)->hide();

    checkModal(fx, check, form.actions().options);
    checkModal(fx, check, form.actions().editCategories);
    checkModal(fx, check, form.actions().moveToCategory);
    checkModal(fx, check, form.actions().printTabs);
    checkModal(fx, check, form.actions().restoreFromTrash);
    checkModal(fx, check, form.actions().noteHistory, [](QDialog &d) {
        // The cast to a reference throws if the command opened some other dialog.
        auto &versions = dynamic_cast<TFormVersions &>(d);
        versions.chooseRow(versions.List->topLevelItemCount() - 1);
        // Without marked lines in either pane there would be no marked backgrounds for
        // checkMarks() to measure.
        QVERIFY(versions.markedChosenLines() + versions.markedTodayLines() > 0);
    });

    form.actions().clipBook->trigger();
    check.checkWindow(form.clipBook().window());
    QTest::mouseClick(form.clipBook().window()->findChild<QToolButton *>(u"SpeedButton1"_s), Qt::LeftButton);
    QVERIFY(form.isVisible());

    // An answer left over would mean that an expected dialog or question never came up.
    QVERIFY(fx.prompts.scriptUsedUp());
    // Five visits to the main window, the about box, the find dialog, six modal dialogs and the
    // clip book make 14.
    QCOMPARE(check.windowsSeen.size(), 14);
    QCOMPARE(check.windowsSeen.count(form.objectName()), 5);
    QVERIFY2(check.labelsMeasured > 20, qPrintable(QString::number(check.labelsMeasured)));
    // At least the web address, the mail address and the title have to be found.
    QVERIFY2(check.wordsMarked >= 3, qPrintable(QString::number(check.wordsMarked)));
    // Without this, a widget seen on several pages or visits would be counted as several faults in
    // the message below.
    check.faults.removeDuplicates();
    // All faults are printed first, because the failing check that follows ends the test with just
    // their number.
    for (const QString &fault : std::as_const(check.faults))
        qWarning("%s", qPrintable(fault));
    QVERIFY2(check.faults.isEmpty(), qPrintable(u"%1 texts cannot be read (above)"_s.arg(check.faults.size())));
}

QUILLMARK_TEST(ContrastTest)
#include "tst_contrast.moc"
