// The settings file as Pelvane reads it: its lines, and every value reader the settings apply to
// a line (numbers and ranges, interface records, recent lists, host notes, the stored password),
// plus the merge a save makes with the file it replaces.
#include "FuzzInput.h"
#include "core/InterfaceSettingsRecord.h"
#include "core/NumberText.h"
#include "core/Rc4Scramble.h"
#include "core/SettingsFile.h"
#include "core/SettingsValues.h"
#include "core/TextBool.h"

using namespace core;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Every parsed value is fed to each reader below, whichever key it came from, so each reader
    // meets arbitrary text.
    const QList<SettingsLine> lines = parseSettingsText(fuzz::bytes(data, size));
    QStringList macValues, scanValues, rowKeys;
    QString shared;
    for (const SettingsLine& line : lines) {
        const QString& v = line.value;
        settingsWholeNumber(v);
        // With bounds 1 to 1000 and fallback 10, any text must give a number inside the bounds
        // passed.
        const qint64 n = wholeNumberOr(v, 1, 1000, 10);
        FUZZ_CHECK(n >= 1 && n <= 1000);
        columnWidthsInRange(v);
        const int below = emailBelowPosition(v);
        FUZZ_CHECK(below >= 1 && below <= 55);
        const int encrypt = emailConnEncryptIndex(v);
        FUZZ_CHECK(encrypt >= 0 && encrypt < 5);
        if (auto c = exactChoice(v, 6))
            FUZZ_CHECK(*c >= 0 && *c < 6);
        if (auto p = chunkSizePosition(v))
            chunkSizeBytes(*p);
        const int style = toolbarStyle(v);
        FUZZ_CHECK(style >= 0 && style <= 6);
        windowSizeValue(v);
        textBool(v.toStdString());
        leadingNumber(v.toStdString());

        // An empty result means the value was not accepted as an interface record; only accepted
        // records go on to range fitting and the recent lists.
        const QString accepted = InterfaceSettingsRecord::acceptStored(v);
        if (!accepted.isEmpty()) {
            FUZZ_CHECK(InterfaceSettingsRecord::hasAllFields(accepted));
            const QString ranged = recordWithinRanges(accepted);
            FUZZ_CHECK(InterfaceSettingsRecord::hasAllFields(ranged));
            RecentList folders
                = RecentList::parse(InterfaceSettingsRecord::field(ranged, RecordField::RecentFolders));
            // Adding to a list parsed from the file, then formatting it, runs the list's limits
            // against entries read from arbitrary text.
            folders.add(QStringLiteral("/tmp/x"));
            folders.format();
            RecentList::parse(InterfaceSettingsRecord::field(ranged, RecordField::RecentServers)).format();
            rowKeys << recordKey(ranged);
            // Only a SHAREDSETTINGS record is kept for the merge below; a later such line replaces
            // an earlier one.
            if (line.key == QLatin1String("SHAREDSETTINGS"))
                shared = ranged;
        }
        // The field index comes from the input size, from 0 to 19, so different inputs edit
        // different fields.
        InterfaceSettingsRecord::withField(v, int(size % 20), QStringLiteral("1"));
        macValues << v;
        const ScanNote note = parseScanNote(v);
        // A note must read back as itself after being written, except when its MAC or name holds
        // '|', which the check exempts.
        FUZZ_CHECK(parseScanNote(scanNoteText(note)) == note || note.mac.contains(QLatin1Char('|'))
            || note.name.contains(QLatin1Char('|')));
        scanValues << v;
        restorePasswordCleanly(v, builtInPassPhrase());
        restorePassword(v, builtInPassPhrase());
    }
    // The merges run once, after the loop, over the values gathered from all lines.
    keptInterfaceLines(macValues, rowKeys);
    mergeSharedRecord(InterfaceSettingsRecord::sharedStartValue(), shared, rowKeys);
    QList<ScanNote> notes;
    mergeScanNotes(notes, scanValues);
    return 0;
}
