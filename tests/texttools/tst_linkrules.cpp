// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/testregistry.h"
#include "texttools/linkrules.h"

#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
using links::LinkTarget;
using links::Span;

namespace {

// Table columns for an optional span: start -1 stands for "none".
void compareSpan(const std::optional<Span> &span, int start, int length)
{
    // A negative start ends the check here, so the length given in such a row is not compared.
    if (start < 0) {
        QVERIFY2(!span, "a span was found where none should be");
        return;
    }
    // QVERIFY returns on failure, so the comparisons below do not read an empty optional. It
    // returns from this helper alone, so a caller would carry on after a failed check; url() and
    // mail() have no further steps after the call.
    QVERIFY(span);
    QCOMPARE(span->start, start);
    QCOMPARE(span->length, length);
}

} // namespace

// Checks the rules that find web and mail links in plain text, and the two directions of a mailto
// link: building the URL and reading a target back. Qt Test runs each test slot once per row of
// the slot with the same name plus _data. The span and word tests work on one line, target() on a
// selection and the two lines given with it. Because the class sits in a .cpp file, the .moc file
// has to be included at the end, or the functions that Q_OBJECT declares would have no
// definitions.
class LinkRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void url_data();
    void url();
    void mail_data();
    void mail();
    void word_data();
    void word();
    void target_data();
    void target();
    void mailUrl_data();
    void mailUrl();
    void parseMailTarget_data();
    void parseMailTarget();
};

void LinkRulesTest::url_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");

    QTest::newRow("between words") << u"see http://example.com/a?b=1 now"_s << 4 << 24;
    QTest::newRow("scheme then space") << u"http:// example"_s << 0 << 7;
    QTest::newRow("scheme alone") << u"http://"_s << 0 << 7;
    QTest::newRow("to line end") << u"at http://x.org"_s << 3 << 12;
    QTest::newRow("stuck to a word") << u"xhttp://y z"_s << 1 << 8;
    QTest::newRow("tab does not end it") << u"a http://x\tb c"_s << 2 << 10;
    QTest::newRow("only the first counts") << u"http://a http://b"_s << 0 << 8;
    QTest::newRow("capitals not matched") << u"HTTP://x.org"_s << -1 << 0;
    QTest::newRow("other scheme") << u"https://x.org"_s << -1 << 0;
    QTest::newRow("plain text") << u"no link here"_s << -1 << 0;
    QTest::newRow("empty") << QString() << -1 << 0;
}

void LinkRulesTest::url()
{
    QFETCH(QString, line);
    QFETCH(int, start);
    QFETCH(int, length);
    compareSpan(links::urlSpan(line), start, length);
}

// The span grows in both directions from the first at sign. To the left a space or a tab stops it,
// to the right a space does but a tab does not, so one shared test for blanks would break a row
// here.
void LinkRulesTest::mail_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");

    QTest::newRow("line start, then space") << u"ann@example.com wrote"_s << 0 << 15;
    // The address has 15 characters and the full stop makes 16.
    QTest::newRow("full stop belongs to it") << u"Mail ann@example.com."_s << 5 << 16;
    QTest::newRow("after a tab") << u"Mail:\tann@x.org"_s << 6 << 9;
    // From index 3 the span takes nine characters of address, the tab and "now", 13 in total, and
    // stops at the space before "later".
    QTest::newRow("tab on the right does not end it") << u"to ann@x.org\tnow later"_s << 3 << 13;
    // The at sign is enough by itself; no text is required on either side.
    QTest::newRow("at sign alone") << u"x @ y"_s << 2 << 1;
    QTest::newRow("at sign at line end") << u"name ann@"_s << 5 << 4;
    QTest::newRow("at sign at line start") << u"@home now"_s << 0 << 5;
    QTest::newRow("only the first counts") << u"a@b c@d"_s << 0 << 3;
    QTest::newRow("brackets are kept") << u"From: <ann@x.org>"_s << 6 << 11;
    QTest::newRow("no at sign") << u"no mail here"_s << -1 << 0;
    QTest::newRow("empty") << QString() << -1 << 0;
}

