#include "netscan/Shell_IPSearch.h"

#include "app/Connect.h"

#include <QFileInfo>

Shell_IPSearch::Shell_IPSearch(const QString& netID, qint64 numberOfNodes, QObject* parent)
    : QProcess(parent)
    , sNetID(netID)
    , sNumberOfNodes(numberOfNodes)
{
    setStandardInputFile(QProcess::nullDevice());
    setStandardErrorFile(QProcess::nullDevice());
    app::connectHandler(this, &QProcess::readyReadStandardOutput, this, "Shell_IPSearch_DataAvailable",
        &Shell_IPSearch::Event_DataAvailable);
}

void Shell_IPSearch::IPSearch(const QString& helperPath)
{
    if (!QFileInfo(helperPath).isFile())
        return;
    m_started.start();
    // An argument list, never a command interpreter: nothing in the address can run as a command.
    start(helperPath,
        { sNetID, QString::number(sNumberOfNodes), QStringLiteral("False"), QStringLiteral("1000") });
}

void Shell_IPSearch::Event_DataAvailable()
{
    sResult += readAllStandardOutput();
}

void Shell_IPSearch::stop()
{
    if (!isRunning())
        return;
    kill();
    waitForFinished(2000);
}

QString Shell_IPSearch::result()
{
    if (isOpen())
        sResult += readAllStandardOutput();
    // A helper that was stopped may have left a line unfinished.
    const qsizetype end = sResult.lastIndexOf('\n');
    return QString::fromUtf8(sResult.left(end + 1));
}
