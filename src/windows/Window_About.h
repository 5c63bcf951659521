#pragma once
// The about box: the product's name, logo and running version, a link that runs the update check
// and links to the maker's web site and its F.A.Q. page. Modal; Ok (or Return) closes it.
#include <QDialog>
#include <QPixmap>

class LinkLabel;
class QLabel;
class QPushButton;
namespace widgets {
class Rectangle;
}

// A plain area that shows a picture as its backdrop.
class AboutCanvas : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    QPixmap Backdrop;

signals:
    void Paint(QPainter* g);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class Window_About : public QDialog {
    Q_OBJECT
public:
    // The one box: the open one, or a new one with its open handlers run.
    static Window_About* instance();
    // The open box, or null.
    static Window_About* existing();

    QPushButton* PushButton_Ok = nullptr;
    QLabel* Label7 = nullptr;
    widgets::Rectangle* Rectangle2 = nullptr;
    LinkLabel* LinkLabel1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label1 = nullptr;
    AboutCanvas* Canvas1 = nullptr;
    LinkLabel* LinkLabel3 = nullptr;
    LinkLabel* LinkLabel2 = nullptr;
    QLabel* Label3 = nullptr;

    void PushButton_Ok_Action();
    // "Check for update": asks for the update check and returns when it is over.
    bool LinkLabel1_MouseDown(qint64 x, qint64 y);
    void Label2_Open();
    void Canvas1_Paint(QPainter* g);
    void Canvas1_Open();

signals:
    // The user asked for the update check; the receiver runs it before returning.
    void checkForUpdateRequested();

protected:
    // No cancel button: Escape does not close the box.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    explicit Window_About(QWidget* parent);
};
