#pragma once
// A panel of pages showing one page at a time. Controls are placed on page(i); pages always cover the
// whole panel. value() is the shown page, counted from 0.
#include <QList>
#include <QWidget>

namespace widgets {

class PagePanel : public QWidget {
    Q_OBJECT
public:
    explicit PagePanel(int pageCount, QWidget* parent = nullptr);

    int pageCount() const { return static_cast<int>(m_pages.size()); }
    QWidget* page(int index) const;
    int value() const { return m_value; }
    // Shows the page; emits changed() when the page really changes. Out-of-range values are ignored.
    void setValue(int index);

signals:
    void changed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void syncPages() const;

    QList<QWidget*> m_pages;
    int m_value = 0;
};

} // namespace widgets