void LinkRulesTest::mail()
{
    QFETCH(QString, line);
    QFETCH(int, start);
    QFETCH(int, length);
    compareSpan(links::mailSpan(line), start, length);
}

// The column is a position between characters, so it may equal the line length. The word is the
// run of non-blank characters that touches this position on either side; if none does, the result
// is an empty span at the position.
void LinkRulesTest::word_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");

    QTest::newRow("line start") << u"ann@x.org wrote"_s << 0 << 0 << 9;
    QTest::newRow("line end") << u"mail ann@x.org"_s << 14 << 5 << 9;
    QTest::newRow("inside a word") << u"one hello two"_s << 6 << 4 << 5;
    QTest::newRow("just after a word") << u"ab cd"_s << 2 << 0 << 2;
    QTest::newRow("just before a word") << u"ab cd"_s << 3 << 3 << 2;
    // Both neighbours of position 3 are blanks, so the length is 0. In the two rows before, one
    // neighbour is a letter, and that is enough to pick up the word.
    QTest::newRow("between two blanks") << u"ab  cd"_s << 3 << 3 << 0;
    // Column 3 lies between b and c. The tab ends the word on the left and the control character
    // on the right, which leaves start 2 and length 2.
    QTest::newRow("tab and control characters are blanks") << u"a\tbc\x01d"_s << 3 << 2 << 2;
    QTest::newRow("non-ASCII letters belong to it") << u"Grüße x"_s << 2 << 0 << 5;
    QTest::newRow("blank line") << u"   "_s << 1 << 1 << 0;
    QTest::newRow("empty line") << QString() << 0 << 0 << 0;
    // A column outside the line counts as the nearest end: 9 acts like 4 here, and -3 in the next
    // row acts like 0.
    QTest::newRow("column past the end") << u"word"_s << 9 << 0 << 4;
    QTest::newRow("negative column") << u"word x"_s << -3 << 0 << 4;
}

void LinkRulesTest::word()
{
    QFETCH(QString, line);
    QFETCH(int, column);
    QFETCH(int, start);
    QFETCH(int, length);
    // The parentheses keep the preprocessor from taking the comma inside the braces as the start
    // of another macro argument.
    QCOMPARE(links::wordAt(line, column), (Span{start, length}));
}

