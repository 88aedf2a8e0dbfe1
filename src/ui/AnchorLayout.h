// A layout that keeps each widget at its design place, stretched along the edges it is anchored to.
#pragma once

#include <QLayout>
#include <QList>

class AnchorLayout : public QLayout
{
public:
    // designSize is the container's size in the design; every widget's
    // design geometry is given in it.
    AnchorLayout(QWidget *parent, QSize designSize);
    ~AnchorLayout() override;

    // Every widget keeps its distance to the container's left and top edges;
    // anchored on the right or the bottom it keeps that distance too, and so
    // stretches with the container.
    void addWidget(QWidget *widget, const QRect &designGeometry, Qt::Edges anchors);

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    struct Placed {
        QLayoutItem *item;
        QRect designGeometry;
        Qt::Edges anchors;
    };
    QSize m_designSize;
    QList<Placed> m_items;
};
