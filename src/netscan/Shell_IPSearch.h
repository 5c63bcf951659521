#pragma once
// One running scan helper: starts Kavo_Helper2 for a run of addresses without waiting for it and
// gathers what it prints.
#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>

class Shell_IPSearch : public QProcess {
    Q_OBJECT
public:
    Shell_IPSearch(const QString& sNetID, qint64 sNumberOfNodes, QObject* parent = nullptr);

    // Starts the helper at `helperPath` with the run's first address, its count, "False" and the
    // initial wait 1000; a missing helper starts nothing and the shell counts as ended at once.
    void IPSearch(const QString& helperPath);
    // Appends what the helper has printed so far.
    void Event_DataAvailable();
    bool isRunning() const { return state() != QProcess::NotRunning; }
    // Milliseconds since the helper was started (0 when it never was).
    qint64 runningMs() const { return m_started.isValid() ? m_started.elapsed() : 0; }
    // Ends a helper that has run too long; its complete lines are kept.
    void stop();
    // The gathered output, whole lines only.
    QString result();

    QString sNetID;
    qint64 sNumberOfNodes = 0;
    QByteArray sResult;

private:
    QElapsedTimer m_started;
};