void LinkRulesTest::target_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("nextLine");
    QTest::addColumn<QString>("secondLine");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("hasSubject");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<bool>("bracketsRemoved");

    // The kind column is an int, so the enumerators go in as numbers and target() casts the result
    // to match.
    const int none = LinkTarget::None;
    const int web = LinkTarget::Web;
    const int mail = LinkTarget::Mail;
    // 2 + 298 gives 300 characters, the longest selection accepted. One more is refused, although
    // it holds an at sign too.
    const QString at300 = u"a@"_s + QString(298, u'b');
    const QString at301 = at300 + u'c';

    QTest::newRow("empty") << QString() << QString() << QString() << none << QString() << false << QString() << false;
    QTest::newRow("300 characters") << at300 << QString() << QString() << mail << at300 << false << QString() << false;
    QTest::newRow("301 characters") << at301 << QString() << QString() << none << QString() << false << QString()
                                    << false;
    QTest::newRow("web address") << u"http://x.org"_s << QString() << QString() << web << u"http://x.org"_s << false
                                 << QString() << false;
    // The address is the whole selection, "see " included, and not the part that urlSpan() would
    // cut out.
    QTest::newRow("web, scheme anywhere") << u"see http://x.org"_s << QString() << QString() << web
                                          << u"see http://x.org"_s << false << QString() << false;
    QTest::newRow("web, capitals") << u"HTTP://x.org"_s << QString() << QString() << none << QString() << false
                                   << QString() << false;
    QTest::newRow("plain word") << u"www.x.org"_s << u"Subject: Hi"_s << QString() << none << QString() << false
                                << QString() << false;
    // The at sign decides before the scheme does, so text that fits both kinds is mail.
    QTest::newRow("at sign wins over scheme") << u"http://x.org/@ann"_s << QString() << QString() << mail
                                              << u"http://x.org/@ann"_s << false << QString() << false;
    QTest::newRow("mail, no subject line")
        << u"ann@x.org"_s << u"Hello"_s << u"Bye"_s << mail << u"ann@x.org"_s << false << QString() << false;
    // Brackets come off as a pair, and the last column records it. A single bracket, as in the
    // next two rows, stays in the address and leaves the flag false.
    QTest::newRow("brackets") << u"<ann@x.org>"_s << QString() << QString() << mail << u"ann@x.org"_s << false
                              << QString() << true;
    QTest::newRow("opening bracket only")
        << u"<ann@x.org"_s << QString() << QString() << mail << u"<ann@x.org"_s << false << QString() << false;
    QTest::newRow("closing bracket only")
        << u"ann@x.org>"_s << QString() << QString() << mail << u"ann@x.org>"_s << false << QString() << false;
    QTest::newRow("bracketed at sign") << u"<@>"_s << QString() << QString() << mail << u"@"_s << false << QString()
                                       << true;
    QTest::newRow("subject on next line")
        << u"ann@x.org"_s << u"Subject: Hello"_s << QString() << mail << u"ann@x.org"_s << true << u"Hello"_s << false;
    QTest::newRow("subject on second line") << u"<ann@x.org>"_s << u"Date: today"_s << u"Subject: Hello"_s << mail
                                            << u"ann@x.org"_s << true << u"Hello"_s << true;
    // The nearer line has priority; the second line supplies the subject when the next line has
    // none, as in the row before.
    QTest::newRow("next line wins") << u"ann@x.org"_s << u"Subject: First"_s << u"Subject: Second"_s << mail
                                    << u"ann@x.org"_s << true << u"First"_s << false;
    QTest::newRow("subject is case-sensitive") << u"ann@x.org"_s << u"subject: Hello"_s << u"SUBJECT: Hi"_s << mail
                                               << u"ann@x.org"_s << false << QString() << false;
    QTest::newRow("subject must start the line")
        << u"ann@x.org"_s << u" Subject: Hello"_s << QString() << mail << u"ann@x.org"_s << false << QString() << false;
    // "Subject:" fills the first eight characters and the ninth is dropped even when it is not a
    // blank, so the H is lost here.
    QTest::newRow("subject from tenth character")
        << u"ann@x.org"_s << u"Subject:Hello"_s << QString() << mail << u"ann@x.org"_s << true << u"ello"_s << false;
    // QString stores U+1F600 as two UTF-16 units. Dropping just one of them would leave half a
    // surrogate pair in front of "Hi".
    QTest::newRow("a character beyond the basic plane is skipped whole")
        << u"ann@x.org"_s << (u"Subject:"_s + QString::fromUcs4(U"\U0001F600Hi")) << QString() << mail << u"ann@x.org"_s
        << true << u"Hi"_s << false;
    // One blank goes as the ninth character; the second one and the blank at the end stay.
    QTest::newRow("subject keeps further blanks") << u"ann@x.org"_s << u"Subject:  Re: Hi "_s << QString() << mail
                                                  << u"ann@x.org"_s << true << u" Re: Hi "_s << false;
    // The subject exists but is empty, which is not the same as having none: mailUrl() adds "Re: "
    // for an empty subject and no query without one.
    QTest::newRow("bare subject line") << u"ann@x.org"_s << u"Subject:"_s << QString() << mail << u"ann@x.org"_s << true
                                       << QString() << false;
}

