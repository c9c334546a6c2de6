// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>

// The desktop's language variables as a test gives them ("LANG=de_DE.UTF-8 LC_ALL=fr_FR"),
// every other one of them unset; the earlier values come back when it ends.
class DesktopLanguage
{
public:
    explicit DesktopLanguage(const QString &assignments)
    {
        for (auto &[name, previous] : m_previous) {
            if (qEnvironmentVariableIsSet(name))
                previous = qgetenv(name);
            qunsetenv(name);
        }
        for (const QString &assignment : assignments.split(u' ', Qt::SkipEmptyParts))
            qputenv(assignment.section(u'=', 0, 0).toLatin1().constData(), assignment.section(u'=', 1).toUtf8());
    }
    ~DesktopLanguage()
    {
        for (const auto &[name, previous] : m_previous) {
            if (previous)
                qputenv(name, *previous);
            else
                qunsetenv(name);
        }
    }
    DesktopLanguage(const DesktopLanguage &) = delete;
    DesktopLanguage &operator=(const DesktopLanguage &) = delete;

private:
    std::array<std::pair<const char *, std::optional<QByteArray>>, 4> m_previous{
        {{"LANGUAGE", {}}, {"LC_ALL", {}}, {"LC_MESSAGES", {}}, {"LANG", {}}}};
};
