// The settings page: its sub-page tabs and the General, E-mail and Advanced sub-pages.
#include "mainwindow/LayoutBuild.h"
#include "mainwindow/Window_Main.h"
#include "widgets/BevelButton.h"
#include "widgets/PagePanel.h"
#include "widgets/Rectangle.h"
#include "widgets/Vq_Dropdown.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextEdit>

namespace layout {

namespace {
// Frame colour for every sub-page and for the title bars. The same value frames Rectangle1 on the
// results summary.
constexpr QRgb kSubPageBorder = 0x828790;
constexpr QRgb kTitleFill = 0x56A8E1;
constexpr QRgb kSeparator = 0xDADADA;

// Every sub-page is one white rectangle with the same frame.
void subPage(widgets::Rectangle*& m, const char* name, QWidget* page)
{
    // The member is taken by reference because rect stores the new widget in it. Callers then read
    // that member right away as the parent for the sub-page's controls.
    rect(m, name, page, { 19, 95, 627, 290 }, ALL);
    m->setBorderColor(QColor(kSubPageBorder));
}

// The borderless blue strip across the top of a sub-page with its centred bold title.
void titleBar(widgets::Rectangle*& bar, const char* barName, QLabel*& title, const char* titleName,
    QWidget* parent, const QString& text, QRgb textColour)
{
    // The bar is the sub-page frame (19,95,627,290) brought in by one on the left, top and right,
    // so it sits just inside the frame's border.
    rect(bar, barName, parent, { 20, 96, 625, 22 }, LTR);
    bar->setBorderWidth(0);
    bar->setBorderColor(QColor(kSubPageBorder));
    bar->setFillColor(QColor(kTitleFill));
    // The title is inset 20 from each end of the 625-wide bar: 40 to 625, against the bar's 20 to
    // 645.
    label(title, titleName, bar, { 40, 96, 585, 20 }, text, LTR, Bold);
    title->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // The text colour comes from the caller: 0xFFFFFF for the E-mail and Advanced titles, 0xF7F7F7
    // for General.
    setTextColor(title, textColour);
}

void separator(widgets::Rectangle*& m, const char* name, QWidget* parent, int top)
{
    // A rule one pixel high from x 39 to 626. Controls on each sub-page line up to the same left
    // and right edges; for example, Send Test Email ends at 512+114 = 626.
    rect(m, name, parent, { 39, top, 587, 1 }, LTR);
    m->setBorderColor(QColor(kSeparator));
}
} // namespace

void createEmailSettingsPage(Window_Main& w)
{
    // Sub-page 1 of PagePanel3 is E-mail; General is 0 and Advanced is 2.
    subPage(w.Rectangle_EmailSettings, "Rectangle_EmailSettings", w.PagePanel3->page(1));
    QWidget* box = w.Rectangle_EmailSettings;
    titleBar(w.Rectangle25, "Rectangle25", w.Label22, "Label22", box,
        QStringLiteral("Additional Settings and Options - Email Settings"), 0xFFFFFF);

    // Only this check box, the encryption dropdown and the Help button start enabled. Every other
    // button, field, radio and slider below is created disabled, and nothing in this file turns
    // them on.
    check(w.CheckBox_EmailEnable, "CheckBox_EmailEnable", box, { 39, 130, 236, 20 },
        QStringLiteral("Enable Email Notifications"), false);
    // The three delivery radios share the parent box, so only one can be checked at a time; Manual
    // starts checked.
    radio(w.RadioButton_EmailManual, "RadioButton_EmailManual", box, { 39, 155, 70, 20 },
        QStringLiteral("Manual"), true);
    w.RadioButton_EmailManual->setEnabled(false);
    radio(w.RadioButton_EmailAlways, "RadioButton_EmailAlways", box, { 135, 155, 70, 20 },
        QStringLiteral("Always"), false);
    w.RadioButton_EmailAlways->setEnabled(false);
    radio(w.RadioButton_EmailBelow, "RadioButton_EmailBelow", box, { 231, 155, 70, 20 },
        QStringLiteral("Below"), false);
    w.RadioButton_EmailBelow->setEnabled(false);
    // The slider ranges from 1 to 55 and starts at 1. Label_EmailBelow's "1 Kbps" is fixed text
    // set here, not computed from the slider.
    slider(w.ScrollBar_EmailBelow, "ScrollBar_EmailBelow", box, { 327, 155, 181, 20 }, 1, 55, 1);
    w.ScrollBar_EmailBelow->setEnabled(false);
    label(w.Label_EmailBelow, "Label_EmailBelow", box, { 521, 155, 100, 20 }, QStringLiteral("1 Kbps"));
    w.Label_EmailBelow->setEnabled(false);
    separator(w.Rectangle_Line5, "Rectangle_Line5", box, 187);

    // Rows run every 25 from y 200: server, user, password, from, to and subject, then the
    // encryption and port row at 350. Captions sit at x 39 and fields at 186.
    label(w.Label36, "Label36", box, { 39, 200, 128, 20 }, QStringLiteral("SMTP Server Name:"));
    label(w.Label37, "Label37", box, { 39, 225, 100, 20 }, QStringLiteral("User Name:"));
    label(w.Label38, "Label38", box, { 39, 250, 100, 20 }, QStringLiteral("Password:"));
    label(w.Label39, "Label39", box, { 360, 350, 42, 20 }, QStringLiteral("Port:"));
    // Right-aligned so that "Port:" ends at x 402, next to the port field at 410.
    w.Label39->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label(w.Label41, "Label41", box, { 39, 350, 144, 20 }, QStringLiteral("Connection Encryption:"));
    field(w.TextField_EmailSMTPserver, "TextField_EmailSMTPserver", box, { 186, 199, 304, 22 });
    w.TextField_EmailSMTPserver->setEnabled(false);
    field(w.TextField_EmailUserName, "TextField_EmailUserName", box, { 186, 224, 304, 22 });
    w.TextField_EmailUserName->setEnabled(false);
    field(w.TextField_EmailPassword, "TextField_EmailPassword", box, { 186, 249, 304, 22 });
    // Password echo mode shows mask characters instead of the typed text.
    w.TextField_EmailPassword->setEchoMode(QLineEdit::Password);
    w.TextField_EmailPassword->setEnabled(false);
    button(w.PushButton_SendTestEmail, "PushButton_SendTestEmail", box, { 512, 350, 114, 20 },
        QStringLiteral("Send Test Email"));
    w.PushButton_SendTestEmail->setEnabled(false);
    field(w.TextField_EmailPort, "TextField_EmailPort", box, { 410, 349, 80, 22 });
    w.TextField_EmailPort->setEnabled(false);
    field(w.TextField_EmailTo, "TextField_EmailTo", box, { 186, 299, 304, 22 });
    w.TextField_EmailTo->setEnabled(false);
    label(w.Label42, "Label42", box, { 39, 300, 100, 20 }, QStringLiteral("Email To:"));
    field(w.TextField_EmailFrom, "TextField_EmailFrom", box, { 186, 274, 304, 22 });
    w.TextField_EmailFrom->setEnabled(false);
    label(w.Label43, "Label43", box, { 39, 275, 100, 20 }, QStringLiteral("Email From:"));
    dropdown(w.Vq_Dropdown_EmailConnEncrypt, "Vq_Dropdown_EmailConnEncrypt", box, { 186, 350, 162, 20 });
    // One string feeds both tooltips, so the subject field and its caption always say the same
    // thing.
    const QString subjectTip = QStringLiteral("Leave blank to use the default subject 'Pelvane Results'");
    field(w.TextField_EmailSubject, "TextField_EmailSubject", box, { 186, 324, 304, 22 }, subjectTip);
    w.TextField_EmailSubject->setEnabled(false);
    label(w.Label46, "Label46", box, { 39, 325, 144, 20 }, QStringLiteral("Custom Email Subject:"));
    w.Label46->setToolTip(subjectTip);
    button(w.PushButton_HelpEmail, "PushButton_HelpEmail", box, { 570, 199, 59, 22 }, QStringLiteral("Help"));
}

void createGeneralSettingsPage(Window_Main& w)
{
    subPage(w.Rectangle_17, "Rectangle_17", w.PagePanel3->page(0));
    QWidget* box = w.Rectangle_17;
    // Check boxes sit in two columns, at x 39 and 349. Rows 280 and 300 fall between the rules at
    // 266 and 330, and row 344 falls below the lower rule.
    check(w.CheckBox_DeleteFile, "CheckBox_DeleteFile", box, { 349, 280, 290, 20 },
        QStringLiteral("Delete test file when finished"), true);
    check(w.CheckBox_SharedSettings, "CheckBox_SharedSettings", box, { 39, 280, 265, 20 },
        QStringLiteral("Use Shared Settings"), true,
        QStringLiteral("Choose between shared settings or individual settings based on network adapters"));
    check(w.CheckBox_CheckForUpdate, "CheckBox_CheckForUpdate", box, { 349, 300, 290, 20 },
        QStringLiteral("Automatically check for update"), true);
    // The caption and tooltip describe the two byte units this box chooses between; it starts
    // unchecked.
    check(w.CheckBox_BinaryMode, "CheckBox_BinaryMode", box, { 39, 300, 306, 20 },
        QStringLiteral("Binary Display Mode (1 MiB = 1,048,576 Bytes)"), false,
        QStringLiteral("Checked (1MiB = 1,048,576 bytes) - Unchecked (1 MB = 1,000,000 bytes)"));
    check(w.CheckBox_LogResults, "CheckBox_LogResults", box, { 39, 162, 102, 20 },
        QStringLiteral("Log Results"), false);
    label(w.Label26, "Label26", box, { 39, 130, 244, 20 },
        QStringLiteral("Default display after a successful test"));
    // The log-folder field runs from 231 to 587, and this "..." button starts at 599, to its
    // right.
    button(w.PushButton_LogFolder, "PushButton_LogFolder", box, { 599, 161, 27, 22 }, QStringLiteral("..."),
        {}, TR);
    label(
        w.Label_LogLocation, "Label_LogLocation", box, { 146, 162, 84, 20 }, QStringLiteral("Log Location:"));
    titleBar(w.Rectangle23, "Rectangle23", w.Label21, "Label21", box,
        QStringLiteral("Additional Settings and Options - General Settings"), 0xF7F7F7);
    separator(w.Rectangle_Line1, "Rectangle_Line1", box, 153);
    separator(w.Rectangle_Line2, "Rectangle_Line2", box, 210);
    field(w.TextField_LogFolder, "TextField_LogFolder", box, { 231, 161, 356, 22 }, {}, LTR);
    // "&&" shows as one "&".
    check(w.CheckBox_LogAllThree, "CheckBox_LogAllThree", box, { 39, 183, 300, 20 },
        QStringLiteral("Log all three (Avg, Max, && Min)"), false);
    // The delay label and slider start disabled. The quantity slider below starts enabled at 0,
    // with its label reading "Off". Both label texts are fixed here, not read from the sliders.
    label(w.Label_mTestsDelay, "Label_mTestsDelay", box, { 436, 238, 120, 20 }, QStringLiteral("10 Minutes"));
    w.Label_mTestsDelay->setEnabled(false);
    // The delay slider ranges from 1 to 142 and starts at 69.
    slider(w.ScrollBar_mTestsDelay, "ScrollBar_mTestsDelay", box, { 199, 240, 232, 17 }, 1, 142, 69);
    w.ScrollBar_mTestsDelay->setEnabled(false);
    label(w.Label28, "Label28", box, { 59, 238, 140, 20 }, QStringLiteral("Test Every:"));
    label(w.Label_mTestsQty, "Label_mTestsQty", box, { 436, 218, 120, 20 }, QStringLiteral("Off"));
    // The quantity slider ranges from 0 to 121 and starts at 0.
    slider(w.ScrollBar_mTestsQty, "ScrollBar_mTestsQty", box, { 199, 220, 232, 17 }, 0, 121, 0);
    label(w.Label27, "Label27", box, { 39, 218, 160, 20 }, QStringLiteral("Mulitple Tests:"));
    separator(w.Rectangle_Line3, "Rectangle_Line3", box, 266);
    separator(w.Rectangle_Line4, "Rectangle_Line4", box, 330);
    // The three default-display radios are the only radios in this box, so one is checked at a
    // time; Results starts checked. On screen they run Results (295), Chart (370), Details (445).
    radio(w.RadioButton_DefaultDisplayChart, "RadioButton_DefaultDisplayChart", box, { 370, 130, 70, 20 },
        QStringLiteral("Chart"), false);
    radio(w.RadioButton_DefaultDisplayResults, "RadioButton_DefaultDisplayResults", box, { 295, 130, 70, 20 },
        QStringLiteral("Results"), true);
    radio(w.RadioButton_DefaultDisplayDetails, "RadioButton_DefaultDisplayDetails", box, { 445, 130, 70, 20 },
        QStringLiteral("Details"), false);
    // On reports, details start off and the chart starts on.
    check(w.CheckBox_PrintDetails, "CheckBox_PrintDetails", box, { 39, 344, 290, 20 },
        QStringLiteral("Show details on print/email reports"), false);
    check(w.CheckBox_PrintChart, "CheckBox_PrintChart", box, { 349, 344, 290, 20 },
        QStringLiteral("Show chart on print/email reports"), true);
}

void createAdvancedSettingsPage(Window_Main& w)
{
    subPage(w.Rectangle_AdvancedSettings, "Rectangle_AdvancedSettings", w.PagePanel3->page(2));
    QWidget* box = w.Rectangle_AdvancedSettings;
    titleBar(w.Rectangle26, "Rectangle26", w.Label23, "Label23", box,
        QStringLiteral("Additional Settings and Options - Advanced Settings"), 0xFFFFFF);
    // Rows at y 130, 162 and 194 pair the cache dropdown, the packet re-creation dropdown and the
    // chunk-size slider with their captions at x 39. The controls themselves start at x 210.
    label(w.Label33, "Label33", box, { 39, 130, 170, 20 }, QStringLiteral("Advanced Cache Override"));
    label(w.Label_ChunkSize, "Label_ChunkSize", box, { 340, 194, 60, 20 }, QStringLiteral("512 KB"));
    // The slider ranges from 1 to 8 and starts at 7. The "512 KB" label text is fixed here.
    slider(w.ScrollBar_ChunkSize, "ScrollBar_ChunkSize", box, { 210, 194, 118, 20 }, 1, 8, 7);
    label(w.Label35, "Label35", box, { 39, 194, 80, 20 }, QStringLiteral("Chunk Size"));
    button(w.PushButton_Reset, "PushButton_Reset", box, { 546, 131, 80, 20 }, QStringLiteral("Reset All"),
        QStringLiteral("Reset All Settings"), TR);
    button(w.PushButton_CopyCommandLineArgs, "PushButton_CopyCommandLineArgs", box, { 39, 355, 159, 20 },
        QStringLiteral("Copy Args to Clipboard"), {}, LB);
    label(w.Label44, "Label44", box, { 39, 228, 183, 20 }, QStringLiteral("Command Line Arguments"));
    // Rectangle16 frames the text area, which is placed one pixel inside it (40,251,585,98 within
    // 39,250,587,100).
    rect(w.Rectangle16, "Rectangle16", box, { 39, 250, 587, 100 }, ALL);

    // Built by hand rather than with a helper, and stored in the member at once. Rectangle16 is
    // its Qt parent, so it is owned and deleted along with that rectangle.
    auto* args = new QTextEdit(w.Rectangle16);
    w.TextArea_CommandLineArgs = args;
    args->setReadOnly(true);
    args->setAcceptRichText(false);
    args->setFrameShape(QFrame::NoFrame);
    // Lines wrap at the widget's width, so no horizontal scroll bar is needed; the vertical one
    // appears only when the text overflows.
    args->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    args->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    args->setLineWrapMode(QTextEdit::WidgetWidth);
    // Read-only, yet the user selects and copies from it with mouse and keyboard.
    args->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Strong focus lets a click or Tab give the area keyboard focus, which keyboard selection
    // needs.
    args->setFocusPolicy(Qt::StrongFocus);
    // On macOS, this turns off the focus ring Qt would otherwise draw around the area.
    args->setAttribute(Qt::WA_MacShowFocusRect, false);
    applyFont(args);
    place(args, "TextArea_CommandLineArgs", w.Rectangle16, { 40, 251, 585, 98 }, ALL);

    // The silent-mode dropdown shares the row of the arguments caption, spanning 223 to 245, and
    // its right edge is at x 626 (410+216).
    dropdown(w.Vq_Dropdown_Silent, "Vq_Dropdown_Silent", box, { 410, 223, 216, 22 }, TR);
    dropdown(w.Vq_Dropdown_Cache, "Vq_Dropdown_Cache", box, { 210, 130, 190, 20 });
    label(w.Label45, "Label45", box, { 39, 162, 159, 20 }, QStringLiteral("File (packet) re-creation"));
    dropdown(w.Vq_Dropdown_PacketCreation, "Vq_Dropdown_PacketCreation", box, { 210, 162, 190, 20 });
}

void createSettingsTabs(Window_Main& w)
{
    QWidget* page = w.PagePanel_Main->page(4);
    // Settings is page 4 of PagePanel_Main. Its tabs sit at x 463, 523 and 583, each 60 wide, so
    // they touch edge to edge and end at 643. General is the only tab given setValue(true), so it
    // starts selected.
    bevel(w.BevelButton_GeneralSettings, "BevelButton_GeneralSettings", page, { 463, 385, 60, 22 },
        QStringLiteral("General"), QStringLiteral("Select this tab for General settings"), RB);
    w.BevelButton_GeneralSettings->setSticky(true);
    w.BevelButton_GeneralSettings->setValue(true);
    bevel(w.BevelButton_EmailSettings, "BevelButton_EmailSettings", page, { 523, 385, 60, 22 },
        QStringLiteral("Email"), QStringLiteral("Select this tab for Email settings"), RB);
    w.BevelButton_EmailSettings->setSticky(true);
}

void createAdvancedSettingsTab(Window_Main& w)
{
    // The Advanced tab is made here, apart from the other two, at x 583, right after Email.
    bevel(w.BevelButton_AdvancedSettings, "BevelButton_AdvancedSettings", w.PagePanel_Main->page(4),
        { 583, 385, 60, 22 }, QStringLiteral("Adv"), QStringLiteral("Select this tab for Advanced settings"),
        RB);
    w.BevelButton_AdvancedSettings->setSticky(true);
}

} // namespace layout
