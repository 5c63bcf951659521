// Interface records against real interfaces: a network namespace of this test with a veth
// pair of known MAC addresses. Present interfaces take their stored records; records of
// absent ones, malformed ones included, are written back verbatim after them.
#include "PrefsTestSupport.h"

#include "app/Services.h"
#include "platform/NetworkInterfaces.h"
#include "widgets/Vq_Dropdown.h"

#include <QProcess>
#include <QtTest>
#include <sched.h>
#include <unistd.h>

using namespace prefstest;

class TstPrefsInterfaces : public QObject {
    Q_OBJECT
private slots:
    void recordsOfPresentAndAbsentInterfaces()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to make a network namespace");
        if (::unshare(CLONE_NEWNET) != 0)
            QSKIP("cannot make a network namespace here");
        // Only this process and its children live in the new namespace: nothing leaves it.
        const int rc = QProcess::execute("ip",
            { "link", "add", "pv0", "address", "02:50:00:00:00:01", "type", "veth", "peer", "name", "pv1",
                "address", "02:50:00:00:00:02" });
        if (rc != 0)
            QSKIP("cannot make a veth pair here");
        const QList<platform::NetworkInterfaceInfo> found = platform::systemNetworkInterfaces();
        QCOMPARE(found.size(), 2);
        QStringList macs;
        for (const auto& i : found)
            macs << i.mac;
        QVERIFY(macs.contains("02:50:00:00:00:01"));
        QVERIFY(macs.contains("02:50:00:00:00:02"));

        resetRun();
        QStringList messages;
        Globals::setMsgBoxSeam([&](const QString& m, const QString&) { messages << m; });
        Globals::setYesNoSeam([](const QString&, const QString&) { return false; });

        // The second row's record is stored (chosen); the first row has only a 16-field line.
        const QString tail = ",True,True,4456,4457,False,True,True,False,28,28,10,2,1,0,0";
        const QString stored
            = macs[1] + ",True,True,True,4470,4471,False,True,False,True,37,19,12,5,2,/data/c|0,0";
        const QString absent = "02:50:00:00:00:99,False" + tail;
        const QString short16
            = "02:50:00:00:00:98,False,True,True,4456,4457,False,True,True,False,28,28,10,2,1,0";
        const QString shortPresent
            = macs[0].toLower() + ",True,True,True,1,2,False,True,True,False,28,28,10,2,1,0";
        const QString shared = "0,False,True,True,4456,4457,False,True,True,False,28,28,10,2,1,0,0";
        writeFile(settingsPath(),
            ("[NetworkInterface]\nSharedSettings=" + shared + "\nMAC=" + absent + "\nMAC=" + shortPresent
                + "\nMAC=" + stored + "\nMAC=" + short16 + "\n")
                .toUtf8());

        runWindow([&](Window_Main& w) {
            QCOMPARE(w.Vq_Dropdown_MAC->Count(), 2);
            QCOMPARE(w.Vq_Dropdown_MAC->Selected(), 1);
            QCOMPARE(w.Vq_Dropdown_MAC->ItemTag(1).toString(), stored);
            QCOMPARE(w.Vq_Dropdown_MAC->ItemTag(0).toString(),
                core::InterfaceSettingsRecord::defaultRecord(macs[0], false));
        });
        QCOMPARE(messages, QStringList());

        QStringList section;
        bool inSection = false;
        for (const QString& line : QString::fromUtf8(readAll(settingsPath())).split('\n')) {
            if (line.startsWith('['))
                inSection = line == "[NetworkInterface]";
            else if (inSection)
                section << line;
        }
        QCOMPARE(section,
            (QStringList { "SharedSettings=" + shared,
                "MAC=" + core::InterfaceSettingsRecord::defaultRecord(macs[0], false), "MAC=" + stored,
                "MAC=" + absent, "MAC=" + short16 }));
    }
};

QTEST_MAIN(TstPrefsInterfaces)
#include "tst_prefs_interfaces.moc"