void LinkRulesTest::target()
{
    QFETCH(QString, selected);
    QFETCH(QString, nextLine);
    QFETCH(QString, secondLine);
    QFETCH(int, kind);
    QFETCH(QString, address);
    QFETCH(bool, hasSubject);
    QFETCH(QString, subject);
    QFETCH(bool, bracketsRemoved);

    const LinkTarget target = links::targetOfSelection(selected, nextLine, secondLine);
    QCOMPARE(int(target.kind), kind);
    // For None the remaining columns are fillers and are not compared.
    if (kind == LinkTarget::None)
        return;
    QCOMPARE(target.address, address);
    // Presence is compared first. A mismatch returns here, so the dereference below has a value to
    // read.
    QCOMPARE(target.subject.has_value(), hasSubject);
    if (hasSubject)
        QCOMPARE(*target.subject, subject);
    QCOMPARE(target.bracketsRemoved, bracketsRemoved);
}

// The expected bytes are the complete encoded URL. A subject is written as "Re:%20" plus its
// percent-encoded UTF-8 text. Characters with a meaning in URLs must be encoded, or text from the
// address or subject would change how the link is split up.
void LinkRulesTest::mailUrl_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("hasSubject");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QByteArray>("encoded");

    QTest::newRow("address only") << u"ann@example.com"_s << false << QString() << QByteArray("mailto:ann@example.com");
    QTest::newRow("blank new message") << QString() << false << QString() << QByteArray("mailto:");
    // In UTF-8 the ü is C3 BC and the ß is C3 9F, each byte written as its own escape.
    QTest::newRow("non-ASCII subject") << u"ann@example.com"_s << true << u"Grüße"_s
                                       << QByteArray("mailto:ann@example.com?Subject=Re:%20Gr%C3%BC%C3%9Fe");
    QTest::newRow("empty subject still replies")
        << u"ann@example.com"_s << true << QString() << QByteArray("mailto:ann@example.com?Subject=Re:%20");
    // A raw ampersand would end the query item, a raw hash would begin a fragment and a raw
    // percent sign could begin an escape. The plus is encoded as well, since form-style readers
    // take it for a blank.
    QTest::newRow("delimiters in subject") << u"ann@example.com"_s << true << u"A & B #1 50% a+b=c"_s
                                           << QByteArray("mailto:ann@example.com?Subject="
                                                         "Re:%20A%20%26%20B%20%231%2050%25%20a%2Bb%3Dc");
    // Left raw, the question mark would begin the query early and cut the address down to "a".
    QTest::newRow("question mark in address")
        << u"a?b@x.org"_s << true << u"Hi"_s << QByteArray("mailto:a%3Fb@x.org?Subject=Re:%20Hi");
    QTest::newRow("hash in address") << u"a#b@x.org"_s << false << QString() << QByteArray("mailto:a%23b@x.org");
    QTest::newRow("ampersand in address")
        << u"a&b@x.org"_s << true << u"Hi"_s << QByteArray("mailto:a%26b@x.org?Subject=Re:%20Hi");
    // The percent sign itself becomes %25. Left alone, "a%41" would be decoded to "aA" on arrival.
    QTest::newRow("percent in address") << u"a%41@x.org"_s << false << QString() << QByteArray("mailto:a%2541@x.org");
    // In the address the plus stays as it is, unlike in the subject above.
    QTest::newRow("plus in address") << u"ann+notes@x.org"_s << false << QString()
                                     << QByteArray("mailto:ann+notes@x.org");
    QTest::newRow("blank and non-ASCII in address")
        << u"Jürgen B@x.de"_s << false << QString() << QByteArray("mailto:J%C3%BCrgen%20B@x.de");
    QTest::newRow("slashes at the start of address")
        << u"//x@y"_s << false << QString() << QByteArray("mailto:%2F%2Fx@y");
    QTest::newRow("noncharacters") << (u"a"_s + QChar(0xFFFF) + u"@x.org"_s) << true << (u"b"_s + QChar(0xFDD0))
                                   << QByteArray("mailto:a%EF%BF%BF@x.org?Subject=Re:%20b%EF%B7%90");
    QTest::newRow("beyond the basic plane")
        << QString::fromUcs4(U"\U0001F600@x.org") << true << QString::fromUcs4(U"\U0001F600")
        << QByteArray("mailto:%F0%9F%98%80@x.org?Subject=Re:%20%F0%9F%98%80");
}

