// A row of buttons that wraps: the items stand left to right at their size
// hints and go on in a new row where the width ends, so no caption of a
// button bar is cut on a narrow screen (1024x768). The height follows the
// width (heightForWidth), so a box layout above it gives it the rows it needs.
// With SetFillRows the items of each row share the row's spare width, so
// the row fills the bar.
#pragma once

#include <QLayout>
#include <QList>

class TFlowLayout : public QLayout
{
public:
    explicit TFlowLayout(QWidget *parent = nullptr);
    ~TFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    // The widget at a place among the items (at the end when out of range).
    void insertWidget(int index, QWidget *widget);
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

    void SetFillRows(bool fill);

private:
    // Places the items in rect (only measures with place false); the height used.
    int arrange(const QRect &rect, bool place) const;
    QList<QLayoutItem *> m_items;
    bool m_fillRows = false;
};

// The box layout of a bar becomes a flow layout with the same widgets in the
// same order, margins and spacing (stretches and spacers are dropped), its
// rows filled when `fillRows`. False, and nothing changed, when the bar has
// no box layout or a nested layout.
bool WrapBar(QWidget *bar, bool fillRows = false);
