// The setup page: interface box, port box, test box, Open and Start Test, and the note box.
#include "core/PacketSizeLabel.h"
#include "mainwindow/LayoutBuild.h"
#include "mainwindow/Window_Main.h"
#include "widgets/PagePanel.h"
#include "widgets/Rectangle.h"
#include "widgets/Vq_Dropdown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>

namespace layout {

namespace {
// The fill colour shared by every grey box on the setup page.
constexpr QRgb kGrey = 0xE7E7E7;

void greyBox(widgets::Rectangle* r)
{
    r->setFillColor(QColor(kGrey));
}

// Port fields take up to five digits and nothing else.
void portMask(QLineEdit* f)
{
    // setMaxLength and the pattern both stop at five digits. The validator must match the whole
    // text, so "80a" is refused, while an empty field is accepted. The validator gets f as its
    // parent, so it is deleted along with the field.
    f->setMaxLength(5);
    f->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), f));
}
// A size label shows every size its slider reaches, in either unit: its face is fitted to the
// widest of them, not only to the first.
void fitSizeLabel(QLabel* label, const QScrollBar* slider)
{
    // Keeps the current text so it can be put back after the trial texts.
    const QString shown = label->text();
    // With ScrollBar_Min's range of 0 to 63, that is 64 positions in each unit, or 128 candidate
    // texts, each passed through fitCaption.
    for (bool binary : { false, true }) {
        for (int p = slider->minimum(); p <= slider->maximum(); ++p) {
            const QString text = core::packetSizeLabel(p, binary);
            // A null text from packetSizeLabel is skipped and plays no part in the fitting.
            if (text.isNull())
                continue;
            label->setText(text);
            fitCaption(label);
        }
    }
    // Restores the label's first text, such as "1 MB".
    label->setText(shown);
}
} // namespace

