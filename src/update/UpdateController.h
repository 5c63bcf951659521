#pragma once
// The update check: at most once a day, and from the Help menu and the about box.
#include <QObject>
#include <QString>

struct MainControls;

namespace update {

class Controller : public QObject {
    Q_OBJECT
public:
    explicit Controller(MainControls& controls);

    // Asks the maker's site for the newest release and pre-release. A newer one always announces
    // itself (newerVersionFound; in a silent run only in the debug log); reportAlways also reports
    // "no newer version" and a failed check. Returns when the check and what it showed are over.
    void CheckForUpdate(bool reportAlways);

signals:
    // A newer version exists: the dotted release and the pre-release text (empty when none).
    // The receiver shows it and returns when the user has dismissed it.
    void newerVersionFound(const QString& release, const QString& prerelease);

private:
    MainControls& w;
    bool checking_ = false;
};

} // namespace update
