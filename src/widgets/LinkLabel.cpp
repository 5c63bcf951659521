/*
 * Shows plain text that behaves as a hyperlink. Hover and press switch the text to HighlightColor,
 * and leaving or releasing switch it back to LinkColor. A release inside the label hands URL to
 * the opener set by setUrlOpener, or to QDesktopServices when none is set.
 */
#include "widgets/LinkLabel.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

namespace {
LinkLabel::UrlOpener& urlOpener()
{
    // Function-local static, so one opener is shared by every LinkLabel; it stays empty until
    // setUrlOpener is called, and the release then falls back to QDesktopServices.
    static LinkLabel::UrlOpener opener;
    return opener;
}
} // namespace

void LinkLabel::setUrlOpener(UrlOpener opener)
{
    urlOpener() = std::move(opener);
}

LinkLabel::LinkLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void LinkLabel::setTextColor(const QColor& colour)
{
    mTextColor = colour;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

void LinkLabel::Event_Open()
{
    QFont f = font();
    f.setUnderline(UnderlineLink);
    setFont(f);
    setTextColor(LinkColor);
    emit Open();
}

void LinkLabel::enterEvent(QEnterEvent*)
{
    setTextColor(HighlightColor);
    setCursor(Qt::PointingHandCursor);
    emit MouseEnter();
}

void LinkLabel::leaveEvent(QEvent*)
{
    setTextColor(LinkColor);
    emit MouseExit();
}

void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    setTextColor(HighlightColor);
    const QPoint p = event->position().toPoint();
    emit MouseDown(p.x(), p.y());
    // The label always takes the press, so the release comes back to it.
    event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the release point decides. It must lie strictly inside, so x 0 or y 0, or x width() or
    // y height(), counts as outside.
    const QPoint p = event->position().toPoint();
    // A link without an address (such as one that runs a command) opens nothing.
    if (!URL.isEmpty() && p.x() > 0 && p.x() < width() && p.y() > 0 && p.y() < height()) {
        if (urlOpener())
            urlOpener()(URL);
        else
            QDesktopServices::openUrl(QUrl(URL));
    }
    setTextColor(LinkColor);
    event->accept();
    emit MouseUp(p.x(), p.y());
}
