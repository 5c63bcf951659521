// The host list: built from the helpers' lines, ordered by host number, shaded, and the names and
// notes the user keeps per MAC address.
#include "app/ControlHooks.h"
#include "app/Globals.h"
#include "app/MainControls.h"
#include "core/NumberText.h"
#include "core/ScanHostLines.h"
#include "netscan/NetScanController.h"

#include <QCheckBox>
#include <QPainter>
#include <QTreeWidget>

namespace netscan {

namespace {

enum Column { ColAddress = 0, ColMac = 1, ColOriginalName = 2, ColName = 3, ColNotes = 4 };
// The text of a cell before its edit, kept on the row.
constexpr int kTagRole = Qt::UserRole + 1;

bool sameText(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

qint64 hostNumber(const QString& address)
{
    return core::leadingInteger(address.section(QLatin1Char('.'), 3, 3).toStdString());
}

// A line break would split the settings line; "|" separates the stored fields, so a name keeps none
// (the notes are the last field and may hold it).
QString storable(QString text, bool isName)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (isName)
        text.replace(QLatin1Char('|'), QLatin1Char('/'));
    return text;
}

} // namespace

void Controller::Listbox_NetworkScan_Open()
{
    w.Listbox_NetworkScan->setHeaderLabels({ QStringLiteral("IP Address"), QStringLiteral("Mac Address"),
        QStringLiteral("Original Name"), QStringLiteral("Name"), QStringLiteral("Notes") });
}

void Controller::NetworkScanListbox()
{
    QTreeWidget* list = w.Listbox_NetworkScan;
    const bool activeOnly = w.CheckBox_ActiveOnly->isChecked();
    QList<QTreeWidgetItem*> rows;
    for (const core::ScanHostLine& host : core::readScanHostLines(Shell_IPSearch_Result)) {
        const QString& address = host.address;
        const QString& name = host.name;
        const QString& mac = host.mac;
        if (activeOnly && mac.isEmpty())
            continue;
        auto* item = new QTreeWidgetItem({ address, mac, name, name, QString() });
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        for (const Globals::ScanNoteRow& note : std::as_const(Globals::ScanNotes)) {
            if (!sameText(note[0], mac))
                continue;
            if (!note[1].isEmpty())
                item->setText(ColName, note[1]);
            item->setText(ColNotes, note[2]);
        }
        rows.append(item);
    }
    list->addTopLevelItems(rows);
}

void Controller::CheckBox_ActiveOnly_Action()
{
    w.Listbox_NetworkScan->clear();
    NetworkScanListbox();
    if (w.Listbox_NetworkScan->topLevelItemCount() > 0)
        app::sortListbox(w.Listbox_NetworkScan, 0, Qt::AscendingOrder);
}

bool Controller::Listbox_NetworkScan_CompareRows(int row1, int row2, int column, int& result)
{
    if (column != ColAddress)
        return false;
    const QTreeWidgetItem* a = w.Listbox_NetworkScan->topLevelItem(row1);
    const QTreeWidgetItem* b = w.Listbox_NetworkScan->topLevelItem(row2);
    if (!a || !b)
        return false;
    const qint64 d = hostNumber(a->text(ColAddress)) - hostNumber(b->text(ColAddress));
    result = d < 0 ? -1 : (d > 0 ? 1 : 0);
    return true;
}

bool Controller::Listbox_NetworkScan_CellBackgroundPaint(QPainter& g, const QRect& cell, int row, int)
{
    if (row % 2 == 0)
        g.fillRect(cell, QColor(QRgb(0xEAEAEA)));
    return false;
}

bool Controller::Listbox_NetworkScan_CellClick(int row, int column, int, int)
{
    if (column != ColName && column != ColNotes)
        return false;
    QTreeWidget* list = w.Listbox_NetworkScan;
    QTreeWidgetItem* item = list->topLevelItem(row);
    if (!item || item->text(ColMac).isEmpty())
        return false;
    item->setData(ColAddress, kTagRole, item->text(column));
    list->setCurrentItem(item, column);
    list->editItem(item, column);
    return true;
}

void Controller::Listbox_NetworkScan_CellAction(int row, int column)
{
    if (column != ColName && column != ColNotes)
        return;
    QTreeWidgetItem* item = w.Listbox_NetworkScan->topLevelItem(row);
    if (!item)
        return;
    const QString typed = item->text(column);
    const QString text = storable(typed, column == ColName);
    if (text != typed)
        item->setText(column, text);
    if (sameText(text, item->data(ColAddress, kTagRole).toString()))
        return;
    const QString mac = item->text(ColMac);
    if (mac.isEmpty())
        return;

    qsizetype at = -1;
    for (qsizetype i = 0; i < Globals::ScanNotes.size(); ++i) {
        if (sameText(Globals::ScanNotes.at(i)[0], mac)) {
            at = i;
            break;
        }
    }
    if (at < 0) {
        Globals::ScanNotes.append({ mac, QString(), QString() });
        at = Globals::ScanNotes.size() - 1;
    }
    // Only the edited cell is stored: another row of this MAC address may show an older name or
    // note, which must not overwrite what was typed there.
    Globals::ScanNoteRow& note = Globals::ScanNotes[at];
    if (column == ColName)
        note[1] = sameText(text, item->text(ColOriginalName)) ? QString() : text;
    else
        note[2] = text;
    // The cell's text is now the stored one: a second edit compares with it.
    item->setData(ColAddress, kTagRole, text);
    // Other rows of the same MAC address keep what they show until the list is built again.
}

} // namespace netscan
