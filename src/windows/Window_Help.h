#pragma once
// The help window: a dark header with the logo and "Pelvane Help", the table of contents as a tree
// on the left and the help page on the right, a splitter between them. One instance, created on
// first use; closing destroys it, and the next use reads the contents again.
#include <QSplitter>
#include <QSplitterHandle>
#include <QWidget>

class QLabel;
class QTextBrowser;
class QTreeWidgetItem;
namespace widgets {
class TreeView;
} // namespace widgets

namespace windows {

// The bar between tree and page: Style 0 plain, 1 for a dark appearance.
class HelpSplitterBar : public QSplitterHandle {
    Q_OBJECT
public:
    HelpSplitterBar(Qt::Orientation orientation, QSplitter* parent);
    int Style() const { return style_; }
    void setStyle(int style);
    int MinimumLeftTop = 50;
    int MinimumRightBottom = 50;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int style_ = 0;
};

class HelpBody : public QSplitter {
    Q_OBJECT
public:
    explicit HelpBody(QWidget* parent);

protected:
    QSplitterHandle* createHandle() override;
};

class Window_Help : public QWidget {
    Q_OBJECT
public:
    // The open window, or a new one (its tree built, its start page loaded, shown).
    static Window_Help* instance();
    // The open window, or null.
    static Window_Help* existing();

    // Brings the window to the front; the tree and the page stay as they are.
    void Show();
    // Shows the page at that address.
    void LoadURL(const QUrl& address);

    QWidget* Canvas_Header = nullptr;
    QWidget* Canvas_Logo = nullptr;
    QLabel* Label7 = nullptr;
    HelpBody* Canvas_Body = nullptr;
    widgets::TreeView* treeVIEW1 = nullptr;
    QTextBrowser* HTMLViewer1 = nullptr;
    HelpSplitterBar* GraffitiSplitter1 = nullptr;

    void treeVIEW1_Open();
    void treeVIEW1_NodeClick(QTreeWidgetItem* node);
    void treeVIEW1_NodeExpanded(QTreeWidgetItem* node);
    void treeVIEW1_NodeCollapsed(QTreeWidgetItem* node);
    void HTMLViewer1_Open();
    void GraffitiSplitter1_Moving();
    void Canvas_Header_Paint(QPainter& g);
    void Canvas_Logo_Paint(QPainter& g);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    explicit Window_Help(QWidget* parent);
};

} // namespace windows
