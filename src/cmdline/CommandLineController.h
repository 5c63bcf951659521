#pragma once
// The start-up action: once the main window has opened and read the settings, the main timer's
// first tick applies the command-line options to the controls and, in a silent or automatic-start
// run, starts the test.
#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <functional>

struct MainControls;

namespace TestRun {
class Controller;
}

namespace cmdline {

class Controller : public QObject {
    Q_OBJECT
public:
    Controller(MainControls& controls, TestRun::Controller& testRun);

    // The main timer's tick: the start-up action, once, at the first tick after the open sequence.
    void TimerMain_Action();

    // The work of the action: prepares the controls, applies every argument in order (a location
    // that a later MAC's record replaced is set again), turns the write test on for a folder test
    // and, when silent or asked to start by itself, pushes Start.
    void runStartupAction(const QStringList& arguments, bool silent, bool autoStart);

    // Where an SMTP3 value's pass phrase comes from (the settings store's phrase).
    void setPassPhraseSource(std::function<QByteArray()> source) { passPhrase_ = std::move(source); }

private:
    void pushStart(bool silent);

    MainControls& w;
    TestRun::Controller& testRun_;
    bool done_ = false;
    std::function<QByteArray()> passPhrase_;
};

} // namespace cmdline
