/*
 * Builds, reads and edits the 17-field comma-separated settings record of an interface, and the
 * "|"-joined recent lists kept in its last two fields. defaultRecord and sharedStartValue share
 * one tail for fields 2 to 16. field, withField and acceptStored each split the record afresh
 * through fields(), so nothing is cached between calls. RecentList reads a list field with parse,
 * changes it with add and remove, and writes it back with format; add keeps the order given by
 * recentEntryLess.
 */
#include "core/InterfaceSettingsRecord.h"

#include "core/NumberText.h"

#include <algorithm>
#include <limits>

namespace core {

namespace {

// Fields 2..16 shared by every default record.
QString defaultTail()
{
    // The two ports fill fields 4 and 5, and the final two "0" fields are the empty recent-folder
    // and recent-server lists.
    return QStringLiteral("True,True,%1,%2,False,True,True,False,28,28,10,2,1,0,0")
        .arg(InterfaceSettingsRecord::DefaultPortTCP)
        .arg(InterfaceSettingsRecord::DefaultPortUDP);
}

} // namespace

QString InterfaceSettingsRecord::defaultRecord(const QString& macText, bool chosen)
{
    return macText + (chosen ? QStringLiteral(",True,") : QStringLiteral(",False,")) + defaultTail();
}

QString InterfaceSettingsRecord::sharedStartValue()
{
    return QStringLiteral("0,True,") + defaultTail();
}

QString InterfaceSettingsRecord::field(const QString& record, int k)
{
    const QStringList f = fields(record);
    return k >= 0 && k < f.size() ? f.at(k) : QString();
}

QString InterfaceSettingsRecord::withField(const QString& record, int k, const QString& value)
{
    QStringList f = fields(record);
    while (f.size() < FieldCount)
        f.append(f.size() >= RecordField::RecentFolders ? QStringLiteral("0") : QString());
    // An index outside the fields changes no field, but the padded record is still returned.
    if (k >= 0 && k < f.size())
        f[k] = value;
    return f.join(QLatin1Char(','));
}

QString InterfaceSettingsRecord::acceptStored(const QString& stored)
{
    QStringList f = fields(stored);
    if (f.size() != FieldCount)
        return {};
    // Only the two list fields are repaired; an empty field elsewhere is kept as it is.
    for (int k : { int(RecordField::RecentFolders), int(RecordField::RecentServers) })
        if (f.at(k).isEmpty())
            f[k] = QStringLiteral("0");
    return f.join(QLatin1Char(','));
}

bool InterfaceSettingsRecord::storable(const QString& text)
{
    // Both separators are refused because neither is escaped in a record. An empty text passes.
    return !text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('|'));
}

RecentList RecentList::parse(const QString& field)
{
    RecentList list;
    list.entries = field.split(QLatin1Char('|'));
    // split always returns at least one piece, and the final piece is the index rather than an
    // entry: "a|b|1" gives entries "a" and "b" with index 1, "0" gives no entries, and a
    // non-numeric last piece gives index 0.
    const QString last = list.entries.takeLast();
    // The 64-bit leading integer goes through double so clampToInt64 can hold it within int.
    list.index = static_cast<int>(clampToInt64(static_cast<double>(leadingInteger(last.toStdString())),
        std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return list;
}

QString RecentList::format() const
{
    QStringList parts = entries;
    parts.append(QString::number(index));
    return parts.join(QLatin1Char('|'));
}

int RecentList::find(const QString& text) const
{
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool RecentList::add(const QString& text)
{
    if (text.isEmpty())
        return false;
    const int found = find(text);
    if (found >= 0) {
        index = found;
        return false;
    }
    entries.append(text);
    // Sorting moves the new entry, so its index is looked up again afterwards.
    std::stable_sort(entries.begin(), entries.end(), recentEntryLess);
    index = find(text);
    return true;
}

int RecentList::remove(const QString& text, QStringList* removed)
{
    int count = 0;
    for (int i = 0; i < entries.size();) {
        if (entries.at(i).compare(text, Qt::CaseInsensitive) == 0) {
            if (removed)
                removed->append(entries.at(i));
            entries.removeAt(i);
            ++count;
        } else {
            ++i;
        }
    }
    // The index goes back to 0 even when the list is left empty.
    if (count > 0)
        index = 0;
    return count;
}

bool recentEntryLess(const QString& a, const QString& b)
{
    const int c = a.compare(b, Qt::CaseInsensitive);
    // Texts equal ignoring case, such as "abc" and "ABC", are ordered by exact UTF-16 comparison,
    // so "ABC" comes first.
    return c != 0 ? c < 0 : a < b;
}

} // namespace core
