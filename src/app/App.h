#pragma once
// The application object of Pelvane: its start-up, its command-line arguments and its version data.
#include <QApplication>
#include <QStringList>

class App : public QApplication {
    Q_OBJECT
public:
    enum Stage { Development = 0, Alpha = 1, Beta = 2, Final = 3 };
    static constexpr int MajorVersion = 4;
    static constexpr int MinorVersion = 4;
    static constexpr int BugVersion = 0;
    static constexpr int NonReleaseVersion = 0;
    static constexpr Stage StageCode = Final;
    static QString ShortVersion(); // "4.4.0"

    // Set by the argument "SILENT-FALSE": start a test by itself with the window shown.
    static inline bool AutoStart = false;
    // The command-line arguments split at " /", without the program path.
    static inline QStringList CommandArgs;

    App(int& argc, char** argv);

    // The start-up: defaults, command line (the raw arguments after the program path, taken before
    // the toolkit removed its own), silent mode; then creates the main window and shows it (or keeps it
    // hidden in a silent run). Call once, before exec(). Defined with the program (App_Open.cpp), as it
    // builds the main window.
    void Event_Open(const QStringList& rawArguments);
};
