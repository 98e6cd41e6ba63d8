#pragma once
// A one-line label that, when its text is wider than the label, leaves out
// the middle of it rather than the end, so a long path still shows its file
// name. text() stays the whole text, and the tool tip shows it.
#include <QLabel>
#include <QString>

class ElidedLabel final : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // What the label shows at its present width.
    QString ShownText() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
