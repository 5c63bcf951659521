#pragma once
// Building blocks of the page layout: each creates one control of a kind, names it, places it
// in window coordinates inside its container, applies the look its kind has by default, and
// anchors it. The page files then set what differs; the window connects the handlers
// (Window_Main_Wiring.cpp).
#include "widgets/AnchorLayout.h"

#include <QRgb>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTextEdit;
class QTreeView;
class QTreeWidget;
class QWidget;
class Vq_Dropdown;
class Window_Main;
namespace widgets {
class BevelButton;
class ChartView;
class Rectangle;
} // namespace widgets

namespace layout {

constexpr int L = widgets::AnchorLeft;
constexpr int T = widgets::AnchorTop;
constexpr int R = widgets::AnchorRight;
constexpr int B = widgets::AnchorBottom;
constexpr int LT = L | T;
constexpr int LTR = L | T | R;
constexpr int TR = T | R;
constexpr int RB = R | B;
constexpr int LB = L | B;
constexpr int ALL = L | T | R | B;

// Geometry in window coordinates, as the layout tables give it.
struct Geo {
    int left, top, width, height;
};

enum FontStyle { Plain = 0, Bold = 1, Italic = 2 };

// The control font: the platform's sans-serif face at the size the layout was drawn for.
void applyFont(QWidget* w, int style = Plain);
// Shrinks the control's font, one pixel at a time, until its caption fits its size.
void fitCaption(QWidget* w);

// Names the control, puts it into `parent` at `g` and anchors it.
void place(QWidget* w, const char* name, QWidget* parent, Geo g, int anchors);

widgets::Rectangle* rect(widgets::Rectangle*& m, const char* name, QWidget* parent, Geo g, int anchors = LT);
QLabel* label(QLabel*& m, const char* name, QWidget* parent, Geo g, const QString& text, int anchors = LT,
    int style = Plain);
QPushButton* button(QPushButton*& m, const char* name, QWidget* parent, Geo g, const QString& caption,
    const QString& tip = {}, int anchors = LT);
widgets::BevelButton* bevel(widgets::BevelButton*& m, const char* name, QWidget* parent, Geo g,
    const QString& caption, const QString& tip, int anchors = LT);
QCheckBox* check(QCheckBox*& m, const char* name, QWidget* parent, Geo g, const QString& caption,
    bool checked, const QString& tip = {}, int anchors = LT);
QRadioButton* radio(QRadioButton*& m, const char* name, QWidget* parent, Geo g, const QString& caption,
    bool selected, const QString& tip = {}, int anchors = LT);
// A horizontal scroll bar used as a slider: maximum, then minimum, then value.
QScrollBar* slider(QScrollBar*& m, const char* name, QWidget* parent, Geo g, int minimum, int maximum,
    int value, int anchors = LT);
QLineEdit* field(
    QLineEdit*& m, const char* name, QWidget* parent, Geo g, const QString& tip = {}, int anchors = LT);
QProgressBar* progress(
    QProgressBar*& m, const char* name, QWidget* parent, Geo g, int maximum, int anchors = LT);
QTreeWidget* list(QTreeWidget*& m, const char* name, QWidget* parent, Geo g, int columns, int anchors = LT);
// The same list box without a model: its area gives it one.
QTreeView* modelList(QTreeView*& m, const char* name, QWidget* parent, Geo g, int anchors = LT);
// The same list box on rows of text (widgets::TextRows), for lists rebuilt often or grown without end.
QTreeView* textList(QTreeView*& m, const char* name, QWidget* parent, Geo g, int columns, int anchors = LT);
Vq_Dropdown* dropdown(Vq_Dropdown*& m, const char* name, QWidget* parent, Geo g, int anchors = LT);
widgets::ChartView* chart(widgets::ChartView*& m, const char* name, QWidget* parent, Geo g, int anchors = LT);

void setTextColor(QWidget* w, QRgb colour);
// Column widths of a list box ("39,80,109"): one per column, in pixels.
void setColumnWidths(QTreeView* list, const QString& widths);

// The page files, in the order in which the window creates its controls.
void createResultsSubPages(Window_Main& w);
void createSetupPage(Window_Main& w);
void createResultsPageControls(Window_Main& w);
void createInfoPage(Window_Main& w);
void createNetworkScanPage(Window_Main& w);
void createEmailSettingsPage(Window_Main& w);
void createGeneralSettingsPage(Window_Main& w);
void createAdvancedSettingsPage(Window_Main& w);
void createSettingsTabs(Window_Main& w);
void createLogPage(Window_Main& w);
void createResultsPageTabs(Window_Main& w);
void createAdvancedSettingsTab(Window_Main& w);
void createPrinterChartButton(Window_Main& w);
void createSetupNoteBox(Window_Main& w);

// Return and Enter start the test on the setup and results pages.
void installDefaultButtons(Window_Main& w);
// Keyboard order of each page's focusable controls.
void setTabOrders(Window_Main& w);
// Gives each control the name of its caption for assistive tools, as Qt names a label's buddy.
void nameControls(Window_Main& w);

} // namespace layout
