#include "logview/Window_LogNoteEditor.h"

#include "app/Connect.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace logview {

Window_LogNoteEditor::Window_LogNoteEditor(QWidget* parent, std::function<void(const QString&)> onOk)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_onOk(std::move(onOk))
{
    setObjectName(QStringLiteral("Window_LogNoteEditor"));
    setWindowTitle(QStringLiteral("Log Note Editor"));
    setFixedSize(432, 128);
    setModal(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE7, 0xE7, 0xE7));
    setPalette(pal);
    setAutoFillBackground(true);

    Label1 = new QLabel(QStringLiteral("Please enter the note for the selected log entries:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(20, 20, 300, 20);
    PushButton1 = new QPushButton(QStringLiteral("OK"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(332, 20, 80, 22);
    PushButton1->setDefault(true);
    PushButton1->setAutoDefault(true);
    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setGeometry(332, 52, 80, 22);
    PushButton2->setAutoDefault(false);
    TextField1 = new QLineEdit(this);
    TextField1->setObjectName(QStringLiteral("TextField1"));
    TextField1->setGeometry(20, 86, 392, 22);
    Label1->setBuddy(TextField1); // names the field for assistive tools
    setTabOrder(PushButton1, PushButton2);
    setTabOrder(PushButton2, TextField1);
    // The field is the one control that takes typing: it has the focus when the editor opens, and
    // Return still presses OK.
    TextField1->setFocus();

    app::connectHandler(PushButton1, &QPushButton::clicked, this, "PushButton1_Action", [this] {
        if (m_onOk)
            m_onOk(TextField1->text());
        accept();
    });
    // Escape and the close button reject as Cancel does.
    app::connectHandler(PushButton2, &QPushButton::clicked, this, "PushButton2_Action", [this] { reject(); });
}

} // namespace logview
