#include "widgets/ChartView.h"

#include <QAbstractItemView>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QSet>
#include <QValueAxis>
#include <cmath>

namespace widgets {

namespace {
// Pixels kept free between two neighbouring point labels.
constexpr qreal kLabelGap = 8;

// Decimals that show every tick value of an axis stepping by `interval` exactly: none for whole
// steps, so no label ends in a useless ".0".
int tickDecimals(double interval)
{
    int decimals = 0;
    double scaled = interval;
    while (decimals < 9 && std::abs(scaled - std::round(scaled)) > 1e-6 * std::max(1.0, std::abs(scaled))) {
        scaled *= 10;
        ++decimals;
    }
    return decimals;
}

std::optional<double> cellNumber(const QString& text)
{
    bool ok = false;
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}
} // namespace

ChartView::ChartView(QWidget* parent)
    : QWidget(parent)
    , m_chart(new QChart)
{
    m_view = new QChartView(m_chart, this);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setStyleSheet(QStringLiteral("background: transparent"));
    setFocusPolicy(Qt::NoFocus);
    m_chart->setMargins(QMargins(m_margin, m_margin, m_margin, m_margin));
    m_chart->legend()->setVisible(false);
    rebuild(false);
}

ChartView::~ChartView() = default;

void ChartView::setMargin(int pixels)
{
    m_margin = pixels;
    m_chart->setMargins(QMargins(pixels, pixels, pixels, pixels));
}

void ChartView::setBorder(bool on)
{
    m_border = on;
    applyFrame();
}

void ChartView::setBorderColor(const QColor& colour)
{
    m_borderColor = colour;
    update();
}

void ChartView::setTransparent(bool on)
{
    m_transparent = on;
    if (!m_frozen)
        rebuild(false);
}

void ChartView::setBackgroundType(int type)
{
    m_backgroundType = type;
    if (!m_frozen)
        rebuild(false);
}

void ChartView::appendBackgroundColor(const QColor& colour)
{
    m_backgroundColors.append(colour);
    if (!m_frozen)
        rebuild(false);
}

void ChartView::setCrossesBetweenTickMarks(bool on)
{
    m_crossesBetween = on;
}

void ChartView::setLegendPosition(int position)
{
    m_legendPosition = position;
}

void ChartView::setTitle(const QString& title)
{
    m_title = title;
    if (!m_frozen)
        m_chart->setTitle(title);
}

void ChartView::setFreeze(bool on)
{
    const bool wasFrozen = m_frozen;
    m_frozen = on;
    if (wasFrozen && !on)
        rebuild(false);
}

void ChartView::loadFromListbox(const QAbstractItemView* list, bool recreate, bool numericFirstColumn)
{
    Q_UNUSED(numericFirstColumn);
    QStringList labels;
    QList<QList<std::optional<double>>> columns;
    const QAbstractItemModel* model = list ? list->model() : nullptr;
    const int columnCount = model ? model->columnCount() : 0;
    const int rowCount = model ? model->rowCount() : 0;
    for (int c = 1; c < columnCount; ++c) {
        columns.append(QList<std::optional<double>>());
        columns.back().reserve(rowCount);
    }
    labels.reserve(rowCount);
    for (int r = 0; r < rowCount; ++r) {
        labels.append(model->index(r, 0).data().toString());
        for (int c = 1; c < columnCount; ++c)
            columns[c - 1].append(cellNumber(model->index(r, c).data().toString()));
    }
    if (recreate)
        m_series.clear();
    loadData(labels, columns);
}

void ChartView::loadData(const QStringList& labels, const QList<QList<std::optional<double>>>& columns)
{
    m_labels = labels;
    m_columns = columns;
    while (m_series.size() < m_columns.size())
        m_series.append(Series {});
    if (!m_frozen)
        rebuild(false);
}

ChartView::Series& ChartView::series(int index)
{
    while (m_series.size() <= index)
        m_series.append(Series {});
    return m_series[index];
}

ChartView::Axis& ChartView::axis(int index)
{
    while (m_axes.size() <= index)
        m_axes.append(Axis {});
    return m_axes[index];
}

void ChartView::startAnimation(bool fromNothing, int animationType)
{
    Q_UNUSED(animationType);
    m_frozen = false;
    rebuild(m_animate && fromNothing && m_animationTime > 0);
}

void ChartView::redisplay()
{
    if (!m_frozen)
        rebuild(false);
}

QRectF ChartView::plotArea() const
{
    const int b = m_border ? 1 : 0;
    return m_chart->plotArea().translated(b, b);
}

void ChartView::rebuild(bool animated)
{
    m_chart->setAnimationOptions(animated ? QChart::SeriesAnimations : QChart::NoAnimation);
    if (animated)
        m_chart->setAnimationDuration(m_animationTime);

    // Lines that grow from nothing are new lines; otherwise the lines and axes stay and only
    // their points change, which is far cheaper for long results.
    if (animated) {
        m_chart->removeAllSeries();
        m_lines.clear();
    }

    m_chart->setTitle(m_title);
    if (m_backgroundType == 1 && !m_backgroundColors.isEmpty()) {
        m_chart->setBackgroundVisible(true);
        m_chart->setBackgroundBrush(m_backgroundColors.first());
    } else if (m_transparent) {
        m_chart->setBackgroundVisible(false);
    } else {
        m_chart->setBackgroundVisible(true);
        m_chart->setBackgroundBrush(Qt::white);
    }

    QLegend* legend = m_chart->legend();
    switch (m_legendPosition) {
    case 1:
        legend->setAlignment(Qt::AlignTop);
        break;
    case 2:
        legend->setAlignment(Qt::AlignBottom);
        break;
    case 3:
        legend->setAlignment(Qt::AlignRight);
        break;
    case 4:
        legend->setAlignment(Qt::AlignLeft);
        break;
    default:
        break;
    }
    legend->setVisible(m_legendPosition >= 1 && m_legendPosition <= 4);

    const int n = int(m_labels.size());
    if (!m_x) {
        m_x = new QCategoryAxis;
        m_x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
        m_chart->addAxis(m_x, Qt::AlignBottom);
        m_y = new QValueAxis;
        m_chart->addAxis(m_y, Qt::AlignLeft);
        // How many point labels fit depends on the plot's width, known only after a layout.
        connect(m_chart, &QChart::plotAreaChanged, this, [this] { placePointLabels(); });
    }
    // Points stand at x = 1 .. n.
    const double half = m_crossesBetween ? 0.5 : 0.0;
    double low = 1 - half, high = n + half;
    if (high <= low) {
        low = 0.5;
        high = std::max(n, 1) + 0.5;
    }
    m_x->setRange(low, high);
    m_x->setTitleText(m_axes.value(0).title);
    m_labelStep = 0; // new labels: place them again
    placePointLabels();

    double top = 0;
    for (const auto& column : m_columns)
        for (const auto& v : column)
            if (v)
                top = std::max(top, *v);
    m_y->setRange(0, top > 0 ? top * 1.05 : 1);
    m_y->applyNiceNumbers();
    const double interval = (m_y->max() - m_y->min()) / std::max(1, m_y->tickCount() - 1);
    m_y->setLabelFormat(QStringLiteral("%.") + QString::number(tickDecimals(interval)) + QLatin1Char('f'));
    m_y->setTitleText(m_axes.value(1).title);

    while (m_lines.size() > m_columns.size()) {
        QLineSeries* line = m_lines.takeLast();
        m_chart->removeSeries(line);
        delete line;
    }
    while (m_lines.size() < m_columns.size()) {
        auto* line = new QLineSeries;
        m_chart->addSeries(line);
        line->attachAxis(m_x);
        line->attachAxis(m_y);
        m_lines.append(line);
    }
    for (int c = 0; c < m_columns.size(); ++c) {
        const Series settings = m_series.value(c);
        QLineSeries* line = m_lines[c];
        line->setName(settings.title);
        // All points in one update: appending one by one redraws the series for each.
        QList<QPointF> points;
        points.reserve(std::min<qsizetype>(m_columns[c].size(), n));
        for (int i = 0; i < m_columns[c].size() && i < n; ++i)
            if (m_columns[c][i])
                points.append(QPointF(i + 1, *m_columns[c][i]));
        line->replace(points);
        QPen pen = line->pen();
        if (settings.fillColor.isValid())
            pen.setColor(settings.fillColor);
        pen.setWidth(std::max(1, settings.lineWeight));
        line->setPen(pen);
        // Round dots on the points, drawn by the line itself: a dot item per point would make a
        // long result slow to draw.
        line->setPointsVisible(settings.markerType == 1);
        line->setMarkerSize(3.5); // drawn as a radius: dots 7 pixels wide
    }
    update();
}

// Labels every step-th point, the step the smallest of 1, 2, 5, 10, 20, 50 … at which the widest
// label fits the room of step points with a gap to spare: no label is cut short or overlaps its
// neighbour, whatever the number of points and the plot's width. Each labelled point stands in the
// middle of its label's range, between two tick marks.
void ChartView::placePointLabels()
{
    if (!m_x)
        return;
    const int n = int(m_labels.size());
    const double low = m_x->min(), high = m_x->max();
    // Before the first layout the plot has no width: the control's is near enough until then.
    qreal width = m_chart->plotArea().width();
    if (width <= 0)
        width = std::max(0, this->width() - 2 * m_margin);
    const qreal perPoint = width / std::max(1e-9, high - low);
    const QFontMetricsF metrics(m_x->labelsFont());
    qreal widest = 0;
    for (const QString& label : std::as_const(m_labels))
        widest = std::max(widest, metrics.horizontalAdvance(label));
    int step = 1;
    for (int i = 0; perPoint * step < widest + kLabelGap && step < n; ++i)
        step = i % 3 == 1 ? step * 5 / 2 : step * 2;
    if (step == m_labelStep)
        return;
    m_labelStep = step;

    const QStringList old = m_x->categoriesLabels();
    for (const QString& label : old)
        m_x->remove(label);
    // The axis keys its ranges by label: a repeated label gets zero-width marks to stay distinct.
    QSet<QString> used;
    bool first = true;
    for (int p = step; p <= n; p += step) {
        const double from = p - step / 2.0, to = p + step / 2.0;
        if (from < low - 1e-9 || to > high + 1e-9)
            continue;
        if (first)
            m_x->setStartValue(from);
        first = false;
        QString text = m_labels[p - 1];
        while (used.contains(text))
            text += QChar(0x200B);
        used.insert(text);
        m_x->append(text, to);
    }
}

QImage ChartView::exportAsPicture()
{
    if (!m_frozen)
        rebuild(false);
    const QSize full = size();
    QImage image(full, QImage::Format_ARGB32_Premultiplied);
    image.fill(m_transparent ? Qt::transparent : Qt::white);
    if (full.isEmpty())
        return image;

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const int b = m_border ? 1 : 0;
    const QRect inner = QRect(QPoint(0, 0), full).adjusted(b, b, -b, -b);
    // Lay the chart out at the control's size now: a chart that was never shown keeps the
    // scene's default size until its view is resized on screen.
    QGraphicsScene* scene = m_chart->scene();
    m_chart->setPos(0, 0);
    m_chart->resize(inner.size());
    // The chart's and the legend's layouts would settle on the next event loop turn; the
    // picture is taken now.
    for (int pass = 0; pass < 2; ++pass) {
        if (m_chart->layout())
            m_chart->layout()->activate();
        if (m_chart->legend()->layout())
            m_chart->legend()->layout()->activate();
    }
    scene->setSceneRect(QRectF(QPointF(0, 0), QSizeF(inner.size())));
    scene->render(
        &painter, QRectF(inner), QRectF(QPointF(0, 0), QSizeF(inner.size())), Qt::IgnoreAspectRatio);
    if (m_border) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(m_borderColor);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(QPoint(0, 0), full).adjusted(0, 0, -1, -1));
    }
    return image;
}

void ChartView::applyFrame()
{
    const int b = m_border ? 1 : 0;
    m_view->setGeometry(rect().adjusted(b, b, -b, -b));
    update();
}

void ChartView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyFrame();
}

void ChartView::paintEvent(QPaintEvent*)
{
    if (!m_border)
        return;
    QPainter painter(this);
    painter.setPen(m_borderColor);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace widgets