void LinkRulesTest::mailUrl()
{
    QFETCH(QString, address);
    QFETCH(bool, hasSubject);
    QFETCH(QString, subject);
    QFETCH(QByteArray, encoded);

    // Two columns make up the optional, so that a row can tell an empty subject from no subject.
    const QUrl url = links::mailUrl(address, hasSubject ? std::optional<QString>(subject) : std::nullopt);
    QVERIFY2(url.isValid(), qPrintable(url.errorString()));
    QCOMPARE(url.toEncoded(), encoded);

    // What the mail program gets back: the whole address as the path, at most the one subject,
    // each decoded from its UTF-8 bytes. (QUrl's own decoder turns noncharacters into U+FFFD,
    // so it is not the judge of what arrives.)
    QCOMPARE(url.scheme(), u"mailto"_s);
    // A hash left unencoded in the address or the subject would show up here as a fragment.
    QVERIFY(!url.hasFragment());
    QCOMPARE(url.hasQuery(), hasSubject);
    const QByteArray target = url.toEncoded().mid(int(qstrlen("mailto:")));
    const qsizetype question = target.indexOf('?');
    const QByteArray path = question < 0 ? target : target.left(question);
    QCOMPARE(QString::fromUtf8(QByteArray::fromPercentEncoding(path)), address);
    if (hasSubject) {
        const QUrlQuery query(url);
        // An unencoded ampersand in the subject would split off a second item.
        QCOMPARE(query.queryItems().size(), 1);
        // The query was compared with hasSubject above, so the question mark has been found and
        // the index is not -1.
        const QByteArray item = target.mid(question + 1);
        QVERIFY(item.startsWith("Subject="));
        // Eight bytes are skipped for "Subject=". What remains must be the reply prefix that
        // mailUrl() adds, then the subject unchanged.
        QCOMPARE(QString::fromUtf8(QByteArray::fromPercentEncoding(item.mid(8))), u"Re: "_s + subject);
    }
}

// The targets here are plain text with unencoded blanks, unlike the encoded output of mailUrl(). A
// reply subject is expected back without its "Re: ".
void LinkRulesTest::parseMailTarget_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("isMail");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("hasSubject");
    QTest::addColumn<QString>("subject");
    QTest::newRow("address") << u"mailto:ann@x.org"_s << true << u"ann@x.org"_s << false << QString();
    QTest::newRow("scheme in any case") << u"MailTo:ann@x.org"_s << true << u"ann@x.org"_s << false << QString();
    QTest::newRow("reply subject") << u"mailto:ann@x.org?Subject=Re: Hi there"_s << true << u"ann@x.org"_s << true
                                   << u"Hi there"_s;
    QTest::newRow("empty reply subject") << u"mailto:ann@x.org?Subject=Re: "_s << true << u"ann@x.org"_s << true
                                         << QString();
    // With no subject to split off, the question mark and what follows it remain part of the
    // address.
    QTest::newRow("another query stays in the address")
        << u"mailto:ann@x.org?cc=bob@x.org"_s << true << u"ann@x.org?cc=bob@x.org"_s << false << QString();
    // The scheme alone is still a mail link, with an empty address; a result without a value is
    // kept for targets of another scheme.
    QTest::newRow("no address") << u"mailto:"_s << true << QString() << false << QString();
    QTest::newRow("web address") << u"http://x.org"_s << false << QString() << false << QString();
}

void LinkRulesTest::parseMailTarget()
{
    QFETCH(QString, target);
    QFETCH(bool, isMail);
    QFETCH(QString, address);
    QFETCH(bool, hasSubject);
    QFETCH(QString, subject);
    const std::optional<links::MailTarget> mail = links::parseMailTarget(target);
    QCOMPARE(mail.has_value(), isMail);
    if (!mail)
        return;
    QCOMPARE(mail->address, address);
    QCOMPARE(mail->subject.has_value(), hasSubject);
    if (hasSubject)
        QCOMPARE(*mail->subject, subject);
}

QUILLMARK_TEST(LinkRulesTest)

#include "tst_linkrules.moc"
