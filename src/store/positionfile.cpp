// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/positionfile.h"

#include "store/filewrite.h"
#include "store/inifile.h"
#include "store/notebookfiles.h"
#include "store/profileindex.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace store {

namespace {

// Three sections share the file: "Tabs" holds a cursor position per note, "Categories" the last
// tab per category, and "Category" a single entry under a key of the same name.
const QString TabsSection = u"Tabs"_s;
const QString CategoriesSection = u"Categories"_s;
const QString CategorySection = u"Category"_s;
const QString CategoryKey = u"Category"_s;

// Category 2, tab 5 gives "2-5". The dash keeps pairs apart that would otherwise run together,
// such as 1 and 12 against 11 and 2.
QString tabKey(int category, int tab)
{
    return QString::number(category) + u'-' + QString::number(tab);
}

} // namespace

// Nothing is read here; the first read or write loads the file. The path given to m_file is built
// from m_folder, so m_folder has to be initialised first.
PositionFile::PositionFile(const QString &folder, bool enabled)
    : m_folder(withTrailingSlash(folder))
    , m_enabled(enabled)
    , m_file(std::make_unique<ini::IniFile>(m_folder + PositionFileName))
    , m_index(std::make_unique<ini::ProfileIndex>())
{}

PositionFile::~PositionFile() = default;

QString PositionFile::path() const
{
    return m_folder + PositionFileName;
}

// Discards changes not yet saved and reads the file again.
void PositionFile::load()
{
    m_changed = false;
    m_loaded = false;
    ensureLoaded();
}

// Afterwards the values live in exactly one place: in m_index, with m_bytes kept beside it, while
// m_indexed is true, otherwise in m_file.
void PositionFile::ensureLoaded() const
{
    if (m_loaded)
        return;
    // Set before the reading, so a failed read is not tried again at every access; only load()
    // resets it.
    m_loaded = true;
    m_loadFailed = false;
    m_bytes.clear();
    m_index->clear();
    m_indexed = false;
    if (!m_enabled)
        return;
    // A file of the form this program writes is read by the fast index; the INI engine, which
    // keeps every line of the file for writing it back, reads the same bytes at the first change.
    QByteArray bytes;
    if (QFileInfo::exists(path())) {
        // An unreadable file reads as empty; remember it so that save() does not replace its values.
        if (!store::readFileBytes(path(), &bytes, nullptr)) {
            // Empties the engine, which may still hold values from an earlier load.
            m_file->loadBytes({});
            m_loadFailed = true;
            return;
        }
    }
    if (m_index->parse(bytes)) {
        m_bytes = bytes;
        m_indexed = true;
        return;
    }
    m_loadFailed = !m_file->loadBytes(bytes);
}

// Moves from the index to the engine, once per load. Parsing the kept bytes, not the file again,
// applies the change to the same content that earlier reads saw.
void PositionFile::ensureEngine()
{
    ensureLoaded();
    if (!m_indexed)
        return;
    m_loadFailed = !m_file->loadBytes(m_bytes);
    m_bytes.clear();
    m_index->clear();
    m_indexed = false;
}

bool PositionFile::save(QString *error)
{
    if (!m_enabled || !m_changed)
        return true;
    if (m_loadFailed) {
        setError(error,
                 u"Unable to write to %1: it could not be read, and writing it now would lose what it holds"_s.arg(
                     QFileInfo(path()).absoluteFilePath()));
        return false;
    }
    // On failure m_changed stays true, so a later save() tries again.
    if (!m_file->save(error))
        return false;
    m_changed = false;
    return true;
}

int PositionFile::read(const QString &section, const QString &key) const
{
    if (!m_enabled)
        return 0;
    ensureLoaded();
    return m_indexed ? m_index->intValue(section, key, 0) : m_file->intValue(section, key, 0);
}

void PositionFile::write(const QString &section, const QString &key, int value, bool keepZero)
{
    if (!m_enabled)
        return;
    ensureLoaded();
    const bool present = m_indexed ? m_index->contains(section, key) : m_file->contains(section, key);
    // An unchanged value leaves the file alone and the index in use. Setting 0 for an absent key
    // adds "2-5=0" with keepZero and nothing without it, since both read as 0.
    if (present ? read(section, key) == value : (value == 0 && !keepZero))
        return;
    ensureEngine();
    m_file->setInt(section, key, value);
    m_changed = true;
}

int PositionFile::cursor(int category, int tab) const
{
    return read(TabsSection, tabKey(category, tab));
}

void PositionFile::setCursor(int category, int tab, int position)
{
    write(TabsSection, tabKey(category, tab), position, true);
}

int PositionFile::lastTab(int category) const
{
    return read(CategoriesSection, QString::number(category));
}

void PositionFile::setLastTab(int category, int tab)
{
    write(CategoriesSection, QString::number(category), tab, true);
}

int PositionFile::lastCategory() const
{
    return read(CategorySection, CategoryKey);
}

void PositionFile::setLastCategory(int category)
{
    write(CategorySection, CategoryKey, category, true);
}

// A source at 0 overwrites an existing target with 0 but adds no key for an absent one.
void PositionFile::copyCursor(int category, int fromTab, int toTab)
{
    write(TabsSection, tabKey(category, toTab), cursor(category, fromTab), false);
}

// Both values are read before either write; otherwise the second write would copy back the value
// just stored.
void PositionFile::swapCursors(int categoryA, int tabA, int categoryB, int tabB)
{
    const QString keyA = tabKey(categoryA, tabA);
    const QString keyB = tabKey(categoryB, tabB);
    const int a = read(TabsSection, keyA);
    const int b = read(TabsSection, keyB);
    write(TabsSection, keyA, b, false);
    write(TabsSection, keyB, a, false);
}

// Only the remembered tabs change places; the cursors under "Tabs" keep their category numbers.
void PositionFile::swapLastTabs(int categoryA, int categoryB)
{
    const QString keyA = QString::number(categoryA);
    const QString keyB = QString::number(categoryB);
    const int a = read(CategoriesSection, keyA);
    const int b = read(CategoriesSection, keyB);
    write(CategoriesSection, keyA, b, false);
    write(CategoriesSection, keyB, a, false);
}

} // namespace store
