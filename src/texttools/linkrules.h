// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace links {

// A run of characters within one line: start (from 0) and length.
struct Span
{
    int start = 0;
    int length = 0;
    bool operator==(const Span &) const = default;
};

// The web address of a line: from its first "http://" to just before the next space or the end.
std::optional<Span> urlSpan(QStringView line);
// The mail address of a line: its first "@" with the characters around it, back to the nearest
// space or tab (or the start), forward to the first space (or the end).
std::optional<Span> mailSpan(QStringView line);
// The word touching the caret (column from 0): characters above code 32 on both sides. The caret
// between two blanks gives an empty span at the caret.
Span wordAt(QStringView line, int column);

// The longest selection a link is taken from, and the longest target handed to the desktop.
inline constexpr int MaxLinkSelection = 300;
inline constexpr int MaxTargetLength = 400;

// What a selection opens.
struct LinkTarget
{
    enum Kind { None, Web, Mail } kind = None;
    QString address; // the web address, or the mail address without angle brackets
    // The reply subject: none without a subject line, empty text for a subject line holding
    // nothing after "Subject:" (the reply then still gets "Re: ").
    std::optional<QString> subject;
    bool bracketsRemoved = false; // the selection lost one character at each end
};

// Decides what a selected text opens: nothing when empty or longer than 300 characters; a web
// page when it holds no "@" but contains "http://"; a mail otherwise when it holds an "@", with
// the subject taken from the first of the two following lines that begins with "Subject:".
LinkTarget targetOfSelection(QStringView selected, QStringView nextLine, QStringView secondLine);

// The subject of a line that begins with "Subject:" exactly: the text from its tenth character on.
std::optional<QString> subjectOfLine(QStringView line);

// A mail target as a proper URL: "mailto:" + address, and "?Subject=Re: " + subject when there
// is one (also when its text is empty), percent-encoded so that blanks, non-ASCII text and the
// URL's own delimiters in the address or subject reach the mail program intact.
QUrl mailUrl(const QString &address, const std::optional<QString> &subject = std::nullopt);

// A mail target as written in a note or built by the program: "mailto:" (any case) + address,
// and "?Subject=Re: " + subject when it has one. Nothing for a text that is no mail target.
struct MailTarget
{
    QString address;
    std::optional<QString> subject;
    bool operator==(const MailTarget &) const = default;
};
std::optional<MailTarget> parseMailTarget(QStringView target);

} // namespace links
