#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

namespace lang {

// The prompt, caption and message texts that a language file can replace, looked up by key.
// Starts with the built-in English texts.
class LanguageTexts
{
public:
    LanguageTexts();

    QString text(const QString &key) const;
    void setText(const QString &key, const QString &value);
    void resetToEnglish();

    struct Entry
    {
        const char *section;
        const char *key;
        const char *english;
    };
    static const QList<Entry> &builtIn();

private:
    QHash<QString, QString> m_texts;
};

} // namespace lang
