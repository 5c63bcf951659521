#pragma once
// Results files and printing: saving and opening a results file, and the printed report.
#include <QObject>

struct MainControls;

namespace resultsfiles {

class Controller : public QObject {
    Q_OBJECT
public:
    explicit Controller(MainControls& controls);

    void PushButton_Open_Action();
    void PushButton_Save_Action();
    void PushButton_Print_Action();

private:
    MainControls& w;
};

} // namespace resultsfiles
