#pragma once

#include <QAccessibleWidget>

class QObject;
class QString;
class TMaskEdit;

// A value field as screen readers meet it: an editable text of seven characters, a blank in each
// empty position, with the field's caret and selection.
class TMaskEditAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit TMaskEditAccessible(TMaskEdit *field);

    // Creates the interface for every TMaskEdit; installed once, at start-up.
    static QAccessibleInterface *create(const QString &className, QObject *object);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    TMaskEdit *field() const;
};
