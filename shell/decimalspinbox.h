#pragma once

#include <QDoubleSpinBox>

/**
 * A number field that keeps the precision of what it shows. It accepts at least
 * `typedDecimals` decimals, shows at least `shownDecimals`, and shows a stored value with
 * every decimal it has, so that saving a value that was only looked at writes it back
 * unchanged.
 */
class DecimalSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit DecimalSpinBox(QWidget *parent = nullptr, int shownDecimals = 2, int typedDecimals = 4);

    // Shows a value read from the database, widening the decimals to hold all of its own.
    void setStoredValue(double value);

    // The decimals of the shortest text that reads back as exactly `value`.
    static int decimalsOf(double value);

    QString textFromValue(double value) const override;

private:
    int m_shownDecimals;
    int m_typedDecimals;
};
