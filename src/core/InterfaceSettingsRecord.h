#pragma once
// The test settings of one network interface (or the shared set) as one text of 17
// comma-separated fields, and the recent-location lists kept in its last two fields.
// Neither separator is escaped, so texts holding "," or "|" must never reach a record.
#include <QString>
#include <QStringList>

namespace core {

namespace RecordField {
enum : int {
    Key = 0, // interface MAC address text; "0" in the shared record
    Chosen = 1, // row: this interface is chosen; shared: use shared settings
    IPv4 = 2, // "True" IPv4, "False" IPv6
    TCP = 3, // "True" TCP, "False" UDP
    PortTCP = 4,
    PortUDP = 5,
    ServerMode = 6, // test to Kavo Server instead of a folder
    TestWrite = 7,
    TestRead = 8,
    VaryPacketSize = 9,
    MaxPosition = 10, // packet-size slider positions, 0..63
    MinPosition = 11,
    Packets = 12,
    Seconds = 13,
    Unit = 14, // speed unit index, 1 = Mbps
    RecentFolders = 15,
    RecentServers = 16,
};
}

class InterfaceSettingsRecord {
public:
    static constexpr int FieldCount = 17;
    static constexpr int DefaultPortTCP = 4456;
    static constexpr int DefaultPortUDP = 4457;

    // Default record of an interface row; `chosen` is true only for the first chosen one.
    static QString defaultRecord(const QString& macText, bool chosen);
    // Start value of the shared record.
    static QString sharedStartValue();

    static QStringList fields(const QString& record) { return record.split(QLatin1Char(',')); }
    static bool hasAllFields(const QString& record) { return fields(record).size() == FieldCount; }
    // Field k, or an empty text when the record is too short.
    static QString field(const QString& record, int k);
    // The record with field k replaced by value; the other fields keep their text.
    // A record of the wrong shape is padded to 17 fields first so the result always has 17.
    static QString withField(const QString& record, int k, const QString& value);

    // A stored record as the settings store accepts it: exactly 17 fields, an empty list
    // field becoming "0". Returns an empty text when the record is refused.
    static QString acceptStored(const QString& stored);

    // True when the text can be kept in a record field or list entry without breaking it.
    static bool storable(const QString& text);
};

// A recent list: entries joined by "|", then the 0-based number of the selected entry.
// "0" alone is the empty list.
struct RecentList {
    QStringList entries;
    int index = 0;

    static RecentList parse(const QString& field);
    QString format() const;

    // Number of the first entry equal to text ignoring letter case, -1 for none.
    int find(const QString& text) const;

    // Adds text unless an equal entry exists (then only selects it); adding sorts the list.
    // Returns true when the entries changed. Empty text changes nothing and returns false.
    bool add(const QString& text);

    // Removes every entry equal to text ignoring case, appending each removed entry (as
    // stored) to removed. Any removal resets the index to 0. Returns the number removed.
    int remove(const QString& text, QStringList* removed);
};

// Ascending order of recent entries: letter case ignored first, then exact text, so the
// order does not depend on the locale.
bool recentEntryLess(const QString& a, const QString& b);

} // namespace core
