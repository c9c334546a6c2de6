// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "settings/settings.h"

#include <QObject>

#include <utility>

// The settings while the program runs: one set of values, read by every part and changed only
// here, which says so. The settings file is read into it at start and written from it at exit;
// a command that changes a setting changes it here at once, and whatever shows that setting
// follows the announcement.
class SettingsModel : public QObject
{
    Q_OBJECT
public:
    explicit SettingsModel(QObject *parent = nullptr)
        : QObject(parent)
    {}

    const settings::Settings &values() const { return m_values; }

    // Takes new values; announces them when any differs.
    void replace(const settings::Settings &values)
    {
        if (values == m_values)
            return;
        m_values = values;
        emit changed();
    }
    template<typename Change> void change(Change &&edit)
    {
        settings::Settings next = m_values;
        std::forward<Change>(edit)(next);
        replace(next);
    }

signals:
    void changed();

private:
    settings::Settings m_values;
};
