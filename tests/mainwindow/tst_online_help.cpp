// Help > Help Topics (Online), chosen with the mouse from the toolbar's Help menu of the window as
// the program opens it: the documentation page goes to the browser, and where no browser can be
// started the user is told so in a message box.
#include "ProgramWindow.h"

#include "app/Services.h"
#include "mainwindow/Window_Main.h"
#include "widgets/PagePanel.h"
#include "widgets/TBCanvas.h"

#include <QApplication>
#include <QMenu>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

namespace {

constexpr int kHelpButton = 10;
const QString kItem = QStringLiteral("Help Topics (Online)");

} // namespace

class TstOnlineHelp : public QObject {
    Q_OBJECT

    QStringList boxes;

    // Chooses `item` from the menu that the next press opens, with the mouse.
    void chooseFromPopup(const QString& item, int tries = 0)
    {
        QTimer::singleShot(10, this, [=, this] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible()) {
                if (tries < 3000)
                    chooseFromPopup(item, tries + 1);
                return;
            }
            for (QAction* a : menu->actions()) {
                if (a->text() == item) {
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                    return;
                }
            }
            menu->close();
        });
    }

private slots:
    void initTestCase()
    {
        Globals::setMsgBoxSeam([this](const QString& m, const QString& t) { boxes << t + u'|' + m; });
        Globals::setYesNoSeam([](const QString&, const QString&) { return false; });
    }

    void onlineHelp_data()
    {
        QTest::addColumn<bool>("browser"); // whether the system has a browser to start
        QTest::addColumn<QStringList>("told");
        QTest::newRow("a browser") << true << QStringList();
        QTest::newRow("no browser")
            << false
            << QStringList {
                   "Pelvane Online Help|Unable to open the online help: no web browser could be "
                   "started.\n\nPlease open https://www.brenmoor.com/pelvane_doc in a web browser."
               };
    }
    void onlineHelp()
    {
        QFETCH(bool, browser);
        QFETCH(QStringList, told);
        // Without a browser the system's own way of opening an address is used, with nothing to
        // start: no program on the path and none named.
        QList<QUrl> opened;
        if (browser)
            Window_Main::openUrlSeam = [&](const QUrl& url) {
                opened << url;
                return true;
            };
        QTemporaryDir nothing;
        const QByteArray path = qgetenv("PATH");
        const QByteArray named = qgetenv("BROWSER");
        qputenv("PATH", nothing.path().toLocal8Bit());
        qunsetenv("BROWSER");
        const auto restore = qScopeGuard([&] {
            Window_Main::openUrlSeam = nullptr;
            qputenv("PATH", path);
            if (!named.isEmpty())
                qputenv("BROWSER", named);
        });

        boxes.clear();
        std::unique_ptr<Window_Main> w = programwindow::open();
        QVERIFY(programwindow::startupDone(*w));
        chooseFromPopup(kItem);
        QTest::mouseClick(w->TBCanvas1, Qt::LeftButton, {}, w->TBCanvas1->entryRect(kHelpButton).center());
        QCOMPARE(boxes, told);
        QCOMPARE(opened.size(), browser ? 1 : 0);
        if (browser)
            QCOMPARE(opened[0], QUrl(QStringLiteral("https://www.brenmoor.com/pelvane_doc")));
        QCOMPARE(w->PagePanel_Main->value(), 0);
    }
};

QTEST_MAIN(TstOnlineHelp)
#include "tst_online_help.moc"
