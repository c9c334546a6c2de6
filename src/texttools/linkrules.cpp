// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "texttools/linkrules.h"

using namespace Qt::StringLiterals;

namespace links {

namespace {

constexpr QStringView WebScheme = u"http://";
constexpr QStringView SubjectMark = u"Subject:";

// "Subject:" and the one character after it, normally a blank.
constexpr qsizetype SubjectSkip = 9;

bool isBlank(QChar c)
{
    return c.unicode() <= 32;
}

} // namespace

std::optional<Span> urlSpan(QStringView line)
{
    const qsizetype start = line.indexOf(WebScheme);
    if (start < 0)
        return std::nullopt;
    // Only a space ends an address; a tab stays part of it.
    qsizetype end = start + WebScheme.size();
    while (end < line.size() && line[end] != u' ')
        ++end;
    return Span{int(start), int(end - start)};
}

std::optional<Span> mailSpan(QStringView line)
{
    const qsizetype at = line.indexOf(u'@');
    if (at < 0)
        return std::nullopt;
    // To the left a space or a tab ends the address, to the right only a space does.
    qsizetype start = at;
    while (start >= 0 && line[start] != u' ' && line[start] != u'\t')
        --start;
    ++start;
    qsizetype end = at;
    while (end < line.size() && line[end] != u' ')
        ++end;
    return Span{int(start), int(end - start)};
}

Span wordAt(QStringView line, int column)
{
    const qsizetype caret = qBound(qsizetype(0), qsizetype(column), line.size());
    qsizetype start = caret;
    while (start > 0 && !isBlank(line[start - 1]))
        --start;
    qsizetype end = start;
    while (end < line.size() && !isBlank(line[end]))
        ++end;
    return Span{int(start), int(end - start)};
}

std::optional<QString> subjectOfLine(QStringView line)
{
    if (!line.startsWith(SubjectMark))
        return std::nullopt;
    // The character after "Subject:" is skipped whole: a pair of surrogates is one character.
    qsizetype skip = SubjectSkip;
    if (line.size() > skip && line[skip - 1].isHighSurrogate() && line[skip].isLowSurrogate())
        ++skip;
    return line.size() > skip ? line.sliced(skip).toString() : QString(u""_s);
}

LinkTarget targetOfSelection(QStringView selected, QStringView nextLine, QStringView secondLine)
{
    LinkTarget target;
    if (selected.isEmpty() || selected.size() > MaxLinkSelection)
        return target;
    if (!selected.contains(u'@')) {
        if (selected.contains(WebScheme)) {
            target.kind = LinkTarget::Web;
            target.address = selected.toString();
        }
        return target;
    }
    target.kind = LinkTarget::Mail;
    // An "@" in the selection makes it at least three characters long when both brackets stand.
    if (selected.startsWith(u'<') && selected.endsWith(u'>')) {
        selected = selected.sliced(1, selected.size() - 2);
        target.bracketsRemoved = true;
    }
    target.address = selected.toString();
    target.subject = subjectOfLine(nextLine);
    if (!target.subject)
        target.subject = subjectOfLine(secondLine);
    return target;
}

QUrl mailUrl(const QString &address, const std::optional<QString> &subject)
{
    // Encoded by hand rather than through QUrl::setPath: an address such as "//x@y" would make
    // that URL invalid, and "?" or "#" in it must not start a query or a fragment.
    QByteArray encoded = "mailto:" + QUrl::toPercentEncoding(address, "!$'()*+,;:@");
    if (subject) {
        // "+" is encoded too: some mail programs read it as a blank in a query.
        encoded += "?Subject=" + QUrl::toPercentEncoding(u"Re: "_s + *subject, "!$'()*,;:@");
    }
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

std::optional<MailTarget> parseMailTarget(QStringView target)
{
    constexpr QStringView Scheme = u"mailto:";
    constexpr QStringView Reply = u"?Subject=Re: ";
    if (!target.startsWith(Scheme, Qt::CaseInsensitive))
        return std::nullopt;
    const QStringView rest = target.sliced(Scheme.size());
    const qsizetype query = rest.indexOf(Reply);
    if (query < 0)
        return MailTarget{rest.toString(), std::nullopt};
    return MailTarget{rest.first(query).toString(), rest.sliced(query + Reply.size()).toString()};
}

} // namespace links
