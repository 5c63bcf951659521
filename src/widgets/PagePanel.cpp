/*
 * Holds a fixed set of child pages stacked over the whole panel, and only page m_value is visible.
 * setValue hides the old page and shows the new one. Every page is kept at the panel's rectangle
 * on resize and whenever a page is fetched or switched.
 */
#include "widgets/PagePanel.h"

#include "widgets/AnchorLayout.h"

namespace widgets {

PagePanel::PagePanel(int pageCount, QWidget* parent)
    : QWidget(parent)
{
    // At least one page is made, so a count of 0 or less gives one page and value 0 is always
    // valid.
    for (int i = 0; i < qMax(1, pageCount); ++i) {
        auto* page = new QWidget(this);
        page->setObjectName(QStringLiteral("page%1").arg(i));
        page->setGeometry(rect());
        setAnchors(page, AnchorAll);
        page->setVisible(i == 0);
        m_pages.append(page);
    }
}

QWidget* PagePanel::page(int index) const
{
    if (index < 0 || index >= m_pages.size())
        return nullptr;
    syncPages();
    return m_pages.at(index);
}

void PagePanel::syncPages() const
{
    // A hidden panel gets no resize events; whoever asks for a page gets it at the panel's size.
    for (QWidget* p : m_pages) {
        if (p->geometry() != rect()) {
            p->setGeometry(rect());
            applyAnchors(p);
        }
    }
}

void PagePanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    syncPages();
}

void PagePanel::setValue(int index)
{
    if (index < 0 || index >= m_pages.size() || index == m_value)
        return;
    syncPages();
    m_pages.at(m_value)->hide();
    m_value = index;
    m_pages.at(m_value)->show();
    emit changed();
}

} // namespace widgets
