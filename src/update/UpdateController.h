#pragma once
// The update check: at most once a day, and from the Help menu.
#include <QObject>

struct MainControls;

namespace update {

class Controller : public QObject {
    Q_OBJECT
public:
    explicit Controller(MainControls& controls);

    // Asks the maker's site for the current version; reportAlways also reports "no newer version"
    // and a failed check.
    void CheckForUpdate(bool reportAlways);

private:
    MainControls& w;
};

} // namespace update
