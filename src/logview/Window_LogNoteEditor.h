#pragma once
// The modal dialog that writes one note into the Notes cell of every selected log row.
#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace logview {

class Window_LogNoteEditor : public QDialog {
    Q_OBJECT
public:
    // `onOk` runs when OK is pressed, before the dialog closes.
    Window_LogNoteEditor(QWidget* parent, std::function<void(const QString& note)> onOk);

    QLabel* Label1 = nullptr;
    QPushButton* PushButton1 = nullptr; // OK
    QPushButton* PushButton2 = nullptr; // Cancel
    QLineEdit* TextField1 = nullptr;

private:
    std::function<void(const QString&)> m_onOk;
};

} // namespace logview
