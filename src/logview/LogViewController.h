#pragma once
// The results log page: the log list (load, column sets, sort, notes, copy, delete, save, clear).
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>

#include <vector>

struct MainControls;
class QAction;
class QKeyEvent;
class QMenu;
class QPainter;
class QRect;

namespace logview {

class LogRows;

class Controller : public QObject {
    Q_OBJECT
public:
    explicit Controller(MainControls& controls);

    void Listbox_Log_Open();
    bool Listbox_Log_CellClick(int row, int column, int x, int y);
    void Listbox_Log_CellAction(int row, int column);
    bool Listbox_Log_CellBackgroundPaint(QPainter& g, const QRect& cell, int row, int column);
    bool Listbox_Log_ContextualMenuAction(QAction* hitItem);
    bool Listbox_Log_ConstructContextualMenu(QMenu& base, int x, int y);
    bool Listbox_Log_MouseDown(int x, int y);
    bool Listbox_Log_KeyDown(const QKeyEvent& key);
    // Whether the key runs a command of the list, so the window's shortcuts leave it to KeyDown.
    bool Listbox_Log_KeyTaken(const QKeyEvent& key);
    bool Listbox_Log_CompareRows(int row1, int row2, int column, int& result);
    void PushButton_LoadLog_Action();
    void PushButton_LogShowAll_Action();
    void CheckBox_AutoFitColumns_Action();
    void PushButton_SaveLog_Action();
    void PushButton_ClearLog_Action();

    // The log list has changes that are not saved yet.
    bool SaveLog = false;
    // Which rows of the log list are selected.
    QList<bool> Listbox_logSelected;

    // The commands of the list's context menu and keys.
    void selectAll(bool selected);
    void copyRows(bool withHeader);
    void cutRows();
    void deleteRows();
    void editNotes();

    // The rows of the log list.
    LogRows& rows() const { return *rows_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setSaveLog(bool unsaved);
    bool saveLog();
    QString currentWidths() const;
    void applyWidths(const QString& widths);
    bool showsUserSet() const;
    // Which rows are selected, one flag per row.
    std::vector<bool> selectedRows() const;
    QString copyText(bool withHeader, bool removeRows);

    MainControls& w;
    LogRows* rows_;
    // The note of the cell being edited in place, as it was when the edit began.
    QString noteBeforeEdit_;
    // Lines of the file that the list does not hold (broken lines, records appended after the
    // load): a save writes them back after the rows.
    QList<QByteArray> keptLines_;
    // Bytes of the file at the last load or save; a save reads what lies beyond.
    qint64 sizeRead_ = 0;
    // Their fingerprint: a save refuses when the file no longer begins with them.
    QByteArray hashRead_;
    // The widths shown while they hold shares of the table's width (Auto Fit); empty otherwise.
    QString sharedWidths_;
};

} // namespace logview
