// The toolbar: its buttons and Help menu, carrying out a choice, the Help arrow, the window's layout
// for a new toolbar height and the buttons' help tags.
#include "app/App.h"
#include "app/Services.h"
#include "app/ShellIcons.h"
#include "logview/LogViewController.h"
#include "mainwindow/Window_Main.h"
#include "settingspages/SettingsPagesController.h"
#include "update/UpdateController.h"
#include "widgets/AnchorLayout.h"
#include "widgets/PagePanel.h"
#include "widgets/Rectangle.h"
#include "widgets/TBCanvas.h"
#include "windows/WindowsController.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

namespace {

// One toolbar slot. For a separator the caption, help tag and icon are ignored.
struct ToolbarEntry {
    const char* name; // nullptr: a separator
    const char* caption;
    const char* helpTag;
    ShellIcons::Icon icon;
};

// kHelpButtonIndex is HelpBtn's position in this table, separators included. Adding or removing an
// entry before HelpBtn means changing that constant as well.
constexpr ToolbarEntry kEntries[] = {
    { "HomeBtn", "Home", "Start Here", ShellIcons::Home },
    { "ResultsBtn", "Results", "View the results here", ShellIcons::Results },
    { nullptr, nullptr, nullptr, ShellIcons::Home },
    { "InfoBtn", "Details", "Show Information Window with details about the test", ShellIcons::Info },
    { "LogBtn", "View Log", "View Log File", ShellIcons::Log },
    { nullptr, nullptr, nullptr, ShellIcons::Home },
    { "OptionsBtn", "Options", "Additional Settings and Options", ShellIcons::Options },
    { nullptr, nullptr, nullptr, ShellIcons::Home },
    { "NetworkBtn", "Network Scan", "View all devices on your network", ShellIcons::Network },
    { nullptr, nullptr, nullptr, ShellIcons::Home },
    { "HelpBtn", "Help", "Click here for help options", ShellIcons::Help },
};

constexpr int kHelpButtonIndex = 10;

const char* const kDocumentationUrl = "https://www.brenmoor.com/pelvane_doc";

// Button and menu names are matched without regard to case.
bool sameName(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The tag is stored as the action's data. TBCanvas1_Action matches these same tags behind an
// "HelpBtn." prefix.
void addMenuItem(QMenu* menu, const char* text, const char* tag)
{
    QAction* a = menu->addAction(QString::fromLatin1(text));
    a->setData(QString::fromLatin1(tag));
}

} // namespace

void Window_Main::TBCanvas1_Open()
{
    // The menu must exist before the buttons are created, because HelpBtn is given it as its
    // drop-down. The Beta Info item is added only for a stage other than Final.
    Menu_Help = new QMenu(this);
    Menu_Help->setObjectName(QStringLiteral("Menu_Help"));
    addMenuItem(Menu_Help, "Help Topics", "HelpTopics");
    addMenuItem(Menu_Help, "Help Topics (Online)", "HelpTopicsOnline");
    addMenuItem(Menu_Help, "Check for Update", "CheckForUpdates");
    if (App::StageCode != App::Final)
        addMenuItem(Menu_Help, "Beta Info", "BetaInfo");
    addMenuItem(Menu_Help, "About", "About");

    for (const ToolbarEntry& e : kEntries) {
        if (!e.name) {
            TBCanvas1->createTextSeparator();
            continue;
        }
        const QString name = QString::fromLatin1(e.name);
        TBCanvas1->createButton(QString::fromLatin1(e.caption), name, QString::fromLatin1(e.helpTag),
            ShellIcons::picture(e.icon), QPixmap(), true, true,
            name == QLatin1String("HelpBtn") ? Menu_Help : nullptr, 0);
    }
    // Presses button 0, the Home entry, as the starting choice.
    TBCanvas1->push(0, false);
}

void Window_Main::TBCanvas1_Action(const QString& name)
{
    // Any choice other than the log button, Help menu items included, first asks about unsaved log
    // edits. No discards them by disabling the save button and clearing the flag.
    if (!sameName(name, "LogBtn") && logView_->SaveLog) {
        const bool save = Globals::Vq_YesNo(
            QStringLiteral("You have made changes to the log file.  Do you want to save these changes?\n\n"
                           "CAUTION! Selecting 'No' will cause your changes to be lost."),
            QStringLiteral("Save Changes To Log File"));
        if (save) {
            logView_->PushButton_SaveLog_Action(); // runs even while the button is disabled
        } else {
            PushButton_SaveLog->setEnabled(false);
            logView_->SaveLog = false;
        }
    }

    // The page is read once before any switch. showPage returns false when that page is already
    // shown, so the log reload and the command-line refresh run only on a real change of page.
    // Pages: 0 home, 1 results, 2 details, 3 log, 4 options, 5 network scan.
    const int page = PagePanel_Main->value();
    auto showPage = [&](int target, const QString& hint) {
        if (page == target)
            return false;
        Label_Help->setText(hint);
        PagePanel_Main->setValue(target);
        return true;
    };

    if (sameName(name, "HomeBtn")) {
        showPage(0, QString());
    } else if (sameName(name, "ResultsBtn")) {
        showPage(1, QString());
    } else if (sameName(name, "InfoBtn")) {
        showPage(2, QString());
    } else if (sameName(name, "LogBtn")) {
        if (showPage(3, QStringLiteral("Use <Ctrl> and <Shift> to multi-select - Right Click for options")))
            logView_->PushButton_LoadLog_Action();
    } else if (sameName(name, "NetworkBtn")) {
        showPage(5, QString());
    } else if (sameName(name, "OptionsBtn")) {
        if (showPage(4, QString()))
            settingsPages_->GenerateCommandLineArgs();
    } else if (sameName(name, "HelpBtn.HelpTopics")) {
        windows_->Window_Help_Show();
    } else if (sameName(name, "HelpBtn.HelpTopicsOnline")) {
        // openUrlSeam replaces the desktop call whenever it is set.
        const QUrl url(QString::fromLatin1(kDocumentationUrl));
        // Without a browser the system only writes to standard error: the user is told here.
        if (!(openUrlSeam ? openUrlSeam(url) : QDesktopServices::openUrl(url)))
            Globals::Vq_MsgBox(
                QStringLiteral("Unable to open the online help: no web browser could be started.\n\n"
                               "Please open %1 in a web browser.")
                    .arg(url.toString()),
                QStringLiteral("Pelvane Online Help"));
    } else if (sameName(name, "HelpBtn.CheckForUpdates")) {
        update_->CheckForUpdate(true);
    } else if (sameName(name, "HelpBtn.BetaInfo") || sameName(name, "HelpBtn.About")) {
        windows_->Window_About_ShowModal();
    }

    // The pages are repainted after every choice, including one that changed nothing.
    PagePanel_Main->update();
}

// Draws the Help button's drop-down arrow at its right edge. The arrow is three horizontal lines,
// 6, 4 and 2 pixels wide, forming a downward triangle. Its top row depends on the display type,
// and unknown types draw nothing. With x = 500 and w = 60 the arrow starts at X = 555. It is black
// when the button is enabled and the disabled text colour otherwise.
void Window_Main::TBCanvas1_PaintMore(int index, QPainter* g, int x, int, int w, int)
{
    if (index != kHelpButtonIndex || !g)
        return;
    int r = 0;
    switch (TBCanvas1->displayType()) {
    case 0:
    case 3:
        r = 23;
        break;
    case 1:
    case 4:
        r = 21;
        break;
    case 2:
    case 5:
    case 6:
        r = 13;
        break;
    default:
        return;
    }
    g->save();
    g->setPen(TBCanvas1->buttonEnabled(kHelpButtonIndex)
            ? QColor(0, 0, 0)
            : TBCanvas1->palette().color(QPalette::Disabled, QPalette::WindowText));
    const int X = x + w - 5;
    g->drawLine(X, r, X + 5, r);
    g->drawLine(X + 1, r + 1, X + 4, r + 1);
    g->drawLine(X + 2, r + 2, X + 3, r + 2);
    g->restore();
}

// Dropping the bottom anchor stops the window's resize from stretching the pages; AnchorAll is
// restored at the end. With top 55, header 22, pages 335 and version 22, the content height
// becomes 434. The new minimum is MinHeight0 plus the toolbar's new height.
void Window_Main::TBCanvas1_DisplayChanged(int newHeight)
{
    using namespace widgets;
    // The pages keep their height while the window's height follows the toolbar's.
    setAnchors(PagePanel_Main, AnchorLeft | AnchorTop | AnchorRight);
    TBCanvas1->resize(TBCanvas1->width(), newHeight);
    const int top = TBCanvas1->minHeight();
    Rectangle_Header->move(Rectangle_Header->x(), top);
    PagePanel_Main->move(PagePanel_Main->x(), top + Rectangle_Header->height());

    const int newMinimum = static_cast<int>(MinHeight0) + TBCanvas1->height();
    // Qt clamps a size to the current minimum: lower the minimum first when the window shrinks.
    if (newMinimum < contentMinimumHeight()) {
        setContentMinimumHeight(newMinimum);
        if (layout())
            layout()->activate();
    }
    setContentHeight(top + Rectangle_Header->height() + PagePanel_Main->height() + Label_Version->height());
    setContentMinimumHeight(newMinimum);
    if (layout())
        layout()->activate();

    setAnchors(PagePanel_Main, AnchorAll);
}

void Window_Main::TBCanvas1_HelpTagText(const QString& text)
{
    // The tooltip is replaced only when the text differs ignoring case, so the same tag is not set
    // over and over.
    if (text.compare(TBCanvas1->toolTip(), Qt::CaseInsensitive) != 0)
        TBCanvas1->setToolTip(text);
}