void createSetupPage(Window_Main& w)
{
    // Setup is page 0 of PagePanel_Main.
    QWidget* page = w.PagePanel_Main->page(0);

    // Interface box.
    greyBox(rect(w.Rectangle3, "Rectangle3", page, { 20, 99, 324, 100 }, LTR));
    // IPv4 and IPv6 share Rectangle3, so only one can be checked; IPv4 starts checked. IPv6 starts
    // disabled and hidden, and so does its address box Rectangle11, which hides Label_IPv6Address
    // with it.
    radio(w.RadioButton_IPv6, "RadioButton_IPv6", w.Rectangle3, { 30, 161, 59, 18 }, QStringLiteral("IP v6:"),
        false);
    w.RadioButton_IPv6->setEnabled(false);
    w.RadioButton_IPv6->hide();
    radio(w.RadioButton_IPv4, "RadioButton_IPv4", w.Rectangle3, { 30, 134, 60, 22 }, QStringLiteral("IP v4:"),
        true);
    label(w.Label1, "Label1", w.Rectangle3, { 30, 107, 59, 22 }, QStringLiteral("MAC:"));
    greyBox(rect(w.Rectangle10, "Rectangle10", w.Rectangle3, { 91, 134, 240, 22 }, LTR));
    label(w.Label_IPv4Address, "Label_IPv4Address", w.Rectangle10, { 95, 135, 235, 20 }, QString(), LTR);
    w.Label_IPv4Address->setToolTip(QStringLiteral("This is the IP address of this Network Card"));
    greyBox(rect(w.Rectangle11, "Rectangle11", w.Rectangle3, { 91, 161, 240, 22 }, LTR));
    w.Rectangle11->hide();
    label(w.Label_IPv6Address, "Label_IPv6Address", w.Rectangle11, { 95, 162, 235, 20 }, QString(), LTR);
    dropdown(w.Vq_Dropdown_MAC, "Vq_Dropdown_MAC", w.Rectangle3, { 91, 107, 240, 22 });

    // Port box (server test only).
    greyBox(rect(w.Rectangle2, "Rectangle2", page, { 356, 99, 181, 100 }, TR));
    // The whole port box starts hidden, and its child controls are hidden along with it.
    w.Rectangle2->hide();
    label(w.Label6, "Label6", w.Rectangle2, { 443, 105, 56, 20 }, QStringLiteral("Port:"));
    w.Label6->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    field(w.TextField_PortTCP, "TextField_PortTCP", w.Rectangle2, { 443, 125, 56, 22 },
        QStringLiteral("TCP Port to use for testing.  Make sure Kavo Server is using the same port"));
    // Both port fields get the same five-digit mask.
    portMask(w.TextField_PortTCP);
    field(w.TextField_PortUDP, "TextField_PortUDP", w.Rectangle2, { 443, 152, 56, 22 });
    portMask(w.TextField_PortUDP);
    w.TextField_PortUDP->setEnabled(false);
    w.TextField_PortUDP->hide();
    radio(w.RadioButton_UDP, "RadioButton_UDP", w.Rectangle2, { 376, 152, 55, 20 }, QStringLiteral("UDP:"),
        false);
    w.RadioButton_UDP->setEnabled(false);
    w.RadioButton_UDP->hide();
    // TCP starts checked. UDP, the other choice in Rectangle2, starts disabled and hidden, along
    // with its field.
    radio(w.RadioButton_TCP, "RadioButton_TCP", w.Rectangle2, { 376, 125, 55, 22 }, QStringLiteral("TCP:"),
        true);

    // Test box.
    greyBox(rect(w.Rectangle4, "Rectangle4", page, { 20, 211, 517, 182 }, ALL));
    QWidget* box = w.Rectangle4;
    // Both size sliders range from 0 to 63 and start at 0. fitSizeLabel reads these ranges further
    // down, so the sliders must be created before it is called.
    slider(w.ScrollBar_Max, "ScrollBar_Max", box, { 156, 299, 305, 22 }, 0, 63, 0, LTR);
    // With no focus, neither clicks nor Tab move keyboard focus onto the sliders.
    w.ScrollBar_Max->setFocusPolicy(Qt::NoFocus);
    slider(w.ScrollBar_Min, "ScrollBar_Min", box, { 156, 272, 305, 22 }, 0, 63, 0, LTR);
    w.ScrollBar_Min->setFocusPolicy(Qt::NoFocus);

    auto* combo = new QComboBox(box);
    w.ComboBox_FolderKavoServer = combo;
    // The box is editable, but NoInsert keeps typed entries out of its list, and with no
    // completer, typing does not auto-complete from the list items.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    combo->setToolTip(QStringLiteral("Enter Folder/Server manually, or choose from the button to the right"));
    applyFont(combo);
    place(combo, "ComboBox_FolderKavoServer", box, { 156, 245, 305, 22 }, LTR);

    check(w.CheckBox_TestRead, "CheckBox_TestRead", box, { 395, 220, 102, 20 }, QStringLiteral("Test Read"),
        true);
    // Captions at x 30 line up with the controls at x 156 on rows 245, 272, 299, 326 and 353.
    label(w.Label_Packets, "Label_Packets", box, { 30, 326, 116, 22 }, QStringLiteral("Packets (1-1000):"),
        LT, Bold);
    label(w.Label4, "Label4", box, { 30, 299, 116, 22 }, QStringLiteral("Packet Size (max):"), LT, Bold);
    label(w.Label3, "Label3", box, { 30, 272, 116, 22 }, QStringLiteral("Packet Size (min):"), LT, Bold);
    label(w.Label_FolderKavoServer, "Label_FolderKavoServer", box, { 30, 245, 116, 22 },
        QStringLiteral("Folder:"), LT, Bold);
    check(w.CheckBox_KavoServer, "CheckBox_KavoServer", box, { 30, 220, 246, 20 },
        QStringLiteral("Testing to Pelvane Server"), false,
        QStringLiteral("Choose to test to a folder or Kavo Server"));
    check(w.CheckBox_TestWrite, "CheckBox_TestWrite", box, { 288, 220, 100, 20 },
        QStringLiteral("Test Write"), true);
    // Test Write starts checked but disabled.
    w.CheckBox_TestWrite->setEnabled(false);
    field(w.TextField_Packets, "TextField_Packets", box, { 156, 326, 52, 22 },
        QStringLiteral("Number of Packets to test with"));
    button(w.PushButton_Folder, "PushButton_Folder", box, { 471, 246, 27, 20 }, QStringLiteral("..."),
        QStringLiteral("Choose Folder/Server to test to"), TR);
    // Label9, and the seconds caption and field further down, share the y 299 row with the
    // max-size slider and start hidden.
    label(w.Label9, "Label9", box, { 211, 299, 213, 22 }, QStringLiteral("(Approximate Write Time)"));
    w.Label9->hide();
    check(w.CheckBox_VaryPacketSize, "CheckBox_VaryPacketSize", box, { 337, 329, 138, 20 },
        QStringLiteral("Vary Packet Sizes"), false,
        QStringLiteral("Randomly choose packet sizes between Min & Max"), TR);
    greyBox(rect(w.Rectangle12, "Rectangle12", box, { 471, 272, 55, 22 }, TR));
    label(w.Label_PacketSizeMin, "Label_PacketSizeMin", w.Rectangle12, { 476, 273, 48, 20 },
        QStringLiteral("1 MB"), TR);
    // The size label paints its own background over the grey box behind it.
    w.Label_PacketSizeMin->setAutoFillBackground(true);
    // The label is sized for every text ScrollBar_Min can lead to, then set back to "1 MB".
    fitSizeLabel(w.Label_PacketSizeMin, w.ScrollBar_Min);
    greyBox(rect(w.Rectangle13, "Rectangle13", box, { 471, 299, 55, 22 }, TR));
    label(w.Label_PacketSizeMax, "Label_PacketSizeMax", w.Rectangle13, { 476, 300, 48, 20 },
        QStringLiteral("1 MB"), TR);
    w.Label_PacketSizeMax->setAutoFillBackground(true);
    fitSizeLabel(w.Label_PacketSizeMax, w.ScrollBar_Max);
    button(w.PushButton_RemoveFromList, "PushButton_RemoveFromList", box, { 502, 246, 24, 20 },
        QStringLiteral("X"), QStringLiteral("Remove Folder/Server from list"), TR);
    label(w.Label31, "Label31", box, { 30, 353, 100, 22 }, QStringLiteral("Log Notes:"), LT, Bold);
    field(w.TextField_LogNotes, "TextField_LogNotes", box, { 156, 353, 305, 22 }, QString(), LTR);
    label(w.Label34, "Label34", box, { 30, 299, 116, 22 }, QStringLiteral("Seconds (1-3600):"), LT, Bold);
    w.Label34->hide();
    field(w.TextField_Seconds, "TextField_Seconds", box, { 156, 299, 52, 22 },
        QStringLiteral("Number of Seconds to Write test with"));
    w.TextField_Seconds->hide();

    // The two buttons at the bottom right.
    button(w.PushButton_Start0, "PushButton_Start0", page, { 567, 371, 80, 22 }, QStringLiteral("Start Test"),
        QStringLiteral("Start test now"), RB);
    button(w.PushButton_Open, "PushButton_Open", page, { 567, 336, 80, 22 }, QStringLiteral("Open"),
        QStringLiteral("Open settings and results from a previous saved test"), RB);
}

void createSetupNoteBox(Window_Main& w)
{
    QWidget* page = w.PagePanel_Main->page(0);
    // The note box takes the spot to the right of the interface box. It covers most of the area of
    // the hidden port box Rectangle2: 351 to 640, against 356 to 537.
    greyBox(rect(w.Rectangle17, "Rectangle17", page, { 351, 99, 289, 100 }));
    label(w.Label_xNICS, "Label_xNICS", w.Rectangle17, { 356, 104, 279, 90 },
        QStringLiteral(
            "Selecting a different Network Interface only applies when testing to Kavo Server.  It does "
            "NOT make a difference when testing to a shared folder.  Your computer's Operating System "
            "chooses it automatically.  "),
        LT, Italic);
    // Word wrap with top-left alignment lets the text run over several lines from the top of its
    // 279x90 area.
    w.Label_xNICS->setWordWrap(true);
    w.Label_xNICS->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The italic font is applied before fitCaption, so fitCaption works with the same face the
    // label shows.
    applyFont(w.Label_xNICS, Italic);
    fitCaption(w.Label_xNICS);
    setTextColor(w.Label_xNICS, 0x326565);
}

} // namespace layout
