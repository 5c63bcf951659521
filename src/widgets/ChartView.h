#pragma once
// The results chart: a line chart of one or more series over labelled points, drawn with
// Qt Charts. Callers set it up and load it through the operations below; the Qt Charts objects
// stay inside. A chart whose page was never shown still exports a picture at its own size.
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

class QAbstractItemView;
class QCategoryAxis;
class QChart;
class QLineSeries;
class QValueAxis;
class QChartView;
class QGraphicsScene;

namespace widgets {

class ChartView : public QWidget {
    Q_OBJECT
public:
    // Settings of one series, applied at the next redraw.
    struct Series {
        QString title;
        QColor fillColor; // the line's colour; invalid: the chart's own colour
        int lineWeight = 1;
        int markerType = 0; // 0 no markers, 1 a filled round dot on every point
    };
    struct Axis {
        QString title;
    };

    explicit ChartView(QWidget* parent = nullptr);
    ~ChartView() override;

    // Settings of the control itself.
    void setMargin(int pixels);
    int margin() const { return m_margin; }
    void setBorder(bool on);
    bool border() const { return m_border; }
    void setBorderColor(const QColor& colour);
    void setTransparent(bool on);
    bool transparent() const { return m_transparent; }
    void setDoubleBuffer(bool on) { m_doubleBuffer = on; }
    bool doubleBuffer() const { return m_doubleBuffer; }
    void setAutoDeactivate(bool on) { m_autoDeactivate = on; }
    bool autoDeactivate() const { return m_autoDeactivate; }

    // Chart settings.
    void setType(int type) { m_type = type; } // 200: line chart (the only kind drawn)
    int type() const { return m_type; }
    void setBackgroundType(int type);
    void appendBackgroundColor(const QColor& colour);
    void setCrossesBetweenTickMarks(bool on);
    bool crossesBetweenTickMarks() const { return m_crossesBetween; }
    void setLegendPosition(int position); // 0 none, 1 top, 2 bottom, 3 right, 4 left
    int legendPosition() const { return m_legendPosition; }
    void setAnimate(bool on) { m_animate = on; }
    bool animate() const { return m_animate; }
    void setAnimationTime(int ms) { m_animationTime = ms; }
    int animationTime() const { return m_animationTime; }
    void setTitle(const QString& title);
    QString title() const { return m_title; }

    // While frozen nothing is redrawn; unfreezing redraws.
    void setFreeze(bool on);
    bool isFrozen() const { return m_frozen; }

    // Replaces the data by the rows of `list`: column 0 gives the point labels, each further
    // column one series. An empty or non-numeric cell leaves that point out of its series.
    // `recreate` also resets the series settings; `numericFirstColumn` is accepted for
    // compatibility (labels are shown as text either way).
    void loadFromListbox(const QAbstractItemView* list, bool recreate, bool numericFirstColumn);
    // The same from plain data.
    void loadData(const QStringList& labels, const QList<QList<std::optional<double>>>& columns);

    int seriesCount() const { return int(m_series.size()); }
    Series& series(int index); // grows the list as needed
    Axis& axis(int index); // 0 horizontal, 1 vertical
    int pointCount() const { return int(m_labels.size()); }

    // Redraws the current data, animated when `animate` is on and `fromNothing` is true.
    void startAnimation(bool fromNothing, int animationType);
    void redisplay();

    // A new picture of the chart at the control's current size, drawn from the current data and
    // settings whether or not the control has ever been on screen.
    QImage exportAsPicture();

    // The plot area of the last drawing, in control coordinates (for tests and printing).
    QRectF plotArea() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild(bool animated);
    void applyFrame();
    // Labels the horizontal axis for the plot's current width (see the definition).
    void placePointLabels();

    QChart* m_chart = nullptr;
    QChartView* m_view = nullptr;
    // Made at the first drawing and kept.
    QCategoryAxis* m_x = nullptr;
    QValueAxis* m_y = nullptr;
    // What the horizontal axis was last labelled for: every m_labelStep-th point, over this plot
    // width; 0 before the first labelling.
    int m_labelStep = 0;
    qreal m_labelledWidth = -1;
    QList<QLineSeries*> m_lines;

    int m_margin = 20;
    bool m_border = false;
    QColor m_borderColor { QRgb(0xAEAEAE) };
    bool m_transparent = false;
    bool m_doubleBuffer = false;
    bool m_autoDeactivate = false;
    int m_type = 0;
    int m_backgroundType = 0;
    QList<QColor> m_backgroundColors;
    bool m_crossesBetween = false;
    int m_legendPosition = 0;
    bool m_animate = false;
    int m_animationTime = 0;
    QString m_title;
    bool m_frozen = false;

    QStringList m_labels;
    QList<QList<std::optional<double>>> m_columns;
    QList<Series> m_series;
    QList<Axis> m_axes { Axis {}, Axis {} };
};

} // namespace widgets
