#pragma once
// The real Kavo_Server for a test: on 127.0.0.1 with a port the system chooses, killed at the
// end, with what it has printed so far.
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>

class KavoServerProcess {
public:
    explicit KavoServerProcess(const QString& program, const QStringList& extra = {})
    {
        process.start(program, QStringList { "--bind", "127.0.0.1", "--port", "0" } + extra);
    }
    ~KavoServerProcess()
    {
        process.kill();
        process.waitForFinished(5000);
    }
    // Lines printed so far that hold `text`.
    QList<QByteArray> linesWith(const QByteArray& text)
    {
        log += process.readAllStandardOutput();
        QList<QByteArray> found;
        for (const QByteArray& line : log.split('\n'))
            if (line.contains(text))
                found.append(line);
        return found;
    }
    // The port of its "listening on" line; 0 until it has printed it.
    quint16 port()
    {
        const QList<QByteArray> banner = linesWith("listening on");
        return banner.isEmpty()
            ? 0
            : quint16(banner.first().mid(banner.first().lastIndexOf(':') + 1).trimmed().toUInt());
    }

    QProcess process;
    QByteArray log;
};
