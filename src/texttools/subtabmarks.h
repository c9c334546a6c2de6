#pragma once

#include <QStringList>
#include <QTextCharFormat>

#include <atomic>

class QPalette;
class QTextDocument;

namespace settings {
struct Settings;
}

// The SubTab list and the title and link marks of a note, worked out for a document that no
// widget shows yet: a large note's document is built and marked away from the window, with the
// same rules as SubTabList::BuildSubTabList, and only the entries are handed to the list.
namespace subtabmarks {

struct Plan
{
    bool listWanted = true; // otherwise nothing is listed and nothing is marked
    bool titles = false;
    bool urls = false;
    bool mails = false;
    QTextCharFormat title;
    QTextCharFormat url;
    QTextCharFormat mail;
    int mode = 3; // SubtabsSelectedOption
    int n = 8;    // charactersOnSubtabs
};

// What a rebuild of the list would do for a note in text view with these settings.
Plan planFor(const settings::Settings &s, const QPalette &editorPalette);

// Marks the titles and links of the document's text and gives the entries of the SubTab list
// ("[TOP]" ... "[BOTTOM]"), or nothing when the list is not wanted. The marks stay out of the
// undo history. Stops early, with nothing, when `cancel` is set.
QStringList markAndList(QTextDocument &doc, const Plan &plan, const std::atomic<bool> *cancel = nullptr);

} // namespace subtabmarks
